#include "unsent_work.h"

#include <QRegularExpression>
#include <QStringList>

#include "sqlite/connection.h"
#include "sqlite/sql_error.h"

namespace
{

// The columns `table` has in both schemas, in `main`'s order, without `skip`.
QStringList sharedColumns(sql::Connection &db, const QString &table, const QString &skip)
{
    QStringList here;
    for (const sql::Row &row :
        db.query(QStringLiteral("SELECT name FROM pragma_table_info(?, 'here')"), { table }))
        here << row.value(QStringLiteral("name")).toString();
    QStringList shared;
    for (const sql::Row &row :
        db.query(QStringLiteral("SELECT name FROM pragma_table_info(?, 'main')"), { table })) {
        const QString name = row.value(QStringLiteral("name")).toString();
        if (name != skip && here.contains(name))
            shared << name;
    }
    return shared;
}

QString prefixed(const QStringList &columns, const QString &prefix)
{
    QStringList out;
    for (const QString &column : columns)
        out << prefix + column;
    return out.join(QStringLiteral(", "));
}

} // namespace

int UnsentWork::unsentSales(sql::Connection &db)
{
    return int(db.scalar(QStringLiteral("SELECT COUNT(*) FROM sales WHERE synced_at IS NULL")).toLongLong());
}

void UnsentWork::carry(const QString &from, sql::Connection &into)
{
    into.execute(QStringLiteral("ATTACH DATABASE ? AS here"), { from });
    struct Detach {
        sql::Connection &db;
        ~Detach()
        {
            try {
                db.executeScript(QStringLiteral("DETACH DATABASE here"));
            } catch (...) {
                // Closing the connection detaches it as well.
            }
        }
    } detach { into };

    const QStringList sales = sharedColumns(into, QStringLiteral("sales"), QStringLiteral("local_id"));
    const QStringList items = sharedColumns(into, QStringLiteral("sale_items"), QStringLiteral("id"));
    const QStringList outbox = sharedColumns(into, QStringLiteral("outbox"), QStringLiteral("id"));
    if (!sales.contains(QStringLiteral("offline_uuid")) || !items.contains(QStringLiteral("sale_local_id"))
        || !outbox.contains(QStringLiteral("kind")))
        throw sql::Error(1, 1, QStringLiteral("The databases do not share the tables of unsent work."));
    const QStringList itemValues = [&] {
        QStringList values = items;
        values.replaceInStrings(QRegularExpression(QStringLiteral("^")), QStringLiteral("i."));
        values[values.indexOf(QStringLiteral("i.sale_local_id"))] = QStringLiteral("m.local_id");
        return values;
    }();

    sql::Transaction tx(into);
    // Sales the server took since the backup: as synced as they are here.
    into.execute(QStringLiteral(
        "UPDATE main.sales SET synced_at = h.synced_at, invoice_no = h.invoice_no, server_id = h.server_id "
        "FROM here.sales h WHERE h.offline_uuid = main.sales.offline_uuid "
        "AND main.sales.synced_at IS NULL AND h.synced_at IS NOT NULL"));
    // Asked row by row of the (short) outbox: "ref IN (SELECT …)" would list
    // every synced sale of the backup first, a long pause at 100,000 sales.
    into.execute(
        QStringLiteral("DELETE FROM main.outbox WHERE kind = 'sale' AND EXISTS (SELECT 1 FROM "
                       "here.sales h WHERE h.offline_uuid = main.outbox.ref AND h.synced_at IS NOT NULL)"));
    // Sales not yet on the server, with their lines, unless already there.
    into.execute(
        QStringLiteral("INSERT INTO main.sales (%1) SELECT %1 FROM here.sales h WHERE h.synced_at IS NULL "
                       "AND NOT EXISTS (SELECT 1 FROM main.sales m WHERE m.offline_uuid = h.offline_uuid)")
            .arg(sales.join(QStringLiteral(", "))));
    into.execute(QStringLiteral("INSERT INTO main.sale_items (%1) SELECT %2 FROM here.sale_items i "
                                "JOIN here.sales h ON h.local_id = i.sale_local_id "
                                "JOIN main.sales m ON m.offline_uuid = h.offline_uuid "
                                "WHERE h.synced_at IS NULL AND NOT EXISTS "
                                "(SELECT 1 FROM main.sale_items x WHERE x.sale_local_id = m.local_id) "
                                "ORDER BY i.id")
                     .arg(items.join(QStringLiteral(", ")), itemValues.join(QStringLiteral(", "))));
    // Every waiting request, once: a row with a ref is known by it, an older
    // row without one by its body.
    into.execute(
        QStringLiteral("INSERT INTO main.outbox (%1) SELECT %2 FROM here.outbox h WHERE NOT EXISTS "
                       "(SELECT 1 FROM main.outbox m WHERE m.kind = h.kind AND "
                       "(m.ref = h.ref OR (h.ref IS NULL AND m.ref IS NULL AND m.payload = h.payload))) "
                       "ORDER BY h.id")
            .arg(outbox.join(QStringLiteral(", ")), prefixed(outbox, QStringLiteral("h."))));
    tx.commit();
}
