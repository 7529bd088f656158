#include <map>
#include <random>
#include <set>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "checkout_model.h"
#include "clock.h"
#include "data_fixture.h"
#include "held_orders.h"
#include "local_time.h"
#include "notifier.h"
#include "open_bill.h"
#include "pos_model.h"
#include "tables_model.h"

using Json = nlohmann::ordered_json;

// Each bill rung up is one product of its own, so wherever its line goes the
// bill can be found again: on the screen, held under a label, or sold.
class HeldBillsTest : public OfflineDataTest
{
protected:
    using Bills = std::set<int64_t>;

    static Bills billsIn(const Json &payload)
    {
        Bills bills;
        for (const Json &line : payload.value("items", Json::array()))
            bills.insert(line["product_id"].get<int64_t>());
        return bills;
    }
    static Bills billsOn(const Cart &cart)
    {
        Bills bills;
        for (const SaleItem &line : cart.items())
            bills.insert(*line.productId);
        return bills;
    }
    std::map<QString, Bills> heldNow()
    {
        std::map<QString, Bills> held;
        for (const HeldOrder &order : HeldOrderRepo::instance().all())
            held[order.label] = billsIn(order.cart);
        return held;
    }
    std::multiset<int64_t> soldNow()
    {
        std::multiset<int64_t> sold;
        for (const sql::Row &row : db().query("SELECT product_id FROM sale_items"))
            sold.insert(row.value("product_id").toLongLong());
        return sold;
    }
    static void ringUp(PosModel &pos, int64_t bill)
    {
        pos.cart()->add(
            product(bill, QStringLiteral("Bill %1").arg(bill), 100 * bill), 100 * bill, std::nullopt, 1);
    }
    static bool open(PosModel &pos, const QString &label)
    {
        TablesModel tables;
        tables.load();
        for (int i = 0; tables.orderAt(i); ++i) {
            if (tables.orderAt(i)->label == label) {
                pos.chooseHeld(&tables, i);
                pos.openChosenHeld(); // answers "Open" when a bill was on the screen
                return true;
            }
        }
        return false;
    }
};

TEST_F(HeldBillsTest, HoldingUnderATakenLabelAsksAndEachAnswerKeepsEveryBill)
{
    Shop::instance().set(Shop::byId("restaurant"));
    PosModel pos;
    QSignalSpy asked(&pos, &PosModel::holdTaken);
    QSignalSpy askedLabel(&pos, &PosModel::askHoldLabel);
    ringUp(pos, 1);
    pos.hold("5");
    ringUp(pos, 2);
    pos.hold("5");
    ASSERT_EQ(asked.count(), 1);
    EXPECT_TRUE(asked.last().at(0).toString().contains("1.00"))
        << asked.last().at(0).toString().toStdString();
    EXPECT_EQ(heldNow(), (std::map<QString, Bills> { { "5", { 1 } } })); // nothing replaced by asking
    EXPECT_FALSE(pos.cart()->isEmpty());

    pos.keepBillOnScreen();
    EXPECT_EQ(billsOn(*pos.cart()), Bills { 2 });

    pos.hold("5");
    pos.holdElsewhere(); // keep both: the dialog comes back with a free table
    ASSERT_EQ(askedLabel.count(), 1);
    EXPECT_EQ(askedLabel.last().at(0).toString(), "1");
    pos.hold(askedLabel.last().at(0).toString());
    EXPECT_EQ(heldNow(), (std::map<QString, Bills> { { "1", { 2 } }, { "5", { 1 } } }));

    ringUp(pos, 3);
    pos.hold("5");
    pos.addToHeld();
    EXPECT_EQ(heldNow(), (std::map<QString, Bills> { { "1", { 2 } }, { "5", { 1, 3 } } }));
    EXPECT_EQ(HeldOrderRepo::instance().find("5")->totalCents, 400);

    ringUp(pos, 4);
    pos.hold("1");
    pos.replaceHeld();
    EXPECT_EQ(heldNow(), (std::map<QString, Bills> { { "1", { 4 } }, { "5", { 1, 3 } } }));
    EXPECT_TRUE(pos.cart()->isEmpty());

    // Without tables, another name is offered beside the taken one.
    Shop::instance().set(Shop::byId("retail"));
    ringUp(pos, 6);
    pos.hold("Kamal");
    ringUp(pos, 7);
    pos.hold("Kamal");
    pos.holdElsewhere();
    EXPECT_EQ(askedLabel.last().at(0).toString(), "Kamal 2");

    // The store itself never takes over a label it was not told to.
    EXPECT_THROW(HeldOrderRepo::instance().hold("Kamal", std::nullopt, Json::object(), 0), HeldLabelTaken);
}

TEST_F(HeldBillsTest, ABillOpenedFromATableMovesWhenHeldElsewhereAndLeavesWithItsSale)
{
    Shop::instance().set(Shop::byId("restaurant"));
    PosModel pos;
    ringUp(pos, 1);
    pos.hold("3");
    HeldOrderRepo::instance().markSentToKitchen("3");
    ASSERT_TRUE(open(pos, "3"));
    ringUp(pos, 2);
    pos.hold("3"); // its own table: no question, the opening time and kitchen mark stay
    ASSERT_TRUE(HeldOrderRepo::instance().find("3")->sentToKitchenAt);
    EXPECT_EQ(heldNow(), (std::map<QString, Bills> { { "3", { 1, 2 } } }));

    ASSERT_TRUE(open(pos, "3"));
    pos.hold("8");
    EXPECT_EQ(heldNow(), (std::map<QString, Bills> { { "8", { 1, 2 } } })); // table 3 is free

    ASSERT_TRUE(open(pos, "8"));
    CheckoutModel checkout;
    checkout.setCart(pos.cart());
    checkout.setMethod("card");
    checkout.complete();
    ASSERT_TRUE(checkout.storedSale());
    // Freed with the sale itself, before the completed screen closes.
    EXPECT_TRUE(heldNow().empty());
    EXPECT_TRUE(pos.cart()->isEmpty());
    pos.checkoutClosed(true);
    EXPECT_EQ(soldNow(), (std::multiset<int64_t> { 1, 2 }));
}

// Random sequences of ringing up, holding (and every answer to a taken
// label), opening, completing and clearing, against a plain model of where
// each bill must be. No bill is ever lost unless the cashier chose so, and
// none is ever in two places.
TEST_F(HeldBillsTest, RandomSequencesNeverLoseOrDoubleABill)
{
    Shop::instance().set(Shop::byId("restaurant"));
    std::mt19937_64 random(2025);
    auto pick
        = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(random); };
    const QString labels[] = { "1", "2", "3", "Kamal" };

    PosModel pos;
    QSignalSpy asked(&pos, &PosModel::holdTaken);
    QSignalSpy askedLabel(&pos, &PosModel::askHoldLabel);
    std::map<QString, Bills> held;
    std::multiset<int64_t> sold;
    Bills screen;
    std::optional<QString> from;
    int64_t nextBill = 1;
    int answers[4] = {};

    for (int step = 0; step < 3000; ++step) {
        std::string what;
        switch (pick(0, 5)) {
        case 0:
        case 1: {
            const int64_t bill = nextBill++;
            ringUp(pos, bill);
            screen.insert(bill);
            what = "ring up " + std::to_string(bill);
            break;
        }
        case 2: {
            if (screen.empty())
                break;
            const QString label = labels[pick(0, 3)];
            what = "hold " + label.toStdString();
            const int before = int(asked.count());
            pos.hold(label);
            if (asked.count() == before) {
                if (from && *from != label)
                    held.erase(*from);
                held[label] = screen;
            } else {
                const int answer = int(pick(0, 3));
                ++answers[answer];
                if (answer == 0) {
                    what += ", kept both";
                    pos.holdElsewhere();
                    const QString other = askedLabel.last().at(0).toString();
                    ASSERT_FALSE(other.isEmpty());
                    ASSERT_FALSE(held.count(other));
                    pos.hold(other);
                    if (from)
                        held.erase(*from);
                    held[other] = screen;
                } else if (answer == 1) {
                    what += ", added";
                    pos.addToHeld();
                    if (from)
                        held.erase(*from);
                    held[label].insert(screen.begin(), screen.end());
                } else if (answer == 2) {
                    what += ", replaced";
                    pos.replaceHeld();
                    if (from)
                        held.erase(*from);
                    held[label] = screen; // the cashier chose to drop the bill held there
                } else {
                    what += ", cancelled";
                    pos.keepBillOnScreen();
                    break;
                }
            }
            screen.clear();
            from.reset();
            break;
        }
        case 3: {
            if (held.empty())
                break;
            auto it = held.begin();
            std::advance(it, pick(0, int64_t(held.size()) - 1));
            what = "open " + it->first.toStdString();
            ASSERT_TRUE(open(pos, it->first));
            screen = it->second;
            from = it->first;
            break;
        }
        case 4: {
            if (screen.empty())
                break;
            what = "complete";
            CheckoutModel checkout;
            checkout.setCart(pos.cart());
            checkout.setMethod("card");
            checkout.complete();
            pos.checkoutClosed(true);
            if (from)
                held.erase(*from);
            sold.insert(screen.begin(), screen.end());
            screen.clear();
            from.reset();
            break;
        }
        default: {
            what = "clear";
            CheckoutModel checkout;
            checkout.setCart(pos.cart());
            checkout.clear();
            pos.checkoutClosed(false);
            screen.clear();
            from.reset();
            break;
        }
        }
        SCOPED_TRACE("step " + std::to_string(step) + ": " + what);
        ASSERT_EQ(heldNow(), held);
        ASSERT_EQ(soldNow(), sold);
        ASSERT_EQ(billsOn(*pos.cart()), screen);
        ASSERT_EQ(pos.cart()->table(), from);
        // Nothing held is also sold, and nothing is held twice.
        std::multiset<int64_t> everywhere(sold.begin(), sold.end());
        for (const auto &[label, bills] : held)
            everywhere.insert(bills.begin(), bills.end());
        for (int64_t bill : everywhere)
            ASSERT_EQ(everywhere.count(bill), 1u) << "bill " << bill;
    }
    for (int answer : answers)
        EXPECT_GT(answer, 5);
}

// Whatever ends the sell screen (signing out, selling taken away) holds its
// bill first: under a label saying what happened, or back where it came from.
TEST_F(HeldBillsTest, AnEndingSellScreenHoldsItsBillFirst)
{
    struct Unpin {
        ~Unpin() { Clock::unpin(); }
    } unpin;
    Clock::pin(LocalTime::parse("2026-12-15T14:32:00.000"));
    Shop::instance().set(Shop::byId("restaurant"));
    {
        PosModel pos;
        EXPECT_FALSE(OpenBill::inProgress());
        ringUp(pos, 1);
        ASSERT_TRUE(OpenBill::inProgress());
        EXPECT_EQ(OpenBill::warning(OpenBill::Reason::SignedOut),
            "The bill on the Sell screen will be held as Signed out 14:32.");
        EXPECT_TRUE(OpenBill::hold(OpenBill::Reason::SignedOut));
        EXPECT_TRUE(pos.cart()->isEmpty());
        EXPECT_EQ(Notifier::instance().message(),
            "The bill in progress was held as Signed out 14:32 when signing out.");

        ringUp(pos, 2); // the same minute: a label of its own
        EXPECT_TRUE(OpenBill::hold(OpenBill::Reason::SellingTurnedOff));
        ringUp(pos, 3);
        EXPECT_TRUE(OpenBill::hold(OpenBill::Reason::SignedOut));
        EXPECT_EQ(heldNow(),
            (std::map<QString, Bills> { { "Signed out 14:32", { 1 } }, { "Selling turned off 14:32", { 2 } },
                { "Signed out 14:32 2", { 3 } } }));

        // A bill opened from a table goes back to that table, added to as it was.
        ASSERT_TRUE(open(pos, "Selling turned off 14:32"));
        ringUp(pos, 4);
        EXPECT_EQ(OpenBill::labelFor(OpenBill::Reason::SignedOut), "Selling turned off 14:32");
        EXPECT_TRUE(OpenBill::hold(OpenBill::Reason::SignedOut));
        EXPECT_EQ(heldNow()["Selling turned off 14:32"], (Bills { 2, 4 }));
        EXPECT_EQ(heldNow().size(), 3u);
        EXPECT_TRUE(OpenBill::hold(OpenBill::Reason::SignedOut)); // nothing on the screen: nothing to do
        EXPECT_EQ(heldNow().size(), 3u);
    }
    EXPECT_FALSE(OpenBill::inProgress()); // the screen is gone
}
