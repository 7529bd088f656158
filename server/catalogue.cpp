/*
 * Turns catalogue and customer rows into the JSON the till reads, and adds customers. The public
 * calls that use the database take its lock first and hold it while their statements run;
 * customerJson and _customer take none and rely on their caller's. A row's amount_form decides how
 * amount() writes its money and also which key names and value types the rest of that row gets.
 */
#include "catalogue.h"

#include "api_error.h"
#include "database.h"
#include "local_time.h"
#include "request_fields.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

using nlohmann::ordered_json;

namespace {

// customerJson reads these columns by position, so their order must match its indexes 0 to 7.
constexpr const char *kCustomerColumns =
    "SELECT id, name, phone, email, address, credit_cents, due_cents, amount_form FROM customers";

// The limit of 15 digits keeps std::stoll in products() from overflowing, and an empty string is
// refused because stoll would throw on it.
bool allDigits(const std::string &text)
{
    return !text.empty() && text.size() <= 15
           && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The statement must already stand on a row. A NULL phone, email or address leaves its key out
// instead of sending null.
ordered_json customerJson(const Statement &row)
{
    const std::string form = row.text(7);
    ordered_json customer = {{"id", row.integer(0)}, {"name", row.text(1)}};
    if (!row.isNull(2))
        customer["phone"] = row.text(2);
    if (!row.isNull(3))
        customer["email"] = row.text(3);
    if (!row.isNull(4))
        customer["address"] = row.text(4);
    const int64_t credit = row.integer(5);
    const int64_t due = row.integer(6);
    // The till reads the credit from "store_credit" or "credit" and the amount
    // owed from the first of "due", "outstanding" and "balance" that is not null.
    if (form == "cents") {
        customer["store_credit"] = Catalogue::amount(credit, form);
        customer["due"] = Catalogue::amount(due, form);
    } else if (form == "units") {
        customer["credit"] = Catalogue::amount(credit, form);
        customer["outstanding"] = Catalogue::amount(due, form);
    } else {
        customer["credit"] = Catalogue::amount(credit, form);
        // In text form 230000 cents owed becomes balance "2300.00"; the null here makes the till
        // pass over "due" and look further.
        customer["due"] = nullptr;
        customer["balance"] = Catalogue::amount(due, form);
    }
    return customer;
}

} // namespace

Catalogue::Catalogue(Database &db)
    : _db(db)
{
}

// Amounts come in as cents, and a form that is neither "units" nor "text" returns them unchanged.
ordered_json Catalogue::amount(int64_t cents, const std::string &form)
{
    if (form == "units")
        return double(cents) / 100.0;
    if (form == "text") {
        char text[40];
        // The sign is written apart because the division loses it: -5 / 100 is 0, yet the text
        // must be "-0.05". Two digits after the point keep the zero in 1205 cents, "12.05".
        std::snprintf(text, sizeof text, "%s%lld.%02lld", cents < 0 ? "-" : "",
                      static_cast<long long>(std::llabs(cents) / 100),
                      static_cast<long long>(std::llabs(cents) % 100));
        return text;
    }
    return cents;
}

ordered_json Catalogue::products()
{
    auto guard = _db.lock();
    // Gathered by product id up front, so that each product needs a map lookup and not a query of
    // its own.
    std::map<int64_t, ordered_json> variants;
    {
        auto rows = _db.query("SELECT product_id, id, label, label_key, price_cents, stock"
                              " FROM product_variants ORDER BY product_id, id");
        while (rows.step()) {
            // A variant's price is always integer cents: the till reads it as such.
            ordered_json variant = {{"id", rows.integer(1)},
                                    {rows.text(3) == "name" ? "name" : "label", rows.text(2)},
                                    {"price", rows.integer(4)},
                                    {"stock", rows.real(5)}};
            // A new product id starts as a null value, which push_back turns into an array.
            variants[rows.integer(0)].push_back(std::move(variant));
        }
    }

    ordered_json list = ordered_json::array();
    auto rows = _db.query("SELECT id, name, sku, barcode, category_id, price_cents, cost_cents,"
                          " tax_rate, stock, is_service, unit, image_url, is_active, amount_form"
                          " FROM products ORDER BY id");
    while (rows.step()) {
        const int64_t id = rows.integer(0);
        const std::string form = rows.text(13);
        const bool isService = rows.integer(9) != 0;
        const bool isActive = rows.integer(12) != 0;
        ordered_json product = {{"id", id}, {"name", rows.text(1)}};
        if (!rows.isNull(2))
            product["sku"] = rows.text(2);
        if (!rows.isNull(3)) {
            const std::string barcode = rows.text(3);
            // A units row sends a barcode of digits as a number, so "4791010000028" loses its
            // quotes; other barcodes stay strings.
            if (form == "units" && allDigits(barcode))
                product["barcode"] = std::stoll(barcode);
            else
                product["barcode"] = barcode;
        }
        if (!rows.isNull(4)) {
            if (form == "text")
                product["category_id"] = std::to_string(rows.integer(4));
            else
                product["category_id"] = rows.integer(4);
        }
        product["price"] = amount(rows.integer(5), form);
        product[form == "text" ? "cost_price" : "cost"] = amount(rows.integer(6), form);
        if (form == "text") {
            char rate[32];
            // %g drops needless zeros: 18.0 becomes "18".
            std::snprintf(rate, sizeof rate, "%g", rows.real(7));
            product["tax_rate"] = rate;
        } else {
            product["tax_rate"] = rows.real(7);
        }
        product["stock"] = rows.real(8);
        // The key is left out only when the value would be false, so a missing is_service can be
        // read as false.
        if (isService || form == "cents")
            product["is_service"] = isService;
        if (!rows.isNull(10))
            product["unit"] = rows.text(10);
        if (!rows.isNull(11))
            product[form == "text" ? "image" : "image_url"] = rows.text(11);
        // A product without variants gets an empty array in cents form and no key in the other
        // forms.
        if (const auto found = variants.find(id); found != variants.end())
            product["variants"] = found->second;
        else if (form == "cents")
            product["variants"] = ordered_json::array();
        // Active is written as true, as 1 or left out; inactive as false or 0.
        if (!isActive)
            product["is_active"] = form == "units" ? ordered_json(0) : ordered_json(false);
        else if (form == "cents")
            product["is_active"] = true;
        else if (form == "units")
            product["is_active"] = 1;
        list.push_back(std::move(product));
    }
    return {{"products", std::move(list)}};
}

ordered_json Catalogue::categories()
{
    auto guard = _db.lock();
    ordered_json list = ordered_json::array();
    auto rows = _db.query("SELECT id, name, sort FROM categories ORDER BY sort, name");
    while (rows.step())
        list.push_back({{"id", rows.integer(0)}, {"name", rows.text(1)}, {"sort", rows.integer(2)}});
    return {{"categories", std::move(list)}};
}

ordered_json Catalogue::customers()
{
    auto guard = _db.lock();
    ordered_json list = ordered_json::array();
    auto rows = _db.query(std::string(kCustomerColumns) + " ORDER BY name, id");
    while (rows.step())
        list.push_back(customerJson(rows));
    return {{"customers", std::move(list)}};
}

ordered_json Catalogue::addCustomer(const ordered_json &body, int &status)
{
    const RequestFields fields(body);
    const std::string name = fields.required("name", 120, true);
    const std::string phone = fields.optional("phone", 40, true).value_or("");
    const std::optional<std::string> email = fields.optional("email", 254, true);
    const std::optional<std::string> address = fields.optional("address", 300, true);

    // The lock covers the lookup, the insert and the reading of the new id, so that no other
    // holder of it can insert in between.
    auto guard = _db.lock();
    // A name alone does not identify a customer, so without a phone no match is tried and each
    // call makes a new row.
    if (!phone.empty()) {
        auto same = _db.query("SELECT id FROM customers WHERE name = ? AND phone = ? ORDER BY id LIMIT 1",
                              name, phone);
        if (same.step()) {
            status = 200;
            return {{"customer", _customer(same.integer(0))}};
        }
    }
    // An empty phone is stored as NULL. Credit and due are not named here and take their column
    // defaults.
    _db.run("INSERT INTO customers (name, phone, email, address, amount_form, created_at)"
            " VALUES (?, ?, ?, ?, 'cents', ?)",
            name, phone.empty() ? std::nullopt : std::optional(phone), email, address,
            LocalTime::now());
    status = 201;
    return {{"customer", _customer(_db.lastInsertId())}};
}

// Reads the stored row back, so that the answer has the same shape as an entry of customers(). The
// caller must hold the lock.
ordered_json Catalogue::_customer(int64_t id)
{
    auto row = _db.query(std::string(kCustomerColumns) + " WHERE id = ?", id);
    if (!row.step())
        throw ApiError(404, "That customer does not exist.");
    return customerJson(row);
}
