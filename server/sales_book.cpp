/*
 * Records a batch of sales and sums up the current day. sync tests the batch as a whole and throws
 * if it is malformed, then hands the sales one by one to _record, which returns a refusal as a
 * result entry, so one bad sale does not stop the rest. _record looks up the uuid, checks the sale
 * and writes it, all under one hold of the database lock. dashboard reads the same sales rows.
 */
#include "sales_book.h"

#include "api_error.h"
#include "database.h"
#include "fault_injector.h"
#include "local_time.h"
#include "sale_check.h"

#include <cstdio>
#include <vector>

using nlohmann::ordered_json;

namespace {

constexpr size_t kMaxBatch = 500;

ordered_json accepted(const std::string &uuid, const std::string &invoice)
{
    return {{"offline_uuid", uuid}, {"ok", true}, {"invoice_number", invoice}};
}

ordered_json refused(const ordered_json &uuid, const std::string &message)
{
    return {{"offline_uuid", uuid}, {"ok", false}, {"message", message}};
}

} // namespace

SalesBook::SalesBook(Database &db, FaultInjector &faults)
    : _db(db)
    , _faults(faults)
{
}

std::string SalesBook::invoiceNumber(int64_t sequence)
{
    char text[32];
    // Six digits is a minimum width: 42 gives INV-000042 and 1234567 gives INV-1234567.
    std::snprintf(text, sizeof text, "INV-%06lld", static_cast<long long>(sequence));
    return text;
}

ordered_json SalesBook::sync(const ordered_json &body, int64_t userId)
{
    const auto sales = body.find("sales");
    if (sales == body.end() || !sales->is_array())
        throw ApiError::invalid("sales", "The sales field must be a list of sales.");
    if (sales->size() > kMaxBatch)
        throw ApiError::invalid("sales", "Send at most " + std::to_string(kMaxBatch)
                                             + " sales at a time.");

    std::vector<std::string> uuids;
    for (const auto &sale : *sales)
        if (sale.is_object() && sale.contains("offline_uuid") && sale["offline_uuid"].is_string())
            uuids.push_back(sale["offline_uuid"].get<std::string>());
    // Thrown before the first _record call, so nothing of the batch is stored.
    if (const auto status = _faults.poisoned(uuids))
        throw ApiError(*status, "The server failed on purpose on a sale of this batch (test fault).");

    size_t count = sales->size();
    // Sales beyond the cut are neither stored nor answered.
    if (const auto cut = _faults.cut(count))
        count = *cut;

    ordered_json results = ordered_json::array();
    for (size_t i = 0; i < count; ++i)
        results.push_back(_record((*sales)[i], userId));
    return {{"results", std::move(results)}};
}

ordered_json SalesBook::_record(const ordered_json &sale, int64_t userId)
{
    ordered_json uuid = nullptr;
    if (sale.is_object() && sale.contains("offline_uuid") && sale["offline_uuid"].is_string())
        uuid = sale["offline_uuid"];

    // Held to the end, so two copies of a sale cannot both miss the lookup, two sales cannot take
    // the same sequence number, and SaleCheck::read runs under the lock it needs.
    auto guard = _db.lock();
    if (uuid.is_string()) {
        auto stored = _db.query("SELECT invoice_number FROM sales WHERE offline_uuid = ?",
                                uuid.get<std::string>());
        // Comes before the check, so a repeat is accepted even when its product or customer has
        // since gone.
        if (stored.step())
            return accepted(uuid.get<std::string>(), stored.text(0));
    }

    auto checked = SaleCheck::read(sale, _db);
    if (const auto *message = std::get_if<std::string>(&checked))
        return refused(uuid, *message);
    const CheckedSale &good = std::get<CheckedSale>(checked);
    if (_faults.refuses(good.offlineUuid))
        return refused(uuid, "The server refused this sale on purpose (test fault).");

    Transaction transaction(_db);
    int64_t sequence = 1;
    {
        // Gives 1 on an empty table and 42 when the highest is 41.
        auto last = _db.query("SELECT COALESCE(MAX(invoice_seq), 0) + 1 FROM sales");
        last.step();
        sequence = last.integer(0);
    }
    const std::string invoice = invoiceNumber(sequence);
    _db.run("INSERT INTO sales (offline_uuid, invoice_seq, invoice_number, user_id, customer_id, method,"
            " subtotal_cents, discount_cents, tax_cents, total_cents, received_cents, change_cents,"
            " profit_cents, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        good.offlineUuid, sequence, invoice, userId, good.customerId, good.method, good.subtotalCents,
        good.discountCents, good.taxCents, good.totalCents, good.receivedCents, good.changeCents,
        good.profitCents, LocalTime::now());
    // Read before the item inserts, which would change the last id.
    const int64_t saleId = _db.lastInsertId();

    for (const auto &line : good.lines) {
        _db.run("INSERT INTO sale_items (sale_id, product_id, variant_id, name, qty, price_cents,"
                " discount_cents, cost_cents, tax_rate, total_cents) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            saleId, line.productId, line.variantId, line.name, line.qty, line.priceCents, line.discountCents,
            line.costCents, line.taxRate, line.totalCents);
        if (!line.tracksStock)
            continue;
        // Stock may go below zero: the goods have already left the shop.
        _db.run("UPDATE products SET stock = stock - ? WHERE id = ?", line.qty, *line.productId);
        // A variant sale lowers both counts: 3 sold takes the product from 10 to 7 and the variant
        // from 4 to 1.
        if (line.variantId)
            _db.run("UPDATE product_variants SET stock = stock - ? WHERE id = ?", line.qty,
                    *line.variantId);
    }
    // SaleCheck refuses credit without a customer, so customerId is set here.
    if (good.method == "credit")
        _db.run(
            "UPDATE customers SET due_cents = due_cents + ? WHERE id = ?", good.totalCents, *good.customerId);
    transaction.commit();
    return accepted(good.offlineUuid, invoice);
}

ordered_json SalesBook::dashboard()
{
    const std::string today = LocalTime::today();
    auto guard = _db.lock();
    // The bounds compare as text: a time written as today's date, T and an hour sorts below T99,
    // since hours end at 23.
    auto row = _db.query("SELECT COUNT(*), COALESCE(SUM(total_cents), 0), COALESCE(SUM(profit_cents), 0),"
                         " COALESCE(SUM(CASE WHEN method = 'credit' THEN total_cents ELSE 0 END), 0)"
                         " FROM sales WHERE created_at >= ? AND created_at < ?",
                         today, today + "T99");
    // An aggregate without GROUP BY gives one row even when no sale matches, and COALESCE turns
    // the null sums into 0.
    row.step();
    return {{"date", today},
            {"today_count", row.integer(0)},
            {"today_sales", row.integer(1)},
            {"profit", row.integer(2)},
            {"credit", row.integer(3)}};
}
