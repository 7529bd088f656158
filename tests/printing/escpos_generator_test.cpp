/*
 * Checks the bytes that the ESC/POS generator writes for text, rows, rules, cuts and pictures.
 * Most tests build a fresh generator, call it, and compare its output in the readable form of
 * escposMnemonics(), with the set-up commands removed by written(). Picture tests that depend on
 * single dots compare hex instead, from the buffer size noted before the call. Refused input must
 * throw a PrinterException and leave the buffer as it was.
 */
#include <QImage>

#include <gtest/gtest.h>

#include "escpos_mnemonics.h"
#include "services/escpos/generator.h"
#include "services/printer_exception.h"

namespace {

using escpos::Align;
using escpos::Column;
using escpos::Generator;
using escpos::Paper;
using escpos::Style;

Generator generator(Paper paper = Paper::mm80)
{
    return Generator(paper, escpos::CapabilityProfile::load());
}

// The mnemonics of what was written after the set-up (ESC @, ESC t 16).
QString written(const Generator &g)
{
    // The set-up is checked here too, so every test that uses this helper also fails if a
    // generator starts differently.
    QString text = escposMnemonics(g.bytes());
    const QString setUp = QStringLiteral("ESC @\nESC t 16\n");
    EXPECT_TRUE(text.startsWith(setUp)) << text.toStdString();
    return text.mid(setUp.size());
}

TEST(EscposGenerator, PaperGeometry)
{
    struct Case {
        Paper paper;
        int twelfths;
        int widthMultiplier;
        int capacity;
    };
    // The capacities fit a 12-dot character and 5 dots kept free at the end of a column. For 7/12
    // of 58 mm paper, 384 * 7 / 12 = 224 dots, and (224 - 5) / 12 gives 18. For the full 80 mm
    // width in double-width letters, (576 - 5) / 24 gives 23.
    const Case cases[] = {
        {Paper::mm58, 7, 1, 18}, {Paper::mm58, 5, 1, 12}, {Paper::mm80, 7, 1, 27}, {Paper::mm80, 5, 1, 19},
        {Paper::mm80, 6, 1, 23}, {Paper::mm80, 2, 1, 7},  {Paper::mm80, 4, 1, 15}, {Paper::mm80, 12, 1, 47},
        {Paper::mm80, 12, 2, 23}, {Paper::mm58, 1, 2, 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(generator(c.paper).columnCapacity(c.twelfths, c.widthMultiplier), c.capacity)
            << c.twelfths << "/12 x" << c.widthMultiplier;
    }
    EXPECT_EQ(generator(Paper::mm58).printableDots(), 384);
    EXPECT_EQ(generator(Paper::mm58).charsPerLine(), 32);
    EXPECT_EQ(generator(Paper::mm80).printableDots(), 576);
    EXPECT_EQ(generator(Paper::mm80).charsPerLine(), 48);
    EXPECT_EQ(generator(Paper::mm80).charsPerLine(2), 24);
}

TEST(EscposGenerator, RowsPlaceColumnsOnTheTwelfthsGridAndWrapInsideAColumn)
{
    Generator g = generator(Paper::mm58);
    // The name breaks after 18 characters, the capacity of its column, even inside a word. The
    // amount has 9 characters of 12 dots, so it starts at 384 - 5 - 108 = 271. The second line
    // holds just the rest of the name.
    g.row({{QStringLiteral("Basmati rice premium long grain 5kg"), 7, {}},
           {QStringLiteral("12,500.00"), 5, Style{false, Align::right, 1, 1}}});
    // 7/12 of 384 dots = 224; the amount ends 5 dots before the paper's edge.
    EXPECT_EQ(written(g), QStringLiteral("ESC $ 0 \"Basmati rice premi\" ESC $ 271 \"12,500.00\" LF\n"
                                         "ESC $ 0 \"um long grain 5kg\" LF"));

    g = generator(Paper::mm80);
    // The columns start at dots 0, 288 and 384. B is centred in 96 dots less the 5 free ones: 288
    // + (96 - 5 - 12) / 2 = 327, rounded down. C doubles its height only (GS ! 0x01), so it is
    // still 12 dots wide and starts at 576 - 5 - 12 = 559.
    g.row({{QStringLiteral("A"), 6, {}},
           {QStringLiteral("B"), 2, Style{false, Align::center, 1, 1}},
           {QStringLiteral("C"), 4, Style{true, Align::right, 2, 1}}});
    EXPECT_EQ(written(g), QStringLiteral("ESC $ 0 \"A\" ESC $ 327 \"B\" ESC $ 559 ESC E 1 GS ! 0x01 \"C\" LF"));
}

TEST(EscposGenerator, ARowWhoseWidthsDoNotAddUpTo12IsRefused)
{
    // The widths add up to 11, 13 and 0, so too little, too much and no columns are covered.
    for (const QList<int> &widths : {QList<int>{7, 4}, QList<int>{7, 6}, QList<int>{}}) {
        Generator g = generator();
        const QByteArray before = g.bytes();
        QList<Column> columns;
        for (int width : widths)
            columns.append({QStringLiteral("x"), width, {}});
        try {
            g.row(columns);
            ADD_FAILURE() << "accepted a row of " << widths.size() << " columns";
        } catch (const PrinterException &error) {
            EXPECT_EQ(error.message(), QStringLiteral("Total columns width must be equal to 12"));
        }
        // The widths are checked before anything is written, so no half row is left in the buffer.
        EXPECT_EQ(g.bytes(), before);
    }
}

TEST(EscposGenerator, TextIsLatin1AndStylesAreWrittenOnlyWhenTheyChange)
{
    Generator g = generator();
    g.text(QStringLiteral("Café"), Style{true, Align::center, 1, 1});
    // Same style as the line before, so no style command is expected. The tab and the ESC byte
    // come out as spaces; a raw ESC followed by "!" would be taken by the printer as a command.
    g.text(QStringLiteral("Tab\there\x1b!"), Style{true, Align::center, 1, 1});
    g.text(QStringLiteral("plain"));
    EXPECT_EQ(written(g), QStringLiteral("ESC a 1\n"
                                         "ESC E 1 \"Caf\u00e9\" LF\n"
                                         "\"Tab here !\" LF\n"
                                         "ESC a 0\n"
                                         "ESC E 0 \"plain\" LF"));
    // The mnemonics show a decoded letter, so the raw buffer is checked for é as the single byte
    // 0xe9.
    EXPECT_TRUE(g.bytes().contains("Caf\xe9\n"));
}

TEST(EscposGenerator, TextOutsideLatin1CannotBeEncoded)
{
    Generator g = generator();
    const QByteArray before = g.bytes();
    try {
        g.text(QStringLiteral("Table \u0d85\u0d9a"));
        FAIL() << "encoded Sinhala letters";
    } catch (const PrinterException &error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("The text \"Table \u0d85\u0d9a\" has characters the receipt printer cannot print."));
    }
    // Not even "Table ", which could be encoded, has been written.
    EXPECT_EQ(g.bytes(), before);
}

TEST(EscposGenerator, FeedsRulesAndTheCut)
{
    Generator g = generator(Paper::mm58);
    g.rule();
    g.feed(2);
    // The cut first feeds five lines, then sends GS V with the character "0", shown as its code
    // 48.
    g.cut();
    EXPECT_EQ(written(g), QStringLiteral("\"--------------------------------\" LF\n"
                                         "ESC d 2\n"
                                         "LF\nLF\nLF\nLF\nLF\n"
                                         "GS V 48"));
}

TEST(EscposGenerator, ImagesAre24DotColumnBandsWithZeroLineSpacing)
{
    // Three columns, 26 rows: black; grey 127 (prints); grey 128 with a
    // transparent dot at the bottom (stays white).
    QImage picture(3, 26, QImage::Format_ARGB32);
    for (int y = 0; y < 26; ++y) {
        picture.setPixel(0, y, qRgb(0, 0, 0));
        picture.setPixel(1, y, qRgb(127, 127, 127));
        picture.setPixel(2, y, qRgb(128, 128, 128));
    }
    // A transparent dot counts as white although its colour is black, so column 0 has only row 24
    // in the second band.
    picture.setPixel(0, 25, qRgba(0, 0, 0, 0));

    Generator g = generator();
    const qsizetype start = g.bytes().size();
    g.image(picture);
    // Each column of a band is three bytes with the top dot in the highest bit. In band 2, column
    // 0 has row 24 alone (80) and column 1 has rows 24 and 25 (c0); the rows below the picture are
    // zero.
    const QByteArray expected = QByteArray::fromHex("1b6101"     // centre
                                                    "1b3300"     // line spacing 0
                                                    "1b2a210300" // band 1, 3 columns
                                                    "ffffff" "ffffff" "000000"
                                                    "0a"
                                                    "1b2a210300" // band 2: rows 24 and 25
                                                    "800000" "c00000" "000000"
                                                    "0a"
                                                    "1b32"); // default spacing again
    EXPECT_EQ(g.bytes().mid(start).toHex(' '), expected.toHex(' '));
}

TEST(EscposGenerator, APictureWiderThanThePaperIsScaledDown)
{
    QImage picture(800, 40, QImage::Format_RGB32);
    picture.fill(Qt::black);
    Generator g = generator(Paper::mm58);
    g.image(picture);
    // The height shrinks with the width: 40 * 384 / 800 = 19.2, so 19 rows, which fit in one band.
    // The black count shows that the band's other five rows stay empty.
    EXPECT_EQ(written(g), QStringLiteral("ESC a 1\nESC 3 0\nESC * 33 384 black=%1 LF\nESC 2").arg(384 * 19));
}

TEST(EscposGenerator, RasterBlocksAreRowsOfDotsFromTheLeftMargin)
{
    // Ten columns, two rows: row 0 black at x 0 and x 9 (into a second byte), row 1 grey 127 at x 1,
    // grey 128 and a transparent black dot stay white.
    QImage picture(10, 2, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    picture.setPixel(0, 0, qRgb(0, 0, 0));
    picture.setPixel(9, 0, qRgb(0, 0, 0));
    picture.setPixel(1, 1, qRgb(127, 127, 127));
    picture.setPixel(2, 1, qRgb(128, 128, 128));
    picture.setPixel(3, 1, qRgba(0, 0, 0, 0));

    Generator g = generator();
    // Centred text first, so that raster() has an alignment to undo.
    g.text(QStringLiteral("x"), Style { false, Align::center, 1, 1 });
    const qsizetype start = g.bytes().size();
    g.raster(picture);
    // Ten dots need two bytes a row. Row 0 has x 0 as 80 in the first byte and x 9 as 40 in the
    // second; row 1 has x 1 as 40.
    const QByteArray expected = QByteArray::fromHex("1b6100" // back to the left margin
                                                    "1d763000" // GS v 0, normal size
                                                    "0200"
                                                    "0200" // 2 bytes a row, 2 rows
                                                    "8040"
                                                    "4000");
    EXPECT_EQ(g.bytes().mid(start).toHex(' '), expected.toHex(' '));

    // A picture wider than the paper is cut at its edge, never scaled: text drawn to size stays to size.
    QImage wide(700, 3, QImage::Format_RGB32);
    wide.fill(Qt::black);
    Generator narrow = generator(Paper::mm58);
    narrow.raster(wide);
    // Ink from 0 to 383 in all three rows shows the cut at the paper's edge. No ESC a comes first,
    // because a new generator is already at the left margin.
    EXPECT_EQ(written(narrow), QStringLiteral("GS v 0 384x3 black=%1 ink=0-383").arg(384 * 3));
}

} // namespace
