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

int64_t roundHalfAway(double value)
{
    return int64_t(std::llround(value));
}

struct Refusal {
    std::string message;
};

std::string itemLabel(size_t index)
{
    return "Item " + std::to_string(index + 1);
}

// A JSON integer in [0, kMaxCents]; absent or null gives the fallback.
int64_t centsField(const ordered_json &object, const char *key, const std::string &owner)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return 0;
    if (!it->is_number_integer())
        throw Refusal{owner + " has a " + key + " that is not a whole number of cents."};
    if (it->is_number_unsigned() ? it->get<uint64_t>() > uint64_t(kMaxCents)
                                 : (it->get<int64_t>() < 0 || it->get<int64_t>() > kMaxCents))
        throw Refusal{owner + " has a " + key + " that is negative or too large."};
    return it->get<int64_t>();
}

std::optional<int64_t> idField(const ordered_json &object, const char *key, const std::string &owner)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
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
        || qty->get<double>() <= 0 || qty->get<double>() > kMaxQty)
        throw Refusal{label + " has a quantity that is not a positive number."};
    line.qty = qty->get<double>();
    line.priceCents = centsField(item, "price", label);
    if (item.find("price") == item.end() || item.at("price").is_null())
        throw Refusal{label + " has no price."};
    line.discountCents = centsField(item, "discount", label);

    if (!line.productId) {
        if (line.variantId)
            throw Refusal{label + " names a variant but no product."};
        const auto name = item.find("name");
        line.name = name != item.end() && name->is_string() && !name->get<std::string>().empty()
                        ? name->get<std::string>().substr(0, 200)
                        : "Open item";
        return line;
    }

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
    if (checked.customerId == 0)
        checked.customerId.reset();
    if (checked.customerId) {
        auto customer = db.query("SELECT 1 FROM customers WHERE id = ?", *checked.customerId);
        if (!customer.step())
            throw Refusal{"This sale names customer " + std::to_string(*checked.customerId)
                          + ", who is not known to this shop."};
    }
    if (checked.method == "credit" && !checked.customerId)
        throw Refusal{"A sale on credit needs a customer."};

    checked.discountCents = centsField(sale, "discount", owner);
    checked.receivedCents = centsField(sale, "received", owner);

    const auto items = sale.find("items");
    if (items == sale.end() || !items->is_array() || items->empty())
        throw Refusal{"This sale has no items."};
    if (items->size() > kMaxItems)
        throw Refusal{"This sale has more than " + std::to_string(kMaxItems) + " items."};
    for (size_t i = 0; i < items->size(); ++i)
        checked.lines.push_back(readLine((*items)[i], i, db));
    return checked;
}

} // namespace

int64_t CheckedLine::lineCents() const
{
    return roundHalfAway(double(priceCents) * qty) - discountCents;
}

int64_t CheckedLine::taxCents() const
{
    return roundHalfAway(double(lineCents()) * taxRate / 100.0);
}

int64_t CheckedLine::costTotalCents() const
{
    return roundHalfAway(double(costCents) * qty);
}

int64_t CheckedSale::subtotalCents() const
{
    int64_t sum = 0;
    for (const auto &line : lines)
        sum += line.lineCents();
    return sum;
}

int64_t CheckedSale::taxCents() const
{
    int64_t sum = 0;
    for (const auto &line : lines)
        sum += line.taxCents();
    return sum;
}

// The sale's "discount" holds the bill discount and every line discount; the
// line discounts are already out of the subtotal.
int64_t CheckedSale::billDiscountCents() const
{
    int64_t lineDiscounts = 0;
    for (const auto &line : lines)
        lineDiscounts += line.discountCents;
    return std::max<int64_t>(0, discountCents - lineDiscounts);
}

int64_t CheckedSale::totalCents() const
{
    return subtotalCents() + taxCents() - billDiscountCents();
}

int64_t CheckedSale::changeCents() const
{
    if (method != "cash")
        return 0;
    return std::max<int64_t>(0, receivedCents - totalCents());
}

int64_t CheckedSale::profitCents() const
{
    int64_t profit = -billDiscountCents();
    for (const auto &line : lines)
        profit += line.lineCents() - line.costTotalCents();
    return profit;
}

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

std::variant<CheckedSale, std::string> SaleCheck::read(const ordered_json &sale, Database &db)
{
    try {
        return readSale(sale, db);
    } catch (const Refusal &refusal) {
        return refusal.message;
    }
}
