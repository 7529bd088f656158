/*
 * Turns one sale's JSON into checked figures in two passes. readSale validates the body and fills
 * the lines, taking cost and tax rate from the database but price, quantity and discount from the
 * body; workOut then derives totals, tax, change and profit. A helper that meets a bad value
 * throws a Refusal, which SaleCheck::read turns into the returned text, so the first bad value
 * ends the check. Nothing is written to the database here.
 */
#include "sale_check.h"

#include "database.h"

#include <algorithm>
#include <cctype>
#include <cmath>

using nlohmann::ordered_json;

namespace {

// Far above any till amount, far below where sums of int64 could overflow.
constexpr int64_t kMaxCents = 100'000'000'000;
constexpr double kMaxQty = 1'000'000;
constexpr size_t kMaxItems = 500;

constexpr const char *kAmountTooLarge = "An amount on this sale is too large.";
constexpr const char *kQuantityTooLarge = "A quantity on this sale is too large.";

// Carries the sentence out of nested helpers. It does not derive from std::exception, so a handler
// for that type would not catch it.
struct Refusal {
    std::string message;
};

// Every figure worked out for a sale is kept within kMaxCents either way.
int64_t bounded(int64_t cents)
{
    if (cents < -kMaxCents || cents > kMaxCents)
        throw Refusal { kAmountTooLarge };
    return cents;
}

// Overflow is tested before the range, because signed overflow in a plain a + b would be undefined
// behaviour.
int64_t plus(int64_t a, int64_t b)
{
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        throw Refusal { kAmountTooLarge };
    return bounded(sum);
}

int64_t minus(int64_t a, int64_t b)
{
    int64_t difference = 0;
    if (__builtin_sub_overflow(a, b, &difference))
        throw Refusal { kAmountTooLarge };
    return bounded(difference);
}

// Cents times a quantity or a rate may have a fraction: they are worked out as
// a real number and checked before they become whole cents (half away from zero).
int64_t wholeCents(double cents)
{
    // The tests come first because llround has no defined result for NaN, infinity or a value
    // outside its range.
    if (!std::isfinite(cents) || std::fabs(cents) > double(kMaxCents))
        throw Refusal { kAmountTooLarge };
    return std::llround(cents);
}

std::string itemLabel(size_t index)
{
    return "Item " + std::to_string(index + 1);
}

// A JSON integer in [0, kMaxCents]; absent or null gives 0. `noun` names the
// field in a refusal ("a price").
int64_t centsField(
    const ordered_json &object, const char *key, const std::string &noun, const std::string &owner)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return 0;
    if (!it->is_number_integer())
        throw Refusal { owner + " has " + noun + " that is not a whole number of cents." };
    // The parser keeps non-negative integers as unsigned. Reading one above INT64_MAX as int64_t
    // could give a negative number, so it is compared as uint64_t and refused as too large.
    const bool tooLarge = it->is_number_unsigned() ? it->get<uint64_t>() > uint64_t(kMaxCents)
                                                   : it->get<int64_t>() > kMaxCents;
    if (tooLarge)
        throw Refusal { kAmountTooLarge };
    if (it->get<int64_t>() < 0)
        throw Refusal { owner + " has " + noun + " that is negative." };
    return it->get<int64_t>();
}

std::optional<int64_t> idField(const ordered_json &object, const char *key, const std::string &owner)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    // Accepts 0 to INT64_MAX; 7.0 is refused because the parser keeps it as a floating-point
    // number.
    if (!it->is_number_integer() || (!it->is_number_unsigned() && it->get<int64_t>() < 0)
        || (it->is_number_unsigned() && it->get<uint64_t>() > uint64_t(INT64_MAX)))
        throw Refusal{owner + " has a " + key + " that is not a whole number."};
    return it->get<int64_t>();
}

CheckedLine readLine(const ordered_json &item, size_t index, Database &db)
{
    const std::string label = itemLabel(index);
    if (!item.is_object())
        throw Refusal{label + " of this sale is not a JSON object."};

    CheckedLine line;
    line.productId = idField(item, "product_id", label);
    line.variantId = idField(item, "variant_id", label);

    const auto qty = item.find("qty");
    if (qty == item.end() || !qty->is_number() || !std::isfinite(qty->get<double>())
        || qty->get<double>() <= 0)
        throw Refusal{label + " has a quantity that is not a positive number."};
    if (qty->get<double>() > kMaxQty)
        throw Refusal { kQuantityTooLarge };
    line.qty = qty->get<double>();
    line.priceCents = centsField(item, "price", "a price", label);
    // centsField gives 0 for a missing price, so absence is tested separately; an explicit 0 is
    // accepted.
    if (item.find("price") == item.end() || item.at("price").is_null())
        throw Refusal{label + " has no price."};
    line.discountCents = centsField(item, "discount", "a discount", label);

    // An open item keeps the defaults of cost 0, tax rate 0 and no stock tracking, so its whole
    // total counts as profit.
    if (!line.productId) {
        if (line.variantId)
            throw Refusal{label + " names a variant but no product."};
        const auto name = item.find("name");
        line.name = name != item.end() && name->is_string() && !name->get<std::string>().empty()
                        ? name->get<std::string>().substr(0, 200)
                        : "Open item";
        return line;
    }

    // The catalogue price is neither read nor compared: the line keeps the price in the body.
    auto product = db.query("SELECT name, cost_cents, tax_rate, is_service FROM products WHERE id = ?",
                            *line.productId);
    if (!product.step())
        throw Refusal{label + " names product " + std::to_string(*line.productId)
                      + ", which this shop does not have."};
    line.name = product.text(0);
    line.costCents = product.integer(1);
    line.taxRate = product.real(2);
    line.tracksStock = product.integer(3) == 0;

    if (line.variantId) {
        // Matching product_id as well keeps out a variant that belongs to another product.
        auto variant = db.query("SELECT label FROM product_variants WHERE id = ? AND product_id = ?",
                                *line.variantId, *line.productId);
        if (!variant.step())
            throw Refusal{label + " names variant " + std::to_string(*line.variantId) + ", which "
                          + line.name + " does not have."};
        line.name += " — " + variant.text(0);
    }
    return line;
}

CheckedSale readSale(const ordered_json &sale, Database &db)
{
    if (!sale.is_object())
        throw Refusal{"This sale is not a JSON object."};
    const auto uuid = sale.find("offline_uuid");
    if (uuid == sale.end() || !uuid->is_string() || !SaleCheck::isUuid(uuid->get<std::string>()))
        throw Refusal{"This sale has no valid offline_uuid."};

    CheckedSale checked;
    checked.offlineUuid = uuid->get<std::string>();

    const auto method = sale.find("method");
    if (method == sale.end() || method->is_null())
        checked.method = "cash";
    else if (method->is_string()
             && (*method == "cash" || *method == "card" || *method == "credit"))
        checked.method = method->get<std::string>();
    else
        throw Refusal{"This sale has a payment method other than cash, card or credit."};

    const std::string owner = "This sale";
    checked.customerId = idField(sale, "customer_id", owner);
    // An id of 0 means no customer, so a credit sale with 0 is refused below.
    if (checked.customerId == 0)
        checked.customerId.reset();
    if (checked.customerId) {
        auto customer = db.query("SELECT 1 FROM customers WHERE id = ?", *checked.customerId);
        if (!customer.step())
            throw Refusal{"This sale names customer " + std::to_string(*checked.customerId)
                          + ", who is not known to this shop."};
    }
    // SalesBook::_record dereferences customerId for a credit sale, so it must be set once this
    // passes.
    if (checked.method == "credit" && !checked.customerId)
        throw Refusal{"A sale on credit needs a customer."};

    checked.discountCents = centsField(sale, "discount", "a discount", owner);
    checked.receivedCents = centsField(sale, "received", "an amount received", owner);

    const auto items = sale.find("items");
    if (items == sale.end() || !items->is_array() || items->empty())
        throw Refusal{"This sale has no items."};
    if (items->size() > kMaxItems)
        throw Refusal{"This sale has more than " + std::to_string(kMaxItems) + " items."};
    for (size_t i = 0; i < items->size(); ++i)
        checked.lines.push_back(readLine((*items)[i], i, db));
    return checked;
}

// The sums start from the zeros of a fresh CheckedSale, so a second run would count them twice.
// Example: price 500, qty 2, line discount 100, tax 10 percent and cost 300 give total 900, tax 90
// and cost 600. With a sale discount of 150 and 1000 received in cash, the bill discount is 150 -
// 100 = 50, the total 900 + 90 - 50 = 940, the change 60 and the profit 300 - 50 = 250.
void workOut(CheckedSale &sale)
{
    int64_t lineDiscounts = 0;
    int64_t lineProfits = 0;
    for (auto &line : sale.lines) {
        line.totalCents = minus(wholeCents(double(line.priceCents) * line.qty), line.discountCents);
        // Tax is taken on the discounted line and rounded per line: 333 at 10 percent gives 33.3,
        // kept as 33.
        line.taxCents = wholeCents(double(line.totalCents) * line.taxRate / 100.0);
        line.costTotalCents = wholeCents(double(line.costCents) * line.qty);
        sale.subtotalCents = plus(sale.subtotalCents, line.totalCents);
        sale.taxCents = plus(sale.taxCents, line.taxCents);
        lineDiscounts = plus(lineDiscounts, line.discountCents);
        lineProfits = plus(lineProfits, minus(line.totalCents, line.costTotalCents));
    }
    // The sale's "discount" holds the bill discount and every line discount;
    // the line discounts are already out of the subtotal.
    sale.billDiscountCents = std::max<int64_t>(0, minus(sale.discountCents, lineDiscounts));
    sale.totalCents = minus(plus(sale.subtotalCents, sale.taxCents), sale.billDiscountCents);
    // Card and credit sales keep change at 0, as does cash that falls short of the total.
    if (sale.method == "cash")
        sale.changeCents = std::max<int64_t>(0, minus(sale.receivedCents, sale.totalCents));
    sale.profitCents = minus(lineProfits, sale.billDiscountCents);
}

} // namespace

// Checks the shape alone, 8-4-4-4-12 hex digits in either case; version and variant digits are not
// looked at.
bool SaleCheck::isUuid(const std::string &text)
{
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return false;
        } else if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

// Only a Refusal becomes text; an exception from the database passes through to the caller.
std::variant<CheckedSale, std::string> SaleCheck::read(const ordered_json &sale, Database &db)
{
    try {
        CheckedSale checked = readSale(sale, db);
        workOut(checked);
        return checked;
    } catch (const Refusal &refusal) {
        return refusal.message;
    }
}
