/*
 * Checks how the demo server takes in batches of sales: what it stores, how it numbers invoices,
 * what it refuses and what a repeated sale gets. Tests build sales with saleBody() and line(),
 * post them, and then compare the dashboard, the stock or a customer's debt with values read
 * before. One server and its data serve the whole suite, so the tests look at differences and not
 * at totals. The uuid of a sale decides whether it is new, also when several tills send it at
 * once.
 */
#include "server_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <thread>

namespace {

class ServerSync : public ServerSuite<ServerSync>
{
protected:
    static Json sync(const std::vector<Json> &sales)
    {
        // The status is 200 even when sales in the batch are refused, as each sale has its own
        // "ok" in the results. Tests that expect another status post directly.
        const Answer answer = server->post("/pos/sync", {{"sales", sales}}, token);
        EXPECT_EQ(answer.status, 200) << answer.body;
        return answer.json["results"];
    }
    static Json dashboard() { return server->get("/pos/dashboard", token).json; }
    // Fetches the list anew on each call, so a value kept from before a sale can be compared with
    // one from after it. Gives a JSON null when the id is not listed.
    static Json product(int64_t id)
    {
        const Json products = server->get("/pos/products", token).json["products"];
        for (const auto &p : products)
            if (p["id"] == id)
                return p;
        return nullptr;
    }
    // What a customer owes, in cents. The amount is taken from the first of the three names that
    // is there and not null; -1 means that the customer or the amount was not found.
    static int64_t due(int64_t customerId)
    {
        const Json customers = server->get("/pos/customers", token).json["customers"];
        for (const auto &c : customers)
            if (c["id"] == customerId)
                for (const char *key : {"due", "outstanding", "balance"})
                    if (c.contains(key) && !c[key].is_null())
                        return tillCents(c[key]);
        return -1;
    }
    static int64_t invoiceSequence(const Json &result)
    {
        // Skips the first four characters and reads the rest as a number, so leading zeros do not
        // matter: "0012" after the prefix gives 12.
        return std::stoll(result["invoice_number"].get<std::string>().substr(4));
    }
};

// Ids in the demo data, given by product. kNimal is a customer, not a product.
constexpr int64_t kSambaRice = 101, kDhal = 104, kCoffee = 303, kCarrot = 601, kSchoolShirt = 1002,
                  kPhotocopy = 1101, kNimal = 1;
// Ids of two variants of kSchoolShirt. The number in the name is the shirt size and not the id.
constexpr int64_t kShirtSize12 = 6, kShirtSize14 = 7;

TEST_F(ServerSync, StoresSalesNumbersThemInOrderAndCountsThemOnTheDashboard)
{
    const Json before = dashboard();
    const int64_t dueBefore = due(kNimal);
    // After the way of paying come the customer, the discount on the bill and the amount received.
    // The first sale comes to 290000 and is paid with 300000; the second is 88000 with 18 % tax,
    // 103840, paid exactly.
    const Json sales = {
        saleBody(newUuid(), {line(kSambaRice, 2, 145000)}, "cash", std::nullopt, 0, 300000),
        saleBody(newUuid(), {line(kCoffee, 1, 88000)}, "card", std::nullopt, 0, 103840),
        // 0.75 kg of carrots at Rs. 480.00 a kg with Rs. 10.00 off the bill, on account.
        saleBody(newUuid(), {line(kCarrot, 0.75, 48000)}, "credit", kNimal, 1000, 0),
    };
    const Json results = sync(sales);

    ASSERT_EQ(results.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(results[i]["offline_uuid"], sales[i]["offline_uuid"]);
        EXPECT_EQ(results[i]["ok"], true);
    }
    // Numbers follow the order of the batch without gaps.
    EXPECT_EQ(invoiceSequence(results[1]), invoiceSequence(results[0]) + 1);
    EXPECT_EQ(invoiceSequence(results[2]), invoiceSequence(results[0]) + 2);

    const Json after = dashboard();
    // 290000 + (88000 + 18 % tax) + (36000 - 1000)
    EXPECT_EQ(after["today_count"].get<int64_t>() - before["today_count"].get<int64_t>(), 3);
    // The tax of 15840 on the coffee counts as sales here but is left out of the profit below.
    EXPECT_EQ(after["today_sales"].get<int64_t>() - before["today_sales"].get<int64_t>(), 428840);
    // (290000 - 260000) + (88000 - 76000) + (36000 - 28500 - 1000)
    EXPECT_EQ(after["profit"].get<int64_t>() - before["profit"].get<int64_t>(), 48500);
    // Only the third sale is on account: 0.75 x 48000 = 36000, less 1000. The customer's own debt
    // has to rise by the same amount.
    EXPECT_EQ(after["credit"].get<int64_t>() - before["credit"].get<int64_t>(), 35000);
    EXPECT_EQ(due(kNimal) - dueBefore, 35000);
}

TEST_F(ServerSync, ASaleSentAgainGetsItsFirstAnswerAndIsStoredOnce)
{
    const std::string first = newUuid();
    const std::string second = newUuid();
    const Json sale = saleBody(first, {line(kSambaRice, 1, 145000)});
    const Json original = sync({sale});
    ASSERT_EQ(original[0]["ok"], true);
    // Read after the first sale is stored, so only the one new sale below may add to it.
    const int64_t count = dashboard()["today_count"].get<int64_t>();

    // Sent again (even with other lines), twice in one batch, beside a new sale.
    const Json changed = saleBody(first, {line(kCoffee, 5, 88000)});
    // The uuid alone decides: the changed sale gets the old answer, and its coffee is not sold.
    const Json again = sync({sale, changed, saleBody(second, {line(kSambaRice, 1, 145000)})});
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[0], original[0]);
    EXPECT_EQ(again[1], original[0]);
    EXPECT_EQ(again[2]["ok"], true);
    // The two repeats used up no invoice numbers.
    EXPECT_EQ(invoiceSequence(again[2]), invoiceSequence(original[0]) + 1);
    EXPECT_EQ(dashboard()["today_count"].get<int64_t>(), count + 1);
}

TEST_F(ServerSync, RefusedSalesGetAReasonAndTheRestOfTheBatchGoesThrough)
{
    const Json item = line(kSambaRice, 1, 145000);
    Json notAnObject = Json::array({1, 2});
    // Built with a uuid that is then removed, so the missing field is the only fault.
    Json noUuid = saleBody("x", {item});
    noUuid.erase("offline_uuid");
    // Starts as a good line and has its price replaced afterwards, to get a text where the server
    // wants a whole number.
    Json priceAsText = line(kSambaRice, 1, 0);
    priceAsText["price"] = "1450.00";
    Json realPrice = line(kSambaRice, 1, 0);
    // Amounts are whole cents, so a fraction is refused and not rounded.
    realPrice["price"] = 1450.5;

    // Each entry is wrong in one way, so a refusal can be traced to its cause. The order matters:
    // the messages and the corrected sale further down are picked by position.
    const Json bad = {
        saleBody(newUuid(), {line(99999, 1, 100)}),
        saleBody(newUuid(), {item}, "credit"),
        saleBody(newUuid(), {item}, "cash", 424242),
        saleBody(newUuid(), {item}, "bitcoin"),
        saleBody("not-a-uuid", {item}),
        noUuid,
        notAnObject,
        saleBody(newUuid(), {}),
        saleBody(newUuid(), {line(kSambaRice, 0, 145000)}),
        saleBody(newUuid(), {line(kSambaRice, -1, 145000)}),
        saleBody(newUuid(), {line(kSambaRice, 1, -5)}),
        saleBody(newUuid(), {priceAsText}),
        saleBody(newUuid(), {realPrice}),
        saleBody(newUuid(), {line(kSambaRice, 1, 145000, -10)}),
        saleBody(newUuid(), {line(kSchoolShirt, 1, 145000, 0, 999)}),
        saleBody(newUuid(), {line(kSambaRice, 1, 145000, 0, kShirtSize12)}),
        saleBody(newUuid(), {Json("rice")}),
        saleBody(newUuid(), {item}, "cash", std::nullopt, -100),
    };
    std::vector<Json> batch;
    // Good sales stand at both ends, to show that refusals stop neither what comes before nor what
    // comes after. This one moves the others up by one: bad[0] is answered in results[1].
    batch.push_back(saleBody(newUuid(), {item}));
    for (const auto &sale : bad)
        batch.push_back(sale);
    batch.push_back(saleBody(newUuid(), {item}));

    const int64_t count = dashboard()["today_count"].get<int64_t>();
    const Json results = sync(batch);
    ASSERT_EQ(results.size(), batch.size());
    EXPECT_EQ(results.front()["ok"], true);
    EXPECT_EQ(results.back()["ok"], true);
    // The 18 refusals in between took no invoice numbers.
    EXPECT_EQ(invoiceSequence(results.back()), invoiceSequence(results.front()) + 1);
    // Leaves out the first and last result, which are the good sales.
    for (size_t i = 1; i + 1 < results.size(); ++i) {
        SCOPED_TRACE(batch[i].dump());
        EXPECT_EQ(results[i]["ok"], false);
        EXPECT_FALSE(results[i].contains("invoice_number"));
        const std::string message = results[i]["message"].get<std::string>();
        ASSERT_FALSE(message.empty());
        EXPECT_EQ(message.back(), '.');
        // The uuid comes back even when it is the reason for the refusal, as with "not-a-uuid".
        // Entries that carry none are skipped.
        if (batch[i].is_object() && batch[i].contains("offline_uuid")) {
            EXPECT_EQ(results[i]["offline_uuid"], batch[i]["offline_uuid"]);
        }
    }
    EXPECT_EQ(results[1]["message"], "Item 1 names product 99999, which this shop does not have.");
    EXPECT_EQ(results[2]["message"], "A sale on credit needs a customer.");
    EXPECT_EQ(dashboard()["today_count"].get<int64_t>(), count + 2);

    // A refused sale is not remembered: once it is right, it is accepted.
    const Json fixed = saleBody(bad[1]["offline_uuid"], {item}, "credit", kNimal);
    // bad[1] was the credit sale without a customer. It comes with the same uuid and a customer
    // now.
    EXPECT_EQ(sync({fixed})[0]["ok"], true);
}

TEST_F(ServerSync, AmountsAndQuantitiesBeyondTheLimitsAreRefusedAndNotStored)
{
    // The limit itself is still allowed; one cent more is not.
    constexpr int64_t kMost = 100'000'000'000; // cents
    constexpr double kMostQty = 1'000'000;
    const char *tooMuch = "An amount on this sale is too large.";
    const char *tooMany = "A quantity on this sale is too large.";
    // A line without a product, so no stock or tax comes into it. Price and discount are taken as
    // JSON, so that a value such as UINT64_MAX reaches the server as it is and not squeezed into a
    // signed number first.
    const auto open = [](double qty, Json price, Json discount = 0) {
        Json item = line(std::nullopt, qty, 0);
        item["price"] = price;
        item["discount"] = discount;
        return item;
    };
    const auto sale = [](std::vector<Json> items, Json discount = 0, Json received = 0) {
        Json body = saleBody(newUuid(), items);
        body["discount"] = discount;
        body["received"] = received;
        return body;
    };
    // One such line is 10^6 x 10^11 = 10^17, which fits into 64 bits; 500 of them make 5 x 10^19,
    // which does not. Adding first and checking afterwards could wrap round to a harmless looking
    // sum.
    const std::vector<Json> mostEach(500, open(kMostQty, kMost));

    // Cases lie just past a limit or at the ends of the number types. 1001 x 100'000'000 is
    // 100'100'000'000, barely too much although price and quantity are each allowed. INT64_MIN has
    // no positive counterpart in 64 bits, so it must be caught as negative without turning its
    // sign.
    const struct {
        const char *what;
        Json sale;
        const char *refusal; // nullptr: accepted
    } cases[] = {
        { "the largest price, paid in full", sale({ open(1, kMost) }, 0, kMost), nullptr },
        { "a price past the limit", sale({ open(1, kMost + 1) }), tooMuch },
        { "the largest signed price", sale({ open(1, INT64_MAX) }), tooMuch },
        { "the largest unsigned price", sale({ open(1, UINT64_MAX) }), tooMuch },
        { "a line discount past the limit", sale({ open(1, kMost, kMost + 1) }), tooMuch },
        { "a bill discount past the limit", sale({ open(1, 100) }, kMost + 1), tooMuch },
        { "tendered past the limit", sale({ open(1, 100) }, 0, kMost + 1), tooMuch },
        { "a quantity past the limit", sale({ open(kMostQty + 1, 100) }), tooMany },
        { "a huge quantity", sale({ open(1e300, 100) }), tooMany },
        { "price times quantity past the limit", sale({ open(1001, 100'000'000) }), tooMuch },
        { "largest price times largest quantity", sale({ open(kMostQty, kMost) }), tooMuch },
        { "two lines at the limit", sale({ open(1, kMost), open(1, kMost) }), tooMuch },
        { "500 lines whose sum overflows 64 bits", sale(mostEach), tooMuch },
        { "tax taking the total past the limit", sale({ line(kCoffee, 1, kMost) }), tooMuch },
        { "the most negative price", sale({ open(1, INT64_MIN) }), "Item 1 has a price that is negative." },
        { "the most negative discount", sale({ open(1, 100, INT64_MIN) }),
            "Item 1 has a discount that is negative." },
        { "the most negative tendered", sale({ open(1, 100) }, 0, INT64_MIN),
            "This sale has an amount received that is negative." },
        { "a large negative quantity", sale({ open(-kMostQty - 1, 100) }),
            "Item 1 has a quantity that is not a positive number." },
        { "a huge negative quantity", sale({ open(-1e300, 100) }),
            "Item 1 has a quantity that is not a positive number." },
    };

    const Json before = dashboard();
    int64_t accepted = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Sent one by one, so each result belongs to its case.
        const Json result = sync({ c.sale })[0];
        if (!c.refusal) {
            EXPECT_EQ(result["ok"], true) << result.dump();
            ++accepted;
            continue;
        }
        EXPECT_EQ(result["ok"], false);
        // A missing message reads as an empty text and fails the comparison instead of throwing.
        EXPECT_EQ(result.value("message", ""), c.refusal);
        EXPECT_FALSE(result.contains("invoice_number"));
    }
    const Json after = dashboard();
    EXPECT_EQ(after["today_count"].get<int64_t>() - before["today_count"].get<int64_t>(), accepted);
    // The one accepted sale is worth exactly the limit, so any amount from a refused sale would
    // show here.
    EXPECT_EQ(after["today_sales"].get<int64_t>() - before["today_sales"].get<int64_t>(), kMost);
}

TEST_F(ServerSync, StockIsTakenOffGoodsAndVariantsButNotServices)
{
    const Json dhal = product(kDhal), shirt = product(kSchoolShirt), copy = product(kPhotocopy);
    // Gives -1.0 for an unknown variant; written as a double because both returns of the lambda
    // must have the same type.
    const auto variantStock = [](const Json &p, int64_t id) {
        for (const auto &v : p["variants"])
            if (v["id"] == id)
                return v["stock"].get<double>();
        return -1.0;
    };

    // One sale with three kinds of line: a weighed amount, a variant, and a service that has no
    // stock to run down.
    const Json results = sync({saleBody(newUuid(), {line(kDhal, 1.25, 38000),
                                                    line(kSchoolShirt, 2, 155000, 0, kShirtSize14),
                                                    line(kPhotocopy, 10, 1500)})});
    ASSERT_EQ(results[0]["ok"], true) << results.dump();

    const Json dhalAfter = product(kDhal), shirtAfter = product(kSchoolShirt), copyAfter = product(kPhotocopy);
    EXPECT_DOUBLE_EQ(dhalAfter["stock"].get<double>(), dhal["stock"].get<double>() - 1.25);
    // Selling a variant lowers the product's stock as well as its own, both by 2, and leaves the
    // other size alone.
    EXPECT_DOUBLE_EQ(shirtAfter["stock"].get<double>(), shirt["stock"].get<double>() - 2);
    EXPECT_DOUBLE_EQ(variantStock(shirtAfter, kShirtSize14), variantStock(shirt, kShirtSize14) - 2);
    EXPECT_DOUBLE_EQ(variantStock(shirtAfter, kShirtSize12), variantStock(shirt, kShirtSize12));
    EXPECT_EQ(copyAfter["stock"], copy["stock"]);

    // Sent again, nothing more is taken off.
    sync({saleBody(results[0]["offline_uuid"], {line(kDhal, 1.25, 38000)})});
    // The repeat held only the dhal line, so the dhal would show it if the sale were worked
    // through again.
    EXPECT_EQ(product(kDhal)["stock"], dhalAfter["stock"]);
}

TEST_F(ServerSync, MalformedRequestsAreRefusedWithAMessage)
{
    // Valid JSON, but nested 200 deep. The server refuses it as unreadable instead of following it
    // down.
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    // 501 sales that are each good by themselves, so the refusal is due to their number.
    Json tooMany = Json::array();
    for (int i = 0; i < 501; ++i)
        tooMany.push_back(saleBody(newUuid(), {line(kSambaRice, 1, 145000)}));
    // 400 is for text that cannot be read as JSON, 422 for JSON of the wrong shape, and 413 for a
    // body that is too big, here just over 5 MiB. The last body holds half of a surrogate pair,
    // which stands for no character.
    const struct {
        std::string body;
        int status;
    } cases[] = {
        {"not json", 400},
        {"{\"sales\": [", 400},
        {deep, 400},
        {"[1, 2]", 422},
        {"{\"sales\": {}}", 422},
        {"{}", 422},
        {Json{{"sales", tooMany}}.dump(), 422},
        {"{\"sales\": [\"" + std::string(5 * 1024 * 1024, 'x') + "\"]}", 413},
        {"{\"sales\": \"\\ud800\"}", 400},
    };
    for (const auto &c : cases) {
        // Cut short because one of the bodies is megabytes long.
        SCOPED_TRACE(c.body.substr(0, 60));
        // Sent as raw text, since a body built as JSON could not be broken in these ways.
        const Answer answer = server->postRaw("/pos/sync", c.body, token);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_TRUE(answer.json["message"].is_string()) << answer.body.substr(0, 200);
    }
    // The server still answers after all of these.
    EXPECT_EQ(server->get("/me", token).status, 200);
}

TEST_F(ServerSync, ConcurrentTillsGetOneInvoiceNumberPerSale)
{
    // Each till sends the 60 sales in six batches, which makes 240 sales sent and 60 to be stored.
    // kSales must be a multiple of kBatch, or the last batch would read past the end of the list.
    constexpr int kTills = 4, kSales = 60, kBatch = 10;
    std::vector<std::string> uuids;
    for (int i = 0; i < kSales; ++i)
        uuids.push_back(newUuid());
    const int64_t count = dashboard()["today_count"].get<int64_t>();

    // Every till sends every sale, in its own order.
    std::vector<std::map<std::string, std::string>> seen(kTills);
    // Each thread writes only to its own map in a vector that is already at full size, so they
    // need no lock. The maps are read after the threads have been joined.
    std::vector<std::thread> tills;
    for (int t = 0; t < kTills; ++t) {
        // The till number is copied, because the loop changes it while the threads run.
        tills.emplace_back([&, t] {
            std::vector<std::string> order = uuids;
            // Seeded with the till number: the orders differ between tills but are the same on
            // each run.
            std::shuffle(order.begin(), order.end(), std::mt19937(unsigned(t)));
            for (int start = 0; start < kSales; start += kBatch) {
                Json batch = Json::array();
                for (int i = start; i < start + kBatch; ++i)
                    batch.push_back(saleBody(order[size_t(i)], {line(kSambaRice, 1, 145000)}));
                const Answer answer = server->post("/pos/sync", {{"sales", batch}}, token, 30);
                for (const auto &result : answer.json["results"])
                    if (result["ok"] == true)
                        seen[size_t(t)][result["offline_uuid"].get<std::string>()] =
                            result["invoice_number"].get<std::string>();
            }
        });
    }
    for (auto &till : tills)
        till.join();

    std::set<std::string> numbers;
    for (const auto &uuid : uuids) {
        // Checks the first till's answers; the others are compared with them. A sale that another
        // till got no number for reads as an empty text there and so fails as well.
        ASSERT_EQ(seen[0].count(uuid), 1u) << uuid;
        for (int t = 1; t < kTills; ++t)
            EXPECT_EQ(seen[size_t(t)][uuid], seen[0][uuid]);
        numbers.insert(seen[0][uuid]);
    }
    EXPECT_EQ(numbers.size(), size_t(kSales));
    // Sixty different numbers that span 59 leave no gap, so no number was lost to a repeat. The
    // set sorts them as text, so first and last are the lowest and highest only while the numbers
    // are equally long.
    EXPECT_EQ(std::stoll(numbers.rbegin()->substr(4)) - std::stoll(numbers.begin()->substr(4)), kSales - 1);
    EXPECT_EQ(dashboard()["today_count"].get<int64_t>(), count + kSales);
}

} // namespace
