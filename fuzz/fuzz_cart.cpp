// Cart::loadJson on any held-bill payload: never crashes, refuses a bad one
// with UserError and leaves the cart as it was; a loaded cart saved the way a
// held bill is kept (its JSON as text) and loaded again is the same cart.
#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "cart.h"
#include "support/app_env.h"
#include "support/check.h"
#include "user_error.h"

using Json = nlohmann::ordered_json;

namespace
{

bool sameLines(const std::vector<SaleItem> &a, const std::vector<SaleItem> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const SaleItem &x = a[i];
        const SaleItem &y = b[i];
        if (x.productId != y.productId || x.variantId != y.variantId || x.name != y.name || x.qty != y.qty
            || x.priceCents != y.priceCents || x.discountCents != y.discountCents || x.taxRate != y.taxRate)
            return false;
    }
    return true;
}

bool sameCustomer(const std::optional<Customer> &a, const std::optional<Customer> &b)
{
    if (bool(a) != bool(b))
        return false;
    return !a || (a->id == b->id && a->name == b->name && a->phone == b->phone);
}

bool sameCart(const Cart &a, const Cart &b)
{
    return sameLines(a.items(), b.items()) && sameCustomer(a.customer(), b.customer())
        && a.billDiscountCents() == b.billDiscountCents() && a.tipCents() == b.tipCents()
        && a.method() == b.method() && a.table() == b.table() && a.note() == b.note()
        && a.cashRounding() == b.cashRounding() && a.totalCents() == b.totalCents();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzenv::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Json payload = Json::parse(data, data + size, nullptr, false);
    if (payload.is_discarded())
        return 0;

    // A bill already on the till, which a refused payload must leave alone.
    static const Json before = Json::parse(R"({"items":[{"product_id":7,"name":"Tea","qty":2,"price":15000,
        "discount":500,"tax_rate":8}],"customer_id":3,"customer_name":"Nimal","bill_discount":100,
        "tip":0,"method":"card","table":"4","note":"no sugar","round_cash":false})");
    Cart cart;
    cart.loadJson(before);
    const Json held = cart.toJson();
    try {
        cart.loadJson(payload);
    } catch (const UserError &) {
        fuzzCheck(cart.toJson() == held, "a refused bill changed the cart");
        return 0;
    }

    // Held bills are stored as the text of Cart::toJson and read back with the JSON parser.
    const QString stored = QString::fromStdString(cart.toJson().dump());
    const Json reread = Json::parse(stored.toStdString(), nullptr, false);
    fuzzCheck(!reread.is_discarded(), "a saved bill is not JSON");
    Cart again;
    try {
        again.loadJson(reread);
    } catch (const UserError &) {
        fuzzCheck(false, "a saved bill could not be loaded again");
    }
    fuzzCheck(sameCart(cart, again), "a saved and reloaded bill differs");
    return 0;
}
