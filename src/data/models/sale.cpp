/*
 * Works out line amounts for a sale and converts sales and their items to database rows and to the
 * JSON sent to the server. Items are stored as rows of their own, tied to the sale by its local
 * id, so whoever loads a sale reads them first and hands them to Sale::fromRow. Money is held in
 * whole cents, while quantities and tax rates are doubles. The JSON carries fewer fields than the
 * rows do: the sale's totals, tax and change are left out.
 */
#include "sale.h"
#include "amount_limits.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "local_time.h"
#include "money.h"
#include "row_values.h"

using namespace rowvalues;
using Json = nlohmann::ordered_json;

int64_t SaleItem::lineCents() const
{
    return limits::addSaturating(limits::roundToCents(double(priceCents) * qty), -discountCents);
}

// taxRate is a percentage, applied to the line after its discount: 850 at 20 gives 170. The result
// is not part of `lineCents`.
int64_t SaleItem::taxCents() const
{
    return limits::roundToCents(double(lineCents()) * taxRate / 100.0);
}

// The item does not know its sale, so the caller passes the local id, which the sale must have by
// then. total_cents is the line after discount and without tax.
sql::Row SaleItem::toRow(int64_t saleLocalId) const
{
    sql::Row row;
    row.set(QStringLiteral("sale_local_id"), qlonglong(saleLocalId));
    row.set(QStringLiteral("product_id"), orNull(productId));
    row.set(QStringLiteral("variant_id"), orNull(variantId));
    row.set(QStringLiteral("name"), name);
    row.set(QStringLiteral("qty"), qty);
    row.set(QStringLiteral("price_cents"), cents(priceCents));
    row.set(QStringLiteral("discount_cents"), cents(discountCents));
    row.set(QStringLiteral("tax_rate"), taxRate);
    row.set(QStringLiteral("total_cents"), cents(lineCents()));
    return row;
}

// The stored total_cents is not read; `lineCents` works it out again from price, quantity and
// discount.
SaleItem SaleItem::fromRow(const sql::Row &row)
{
    SaleItem item;
    item.productId = optionalInt(row, QStringLiteral("product_id"));
    item.variantId = optionalInt(row, QStringLiteral("variant_id"));
    item.name = requiredText(row, QStringLiteral("name"));
    item.qty = number(row, QStringLiteral("qty"));
    item.priceCents = intOr(row, QStringLiteral("price_cents"), 0);
    item.discountCents = intOr(row, QStringLiteral("discount_cents"), 0);
    item.taxRate = number(row, QStringLiteral("tax_rate"));
    return item;
}

Json SaleItem::toApi() const
{
    Json json = Json::object();
    // product_id is sent even when there is none, as null, whereas variant_id is left out
    // altogether.
    json["product_id"] = productId ? Json(*productId) : Json();
    if (variantId)
        json["variant_id"] = *variantId;
    json["qty"] = qty;
    json["price"] = priceCents;
    json["discount"] = discountCents;
    return json;
}

// The invoice number once there is one, otherwise a short form of the offline id: "3fa85f64-5717"
// gives "OFF-3FA85F64". What it returns therefore changes when the sale gets its invoice number.
QString Sale::reference() const
{
    if (invoiceNo)
        return *invoiceNo;
    return QStringLiteral("OFF-") + offlineUuid.left(8).toUpper();
}

sql::Row Sale::toRow() const
{
    sql::Row row;
    // Without a local id the column is left out of the row, unlike the other optional fields,
    // which are written as null.
    if (localId)
        row.set(QStringLiteral("local_id"), qlonglong(*localId));
    row.set(QStringLiteral("offline_uuid"), offlineUuid);
    row.set(QStringLiteral("server_id"), orNull(serverId));
    row.set(QStringLiteral("invoice_no"), orNull(invoiceNo));
    row.set(QStringLiteral("customer_id"), orNull(customerId));
    row.set(QStringLiteral("customer_name"), orNull(customerName));
    row.set(QStringLiteral("customer_phone"), orNull(customerPhone));
    row.set(QStringLiteral("subtotal_cents"), cents(subtotalCents));
    row.set(QStringLiteral("discount_cents"), cents(discountCents));
    row.set(QStringLiteral("tax_cents"), cents(taxCents));
    row.set(QStringLiteral("rounding_cents"), cents(roundingCents));
    row.set(QStringLiteral("total_cents"), cents(totalCents));
    row.set(QStringLiteral("paid_cents"), cents(paidCents));
    row.set(QStringLiteral("change_cents"), cents(changeCents));
    row.set(QStringLiteral("method"), method);
    row.set(QStringLiteral("status"), status);
    row.set(QStringLiteral("cashier"), orNull(cashier));
    row.set(QStringLiteral("note"), orNull(note));
    row.set(QStringLiteral("created_at"), LocalTime::toIso(createdAt));
    row.set(QStringLiteral("synced_at"), timeOrNull(syncedAt));
    row.set(QStringLiteral("pdf_path"), orNull(pdfPath));
    return row;
}

// Throws when offline_uuid or created_at is missing, or when created_at is not a readable time.
// Amounts that are null become 0.
Sale Sale::fromRow(const sql::Row &row, std::vector<SaleItem> items)
{
    Sale s;
    s.localId = optionalInt(row, QStringLiteral("local_id"));
    s.offlineUuid = requiredText(row, QStringLiteral("offline_uuid"));
    s.serverId = optionalInt(row, QStringLiteral("server_id"));
    s.invoiceNo = optionalText(row, QStringLiteral("invoice_no"));
    s.customerId = optionalInt(row, QStringLiteral("customer_id"));
    s.customerName = optionalText(row, QStringLiteral("customer_name"));
    s.customerPhone = optionalText(row, QStringLiteral("customer_phone"));
    s.items = std::move(items);
    s.subtotalCents = intOr(row, QStringLiteral("subtotal_cents"), 0);
    s.discountCents = intOr(row, QStringLiteral("discount_cents"), 0);
    s.taxCents = intOr(row, QStringLiteral("tax_cents"), 0);
    s.roundingCents = intOr(row, QStringLiteral("rounding_cents"), 0);
    s.totalCents = intOr(row, QStringLiteral("total_cents"), 0);
    s.paidCents = intOr(row, QStringLiteral("paid_cents"), 0);
    s.changeCents = intOr(row, QStringLiteral("change_cents"), 0);
    // A null method reads as cash and a null status as completed, and `toRow` would then write
    // those words back.
    s.method = optionalText(row, QStringLiteral("method")).value_or(QStringLiteral("cash"));
    s.status = optionalText(row, QStringLiteral("status")).value_or(QStringLiteral("completed"));
    s.cashier = optionalText(row, QStringLiteral("cashier"));
    s.note = optionalText(row, QStringLiteral("note"));
    s.createdAt = requiredTime(row, QStringLiteral("created_at"));
    // An unreadable synced_at gives no value, just as for a sale that has none.
    s.syncedAt = optionalTime(row, QStringLiteral("synced_at"));
    s.pdfPath = optionalText(row, QStringLiteral("pdf_path"));
    return s;
}

Json Sale::toApi() const
{
    Json json = Json::object();
    json["offline_uuid"] = offlineUuid.toStdString();
    // An id of 0 is treated as no customer, so the key is left out.
    if (customerId && *customerId != 0)
        json["customer_id"] = *customerId;
    Json lines = Json::array();
    for (const SaleItem &item : items)
        lines.push_back(item.toApi());
    json["items"] = std::move(lines);
    // The discount on the sale itself; each line already carries its own.
    json["discount"] = discountCents;
    json["method"] = method.toStdString();
    // The amount paid, before any change is given back, which is not sent.
    json["received"] = paidCents;
    return json;
}
