/*
 * Checks how a stored profile and a sale turn into the texts of a receipt. The profile tests go
 * through the preferences, using the fixture, and show which values survive a save and a load. The
 * value tests need no fixture: they change a sample sale, build a receipt from it and compare the
 * formatted texts, with amounts given in cents and shown with two decimals.
 */
#include <gtest/gtest.h>

#include "printing_fixture.h"

namespace {

using ReceiptTest = PrefsTest;

// Joins each total into one text such as "Subtotal=3,620.00", so that a single list comparison
// checks wording, amount and order together.
QStringList labels(const Receipt &receipt)
{
    QStringList out;
    for (const ReceiptTotal &total : receipt.totals())
        out << total.label + QLatin1Char('=') + total.amount;
    return out;
}

TEST_F(ReceiptTest, ProfileDefaultsComeFromTheConfiguration)
{
    // The preference is written before AppConfig loads, and the profile is loaded last, so the
    // name can travel through the configuration.
    Prefs::instance().setString(QStringLiteral("business_name"), QStringLiteral("Perera & Sons"));
    AppConfig::load();
    const ShopProfile shop = ShopProfile::load();
    EXPECT_EQ(shop.name, QStringLiteral("Perera & Sons"));
    EXPECT_EQ(shop.address, QString());
    EXPECT_EQ(shop.phone, QString());
    EXPECT_EQ(shop.taxId, QString());
    EXPECT_EQ(shop.footer, QStringLiteral("Thank you — please come again"));
    EXPECT_EQ(shop.logoPath, std::nullopt);
}

TEST_F(ReceiptTest, SavingWithoutALogoKeepsTheOneSavedBefore)
{
    ShopProfile shop = sampleShop();
    shop.logoPath = QStringLiteral("/home/shop/logo.png");
    shop.save();

    // An empty optional means "no logo given", not "remove the logo": the stored path stays, while
    // the name and tax number are replaced.
    shop.logoPath.reset();
    shop.name = QStringLiteral("Lanka Stores (Pvt) Ltd");
    shop.taxId = QStringLiteral("VAT 114-220-7000");
    shop.save();

    const ShopProfile loaded = ShopProfile::load();
    EXPECT_EQ(loaded.name, QStringLiteral("Lanka Stores (Pvt) Ltd"));
    EXPECT_EQ(loaded.address, shop.address);
    EXPECT_EQ(loaded.phone, shop.phone);
    EXPECT_EQ(loaded.taxId, QStringLiteral("VAT 114-220-7000"));
    EXPECT_EQ(loaded.footer, shop.footer);
    EXPECT_EQ(loaded.logoPath, QStringLiteral("/home/shop/logo.png"));
}

TEST_F(ReceiptTest, ReceiptForLoadsTheProfileAgainEachTime)
{
    sampleShop().save();
    Receipt receipt = makeReceipt(ShopProfile::load(), sampleSale(), QStringLiteral("DUPLICATE"));
    EXPECT_EQ(receipt.shop.name, QStringLiteral("Lanka Stores"));
    EXPECT_EQ(receipt.copyLabel, QStringLiteral("DUPLICATE"));

    // Changes the stored name behind the profile's back. The next load has to pick it up without
    // AppConfig being loaded again.
    Prefs::instance().setString(QStringLiteral("shop_name"), QStringLiteral("New Name"));
    receipt = makeReceipt(ShopProfile::load(), sampleSale(), std::nullopt);
    EXPECT_EQ(receipt.shop.name, QStringLiteral("New Name"));
    EXPECT_EQ(receipt.copyLabel, std::nullopt);
}

TEST(ReceiptValues, TotalsOfAPlainSaleAreSubtotalTotalAndPayment)
{
    // The lambda runs at once and yields an exactly paid card sale, so no change line is expected.
    // The total is 2 x 1,250.00 + 890.00 + 0.5 x 460.00 = 3,620.00.
    const Receipt receipt = makeReceipt(sampleShop(), [] {
        Sale sale = sampleSale();
        sale.paidCents = sale.totalCents;
        sale.changeCents = 0;
        sale.method = QStringLiteral("card");
        return sale;
    }(), std::nullopt);
    EXPECT_EQ(labels(receipt), (QStringList{"Subtotal=3,620.00", "TOTAL=3,620.00", "Card=3,620.00"}));
}

TEST(ReceiptValues, TotalsListEveryAdjustmentInOrder)
{
    // The figures agree with each other: 1000050 - 50000 + 12000 - 50 = 962000, and 1000000 paid
    // leaves 38000 change. The discount is stored as a positive number and shown with a minus
    // sign, while rounding carries its own sign.
    Sale sale = sampleSale();
    sale.subtotalCents = 1000050;
    sale.discountCents = 50000;
    sale.taxCents = 12000;
    sale.roundingCents = -50;
    sale.totalCents = 962000;
    sale.paidCents = 1000000;
    sale.changeCents = 38000;
    EXPECT_EQ(labels(makeReceipt(sampleShop(), sale, std::nullopt)),
              (QStringList{"Subtotal=10,000.50", "Discount=-500.00", "Tax=120.00", "Rounding=-0.50",
                           "TOTAL=9,620.00", "Cash=10,000.00", "Change=380.00"}));

    // Only the rounding line is looked at from here on, so the total is not adjusted to match.
    // Zero drops the line, and a positive value shows no plus sign.
    sale.roundingCents = 0;
    EXPECT_FALSE(labels(makeReceipt(sampleShop(), sale, std::nullopt)).join(',').contains("Rounding"));
    sale.roundingCents = 40;
    EXPECT_TRUE(labels(makeReceipt(sampleShop(), sale, std::nullopt)).contains("Rounding=0.40"));
}

TEST(ReceiptValues, PaymentLabels)
{
    // Unknown and empty methods fall back to "Paid". The last case shows that matching is
    // case-sensitive: "Cash" is not "cash".
    const std::pair<const char *, const char *> cases[] = {
        {"cash", "Cash"}, {"card", "Card"}, {"credit", "On account"}, {"qr", "QR / wallet"},
        {"cheque", "Paid"}, {"", "Paid"}, {"Cash", "Paid"},
    };
    for (const auto &[method, label] : cases)
        EXPECT_EQ(paymentLabel(QString::fromUtf8(method)), QString::fromUtf8(label)) << method;
}

TEST(ReceiptValues, ReferenceIsTheInvoiceNumberOnceThereIsOne)
{
    Sale sale = sampleSale();
    Receipt receipt = makeReceipt(sampleShop(), sale, std::nullopt);
    // Before the sync, the reference is "OFF-" plus the first eight digits of the offline UUID in
    // capitals: 3f2a9c1b becomes 3F2A9C1B.
    EXPECT_EQ(receipt.reference(), QStringLiteral("OFF-3F2A9C1B"));
    EXPECT_TRUE(receipt.pendingSync());

    sale.invoiceNo = QStringLiteral("INV-000123");
    sale.syncedAt = QDateTime(QDate(2025, 3, 14), QTime(9, 7));
    receipt = makeReceipt(sampleShop(), sale, std::nullopt);
    EXPECT_EQ(receipt.reference(), QStringLiteral("INV-000123"));
    EXPECT_FALSE(receipt.pendingSync());

    // A synced sale without an invoice number gets an empty reference; it does not go back to the
    // offline one.
    sale.invoiceNo = QString();
    EXPECT_EQ(makeReceipt(sampleShop(), sale, std::nullopt).reference(), QString());
}

TEST(ReceiptValues, LinesAndWhenAreFormattedTexts)
{
    Sale sale = sampleSale();
    // The discount applies to the whole line, not to each unit: 2 x 125000 - 10000 = 240000, shown
    // as 2,400.00, while the unit price stays 1,250.00.
    sale.items[0].discountCents = 10000;
    const Receipt receipt = makeReceipt(sampleShop(), sale, std::nullopt);
    EXPECT_EQ(receipt.when(), QStringLiteral("2025-03-14 09:05"));
    const QList<ReceiptLine> lines = receipt.lines();
    // Stops the test here if the count differs, since the indexing below needs three lines.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].name, QStringLiteral("Sugar 1kg"));
    EXPECT_EQ(lines[0].qty, 2);
    EXPECT_EQ(lines[0].unitPrice, QStringLiteral("1,250.00"));
    EXPECT_EQ(lines[0].lineTotal, QStringLiteral("2,400.00"));
    EXPECT_EQ(lines[2].name, QStringLiteral("Dhal"));
    EXPECT_EQ(lines[2].lineTotal, QStringLiteral("230.00"));
}

TEST(ReceiptValues, QuantityText)
{
    // Whole numbers lose their decimals, fractions keep as many digits as they need, negative zero
    // loses its sign, and large numbers get neither separators nor an exponent.
    const std::pair<double, const char *> cases[] = {
        {3.0, "3"}, {2, "2"}, {0.75, "0.75"}, {1.5, "1.5"}, {0.25, "0.25"}, {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"}, {-2, "-2"}, {-0.0, "0"}, {1234567, "1234567"}, {0.001, "0.001"},
    };
    for (const auto &[qty, text] : cases)
        EXPECT_EQ(quantityText(qty), QString::fromUtf8(text)) << qty;
}

} // namespace
