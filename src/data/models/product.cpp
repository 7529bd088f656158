/*
 * Converts a catalogue item between the struct, its database row and JSON, and decodes its
 * variants on demand. `fromJson` keeps the variants array as JSON text, `toRow` and `fromRow`
 * carry that text unchanged through the variants column, and `variants` parses it when asked.
 * Flags are stored as 1 or 0, and missing values fall back to a tracked, active item.
 */
#include "product.h"

#include "json_values.h"
#include "local_time.h"
#include "money.h"
#include "row_values.h"

using namespace rowvalues;
using jsonvalues::at;
using jsonvalues::Json;
using jsonvalues::textOf;

// Parses the stored text anew on each call, and `hasVariants` does the same work, so keep the list
// when it is needed more than once.
std::vector<QVariantMap> Product::variants() const
{
    std::vector<QVariantMap> list;
    if (!variantsJson || variantsJson->isEmpty())
        return list;
    // Exceptions are off, so broken text gives a discarded value and thus an empty list.
    const Json decoded = Json::parse(variantsJson->toStdString(), nullptr, false);
    if (decoded.is_discarded() || !decoded.is_array())
        return list;
    for (const Json &entry : decoded) {
        // An entry that is not an object is dropped without losing the rest: [{"id":1}, 5] gives
        // one map.
        if (!entry.is_object())
            continue;
        QVariantMap map;
        for (const auto &[key, value] : entry.items()) {
            QVariant v;
            // Integers are tested before floats, so 3 stays a whole number and 3.0 becomes a
            // double. Nested arrays and objects are kept as their JSON text.
            if (value.is_number_integer())
                v = qlonglong(value.get<int64_t>());
            else if (value.is_number_float())
                v = value.get<double>();
            else if (value.is_boolean())
                v = value.get<bool>();
            else if (value.is_string())
                v = QString::fromStdString(value.get<std::string>());
            else if (!value.is_null())
                v = QString::fromStdString(value.dump());
            // A null value is inserted as an invalid QVariant, so its key is still in the map.
            map.insert(QString::fromStdString(key), v);
        }
        list.push_back(std::move(map));
    }
    return list;
}

sql::Row Product::toRow() const
{
    return toRow(LocalTime::nowIso());
}

sql::Row Product::toRow(const QString &updatedAt) const
{
    sql::Row row;
    row.set(QStringLiteral("id"), qlonglong(id));
    row.set(QStringLiteral("sku"), orNull(sku));
    row.set(QStringLiteral("barcode"), orNull(barcode));
    row.set(QStringLiteral("name"), name);
    row.set(QStringLiteral("category_id"), orNull(categoryId));
    row.set(QStringLiteral("price_cents"), cents(priceCents));
    row.set(QStringLiteral("cost_cents"), cents(costCents));
    row.set(QStringLiteral("tax_rate"), taxRate);
    row.set(QStringLiteral("stock"), stock);
    row.set(QStringLiteral("track_stock"), qlonglong(trackStock ? 1 : 0));
    row.set(QStringLiteral("unit"), orNull(unit));
    row.set(QStringLiteral("image_url"), orNull(imageUrl));
    row.set(QStringLiteral("variants"), orNull(variantsJson));
    row.set(QStringLiteral("is_active"), qlonglong(isActive ? 1 : 0));
    row.set(QStringLiteral("updated_at"), updatedAt);
    return row;
}

Product Product::fromRow(const sql::Row &row)
{
    Product p;
    p.id = intOr(row, QStringLiteral("id"), 0);
    p.name = requiredText(row, QStringLiteral("name"));
    p.sku = optionalText(row, QStringLiteral("sku"));
    p.barcode = optionalText(row, QStringLiteral("barcode"));
    p.categoryId = optionalInt(row, QStringLiteral("category_id"));
    p.priceCents = intOr(row, QStringLiteral("price_cents"), 0);
    p.costCents = intOr(row, QStringLiteral("cost_cents"), 0);
    p.taxRate = number(row, QStringLiteral("tax_rate"));
    p.stock = number(row, QStringLiteral("stock"));
    // Null counts as 1, which matches the struct's default; any other integer than 1, even 2,
    // reads as false.
    p.trackStock = intOr(row, QStringLiteral("track_stock"), 1) == 1;
    p.unit = optionalText(row, QStringLiteral("unit"));
    p.imageUrl = optionalText(row, QStringLiteral("image_url"));
    p.variantsJson = optionalText(row, QStringLiteral("variants"));
    p.isActive = intOr(row, QStringLiteral("is_active"), 1) == 1;
    return p;
}

Product Product::fromJson(const Json &json)
{
    Product p;
    p.id = Money::_int(at(json, "id")).value_or(0);
    p.name = jsonvalues::textOr(at(json, "name"), QString());
    p.sku = textOf(at(json, "sku"));
    p.barcode = textOf(at(json, "barcode"));
    p.categoryId = Money::_int(at(json, "category_id"));
    p.priceCents = Money::_cents(at(json, "price"));
    // cost_price is used when cost is absent or null; a cost of 0 is kept.
    p.costCents = Money::_cents(at(json, "cost").is_null() ? at(json, "cost_price") : at(json, "cost"));
    p.taxRate = Money::_num(at(json, "tax_rate"));
    p.stock = Money::_num(at(json, "stock"));
    const Json &service = at(json, "is_service");
    // Stock tracking is turned off by a boolean true alone; a number or text in is_service leaves
    // it on.
    p.trackStock = !(service.is_boolean() && service.get<bool>());
    p.unit = textOf(at(json, "unit"));
    p.imageUrl = textOf(at(json, "image").is_null() ? at(json, "image_url") : at(json, "image"));
    const Json &variants = at(json, "variants");
    // An empty array is treated like none at all, so the column stays null.
    if (variants.is_array() && !variants.empty())
        p.variantsJson = QString::fromStdString(variants.dump());
    const Json &active = at(json, "is_active");
    // Absent or null means active, as do true and the integer 1. Everything else means inactive:
    // false, 0, the text "1", and also 1.0, which is not an integer in JSON terms here.
    p.isActive = active.is_null() || (active.is_boolean() && active.get<bool>())
                 || (active.is_number_integer() && active.get<int64_t>() == 1);
    return p;
}
