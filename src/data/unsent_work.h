#pragma once

#include <QString>

namespace sql
{
class Connection;
}

// What this till holds that the server does not have yet: sales not synced
// (with their lines) and every outbox row. A restore carries it from the
// database being replaced into the one replacing it, so it is delivered once.
class UnsentWork
{
public:
    // Sales in `db` not yet on the server.
    static int unsentSales(sql::Connection &db);
    // Copies the unsent work of the database file `from` into `into`, matched
    // by the records' own keys (a sale's offline id, an outbox row's kind and
    // ref), in one transaction: all of it or, when it fails, nothing. Sales
    // the server took since `into` was saved are marked there as synced and
    // leave its outbox. Fails with sql::Error.
    static void carry(const QString &from, sql::Connection &into);
};
