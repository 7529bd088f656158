/*
 * Stores sales and reads them back for lists and totals. Saving runs in one transaction that
 * removes the held bill, writes the sale and its lines, queues its payload in the outbox and
 * lowers stock, so either all of it is kept or none. A sale counts as unsynced while synced_at is
 * null; marking it synced finds it by UUID, whereas the other single-sale calls use the local id.
 * Period queries compare created_at as ISO text and include both ends.
 */
#include "sales_repo.h"

#include <nlohmann/json.hpp>

#include "db.h"
#include "i18n.h"
#include "local_time.h"
#include "service_slot.h"
#include "sqlite/sql_error.h"
#include "user_error.h"

namespace {

// SUM over no rows is null, hence the COALESCE to 0. A cash sale of 500 and a card sale of 300
// give count 2, total 800, cash 500 and other 300.
const QString kTotalsStatement = QStringLiteral(
    "      SELECT COUNT(*) count,\n"
    "             COALESCE(SUM(total_cents), 0) total,\n"
    "             COALESCE(SUM(CASE WHEN method = 'cash' THEN total_cents ELSE 0 END), 0) cash,\n"
    "             COALESCE(SUM(CASE WHEN method != 'cash' THEN total_cents ELSE 0 END), 0) other,\n"
    "             COALESCE(SUM(discount_cents), 0) discount\n"
    "      FROM sales\n"
    "      WHERE created_at >= ? AND created_at <= ? AND status = 'completed'\n"
    "      ");

ServiceSlot<SalesRepo> registered;
} // namespace

SalesRepo::SalesRepo()
{
    registered.set(this);
}

SalesRepo::~SalesRepo()
{
    registered.clear(this);
}

SalesRepo &SalesRepo::instance()
{
    return registered.get("SalesRepo");
}

Sale SalesRepo::save(Sale sale, const std::optional<QString> &heldLabel)
{
    try {
        // The sale is moved away here, so the handler below must not read it.
        return _save(std::move(sale), heldLabel);
    } catch (const sql::Error &error) {
        // The transaction rolled back: nothing of the sale is stored.
        if (error.diskFull())
            throw UserError(t(QStringLiteral(
                "The disk is full: free some space on this computer, then take the payment again.")));
        // Any other database error goes on to the caller unchanged.
        throw;
    }
}

Sale SalesRepo::_save(Sale sale, const std::optional<QString> &heldLabel)
{
    sql::Connection &db = Db::instance().handle();
    sql::Transaction tx(db);
    // This comes before the duplicate check, so a retry clears the held bill too; being inside the
    // transaction, the bill comes back if a later step fails.
    if (heldLabel)
        db.remove(QStringLiteral("held_orders"), QStringLiteral("label = ?"), { *heldLabel });

    // A sale already stored under this UUID (a second tap on "Take", or a
    // retry after an error) is returned as it is: storing it again would queue
    // it twice and take its stock twice.
    const QVariant existing = db.scalar(QStringLiteral("SELECT local_id FROM sales WHERE offline_uuid = ?"),
                                        {sale.offlineUuid});
    if (!existing.isNull()) {
        // Nothing was inserted, but the removal of the held bill still has to be committed.
        tx.commit();
        // Only the local id is taken from the table; the other fields are returned as the caller
        // passed them.
        sale.localId = existing.toLongLong();
        return sale;
    }

    // An id left in by the caller must not reach the insert, where Replace could overwrite another
    // sale's row.
    sale.localId.reset();
    const int64_t localId = db.insert(QStringLiteral("sales"), sale.toRow(), sql::OnConflict::Replace);
    // The lines refer to the sale by its local id, so they can only be written once the sale has
    // one.
    for (const SaleItem &item : sale.items)
        db.insert(QStringLiteral("sale_items"), item.toRow(localId));

    // The outbox entry shares the sale's transaction, so no sale is stored without being queued.
    // Its payload is the JSON as it stands now; later changes to the sale's row do not alter it.
    sql::Row outbox;
    outbox.set(QStringLiteral("kind"), QStringLiteral("sale"));
    outbox.set(QStringLiteral("ref"), sale.offlineUuid);
    outbox.set(QStringLiteral("payload"), QString::fromStdString(sale.toApi().dump()));
    outbox.set(QStringLiteral("created_at"), LocalTime::nowIso());
    db.insert(QStringLiteral("outbox"), outbox);

    for (const SaleItem &item : sale.items) {
        // A line without a product id has no stock to lower.
        if (!item.productId)
            continue;
        // The subtraction is done in SQL, so several lines of one product add up: stock 10 with
        // lines of 2 and 3 ends at 5. Products with track_stock off are left alone.
        db.execute(QStringLiteral("UPDATE products SET stock = stock - ? WHERE id = ? AND track_stock = 1"),
                   {item.qty, qlonglong(*item.productId)});
    }
    tx.commit();
    // The id is set only after the commit, once the row is there to stay.
    sale.localId = localId;
    return sale;
}

std::vector<Sale> SalesRepo::recent(int64_t limit, bool onlyUnsynced)
{
    sql::Select select;
    if (onlyUnsynced)
        select.where = QStringLiteral("synced_at IS NULL");
    select.orderBy = QStringLiteral("local_id DESC");
    select.limit = limit;
    std::vector<Sale> sales;
    // These sales come without their lines; use withItems when the lines are needed.
    for (const sql::Row &row : Db::instance().handle().select(QStringLiteral("sales"), select))
        sales.push_back(Sale::fromRow(row));
    return sales;
}

std::optional<Sale> SalesRepo::withItems(int64_t localId)
{
    sql::Connection &db = Db::instance().handle();
    const auto rows = db.select(QStringLiteral("sales"),
                                {.where = QStringLiteral("local_id = ?"), .args = {qlonglong(localId)}, .limit = 1});
    if (rows.empty())
        return std::nullopt;
    std::vector<SaleItem> items;
    // Ordering by id gives the lines back in the order they were inserted.
    for (const sql::Row &row : db.select(QStringLiteral("sale_items"), {.where = QStringLiteral("sale_local_id = ?"),
                                                                         .args = {qlonglong(localId)},
                                                                         .orderBy = QStringLiteral("id")}))
        items.push_back(SaleItem::fromRow(row));
    return Sale::fromRow(rows.front(), std::move(items));
}

void SalesRepo::markSynced(const QString &offlineUuid, const std::optional<QString> &invoiceNo)
{
    sql::Row values;
    values.set(QStringLiteral("synced_at"), LocalTime::nowIso());
    // Without an invoice number the column stays out of the update, so a number already stored is
    // kept.
    if (invoiceNo)
        values.set(QStringLiteral("invoice_no"), *invoiceNo);
    Db::instance().handle().update(QStringLiteral("sales"), values, QStringLiteral("offline_uuid = ?"), {offlineUuid});
}

void SalesRepo::attachPdf(int64_t localId, const QString &path)
{
    sql::Row values;
    values.set(QStringLiteral("pdf_path"), path);
    Db::instance().handle().update(QStringLiteral("sales"), values, QStringLiteral("local_id = ?"), {qlonglong(localId)});
}

int64_t SalesRepo::unsyncedCount()
{
    const auto row = Db::instance().handle().queryOne(
        QStringLiteral("SELECT COUNT(*) c FROM sales WHERE synced_at IS NULL"));
    return row ? row->value(QStringLiteral("c")).toLongLong() : 0;
}

std::map<QString, int64_t> SalesRepo::totalsBetween(const QDateTime &from, const QDateTime &to)
{
    const auto row = Db::instance().handle().queryOne(kTotalsStatement,
                                                      {LocalTime::toIso(from), LocalTime::toIso(to)});
    std::map<QString, int64_t> totals;
    for (const char *key : {"count", "total", "cash", "other", "discount"}) {
        const QString k = QString::fromLatin1(key);
        // Each key is filled in even when there is no row, so callers can read all five without
        // checking.
        totals[k] = row ? row->value(k).toLongLong() : 0;
    }
    return totals;
}

std::array<int64_t, 24> SalesRepo::takingsByHour(const QDateTime &from, const QDateTime &to)
{
    // Times are stored as local "yyyy-MM-ddTHH:mm:ss.zzz": the hour is characters 12 and 13.
    std::array<int64_t, 24> takings {};
    for (const sql::Row &row : Db::instance().handle().query(
             QStringLiteral("SELECT CAST(substr(created_at, 12, 2) AS INTEGER) hour, SUM(total_cents) total"
                            " FROM sales WHERE created_at >= ? AND created_at <= ? AND status = 'completed'"
                            " GROUP BY hour"),
             { LocalTime::toIso(from), LocalTime::toIso(to) })) {
        const int hour = row.value(QStringLiteral("hour")).toInt();
        // The test guards the array index. Hours without sales return no row and keep their 0; a
        // sale at 14:30 counts in takings[14].
        if (hour >= 0 && hour < 24)
            takings[size_t(hour)] = row.value(QStringLiteral("total")).toLongLong();
    }
    return takings;
}

std::vector<sql::Row> SalesRepo::rowsBetween(
    const QDateTime &from, const QDateTime &to, const sql::Row *after, int64_t limit)
{
    QString where = QStringLiteral("created_at >= ? AND created_at <= ?");
    QVariantList args { LocalTime::toIso(from), LocalTime::toIso(to) };
    // `after` is the last row of the previous page and must hold both columns. The local id
    // settles equal times: if sales 7 and 8 share a time and a page ended at 7, the next starts at
    // 8. The pair has to match the ORDER BY, or rows would be skipped or repeated.
    if (after) {
        where += QStringLiteral(" AND (created_at, local_id) > (?, ?)");
        args << after->value(QStringLiteral("created_at")) << after->value(QStringLiteral("local_id"));
    }
    return Db::instance().handle().select(QStringLiteral("sales"),
        { .where = where, .args = args, .orderBy = QStringLiteral("created_at, local_id"), .limit = limit });
}
