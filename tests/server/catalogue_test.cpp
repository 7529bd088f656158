/*
 * Checks that the demo server's catalogue is believable and varied enough to exercise a till. The
 * suite fetches products, categories and customers once and keeps them as JSON for both tests. The
 * first test checks ids, uniqueness and prices, reading amounts through tillCents as the till
 * does. The second counts in how many ways the same fact is written, such as a price in cents,
 * units or text, and fails if an expected form has gone.
 */
#include "server_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace {

class ServerCatalogue : public ServerSuite<ServerCatalogue>
{
protected:
    static void SetUpTestSuite()
    {
        // The base set-up must run first, as server and token are used straight after it.
        ServerSuite::SetUpTestSuite();
        products = server->get("/pos/products", token).json["products"];
        categories = server->get("/pos/categories", token).json["categories"];
        customers = server->get("/pos/customers", token).json["customers"];
    }
    // Shared by the tests and not fetched again, so a test may read these but must not change
    // them.
    static inline Json products, categories, customers;
};

// The first of the keys that is present and not null, as the till looks it up.
Json firstOf(const Json &object, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        // The contains() check has to come first: operator[] on a const object requires the key to
        // exist. A null counts as absent, so {"due": null, "balance": 500} gives 500.
        if (object.contains(key) && !object[key].is_null())
            return object[key];
    }
    return nullptr;
}

TEST_F(ServerCatalogue, HasTheShopsGoodsAndCustomers)
{
    ASSERT_TRUE(products.is_array());
    EXPECT_GE(products.size(), 55u);
    EXPECT_LE(products.size(), 70u);
    EXPECT_GE(categories.size(), 5u);
    EXPECT_GE(customers.size(), 5u);

    std::set<int64_t> categoryIds;
    for (const auto &category : categories)
        categoryIds.insert(category["id"].get<int64_t>());
    std::set<std::string> barcodes, skus;
    for (const auto &product : products) {
        SCOPED_TRACE(product.dump());
        const Json categoryId = product["category_id"];
        const int64_t category =
            categoryId.is_string() ? std::stoll(categoryId.get<std::string>()) : categoryId.get<int64_t>();
        EXPECT_TRUE(categoryIds.count(category));
        // insert() reports false for a value already in the set, so this line both collects the
        // SKUs and checks that they are unique.
        EXPECT_TRUE(skus.insert(product["sku"].get<std::string>()).second);
        if (product.contains("barcode")) {
            const Json &code = product["barcode"];
            // Numeric barcodes are turned into text first, so a number and a string with the same
            // digits count as duplicates.
            EXPECT_TRUE(barcodes.insert(code.is_string() ? code.get<std::string>() : code.dump()).second);
        }
        // Read the till's way, every form gives a believable price above its cost.
        const int64_t price = tillCents(product["price"]);
        // A product without a cost gives null here, which tillCents reads as 0, so it passes the
        // comparison with the price.
        const int64_t cost = tillCents(firstOf(product, {"cost", "cost_price"}));
        // The limits are in cents: 10.00 to 10,000.00 in units. A price in units mistaken for
        // cents would tend to fall below the lower one.
        EXPECT_GE(price, 1000);
        EXPECT_LE(price, 1'000'000);
        EXPECT_LE(cost, price);
    }
}

TEST_F(ServerCatalogue, ExercisesEveryFormTheTillReads)
{
    // Counts products and variants by form. A form never met is created with 0 when looked up
    // below, so the check fails and names it.
    std::map<std::string, int> seen;
    for (const auto &product : products) {
        const Json &price = product["price"];
        // The JSON type decides the unit: 250 is an integer and means cents, while 250.0 is a real
        // number and means 250 units.
        seen[price.is_number_integer() ? "price cents" : price.is_number_float() ? "price units" : "price text"]++;
        if (product.contains("cost_price"))
            seen["cost_price"]++;
        if (product.contains("barcode") && product["barcode"].is_number_integer())
            seen["numeric barcode"]++;
        if (product["category_id"].is_string())
            seen["category id text"]++;
        if (product["tax_rate"].is_string())
            seen["tax rate text"]++;
        if (!product.contains("is_active"))
            seen["active by default"]++;
        else if (product["is_active"] == 1 && product["is_active"].is_number())
            seen["active as 1"]++;
        if (product.contains("is_active") && product["is_active"] != true && product["is_active"] != 1)
            seen["inactive"]++;
        if (product.value("is_service", false) == true)
            seen["service"]++;
        // A remainder after dividing by 1 shows a fractional stock: 12.5 leaves 0.5, 12.0 leaves
        // 0.
        if (product.value("unit", "") == "kg" && std::fmod(product["stock"].get<double>(), 1.0) != 0)
            seen["weighed with fractional stock"]++;
        if (product.contains("variants") && product["variants"].empty())
            seen["empty variants"]++;
        for (const auto &variant : product.value("variants", Json::array())) {
            EXPECT_TRUE(variant["id"].is_number_integer());
            EXPECT_TRUE(variant["price"].is_number_integer());
            seen[variant.contains("label") ? "variant label" : "variant name"]++;
            if (variant["stock"] == 0)
                seen["variant out of stock"]++;
        }
    }
    for (const char *form : {"price cents", "price units", "price text", "cost_price", "numeric barcode",
                             "category id text", "tax rate text", "active by default", "active as 1",
                             "service", "weighed with fractional stock", "empty variants",
                             "variant label", "variant name", "variant out of stock"})
        EXPECT_GT(seen[form], 0) << form;
    // Exact, unlike the other forms: adding a second inactive product to the demo data breaks this
    // test.
    EXPECT_EQ(seen["inactive"], 1);

    int owing = 0;
    std::map<std::string, int> dueKeys;
    for (const auto &customer : customers) {
        const Json due = firstOf(customer, {"due", "outstanding", "balance"});
        for (const char *key : {"due", "outstanding", "balance"})
            if (customer.contains(key) && !customer[key].is_null())
                dueKeys[key]++;
        // A debt counts here only if the customer also has a phone number.
        if (tillCents(due) > 0 && customer.contains("phone"))
            ++owing;
    }
    EXPECT_GE(owing, 3);
    // Each of the three names for the amount owed must be used by at least one customer.
    EXPECT_EQ(dueKeys.size(), 3u);
}

} // namespace
