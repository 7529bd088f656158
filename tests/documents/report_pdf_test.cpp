/*
 * Makes day-end table reports through Docs and reads the filed PDFs back: their text and order,
 * page count, fonts and distances from the margin. The fixture supplies rows, headers and a
 * summary that fit together, and tests replace single cells or leave parts out. Plain text shows
 * what is on a page and in which order; the two edge helpers use word boxes to show where it ends.
 * Positions are in points on an A4 page 595.28 wide with a margin of 28, so the right-hand limit
 * is 567.28.
 */
#include <QRegularExpression>

#include "app_config.h"
#include "pdf_reading.h"
#include "prefs.h"
#include "repo/document_repo.h"
#include "services/docs.h"
#include "sync_wait.h"

namespace {

class ReportPdfTest : public DocumentsTest {
protected:
    void SetUp() override
    {
        DocumentsTest::SetUp();
        AppConfig::load();
        Prefs::instance().setString("shop_name", "Lanka Stores");
    }

    // Rows are numbered from 1 and a minute apart: row 3 is 08:03, REF-0003, 300.0, and row 60 is
    // 09:00. Every third row has the Sinhala name, so a test of its font needs at least three
    // rows. The zero padding keeps one reference from being part of another, as REF-1 would be of
    // REF-10, and the count in the long report relies on that.
    static QList<QStringList> rows(int count)
    {
        QList<QStringList> list;
        for (int n = 1; n <= count; ++n)
            list.append({QStringLiteral("2026-03-01 %1:%2").arg(8 + n / 60, 2, 10, QChar('0')).arg(n % 60, 2, 10, QChar('0')),
                         QStringLiteral("REF-%1").arg(n, 4, 10, QChar('0')), n % 3 ? "Kamal, Perera" : "සීනි ගෙදර",
                         "", "0.0", QStringLiteral("%1.0").arg(100 * n), "cash", "completed", "Nimal", "yes"});
        return list;
    }

    // In the same order as the ten cells that rows() puts in each row.
    const QStringList headers = {"Date",   "Reference", "Customer", "Items",   "Discount",
                                 "Total",  "Method",    "Status",   "Cashier", "Synced"};
    // Matches rows(120): 100 * (1 + 2 + ... + 120) is 726,000. Tests with fewer rows pass it
    // unchanged, as the report prints the summary it is given.
    const QList<QPair<QString, QString>> summary = {{"Sales", "120"},
                                                   {"Cash", "Rs. 726,000.00"},
                                                   {"Card / other", "Rs. 0.00"},
                                                   {"Discounts given", "Rs. 0.00"},
                                                   {"Total", "Rs. 726,000.00"}};
};

// The right edge, in points, of the line holding the last `word` on one
// page, from poppler's word boxes.
double rightEdgeOfLineWith(const QString &pdf, int page, const QString &word)
{
    const QString html = QString::fromUtf8(runTool("pdftotext", {"-bbox", "-f", QString::number(page), "-l",
                                                                 QString::number(page), pdf, "-"}));
    // Groups 2, 3 and 5 are used below: the top edge, the right edge and the text.
    static const QRegularExpression box(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>");
    struct Word {
        double top, right;
        QString text;
    };
    std::vector<Word> words;
    for (auto it = box.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.push_back({m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(5)});
    }
    // Each match overwrites the one before, so the last one wins. This matters for words that also
    // occur higher up, such as a page count of "4" that is wanted from the page number.
    double top = -1;
    for (const Word &w : words)
        if (w.text == word)
            top = w.top;
    // Words whose tops differ by less than 2 points count as one line. If the word was not found
    // the result stays -1, which no margin check accepts as near.
    double right = -1;
    for (const Word &w : words)
        if (top >= 0 && std::abs(w.top - top) < 2)
            right = std::max(right, w.right);
    return right;
}

// The right edge of the rightmost word on one page.
double rightmostEdge(const QString &pdf, int page)
{
    const QString html = QString::fromUtf8(runTool("pdftotext", {"-bbox", "-f", QString::number(page), "-l",
                                                                 QString::number(page), pdf, "-"}));
    // The other attributes are skipped, as the rightmost edge needs neither the text nor the line.
    static const QRegularExpression xMax("<word [^>]*xMax=\"([\\d.]+)\"");
    double right = -1;
    for (auto it = xMax.globalMatch(html); it.hasNext();)
        right = std::max(right, it.next().captured(1).toDouble());
    return right;
}

} // namespace

TEST_F(ReportPdfTest, ALongDayRunsOverPagesEachWithItsHeaderAndPageNumber)
{
    const SavedFile saved = Docs::instance().tableReport(headers, rows(120), "2026-03-01", summary);

    const int pages = pdfPages(saved.path);
    // With a single page, repeated headers and a summary kept for the end would prove nothing.
    ASSERT_GE(pages, 2);
    EXPECT_EQ(pdfInfo(saved.path, "Title"), "Day end");
    EXPECT_NEAR(pdfPageSize(saved.path).width(), 595.28, 0.5);
    EXPECT_NEAR(pdfPageSize(saved.path).height(), 841.89, 0.5);

    QString all;
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE(page);
        const QString text = pdfText(saved.path, page);
        // Each search starts from the one before and a miss is passed on as -1, so the check of
        // `columns` also covers the title and the date.
        const qsizetype shop = text.indexOf("Lanka Stores");
        const qsizetype title = findAfter(text, "Day end", shop);
        const qsizetype subtitle = findAfter(text, "2026-03-01", title);
        const qsizetype columns = findAfter(text, "Reference", subtitle);
        EXPECT_GE(shop, 0);
        EXPECT_GE(columns, 0) << "header lines and then the table's header row";
        // "2 / 4", which the layout mode of pdftotext closes up to "2/4".
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b%1 ?/ ?%2\\s*$").arg(page).arg(pages))))
            << text.right(300).toStdString();
        // The page count is the last word of the page number, so its line must end at the right
        // margin.
        EXPECT_NEAR(rightEdgeOfLineWith(saved.path, page, QString::number(pages)), 595.28 - 28, 1.5);
        all += text;
    }
    // Every row once, in order.
    qsizetype at = 0;
    // The pages were joined in order, so a row lost, repeated or moved at a page break shows up
    // here.
    for (int n = 1; n <= 120; ++n) {
        const QString ref = QStringLiteral("REF-%1").arg(n, 4, 10, QChar('0'));
        EXPECT_EQ(all.count(ref), 1) << ref.toStdString();
        at = findAfter(all, ref, at);
        ASSERT_GE(at, 0) << ref.toStdString();
    }
    // The summary belongs after the last row and must not be repeated on each page as the header
    // is.
    EXPECT_FALSE(pdfText(saved.path, 1).contains("Discounts given"));
    EXPECT_TRUE(pdfText(saved.path, pages).contains("Discounts given"));
}

// Laid out on a worker thread, the report reads the same and is filed as its own.
TEST_F(ReportPdfTest, MadeOnAWorkerItIsTheSameReport)
{
    const SavedFile here = Docs::instance().tableReport(headers, rows(120), "2026-03-01", summary);
    const SavedFile onWorker
        = syncWait(Docs::instance().tableReportOnWorker(headers, rows(120), "2026-03-01", summary));

    EXPECT_NE(onWorker.path, here.path);
    // Several pages are needed so that the comparison also covers where the pages break.
    ASSERT_GE(pdfPages(here.path), 2);
    EXPECT_EQ(pdfPages(onWorker.path), pdfPages(here.path));
    EXPECT_EQ(pdfText(onWorker.path), pdfText(here.path));
    EXPECT_EQ(DocumentRepo::instance().all().size(), 2u);
    for (const SavedDocument &document : DocumentRepo::instance().all())
        EXPECT_EQ(document.title, "Day end · 2026-03-01");
}

TEST_F(ReportPdfTest, TheSummarySitsAtTheRightMarginAfterTheTable)
{
    const SavedFile saved = Docs::instance().tableReport(headers, rows(5), "2026-03-01", summary);
    ASSERT_EQ(pdfPages(saved.path), 1);

    const QString text = pdfText(saved.path);
    // Starting at the last row keeps the column header "Total" from being taken for the summary's
    // label. As the search moves forward, each "Rs. 0.00" is also matched to its own label.
    qsizetype at = text.indexOf("REF-0005");
    for (const auto &[label, value] : summary) {
        at = findAfter(text, label, at);
        at = findAfter(text, value, at);
        ASSERT_GE(at, 0) << label.toStdString();
    }
    // Its values end at the right margin: 595.28 - 28 points.
    EXPECT_NEAR(rightEdgeOfLineWith(saved.path, 1, "Discounts"), 567.28, 1.5);
    // "Sales" and "Discounts" are compared as whole words, so the column header "Discount" does
    // not match. The rightmost word on their lines is the end of the value.
    EXPECT_NEAR(rightEdgeOfLineWith(saved.path, 1, "Sales"), 567.28, 1.5);
}

TEST_F(ReportPdfTest, AnEmptySummaryLeavesOutTheBlock)
{
    const SavedFile saved = Docs::instance().tableReport(headers, rows(3), "2026-03-01", {});
    const QString text = pdfText(saved.path);
    EXPECT_TRUE(text.contains("REF-0003"));
    // The space after "Cash" is needed: without it the column header "Cashier" would match.
    for (const char *label : {"Sales", "Cash ", "Discounts given"})
        EXPECT_FALSE(text.contains(label)) << label;
}

TEST_F(ReportPdfTest, IsFiledAsADayEndReport)
{
    // A day without rows still gives a one-page report. The subtitle is free text that goes into
    // the title and the page but not into the file name.
    const SavedFile saved = Docs::instance().tableReport(headers, {}, "Sunday, 1 March", summary);

    // The time in the name is not known beforehand, so just its form is checked. The folder is
    // escaped because its path may hold characters with a meaning in a pattern.
    EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(appFolder) + "/Reports/Day-end-\\d{8}-\\d{6}\\.pdf$")
                    .match(saved.path)
                    .hasMatch())
        << saved.path.toStdString();
    const auto documents = DocumentRepo::instance().all();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0].kind, "report");
    EXPECT_EQ(documents[0].title, "Day end · Sunday, 1 March");
    EXPECT_FALSE(documents[0].ref.has_value());
    EXPECT_EQ(pdfPages(saved.path), 1);
    EXPECT_TRUE(pdfText(saved.path).contains("Sunday, 1 March"));
}

TEST_F(ReportPdfTest, TheShopNameComesFromTheShopDetailsOrTheBusinessName)
{
    // Takes away the name stored in SetUp, so the report has to fall back on the other one.
    Prefs::instance().remove("shop_name");
    const SavedFile saved = Docs::instance().tableReport(headers, rows(1), "2026-03-01", {});
    EXPECT_TRUE(pdfText(saved.path).contains("Ilvara"));
}

TEST_F(ReportPdfTest, SinhalaNamesAreDrawnInAFontThatHasTheirLetters)
{
    // Three rows is the smallest count that includes the Sinhala name.
    const SavedFile saved = Docs::instance().tableReport(headers, rows(3), "2026-03-01", {});
    EXPECT_TRUE(pdfFonts(saved.path).contains("NotoSansSinhala"));
}

TEST_F(ReportPdfTest, LongNamesWrapInsideTheirCellsAndTheTableStaysOnThePage)
{
    QList<QStringList> list = rows(3);
    // One cell can break at its spaces, the other has no space to break at; they replace the
    // customer of row 2 and the reference of row 3.
    list[1][2] = "Wijesinghe Brothers Wholesale and Retail Grocery Suppliers of Nuwara Eliya";
    list[2][1] = "INV-" + QString(60, u'9'); // one word too long for any column
    const SavedFile saved = Docs::instance().tableReport(headers, list, "2026-03-01", {});

    const QString text = pdfText(saved.path);
    // Looked for one by one, since a wrapped name is spread over lines with other cells' text in
    // between.
    for (const char *word : {"Wijesinghe", "Wholesale", "Suppliers", "Nuwara", "Eliya", "REF-0001", "INV-"})
        EXPECT_TRUE(text.contains(word)) << word;
    // Counting nines works even when the word is split over lines, but it needs every other text
    // on the page to be free of them. Rows 1 to 3 are; a row 9 would add some.
    EXPECT_EQ(QString(text).remove(QRegularExpression("[^9]")).size(), 60); // every digit of the long word
    // Half a point is allowed for rounding in the word boxes.
    EXPECT_LE(rightmostEdge(saved.path, 1), 595.28 - 28 + 0.5);
    EXPECT_EQ(pdfPages(saved.path), 1);
}
