/*
 * Builds bills in a Cart and checks the money that comes out, in whole cents. Lines enter through
 * add(), which may merge, or addLine(), which does not; the setters clamp small mistakes and throw
 * UserError for amounts beyond the limits. Subtotal, tax, rounding and change are then read back,
 * toSale() turns the bill into a record, and toJson() with loadJson() carries it through a held
 * bill. The current Shop type matters throughout, as it decides cash rounding and the wording of
 * the sale's note.
 */
#include <functional>
#include <limits>
#include <random>

#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cart.h"
#include "data_fixture.h"
#include "session.h"
#include "sync_wait.h"
#include "user_error.h"

using Json = nlohmann::ordered_json;

class CartTest : public DataTest {
protected:
    // 333 cents at 8% tax leaves fractions of a cent, so the tests can see where rounding happens.
    Product tea = withTax(product(1, "Tea", 333), 8);
    static Product withTax(Product p, double rate)
    {
        p.taxRate = rate;
        return p;
    }
};

TEST_F(CartTest, AddMergesEqualLinesOnly)
{
    Cart cart;
    QSignalSpy changed(&cart, &Cart::changed);
    // The arguments are product, unit price, variant and quantity. Lines merge when product, price
    // and variant agree, and the quantities are then added.
    cart.add(tea, 333, std::nullopt, 1);
    cart.add(tea, 333, std::nullopt, 1);
    ASSERT_EQ(cart.items().size(), 1u);
    EXPECT_DOUBLE_EQ(cart.items()[0].qty, 2);
    cart.add(tea, 400, std::nullopt, 1); // a variant's own price
    cart.add(tea, 333, 5, 1);            // a variant
    EXPECT_EQ(cart.items().size(), 3u);
    cart.addLine(cart.items()[0]); // prepared lines are never merged
    EXPECT_EQ(cart.items().size(), 4u);
    // One signal for each of the four add() calls and the addLine() call, whether the line was
    // merged or new.
    EXPECT_EQ(changed.count(), 5);

    Cart weighed;
    weighed.add(tea, 1000, std::nullopt, 0.25);
    weighed.add(tea, 1000, std::nullopt, 0.5);
    ASSERT_EQ(weighed.items().size(), 1u);
    EXPECT_DOUBLE_EQ(weighed.items()[0].qty, 0.75);

    // A serial-numbered item stays one item: the plain product goes beside it.
    Cart serials;
    // Has the product id and price of the plain tea and no variant, but a name that carries the
    // serial. Merging by id and price alone would turn it into two pieces under one serial number.
    SaleItem numbered;
    numbered.productId = tea.id;
    numbered.name = "Tea [SN-1]";
    numbered.qty = 1;
    numbered.priceCents = 333;
    serials.addLine(numbered);
    serials.add(tea, 333, std::nullopt, 1);
    ASSERT_EQ(serials.items().size(), 2u);
    EXPECT_DOUBLE_EQ(serials.items()[0].qty, 1);
    EXPECT_EQ(serials.items()[1].name, "Tea");
}

TEST_F(CartTest, QuantityAndIndexRules)
{
    Cart cart;
    cart.add(tea, 333, std::nullopt, 3);
    QSignalSpy changed(&cart, &Cart::changed);
    // With a single line, the indexes 5, -1 and 1 are out of range. Such calls are ignored without
    // a signal, so a late call for a removed line does no harm to the bill.
    cart.setQty(5, 1);
    cart.setQty(-1, 1);
    cart.setLineDiscount(1, 10);
    EXPECT_EQ(changed.count(), 0);
    cart.setQty(0, 0.5);
    EXPECT_DOUBLE_EQ(cart.items()[0].qty, 0.5);
    // A quantity of zero or below removes the line instead of storing it.
    cart.setQty(0, -2);
    EXPECT_TRUE(cart.isEmpty());
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(CartTest, TotalsTaxPerLineAndDiscountClamps)
{
    Cart cart;
    // Paying by card keeps cash rounding out of the amounts.
    cart.setMethod("card");
    cart.add(tea, 333, std::nullopt, 3);
    EXPECT_EQ(cart.subtotalCents(), 999);
    EXPECT_EQ(cart.taxCents(), 80); // round(79.92)

    Cart halves;
    halves.setMethod("card");
    // Tax is rounded for each line: 10 cents at 5% is 0.5, which becomes 1, and two such lines
    // give 2. Rounding the sum once would give 1.
    halves.addLine(SaleItem{1, std::nullopt, "a", 1, 10, 0, 5}); // 0.5 cent of tax
    halves.addLine(SaleItem{2, std::nullopt, "b", 1, 10, 0, 5});
    EXPECT_EQ(halves.taxCents(), 2);

    // A line discount is held between 0 and the line's price, here 3 × 333 = 999.
    cart.setLineDiscount(0, 5000);
    EXPECT_EQ(cart.items()[0].discountCents, 999);
    cart.setLineDiscount(0, -3);
    EXPECT_EQ(cart.items()[0].discountCents, 0);
    Cart kg;
    kg.add(product(9, "Rice", 1000), 1000, std::nullopt, 0.4);
    kg.setLineDiscount(0, 5000);
    EXPECT_EQ(kg.items()[0].discountCents, 400); // price × the exact quantity

    // The bill discount is held between 0 and the subtotal, so it cannot eat into tax or tip.
    cart.setBillDiscount(100000);
    EXPECT_EQ(cart.billDiscountCents(), 999);
    cart.setBillDiscount(-5);
    EXPECT_EQ(cart.billDiscountCents(), 0);
    cart.setTip(-100);
    EXPECT_EQ(cart.tipCents(), 0);
    cart.setTip(150);
    cart.setBillDiscount(49);
    // The bill discount comes off after tax: the 80 cents of tax stay as they were, and the sum is
    // 1180.
    EXPECT_EQ(cart.grossCents(), 999 + 80 + 150 - 49);
    EXPECT_EQ(cart.lineDiscountCents(), 0);
}

TEST_F(CartTest, CashRoundingAndChange)
{
    Cart cart;
    ASSERT_TRUE(cart.cashRounding()); // retail rounds cash
    cart.addLine(SaleItem{std::nullopt, std::nullopt, "x", 1, 12345, 0, 0});
    // Cash totals go to the nearest 100 cents: 12345 becomes 12300, a rounding of -45.
    EXPECT_EQ(cart.roundingCents(), -45);
    EXPECT_EQ(cart.totalCents(), 12300);
    cart.setQty(0, 1);
    cart.addLine(SaleItem{std::nullopt, std::nullopt, "y", 1, 5, 0, 0});
    // 12345 + 5 = 12350 lies exactly halfway and goes up to 12400.
    EXPECT_EQ(cart.roundingCents(), 50);
    EXPECT_EQ(cart.totalCents(), 12400);
    cart.setQty(1, 0);

    cart.setReceived(15000);
    // Change is counted from the rounded total: 15000 - 12300 = 2700.
    EXPECT_EQ(cart.changeCents(), 2700);
    cart.setReceived(12000);
    // Tendering less than the total gives no change, not a negative amount.
    EXPECT_EQ(cart.changeCents(), 0);

    cart.setMethod("card");
    EXPECT_EQ(cart.roundingCents(), 0);
    EXPECT_EQ(cart.totalCents(), 12345);
    // By card the received amount is the exact total, whatever was tendered in cash before.
    EXPECT_EQ(cart.receivedCents(), 12345);
    cart.setMethod("credit");
    cart.setReceived(99999);
    EXPECT_EQ(cart.changeCents(), 0);
    cart.setMethod("cash");
    EXPECT_EQ(cart.receivedCents(), 0); // choosing cash starts with nothing tendered

    // A new cart takes its rounding from the shop type current at that moment, and clear() reads
    // it again for a cart that already exists.
    Shop::instance().set(Shop::byId("pharmacy"));
    Cart noRounding;
    EXPECT_FALSE(noRounding.cashRounding());
    cart.clear();
    EXPECT_FALSE(cart.cashRounding());
}

TEST_F(CartTest, ToSaleFillsTheRecord)
{
    Prefs::instance().setString("user_name", "Kumari");
    syncWait(Session::instance().restore()); // the signed-in user names the cashier
    Cart cart;
    cart.add(tea, 333, std::nullopt, 3);
    cart.setLineDiscount(0, 99);
    cart.setBillDiscount(100);
    Customer nimal;
    nimal.id = 8;
    nimal.name = "Nimal";
    nimal.phone = "0771234567";
    cart.setCustomer(nimal);

    Sale sale = cart.toSale();
    static const QRegularExpression v4(
        "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    EXPECT_TRUE(v4.match(sale.offlineUuid).hasMatch()) << sale.offlineUuid.toStdString();
    // Every toSale() call makes a new UUID, so two calls on one cart yield two different sales.
    // Keep the returned record when the same sale is needed again.
    EXPECT_NE(cart.toSale().offlineUuid, sale.offlineUuid);
    EXPECT_EQ(sale.customerId, 8);
    EXPECT_EQ(sale.customerPhone, "0771234567");
    // The subtotal is net of the line discount, 999 - 99 = 900, and tax follows it: 8% of 900 is
    // 72.
    EXPECT_EQ(sale.subtotalCents, 900);
    // Line and bill discounts together, 99 + 100. In cash the total is 900 + 72 - 100 = 872,
    // rounded to 900.
    EXPECT_EQ(sale.discountCents, 199);
    EXPECT_EQ(sale.taxCents, 72);
    EXPECT_EQ(sale.totalCents, cart.totalCents());
    EXPECT_EQ(sale.paidCents, sale.totalCents); // nothing received: paid exactly
    EXPECT_EQ(sale.changeCents, 0);
    EXPECT_EQ(sale.cashier, "Kumari");
    EXPECT_EQ(sale.status, "completed");
    EXPECT_EQ(sale.note, std::nullopt);
    EXPECT_FALSE(sale.localId || sale.invoiceNo || sale.syncedAt || sale.pdfPath);

    cart.setMethod("credit");
    // On credit nothing counts as paid, unlike cash with nothing received, which is taken as paid
    // exactly.
    EXPECT_EQ(cart.toSale().paidCents, 0);
}

TEST_F(CartTest, AmountsBeyondTheLimitsAreRefusedAndChangeNothing)
{
    const int64_t max = 100'000'000'000; // 1,000,000,000.00
    struct Case {
        const char *what;
        std::function<void(Cart &)> change;
    };
    const std::vector<Case> cases {
        { "a price", [&](Cart &c) { c.add(tea, max + 1, std::nullopt, 1); } },
        { "a quantity", [&](Cart &c) { c.add(tea, 100, 9, 1e6 + 1); } },
        { "a line over the bound", [&](Cart &c) { c.add(tea, max, 7, 2); } },
        { "growing a line", [&](Cart &c) { c.setQty(0, 1e9); } },
        { "an infinite quantity", [&](Cart &c) { c.setQty(0, std::numeric_limits<double>::infinity()); } },
        { "a line discount", [](Cart &c) { c.setLineDiscount(0, INT64_MAX); } },
        { "a bill discount", [](Cart &c) { c.setBillDiscount(INT64_MIN); } },
        { "a tip", [&](Cart &c) { c.setTip(max + 1); } },
        { "cash received", [](Cart &c) { c.setReceived(INT64_MAX); } },
        { "a held bill",
            [](Cart &c) { c.loadJson(Json::parse(R"({"items": [{"qty": 1e300, "price": 5}]})")); } },
        { "a held bill's price",
            [](Cart &c) { c.loadJson(Json::parse(R"({"items": [{"qty": 1, "price": 1e30}]})")); } },
    };
    for (const Case &c : cases) {
        Cart cart;
        cart.add(tea, 333, std::nullopt, 2);
        // The payload serves as a snapshot: a refused change must leave the lines, discounts, tip
        // and method as they were.
        const Json before = cart.toJson();
        try {
            c.change(cart);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const UserError &e) {
            EXPECT_TRUE(e.message().startsWith("That ")) << c.what << ": " << e.message().toStdString();
        }
        EXPECT_EQ(cart.toJson(), before) << c.what;
    }

    // A bill as a whole is held to the same bound as the server holds a
    // sale to: lines, tax and tip that add up past it are refused.
    const std::vector<Case> bills {
        { "two lines past the bound",
            [&](Cart &c) {
                c.add(tea, max / 2, 7, 1);
                // The first line fits, and the second takes the sum of the prices one cent past
                // the bound.
                c.add(tea, max / 2 + 1, 8, 1);
            } },
        { "tax past the bound", [&](Cart &c) { c.add(withTax(product(2, "Gold"), 18), max, 1, 1); } },
        { "a tip past the bound",
            [&](Cart &c) {
                c.add(tea, max - 1000, 7, 1);
                c.setTip(5000);
            } },
    };
    for (const Case &c : bills) {
        Cart cart;
        try {
            c.change(cart);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const UserError &e) {
            EXPECT_TRUE(e.message().startsWith("That bill is too large"))
                << c.what << ": " << e.message().toStdString();
        }
        EXPECT_LE(cart.totalCents(), max) << c.what; // what was accepted before still stands
    }

    // At the bound itself everything adds up exactly.
    Cart big;
    for (int i = 0; i < 4; ++i)
        big.addLine(line(i, 1, max / 4));
    // Four lines of 25,000,000,000 cents reach the bound to the cent. It is a multiple of 100, so
    // cash rounding adds nothing.
    EXPECT_EQ(big.subtotalCents(), max);
    EXPECT_EQ(big.totalCents(), max);
}

TEST_F(CartTest, SaleNoteFromTableAndNote)
{
    Cart cart;
    cart.loadJson({{"table", "4"}, {"note", "  no ice "}});
    // The word before the table comes from the shop type at the time of toSale(), so the same cart
    // reads "Table 4" and then "Ref 4".
    Shop::instance().set(Shop::byId("restaurant"));
    EXPECT_EQ(cart.toSale().note, "Table 4 · no ice");
    Shop::instance().set(Shop::byId("retail"));
    EXPECT_EQ(cart.toSale().note, "Ref 4 · no ice");
    // A note of blanks counts as none, and with no table either the sale gets no note at all
    // instead of an empty one.
    cart.loadJson({{"note", "   "}});
    EXPECT_EQ(cart.toSale().note, std::nullopt);
    // An empty table adds neither a word nor a separator.
    cart.loadJson({{"table", ""}, {"note", "x"}});
    EXPECT_EQ(cart.toSale().note, "x");
}

TEST_F(CartTest, PayloadWritesEveryKeyInOrder)
{
    Cart cart;
    // Compared as text because the key order and the explicit nulls are part of the format;
    // ordered_json keeps keys in the order they were inserted.
    EXPECT_EQ(cart.toJson().dump(),
              R"({"items":[],"customer_id":null,"customer_name":null,"customer_phone":null,"bill_discount":0,)"
              R"("tip":0,"method":"cash","table":null,"note":null,"round_cash":true})");
    cart.add(tea, 333, std::nullopt, 2);
    // The quantity is written as a floating-point number, 2.0, while the money fields stay whole
    // cents.
    EXPECT_EQ(cart.toJson()["items"][0].dump(),
              R"({"product_id":1,"variant_id":null,"name":"Tea","qty":2.0,"price":333,"discount":0,"tax_rate":8.0})");
}

TEST_F(CartTest, LoadingReadsLenientlyWhereAllowed)
{
    Cart cart;
    cart.setReceived(500);
    QSignalSpy changed(&cart, &Cart::changed);
    // The 7 is no object and is skipped, and the empty object becomes a line with default values,
    // so two lines remain. Fractions of a cent are cut off, not rounded: 250.9 reads as 250 and
    // 10.99 as 10.
    cart.loadJson(Json::parse(R"({"items": [7, {"price": 250.9, "discount": -1.7, "name": 42, "qty": 2}, {}],
        "customer_id": 3, "customer_name": null, "bill_discount": 10.99, "tip": 5, "method": "card"})"));
    // Loading signals once for the whole bill, not for each field.
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(cart.items().size(), 2u);
    EXPECT_EQ(cart.items()[0].priceCents, 250);
    EXPECT_EQ(cart.items()[0].discountCents, 0); // -1 read, then held to the line's bounds
    EXPECT_EQ(cart.items()[0].name, "42");
    EXPECT_DOUBLE_EQ(cart.items()[1].qty, 1);
    EXPECT_EQ(cart.customer()->name, "");
    EXPECT_EQ(cart.billDiscountCents(), 10);
    EXPECT_EQ(cart.method(), "card");
    EXPECT_EQ(cart.receivedCents(), cart.totalCents()); // by card: the total, not the 500 tendered before

    // Loading replaces the bill: keys that are absent go back to their defaults and keep nothing
    // of the bill before.
    cart.loadJson(Json::object());
    EXPECT_TRUE(cart.isEmpty());
    EXPECT_EQ(cart.method(), "cash");
    EXPECT_EQ(cart.customer(), std::nullopt);
    EXPECT_EQ(cart.cashRounding(), Shop::instance().current().cashRounding);
}

TEST_F(CartTest, AWronglyTypedPayloadNamesTheFieldAndChangesNothing)
{
    // Money may carry a fraction, but an id may not, and text is not read as a number. The message
    // names the path to the field, with the item's index counted from 0.
    const std::pair<const char *, const char *> cases[] = {
        {R"({"items": {}})", "items"},
        {R"({"customer_id": "3"})", "customer_id"},
        {R"({"customer_id": 3, "customer_phone": 77})", "customer_phone"},
        {R"({"items": [{"product_id": 1.5}]})", "items[0].product_id"},
        {R"({"items": [{}, {"variant_id": "x"}]})", "items[1].variant_id"},
        {R"({"items": [{"price": "12"}]})", "items[0].price"},
        {R"({"items": [{"qty": true}]})", "items[0].qty"},
        {R"({"tip": "5"})", "tip"},
        {R"({"table": 4})", "table"},
        {R"({"note": ["x"]})", "note"},
        {R"({"round_cash": 1})", "round_cash"},
    };
    Cart cart;
    cart.add(tea, 333, std::nullopt, 2);
    cart.setTip(40);
    // A bad field is found before anything is applied, even in a second item after a good first
    // one, so neither the bill nor its listeners see half a load.
    const Json before = cart.toJson();
    for (const auto &[payload, field] : cases) {
        QSignalSpy changed(&cart, &Cart::changed);
        try {
            cart.loadJson(Json::parse(payload));
            ADD_FAILURE() << "accepted " << payload;
        } catch (const UserError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("\"%1\"").arg(QLatin1String(field)))) << e.what();
        }
        EXPECT_EQ(cart.toJson(), before) << payload;
        EXPECT_EQ(changed.count(), 0);
    }
    EXPECT_THROW(cart.loadJson(Json::array()), UserError);
}

// Random bills: the totals identity, the clamps and the payload round trip hold.
TEST_F(CartTest, PropertiesHoldForRandomBills)
{
    // The fixed seed makes a failing round come back on the next run.
    std::mt19937_64 random(20261215);
    auto pick = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(random); };
    const char *methods[] = {"cash", "card", "credit"};
    for (int round = 0; round < 400; ++round) {
        Cart cart;
        const int lines = int(pick(0, 8));
        for (int i = 0; i < lines; ++i) {
            Product p = product(pick(1, 5), QStringLiteral("P%1").arg(i), pick(0, 500000));
            // Tax rates come in whole steps up to 30 or half steps up to 15, so many taxes end in
            // fractions of a cent.
            p.taxRate = double(pick(0, 30)) / (pick(0, 1) ? 1 : 2);
            // Whole pieces up to 20, or weights in thousandths up to 4.
            const double qty = pick(0, 1) ? double(pick(1, 20)) : double(pick(1, 4000)) / 1000.0;
            cart.add(p, p.priceCents, pick(0, 2) ? std::nullopt : std::optional<int64_t>(pick(1, 3)), qty);
            if (pick(0, 2) == 0)
                cart.setLineDiscount(int(cart.items().size()) - 1, pick(-1000, 2000000));
        }
        cart.setBillDiscount(pick(-1000, 3000000));
        cart.setTip(pick(-500, 5000));
        cart.setMethod(QString::fromLatin1(methods[pick(0, 2)]));
        cart.setReceived(pick(0, 5000000));
        // Rounding is switched by way of the payload. Loading also forgets the cash received.
        if (pick(0, 1))
            cart.loadJson([&] { Json j = cart.toJson(); j["round_cash"] = bool(pick(0, 1)); return j; }());
        SCOPED_TRACE(cart.toJson().dump());

        EXPECT_EQ(cart.totalCents(), cart.subtotalCents() + cart.taxCents() + cart.tipCents()
                                         - cart.billDiscountCents() + cart.roundingCents());
        EXPECT_GE(cart.changeCents(), 0);
        EXPECT_GE(cart.tipCents(), 0);
        EXPECT_GE(cart.billDiscountCents(), 0);
        // An empty bill has a subtotal of 0, and then no discount may remain.
        EXPECT_LE(cart.billDiscountCents(), std::max<int64_t>(cart.subtotalCents(), 0));
        EXPECT_LE(std::abs(cart.roundingCents()), 50);
        for (const SaleItem &line : cart.items()) {
            EXPECT_GE(line.discountCents, 0);
            // Rounding the quantity up leaves room for the rounding of the line's own limit: 333 ×
            // 0.5 = 166.5 may round to 167, which is still below 333.
            EXPECT_LE(line.discountCents, int64_t(double(line.priceCents) * std::ceil(line.qty)));
            EXPECT_GT(line.qty, 0);
        }
        if (cart.method() != "cash" || !cart.cashRounding())
            EXPECT_EQ(cart.roundingCents(), 0);
        else
            EXPECT_EQ(cart.totalCents() % 100, 0);

        Cart copy;
        // Some cash is set first, so that the check on the change shows that loading cleared it.
        copy.setReceived(123);
        copy.loadJson(cart.toJson());
        EXPECT_EQ(copy.toJson(), cart.toJson());
        EXPECT_EQ(copy.totalCents(), cart.totalCents());
        EXPECT_EQ(copy.changeCents(), 0); // nothing tendered after opening a held bill
    }
}
