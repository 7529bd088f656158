/*
 * Checks that the checkout screen, the cart, the stored sale and the printed receipt show the same
 * numbers. A CheckoutModel works on a Cart handed to it by setCart: edits go through the model or
 * straight to the cart, and the totals rows, the change and toSale() must follow the cart as it
 * then stands. What should be paid is worked out separately by a helper, so the code is not
 * compared with itself. Two tests walk through fixed cases; the last makes random edits and
 * sometimes completes the payment, following it into the sales tables, the outbox and the receipt.
 */
#include <random>

#include <QSignalSpy>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app_config.h"
#include "cart.h"
#include "checkout_model.h"
#include "data_fixture.h"
#include "money.h"
#include "repo/sales_repo.h"
#include "services/docs.h"
#include "services/receipt.h"

using Json = nlohmann::ordered_json;

class CheckoutModelTest : public OfflineDataTest
{
protected:
    // What a sale must record for the bill as it stands.
    struct Expected {
        int64_t paid;
        int64_t change;
    };
    // Gives the payment a sale should record. For cash with a total of 22000: 50000 received gives
    // paid 50000 and change 28000; 10000 received gives paid 10000 and no change; nothing received
    // counts as the exact 22000.
    static Expected expectedPayment(const Cart &cart)
    {
        const int64_t total = cart.totalCents();
        if (cart.method() == "card")
            return { total, 0 };
        if (cart.method() == "credit")
            return { 0, 0 }; // nothing is paid now: the total goes on the customer's account
        const int64_t received = cart.receivedCents();
        return { received < 1 ? total : received, std::max<int64_t>(0, received - total) };
    }

    // Gives an empty string when no row has the key, which is how the tests check that a row is
    // not shown.
    static QString rowAmount(const QVariantList &rows, const QString &key)
    {
        for (const QVariant &row : rows)
            if (row.toMap().value("key").toString() == key)
                return row.toMap().value("amount").toString();
        return QString();
    }

    // Finds the amount by the label as printed, so a reworded label on the receipt would also fail
    // here.
    static QString receiptAmount(const Sale &sale, const QString &label)
    {
        for (const ReceiptTotal &row : Docs::instance().receiptFor(sale).totals())
            if (row.label == label)
                return row.amount;
        return QString();
    }
};

// The case a new cashier met: two of an item, Card, one less, take. The
// total halves and the card pays exactly that, with no change.
TEST_F(CheckoutModelTest, PaidAndChangeFollowEveryEditAfterTheMethod)
{
    // The cart is declared before the model that points to it, so it is destroyed after it.
    Cart cart;
    CheckoutModel checkout;
    checkout.setCart(&cart);
    const Product soap = product(1, "Soap", 11000);
    cart.add(soap, soap.priceCents, std::nullopt, 1);
    cart.add(soap, soap.priceCents, std::nullopt, 1);
    checkout.setMethod("card");
    checkout.minus(0);
    EXPECT_EQ(cart.totalCents(), 11000);
    EXPECT_EQ(cart.receivedCents(), 11000);
    EXPECT_EQ(cart.changeCents(), 0);
    const Sale card = cart.toSale();
    EXPECT_EQ(card.paidCents, 11000);
    EXPECT_EQ(card.changeCents, 0);

    // Card, then back to cash: nothing is tendered yet, so no change shows
    // and taking it asks about the short payment.
    cart.add(soap, soap.priceCents, std::nullopt, 2);
    // Three soaps are on the bill now, 33000. The card follows the total down to 22000, and
    // switching to cash must clear that amount, not keep it as cash received.
    checkout.setMethod("card");
    checkout.minus(0);
    checkout.setMethod("cash");
    EXPECT_EQ(cart.receivedCents(), 0);
    EXPECT_EQ(cart.changeCents(), 0);
    // The change row is missing altogether, not shown as zero.
    EXPECT_EQ(rowAmount(checkout.totals(), "change"), QString());
    // A spy records signals from the moment it is attached, so it has to exist before complete()
    // is called.
    QSignalSpy asked(&checkout, &CheckoutModel::confirmShort);
    checkout.complete();
    EXPECT_EQ(asked.count(), 1);

    // Cash typed, then the bill lowered: the change grows with it.
    checkout.setCashText("500");
    // "500" is typed in whole units and becomes 50000 cents; two soaps cost 22000.
    EXPECT_EQ(cart.changeCents(), 50000 - 22000);
    // The discount of 20 takes 2000 off, so the total is 20000 and the change rises from 28000 to
    // 30000 without the cash being typed again.
    checkout.applyBillDiscount("20");
    EXPECT_EQ(cart.changeCents(), 50000 - 20000);
    EXPECT_EQ(rowAmount(checkout.totals(), "change"), AppConfig::formatMoney(30000));
}

TEST_F(CheckoutModelTest, DiscountsFollowTheLinesSoNoTotalGoesBelowZero)
{
    Cart cart;
    CheckoutModel checkout;
    checkout.setCart(&cart);
    cart.add(product(1, "Tea", 300), 300, std::nullopt, 2);
    cart.add(product(2, "Bun", 100), 100, std::nullopt, 1);

    // 6.00 is the full price of two teas, the highest discount this line can take.
    checkout.applyLineDiscount(0, "6");
    EXPECT_EQ(cart.items()[0].discountCents, 600);
    checkout.minus(0); // one tea left: its discount can be at most 300
    EXPECT_EQ(cart.items()[0].discountCents, 300);
    EXPECT_EQ(cart.items()[0].lineCents(), 0);

    checkout.applyBillDiscount("1");
    // With the tea line at zero the bun's 100 is all that remains, so a bill discount of 1.00 just
    // fits.
    EXPECT_EQ(cart.billDiscountCents(), 100);
    checkout.minus(1); // the bun goes: nothing is left to discount
    EXPECT_EQ(cart.billDiscountCents(), 0);
    EXPECT_EQ(cart.totalCents(), 0);

    // A weighed line's limit is its own amount, not a whole unit's.
    Cart kg;
    // 0.4 x 1000 is 400, so the requested discount of 1000 is cut to 400.
    kg.add(product(3, "Rice", 1000), 1000, std::nullopt, 0.4);
    kg.setLineDiscount(0, 1000);
    EXPECT_EQ(kg.items()[0].discountCents, 400);
    EXPECT_GE(kg.totalCents(), 0);

    // A held bill written before these limits opens within them.
    Cart held;
    // The line discount of 900 is cut to the line's 300. That leaves a subtotal of zero, so the
    // bill discount of 5000 is cut to zero as well.
    held.loadJson(Json::parse(
        R"({"items": [{"product_id": 1, "qty": 1, "price": 300, "discount": 900}], "bill_discount": 5000})"));
    EXPECT_EQ(held.items()[0].discountCents, 300);
    EXPECT_EQ(held.billDiscountCents(), 0);
    EXPECT_EQ(held.totalCents(), 0);
}

// Random sequences of everything a cashier can do at checkout. After every
// step the numbers add up, never go below zero, and the payment is derived
// from the bill as it now stands; a "Take" stores, queues and prints exactly
// the numbers the screen showed.
TEST_F(CheckoutModelTest, RandomSequencesKeepScreenSaleAndReceiptInAgreement)
{
    // The fixed seed repeats the same sequences on each run with the same standard library. How
    // the distribution turns the numbers into a range may differ between libraries.
    std::mt19937_64 random(25);
    // Both ends are included, so pick(0, 9) gives ten values.
    auto pick
        = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(random); };
    const QString methods[] = { "cash", "card", "credit" };
    Customer walkIn;
    walkIn.id = 4;
    walkIn.name = "Dilani";
    int taken = 0;
    int askedShort = 0;

    for (int sequence = 0; sequence < 2000; ++sequence) {
        Cart cart;
        CheckoutModel checkout;
        checkout.setCart(&cart);
        // About half the sequences have a customer, so that credit is tried both with and without
        // an account to charge.
        if (pick(0, 1))
            cart.setCustomer(walkIn);
        // The steps are kept as text, so that a failure prints the edits that led to it.
        QStringList steps;
        const int length = int(pick(1, 25));
        for (int step = 0; step < length; ++step) {
            const int lines = cart.lineCount();
            // On an empty cart the index is 0 and points at no line, so the edits below are also
            // tried with nothing to act on.
            const int line = lines ? int(pick(0, lines - 1)) : 0;
            switch (pick(0, 9)) {
            case 0:
            case 1: {
                // Ids repeat with other names and prices, and a price may be zero.
                Product p = product(pick(1, 6), QStringLiteral("P%1").arg(pick(1, 6)), pick(0, 200000));
                p.taxRate = double(pick(0, 18));
                // Two times in three the quantity is one; otherwise it is a weight from 0.001 to
                // 3.000.
                const double qty = pick(0, 2) ? 1.0 : double(pick(1, 3000)) / 1000.0;
                cart.add(p, p.priceCents, std::nullopt, qty);
                steps.append(QStringLiteral("add %1 x %2").arg(p.priceCents).arg(qty));
                break;
            }
            case 2:
                checkout.minus(line);
                steps.append(QStringLiteral("minus %1").arg(line));
                break;
            case 3:
                checkout.plus(line);
                steps.append(QStringLiteral("plus %1").arg(line));
                break;
            case 4: {
                // The range starts at -0.001, so zero and a slightly negative quantity are set
                // too.
                const double qty = double(pick(-1, 4000)) / 1000.0;
                cart.setQty(line, qty);
                steps.append(QStringLiteral("qty %1 = %2").arg(line).arg(qty));
                break;
            }
            case 5: {
                // The amount is often more than the line is worth, which puts the limit on
                // discounts to the test.
                const QString amount = Money::format(pick(0, 300000));
                checkout.applyLineDiscount(line, amount);
                steps.append(QStringLiteral("line discount %1 = %2").arg(line).arg(amount));
                break;
            }
            case 6: {
                const QString amount = Money::format(pick(0, 600000));
                checkout.applyBillDiscount(amount);
                steps.append(QStringLiteral("bill discount %1").arg(amount));
                break;
            }
            case 7: {
                const QString amount = Money::format(pick(0, 5000));
                checkout.applyTip(amount);
                steps.append(QStringLiteral("tip %1").arg(amount));
                break;
            }
            case 8: {
                const QString method = methods[pick(0, 2)];
                checkout.setMethod(method);
                steps.append(QStringLiteral("method ") + method);
                break;
            }
            default: {
                // Half the amounts lie within 300 cents of the total, where exact, short and
                // excess cash meet. On a very small bill this can give a negative amount.
                const QString amount
                    = Money::format(pick(0, 1) ? cart.totalCents() + pick(-300, 300) : pick(0, 900000));
                checkout.setCashText(amount);
                steps.append(QStringLiteral("cash ") + amount);
                break;
            }
            }
            SCOPED_TRACE(steps.join(QStringLiteral("; ")).toStdString());

            EXPECT_EQ(cart.totalCents(),
                cart.subtotalCents() - cart.billDiscountCents() + cart.taxCents() + cart.tipCents()
                    + cart.roundingCents());
            ASSERT_GE(cart.totalCents(), 0);
            for (const SaleItem &item : cart.items()) {
                ASSERT_GE(item.lineCents(), 0);
            }
            if (cart.method() == "card") {
                EXPECT_EQ(cart.receivedCents(), cart.totalCents());
            }
            // Worked out here from the received amount and the total, so that changeCents() is
            // checked against a separate sum.
            const int64_t change = cart.method() == "cash"
                ? std::max<int64_t>(0, cart.receivedCents() - cart.totalCents())
                : 0;
            EXPECT_EQ(cart.changeCents(), change);
            EXPECT_EQ(rowAmount(checkout.totals(), "total"), AppConfig::formatMoney(cart.totalCents()));
            // Any cash received brings up the change row, even when it is too little; the row then
            // shows zero.
            const bool changeShown = cart.method() == "cash" && cart.receivedCents() > 0;
            EXPECT_EQ(rowAmount(checkout.totals(), "change"),
                changeShown ? AppConfig::formatMoney(cart.changeCents()) : QString());

            // The sale is built after each step and the editing goes on afterwards, so building it
            // must leave the cart as it was.
            const Sale built = cart.toSale();
            const Expected expected = expectedPayment(cart);
            EXPECT_EQ(built.totalCents, cart.totalCents());
            EXPECT_EQ(built.paidCents, expected.paid);
            EXPECT_EQ(built.changeCents, expected.change);
            // The sale records one discount figure, the bill discount and the line discounts added
            // together.
            EXPECT_EQ(built.discountCents, cart.billDiscountCents() + cart.lineDiscountCents());
        }

        // Now and then, take the payment as the screen stands.
        if (cart.isEmpty() || pick(0, 9) != 0)
            continue;
        // The trace set inside the loop ended with its last step, so it is set again for the
        // payment.
        SCOPED_TRACE(steps.join(QStringLiteral("; ")).toStdString());
        // Read before complete(), so that the later checks compare with what stood on the screen
        // at that moment.
        const Expected expected = expectedPayment(cart);
        const int64_t total = cart.totalCents();
        // Cash of zero on a bill above zero is short too, while a bill of zero is not. The
        // trailing underscore is there because short is a C++ keyword.
        const bool short_ = cart.method() == "cash" && cart.receivedCents() < total;
        QSignalSpy asked(&checkout, &CheckoutModel::confirmShort);
        QSignalSpy stored(&checkout, &CheckoutModel::saleStored);
        checkout.complete();
        // Credit needs a customer to charge. Without one, complete() neither asks nor stores
        // anything.
        if (cart.method() == "credit" && !cart.customer()) {
            EXPECT_EQ(asked.count() + stored.count(), 0);
            continue;
        }
        EXPECT_EQ(asked.count(), short_ ? 1 : 0);
        if (short_) {
            ++askedShort;
            // Accepts the short payment. If no cash was entered at all, the sale then records the
            // full total as paid, as expectedPayment() has it.
            checkout.recordShort();
        }
        // Must stop the test on failure, since the next lines dereference the stored sale.
        ASSERT_EQ(stored.count(), 1);
        ++taken;
        // Loaded again from the database, so the comparison covers what was written and not the
        // copy held by the model.
        const Sale sale = *SalesRepo::instance().withItems(*checkout.storedSale()->localId);
        EXPECT_EQ(sale.totalCents, total);
        EXPECT_EQ(sale.paidCents, expected.paid);
        EXPECT_EQ(sale.changeCents, expected.change);
        // The outbox entry is found by the sale's offline uuid, and its "received" must equal the
        // amount recorded as paid.
        const Json body
            = Json::parse(db().scalar("SELECT payload FROM outbox WHERE ref = ?", { sale.offlineUuid })
                              .toString()
                              .toStdString());
        EXPECT_EQ(body["received"], expected.paid);
        EXPECT_EQ(receiptAmount(sale, "TOTAL"), Money::format(total));
        EXPECT_EQ(receiptAmount(sale, paymentLabel(sale.method)), Money::format(expected.paid));
        // The receipt leaves out the Change row when there is none to give.
        EXPECT_EQ(
            receiptAmount(sale, "Change"), expected.change > 0 ? Money::format(expected.change) : QString());
    }
    // Guards against the random part passing without testing much. One in ten of 2000 sequences
    // gives about 200 attempts, less those with an empty cart or with credit and no customer.
    EXPECT_GT(taken, 50);
    EXPECT_GT(askedShort, 5);
}
