// The byte streams of every printed document, written as ESC/POS mnemonics.

#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "escpos_mnemonics.h"
#include "escpos_renderer.h"
#include "printing_fixture.h"
#include "services/thermal_printer.h"

namespace {

// A configured network printer of the given width. Nothing is sent to the address: the tests using
// this only build bytes.
PrinterConfig paper(int mm)
{
    PrinterConfig config;
    config.kind = PrinterKind::network;
    config.ip = QStringLiteral("192.168.1.50");
    config.paperMm = mm;
    return config;
}

// Builds the receipt and spells its bytes as readable commands, so a mismatch shows as differing
// lines rather than raw bytes.
std::string receiptText(const Receipt &receipt, int mm)
{
    return escposMnemonics(ThermalPrinter::instance().buildReceipt(receipt, paper(mm))).toStdString();
}

// The sample sale after syncing: the invoice number takes the place of the OFF- reference, and
// syncedAt removes the "will sync" line. The sync time 09:07 differs from the sale's 09:05, so a
// receipt printing the wrong one of the two would be noticed.
Sale syncedSale()
{
    Sale sale = sampleSale();
    sale.invoiceNo = QStringLiteral("INV-000123");
    sale.syncedAt = QDateTime(QDate(2025, 3, 14), QTime(9, 7));
    return sale;
}

// The lines from the first one that starts with `from` up to (not including) the first that starts with `to`.
std::string slice(const std::string &text, const std::string &from, const std::string &to)
{
    // This is a plain substring search, so the first hit anywhere in the text counts. Pick markers
    // that do not occur earlier than the place meant.
    const size_t start = text.find(from);
    const size_t end = text.find(to, start == std::string::npos ? 0 : start);
    // A missing marker gives a readable mismatch; substr would throw if start were npos.
    if (start == std::string::npos || end == std::string::npos)
        return "(not found)";
    return text.substr(start, end - start);
}

TEST(ReceiptLayout, Receipt80mm)
{
    // Right-aligned text ends at dot 571 of 576, at 12 dots a character: "3,620.00" has 8, so it
    // starts at 571 - 96 = 475, and "890.00" at 571 - 72 = 499. Quantities end at dot 379 in the
    // same way. TOTAL is only double height, so it keeps the normal column. The barcode goes out
    // in strips of 24 rows: 5016 / 24 is 209 black dots a row, and 4598 / 209 leaves 22 rows for
    // the last strip, 70 in all.
    EXPECT_EQ(receiptText(makeReceipt(sampleShop(), sampleSale(), std::nullopt), 80), R"GOLD(ESC @
ESC t 16
ESC a 1
ESC E 1 GS ! 0x11 "Lanka Stores" LF
ESC E 0 GS ! 0x00 "12 Galle Road, Colombo 3" LF
"011 234 5678" LF
ESC a 0
"------------------------------------------------" LF
ESC $ 0 "OFF-3F2A9C1B" ESC $ 439 "03-14 09:05" LF
"Served by Nimal" LF
"------------------------------------------------" LF
ESC $ 0 "Sugar 1kg" ESC $ 367 "2" ESC $ 475 "2,500.00" LF
ESC $ 0 "Coconut oil 750ml" ESC $ 367 "1" ESC $ 499 "890.00" LF
ESC $ 0 "Dhal" ESC $ 343 "0.5" ESC $ 499 "230.00" LF
"------------------------------------------------" LF
ESC $ 0 "Subtotal" ESC $ 475 "3,620.00" LF
ESC $ 0 ESC E 1 "TOTAL" ESC $ 475 GS ! 0x01 "3,620.00" LF
ESC $ 0 ESC E 0 GS ! 0x00 "Cash" ESC $ 475 "4,000.00" LF
ESC $ 0 "Change" ESC $ 499 "380.00" LF
ESC d 1
ESC a 1
"Offline sale - will sync" LF
ESC d 1
ESC 3 0
ESC * 33 460 black=5016 LF
ESC * 33 460 black=5016 LF
ESC * 33 460 black=4598 LF
ESC 2
"OFF-3F2A9C1B" LF
"Thank you - please come again" LF
ESC d 2
LF
LF
LF
LF
LF
GS V 48)GOLD");
}

TEST(ReceiptLayout, Receipt58mm)
{
    // The paper is 384 dots wide, and right-aligned text ends at dot 379: "2,500.00" starts at 379
    // - 96 = 283. There is no quantity column; each item takes two lines, the name and then
    // quantity x unit price with the amount, such as 0.5 x 460.00 = 230.00.
    EXPECT_EQ(receiptText(makeReceipt(sampleShop(), sampleSale(), std::nullopt), 58), R"GOLD(ESC @
ESC t 16
ESC a 1
ESC E 1 GS ! 0x11 "Lanka Stores" LF
ESC E 0 GS ! 0x00 "12 Galle Road, Colombo 3" LF
"011 234 5678" LF
ESC a 0
"--------------------------------" LF
ESC $ 0 "OFF-3F2A9C1B" ESC $ 247 "03-14 09:05" LF
"Served by Nimal" LF
"--------------------------------" LF
"Sugar 1kg" LF
ESC $ 0 "2 x 1,250.00" ESC $ 283 "2,500.00" LF
"Coconut oil 750ml" LF
ESC $ 0 "1 x 890.00" ESC $ 307 "890.00" LF
"Dhal" LF
ESC $ 0 "0.5 x 460.00" ESC $ 307 "230.00" LF
"--------------------------------" LF
ESC $ 0 "Subtotal" ESC $ 283 "3,620.00" LF
ESC $ 0 ESC E 1 "TOTAL" ESC $ 283 GS ! 0x01 "3,620.00" LF
ESC $ 0 ESC E 0 GS ! 0x00 "Cash" ESC $ 283 "4,000.00" LF
ESC $ 0 "Change" ESC $ 307 "380.00" LF
ESC d 1
ESC a 1
"Offline sale - will sync" LF
ESC d 1
ESC 3 0
ESC * 33 320 black=3528 LF
ESC * 33 320 black=3528 LF
ESC * 33 320 black=3234 LF
ESC 2
"OFF-3F2A9C1B" LF
"Thank you - please come again" LF
ESC d 2
LF
LF
LF
LF
LF
GS V 48)GOLD");
}

TEST(ReceiptLayout, DuplicateIsMarkedUnderTheShopDetails)
{
    const std::string text = receiptText(makeReceipt(sampleShop(), syncedSale(), QStringLiteral("DUPLICATE")), 80);
    // The slice runs from the shop name to the first positioned row. A style change is written
    // with the next text, not at the end of the old one, which is why ESC E 0 follows ESC a 0 and
    // stands before the dashes.
    EXPECT_EQ(slice(text, "ESC E 1 GS ! 0x11", "ESC $ 0"), R"GOLD(ESC E 1 GS ! 0x11 "Lanka Stores" LF
ESC E 0 GS ! 0x00 "12 Galle Road, Colombo 3" LF
"011 234 5678" LF
ESC E 1 "*** DUPLICATE ***" LF
ESC a 0
ESC E 0 "------------------------------------------------" LF
)GOLD");
}

TEST(ReceiptLayout, OnlyAPendingSaleSaysItWillSync)
{
    const std::string pending = receiptText(makeReceipt(sampleShop(), sampleSale(), std::nullopt), 58);
    const std::string synced = receiptText(makeReceipt(sampleShop(), syncedSale(), std::nullopt), 58);
    // The notice brings its own one-line feed, so a pending sale has two ESC d 1 here.
    EXPECT_EQ(slice(pending, "ESC d 1", "ESC * 33"), "ESC d 1\nESC a 1\n\"Offline sale - will sync\" LF\nESC d 1\nESC 3 0\n");
    EXPECT_EQ(synced.find("Offline sale"), std::string::npos);
    // Without the notice its feed goes too: one ESC d 1 is left between the change and the
    // barcode, not two.
    EXPECT_EQ(slice(synced, "ESC $ 0 \"Change\"", "ESC * 33"),
              "ESC $ 0 \"Change\" ESC $ 307 \"380.00\" LF\nESC d 1\nESC a 1\nESC 3 0\n");
}

TEST(ReceiptLayout, LogoIsPrintedCentredAtTheTopAndAMissingOneIsLeftOut)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logo.png"));
    // The border is 20 pixels wide on each side, which leaves a white area of 160 x 60.
    QImage logo(200, 100, QImage::Format_RGB32); // a black frame, white inside
    logo.fill(Qt::black);
    for (int y = 20; y < 80; ++y)
        for (int x = 20; x < 180; ++x)
            logo.setPixel(x, y, qRgb(255, 255, 255));
    ASSERT_TRUE(logo.save(path));

    ShopProfile shop = sampleShop();
    shop.logoPath = path;
    const std::string withLogo = receiptText(makeReceipt(shop, syncedSale(), std::nullopt), 58);
    // The logo comes out 240 dots wide in five strips of 24 rows, so 200 x 100 grew by 1.2 and the
    // 20-pixel border became 24 dots, exactly one strip. The top and bottom strips are solid, 240
    // x 24 = 5760. The three between have only the two sides, 2 x 24 x 24 = 1152. ESC 3 0 removes
    // the line spacing so that the strips join, and ESC 2 restores it.
    EXPECT_EQ(withLogo.substr(0, withLogo.find("ESC E 1 GS ! 0x11")), R"GOLD(ESC @
ESC t 16
ESC a 1
ESC 3 0
ESC * 33 240 black=5760 LF
ESC * 33 240 black=1152 LF
ESC * 33 240 black=1152 LF
ESC * 33 240 black=1152 LF
ESC * 33 240 black=5760 LF
ESC 2
)GOLD");

    const std::string withoutLogo = receiptText(makeReceipt(sampleShop(), syncedSale(), std::nullopt), 58);
    // The profile keeps its path while the file is gone. The receipt must then equal one built
    // without a logo, with no leftover spacing commands.
    QFile::remove(path);
    EXPECT_EQ(receiptText(makeReceipt(shop, syncedSale(), std::nullopt), 58), withoutLogo);
    // Second case: the file exists but cannot be read as an image.
    shop.logoPath = dir.filePath(QStringLiteral("notes.txt"));
    QFile notes(*shop.logoPath);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture");
    // Closing writes the text out before the build opens the file.
    notes.close();
    EXPECT_EQ(receiptText(makeReceipt(shop, syncedSale(), std::nullopt), 58), withoutLogo);
}

TEST(ReceiptLayout, BarcodeBlockAndItsFallback)
{
    const std::string text = receiptText(makeReceipt(sampleShop(), syncedSale(), std::nullopt), 80);
    // A synced sale encodes its invoice number, in strips of the same 460 dots as the offline
    // reference. Again the last strip has 22 rows: 5952 / 24 = 248 and 5456 / 248 = 22.
    EXPECT_EQ(slice(text, "ESC d 1", "ESC d 2"), R"GOLD(ESC d 1
ESC a 1
ESC 3 0
ESC * 33 460 black=5952 LF
ESC * 33 460 black=5952 LF
ESC * 33 460 black=5456 LF
ESC 2
"INV-000123" LF
"Thank you - please come again" LF
)GOLD");

    Sale unencodable = syncedSale();
    // Two Sinhala letters that the barcode cannot hold. The picture and its spacing commands
    // disappear, and the reference prints as text with each letter folded to a space, hence the
    // two spaces in "INV-  -7".
    unencodable.invoiceNo = QStringLiteral("INV-\u0d85\u0d9a-7");
    const std::string fallback = receiptText(makeReceipt(sampleShop(), unencodable, std::nullopt), 80);
    EXPECT_EQ(fallback.find("ESC * 33"), std::string::npos);
    EXPECT_EQ(slice(fallback, "ESC d 1", "ESC d 2"), "ESC d 1\nESC a 1\n\"INV-  -7\" LF\n\"Thank you - please come again\" LF\n");

    Sale noReference = syncedSale();
    // With no reference at all, the feed that precedes the block is dropped as well.
    noReference.invoiceNo = QString();
    const std::string none = receiptText(makeReceipt(sampleShop(), noReference, std::nullopt), 80);
    EXPECT_EQ(none.find("ESC d 1"), std::string::npos);
}

TEST(ReceiptLayout, DataTextIsFoldedAndEmptyDetailsAreLeftOut)
{
    ShopProfile shop = sampleShop();
    // A name made only of Sinhala letters folds to nothing, but its heading line is still printed,
    // as a styled LF without text. The blank address and the null phone below get no line at all.
    shop.name = QStringLiteral("\u0dbd\u0d82\u0d9a\u0dcf");
    shop.address = QStringLiteral("   ");
    shop.phone = QString();
    shop.taxId = QStringLiteral("TIN\u2014114");
    shop.footer = QStringLiteral("  ");
    Sale sale = syncedSale();
    // The price is in hundredths: 5000 prints as 50.00, and three make 150.00. The subtotal
    // further down stays 3,620.00, because the totals come from the sale's own figures and are not
    // added up from its items.
    sale.items = { sample_sales::line(QStringLiteral("Café Rs. 50 “special”"), 3.0, 5000) };
    sale.customerName = QStringLiteral("Mrs. Silva");
    sale.cashier = QString();
    const std::string text = receiptText(makeReceipt(shop, sale, std::nullopt), 58);
    EXPECT_EQ(text.substr(0, text.find("ESC d 1")), R"GOLD(ESC @
ESC t 16
ESC a 1
ESC E 1 GS ! 0x11 LF
ESC E 0 GS ! 0x00 "TIN-114" LF
ESC a 0
"--------------------------------" LF
ESC $ 0 "INV-000123" ESC $ 247 "03-14 09:05" LF
"Customer: Mrs Silva" LF
"--------------------------------" LF
"Caf  Rs 50 "special"" LF
ESC $ 0 "3 x 50.00" ESC $ 307 "150.00" LF
"--------------------------------" LF
ESC $ 0 "Subtotal" ESC $ 283 "3,620.00" LF
ESC $ 0 ESC E 1 "TOTAL" ESC $ 283 GS ! 0x01 "3,620.00" LF
ESC $ 0 ESC E 0 GS ! 0x00 "Cash" ESC $ 283 "4,000.00" LF
ESC $ 0 "Change" ESC $ 307 "380.00" LF
)GOLD");
    // A blank footer prints no closing line, and no standard text steps in for it.
    EXPECT_EQ(text.find("Thank you"), std::string::npos);
}

TEST(ReceiptLayout, KitchenTicketWithNote)
{
    const QList<ReceiptLine> lines = {{QStringLiteral("Kottu roti"), 2, {}, {}},
                                      {QStringLiteral("Lime juice • no ice"), 0.5, {}, {}}};
    // The note mixes \n, \r\n and \r, and each counts as one line break. Its last line is Sinhala
    // and folds to nothing, leaving the bare LF. "Table T4" appears twice: once from the third
    // argument, and once built from the fifth, "T4". The second item shows no style commands
    // because the first item's bold double height is still in force.
    const QByteArray bytes = ThermalPrinter::instance().buildKitchenTicket(
        lines, QStringLiteral("Table 4 first\nno chilli\r\nextra plate\rallergy: nuts\n\u0dc3\u0dd2"),
        QStringLiteral("Table T4"), QStringLiteral("Kitchen ticket"), QStringLiteral("T4"), paper(58));
    EXPECT_EQ(escposMnemonics(bytes).toStdString(), R"GOLD(ESC @
ESC t 16
ESC a 1
ESC E 1 GS ! 0x11 "KITCHEN TICKET" LF
ESC E 0 GS ! 0x00 "Table T4" LF
ESC E 1 GS ! 0x01 "Table T4" LF
ESC a 0
ESC E 0 GS ! 0x00 "--------------------------------" LF
ESC E 1 GS ! 0x01 "2 x Kottu roti" LF
"0.5 x Lime juice * no ice" LF
ESC E 0 GS ! 0x00 "--------------------------------" LF
"Table 4 first" LF
"no chilli" LF
"extra plate" LF
"allergy: nuts" LF
LF
ESC d 2
LF
LF
LF
LF
LF
GS V 48)GOLD");

    // A note of nothing but white space counts as no note, so its closing rule goes too and one
    // row of dashes remains. With no table given, the "Table" line is left out.
    const QByteArray noNote = ThermalPrinter::instance().buildKitchenTicket(
        lines, QStringLiteral("  \n "), QStringLiteral("Order"), QStringLiteral("Kitchen ticket"), std::nullopt,
        paper(58));
    EXPECT_FALSE(noNote.contains("Table"));
    EXPECT_EQ(noNote.count("--------------------------------"), 1);
}

// The table and the printer name reach the encoder as they are, unlike item names and notes, whose
// foreign letters become spaces. With localScripts off, a letter the encoder lacks throws instead
// of printing something else.
TEST(ReceiptLayout, UnfoldedTextOutsideLatin1FailsTheBuild)
{
    EXPECT_THROW(ThermalPrinter::instance().buildKitchenTicket({}, std::nullopt, QStringLiteral("Table"),
                                                               QStringLiteral("Kitchen ticket"),
                                                               QStringLiteral("\u0d85"), paper(80)),
                 PrinterException);
    PrinterConfig config = paper(80);
    config.kind = PrinterKind::windows;
    config.name = QStringLiteral("\u0d9a printer");
    EXPECT_THROW(ThermalPrinter::instance().buildTestPage(config), PrinterException);
}

// A printed raster line as the mnemonics give it: "GS v 0 576x40 black=812 ink=3-530".
struct Picture {
    int width = 0;
    int height = 0;
    int black = 0;
    // Dot columns of the leftmost and rightmost ink, counted from 0 and both inclusive.
    int inkLeft = 0;
    int inkRight = 0;
};

// Collects the raster lines in printing order, so tests can address them by index. Barcodes and
// logos are written with ESC * and do not match the pattern.
QList<Picture> pictures(const QByteArray &bytes)
{
    static const QRegularExpression pattern(
        QStringLiteral("^GS v 0 (\\d+)x(\\d+) black=(\\d+) ink=(-?\\d+)-(-?\\d+)$"),
        QRegularExpression::MultilineOption);
    QList<Picture> found;
    for (const QRegularExpressionMatch &m : pattern.globalMatch(escposMnemonics(bytes))) {
        found.append({ m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
            m.captured(4).toInt(), m.captured(5).toInt() });
    }
    return found;
}

TEST(ReceiptLayout, SinhalaAndTamilLinesPrintAsPicturesWhenSwitchedOn)
{
    ShopProfile shop = sampleShop();
    shop.name = QStringLiteral("ලංකා ස්ටෝර්ස්");
    Sale sale = syncedSale();
    sale.items = { sample_sales::line(QStringLiteral("පරිප්පු"), 2, 46000),
        sample_sales::line(QStringLiteral("சர்க்கரை"), 1, 25000),
        sample_sales::line(QStringLiteral("Tea 100g"), 1, 38000) };
    sale.customerName = QStringLiteral("சுந்தரம்");
    const Receipt receipt = makeReceipt(shop, sale, std::nullopt);

    for (const int mm : { 58, 80 }) {
        SCOPED_TRACE(mm);
        const int dots = mm == 58 ? 384 : 576;
        PrinterConfig config = paper(mm);
        // With the switch off, the same receipt contains no raster command at all.
        EXPECT_FALSE(ThermalPrinter::instance().buildReceipt(receipt, config).contains("\x1dv0"));

        config.localScripts = true;
        const QByteArray bytes = ThermalPrinter::instance().buildReceipt(receipt, config);
        const QList<Picture> drawn = pictures(bytes);
        // The shop name, the customer line and the two item names; nothing else.
        ASSERT_EQ(drawn.size(), 4) << escposMnemonics(bytes).toStdString();
        for (const Picture &picture : drawn) {
            EXPECT_EQ(picture.width, dots);
            EXPECT_GT(picture.black, 100);
            EXPECT_GE(picture.inkLeft, 0);
            EXPECT_LT(picture.inkRight, dots);
        }
        // The shop name is a double-size heading, centred.
        const Picture &heading = drawn[0];
        EXPECT_GT(heading.height, drawn[1].height * 3 / 2);
        // Compares the left and right margins, allowing 8 dots of difference. On 384 dots, ink
        // from 100 to 283 leaves 384 - 1 - 283 = 100 on the right.
        EXPECT_NEAR(heading.inkLeft, dots - 1 - heading.inkRight, 8);
        // The customer line starts at the left margin.
        EXPECT_LT(drawn[1].inkLeft, 4);

        const std::string text = escposMnemonics(bytes).toStdString();
        // Lines without Sinhala or Tamil stay text even while the switch is on.
        EXPECT_NE(text.find("\"Tea 100g\""), std::string::npos);
        EXPECT_NE(text.find("\"TOTAL\""), std::string::npos);
        EXPECT_NE(text.find("\"12 Galle Road, Colombo 3\""), std::string::npos);
        if (mm == 80) {
            // On wide paper an item is one row: its amount stays right-aligned inside the picture.
            EXPECT_GT(drawn[2].inkRight, dots - 40);
            // The amount, 2 x 460.00, is drawn inside the item's picture, so it must not appear as
            // text too.
            EXPECT_EQ(text.find("\"920.00\""), std::string::npos);
        } else {
            // On narrow paper the name has its own line and the figures stay text beneath it.
            EXPECT_LT(drawn[2].inkRight, dots / 2);
            EXPECT_NE(text.find("\"920.00\""), std::string::npos);
        }

        // Runs the whole stream through the renderer, whose image is 32 dots wider than the paper.
        const QImage roll = renderEscpos(bytes, dots);
        EXPECT_EQ(roll.width(), dots + 32);
    }
}

// The same table letter makes the build throw when localScripts is off; here it becomes the first
// picture.
TEST(ReceiptLayout, AKitchenTicketInSinhalaKeepsItsSizeAndTheUnfoldedTableText)
{
    PrinterConfig config = paper(58);
    config.localScripts = true;
    const QByteArray bytes = ThermalPrinter::instance().buildKitchenTicket(
        { { QStringLiteral("කොත්තු"), 2, {}, {} }, { QStringLiteral("Lime juice"), 1, {}, {} } },
        QStringLiteral("මිරිස් නැතුව"), QStringLiteral("Table T4"), QStringLiteral("Kitchen ticket"),
        QStringLiteral("අ"), config);
    const QList<Picture> drawn = pictures(bytes);
    // The table, the Sinhala item and the note; "Lime juice" stays text.
    ASSERT_EQ(drawn.size(), 3) << escposMnemonics(bytes).toStdString();
    EXPECT_NE(escposMnemonics(bytes).toStdString().find("\"1 x Lime juice\""), std::string::npos);
    // Items print double height: the item picture is taller than the plain note's.
    EXPECT_GT(drawn[1].height, drawn[2].height);
}

TEST(ReceiptLayout, TestPage)
{
    PrinterConfig config = paper(80);
    config.kind = PrinterKind::windows;
    config.name = QStringLiteral("Counter (EPSON)");
    // For a Windows printer the label line is the printer's name, even though paper() also set an
    // address.
    EXPECT_EQ(escposMnemonics(ThermalPrinter::instance().buildTestPage(config)).toStdString(), R"GOLD(ESC @
ESC t 16
ESC a 1
ESC E 1 GS ! 0x11 "Ilvara" LF
ESC E 0 GS ! 0x00 "Printer test OK" LF
"Counter (EPSON)" LF
ESC d 2
LF
LF
LF
LF
LF
GS V 48)GOLD");
}

TEST(ReceiptLayout, DrawerPulse)
{
    // Checked both as mnemonics and as raw bytes: 0x19 is 25 and 0xfa is 250.
    EXPECT_EQ(escposMnemonics(ThermalPrinter::drawerPulse()).toStdString(), "ESC p 0 25 250");
    EXPECT_EQ(ThermalPrinter::drawerPulse(), QByteArray::fromHex("1b700019fa"));
}

// Typographic signs become their ASCII likeness, and other foreign characters one space each, an
// emoji included although it takes two QChars. White space at the end is cut but kept at the
// start. So "é" inside a phrase leaves two spaces, at the end it leaves none, and a wholly Sinhala
// word becomes empty.
TEST(ReceiptLayout, AsciiFolding)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("A\u2014B\u2013C\u2212D"), QStringLiteral("A-B-C-D")},
        {QStringLiteral("\u2018single\u2019 \u201cdouble\u201d"), QStringLiteral("'single' \"double\"")},
        {QStringLiteral("2\u00d73 \u2022 wait\u2026"), QStringLiteral("2x3 * wait...")},
        {QStringLiteral("40\u00b0C Brand\u00ae Name\u2122"), QStringLiteral("40 degC Brand Name")},
        {QStringLiteral("\u20b9 100, Rs. 200, Mrs. Perera"), QStringLiteral("Rs 100, Rs 200, Mrs Perera")},
        {QStringLiteral("Café"), QStringLiteral("Caf")},
        {QStringLiteral("Caf\u00e9 au lait"), QStringLiteral("Caf  au lait")},
        {QStringLiteral("\u0dbd\u0d82\u0d9a\u0dcf"), QString()},
        {QStringLiteral("Tea \u0dad\u0dda"), QStringLiteral("Tea")},
        {QStringLiteral("ab\U0001F600cd"), QStringLiteral("ab cd")},
        {QStringLiteral("  lead\tinner  "), QStringLiteral("  lead inner")},
        {QStringLiteral("~}{"), QStringLiteral("~}{")},
    };
    for (const auto &[text, folded] : cases)
        EXPECT_EQ(ThermalPrinter::_ascii(text), folded) << text.toStdString();
}

} // namespace
