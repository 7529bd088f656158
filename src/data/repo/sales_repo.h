#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

#include "models/sale.h"
#include "sqlite/row.h"

// Completed sales on this till. `save` writes the sale, its lines, its outbox
// row and the stock decrements in one transaction: all of it or nothing.
class SalesRepo {
public:
    // Made once by start-up; tests make their own. instance() is that object.
    SalesRepo();
    ~SalesRepo();
    static SalesRepo &instance();

    // `heldLabel`: the held bill this sale settles. It is removed in the same
    // transaction, so a stop at any moment leaves the held bill or the sale,
    // never both and never neither. A full disk fails with a UserError that says so.
    Sale save(Sale sale, const std::optional<QString> &heldLabel = std::nullopt);
    std::vector<Sale> recent(int64_t limit = 100, bool onlyUnsynced = false);
    std::optional<Sale> withItems(int64_t localId);
    void markSynced(const QString &offlineUuid, const std::optional<QString> &invoiceNo = std::nullopt);
    void attachPdf(int64_t localId, const QString &path);
    int64_t unsyncedCount();
    // "count", "total", "cash", "other", "discount" of completed sales, bounds inclusive.
    std::map<QString, int64_t> totalsBetween(const QDateTime &from, const QDateTime &to);
    // Sales between the bounds (inclusive) in time order, a page at a time:
    // up to `limit` after the sale `after` (its "created_at" and "local_id"),
    // from the first when there is none.
    std::vector<sql::Row> rowsBetween(
        const QDateTime &from, const QDateTime &to, const sql::Row *after, int64_t limit);
    // The takings of completed sales in each hour of the local day (0 to 23), bounds inclusive.
    std::array<int64_t, 24> takingsByHour(const QDateTime &from, const QDateTime &to);

private:
    Sale _save(Sale sale, const std::optional<QString> &heldLabel);
};
