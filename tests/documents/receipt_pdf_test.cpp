/*
 * Makes receipt PDFs and reads them back with poppler's tools and zbarimg, so the checks are on
 * what a reader of the finished page gets. Tests of the page itself go through render(), which
 * writes the bytes to a plain file. Tests of filing go through Docs::receiptPdf, which also leaves
 * a document record and, when the sale has a local id, the path on the stored sale. Most
 * variations start from samples::sale() and change a field before the receipt is built, because
 * the receipt is what gets drawn.
 */
#include <QImage>

#include "app_config.h"
#include "services/docs.h"
#include "pdf_reading.h"
#include "repo/document_repo.h"
#include "repo/sales_repo.h"
#include "sample_sale.h"
#include "services/receipt_pdf.h"

namespace {

class ReceiptPdfTest : public DocumentsTest {
protected:
    // The base fixture goes first. The sample shop is then saved because receiptFor() is handed a
    // sale and no shop.
    void SetUp() override
    {
        DocumentsTest::SetUp();
        AppConfig::load();
        samples::shop().save();
    }

    // The receipt rendered to a file of its own, outside the store.
    QString render(const Receipt &receipt, const QString &name = QStringLiteral("receipt.pdf"))
    {
        // Opening for writing truncates, so a second call with the same name replaces the first
        // PDF; a test that compares two must name them apart. A failed open is reported with
        // EXPECT because ASSERT cannot be used in a function that returns a value. The file is
        // closed, and so flushed, when this function returns, before the caller's tools read it.
        const QString path = pathOf(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ReceiptPdf(receipt).render());
        return path;
    }

    // Passes the sample shop directly, so these receipts do not depend on the saved profile.
    static Receipt receipt(const Sale &sale, const std::optional<QString> &copyLabel = std::nullopt)
    {
        return makeReceipt(samples::shop(), sale, copyLabel);
    }
};

} // namespace

TEST_F(ReceiptPdfTest, IsFiledUnderItsReferenceAndTheSalesOwnTimeAndLinkedToTheSale)
{
    // The local id is dereferenced further down to find the sale again, so the test stops here if
    // saving gave none.
    const Sale stored = SalesRepo::instance().save(samples::sale());
    ASSERT_TRUE(stored.localId);

    const SavedFile saved = Docs::instance().receiptPdf(Docs::instance().receiptFor(stored));

    // The name is the reference followed by the sale's time, 14:05:09 on 1 March 2026, and not the
    // time of filing.
    EXPECT_EQ(saved.path, appFolder + "/Receipts/OFF-3F2A9C1B-20260301-140509.pdf");
    EXPECT_TRUE(readAll(saved.path).startsWith("%PDF-"));
    const auto documents = DocumentRepo::instance().all();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0].kind, "receipt");
    EXPECT_EQ(documents[0].title, "OFF-3F2A9C1B · Rs. 1,250.00");
    // The record points at the sale by its full offline UUID, not by the short reference printed
    // on the receipt.
    EXPECT_EQ(documents[0].ref, stored.offlineUuid);
    EXPECT_EQ(documents[0].bytes, QFileInfo(saved.path).size());
    // Read from the repository again, since `stored` was taken before the receipt was filed.
    EXPECT_EQ(SalesRepo::instance().withItems(*stored.localId)->pdfPath, saved.path);

    // The same sale again is a second record with a file of its own: deleting
    // one record never takes the other's file.
    EXPECT_EQ(Docs::instance().receiptPdf(Docs::instance().receiptFor(stored)).path,
        appFolder + "/Receipts/OFF-3F2A9C1B-20260301-140509_2.pdf");
    EXPECT_EQ(DocumentRepo::instance().all().size(), 2u);
    EXPECT_EQ(QDir(appFolder + "/Receipts").entryList(QDir::Files).size(), 2);
}

TEST_F(ReceiptPdfTest, ASaleWithoutLocalIdIsFiledButNotLinked)
{
    const Sale stored = SalesRepo::instance().save(samples::sale());
    // The copy loses its id while the stored row stays, so the row can be looked up afterwards to
    // show that it got no path.
    Sale loose = stored;
    loose.localId.reset();

    const SavedFile saved = Docs::instance().receiptPdf(receipt(loose));

    EXPECT_TRUE(QFileInfo(saved.path).isFile());
    EXPECT_EQ(DocumentRepo::instance().all().size(), 1u);
    EXPECT_FALSE(SalesRepo::instance().withItems(*stored.localId)->pdfPath.has_value());
}

TEST_F(ReceiptPdfTest, ShowsEveryPartInOrderOnOneTillRollPage)
{
    const QString pdf = render(receipt(samples::sale(), QStringLiteral("DUPLICATE")));
    const QString text = pdfText(pdf);

    // The figures agree with each other: 900 + 450 + 200 is 1,550, less 300 is 1,250, and 1,500 in
    // cash leaves 250 change.
    const QStringList order = {
        "Lanka Stores", "12 Galle Road, Colombo 03", "011 234 5678", "DUPLICATE", "Receipt", "OFF-3F2A9C1B",
        "Date",         "2026-03-01 14:05",          "Served by",    "Nimal",     "Customer", "Kamal \"KP\" Perera, Jr",
        "Rice 5kg",     "2 x 450.00",                "900.00",       "1.5 x 300.00", "450.00", "1 x 200.00",
        "Subtotal",     "1,550.00",                  "Discount",     "-300.00",   "TOTAL",   "1,250.00",
        "Cash",         "1,500.00",                  "Change",       "250.00",    "Offline sale — will sync",
        "OFF-3F2A9C1B", "Thank you — please come again",
    };
    // Each search starts behind the previous match. That is what makes a repeated part count
    // twice: the second OFF-3F2A9C1B has to be found below the totals and cannot be met by the one
    // at the top.
    qsizetype at = 0;
    for (const QString &part : order) {
        at = findAfter(text, part, at);
        ASSERT_GE(at, 0) << "missing or out of order: " << part.toStdString() << "\n" << text.toStdString();
        at += part.size();
    }
    EXPECT_FALSE(text.contains("*DUPLICATE*")); // the till roll's asterisks stay on the till roll

    EXPECT_EQ(pdfPages(pdf), 1);
    EXPECT_EQ(pdfInfo(pdf, "Title"), "OFF-3F2A9C1B");
    EXPECT_NEAR(pdfPageSize(pdf).width(), 226.77, 0.5); // 80 mm
}

TEST_F(ReceiptPdfTest, LeavesOutWhatTheSaleDoesNotHave)
{
    Sale sale = samples::sale();
    // A sync time takes away the offline notice, and the invoice number takes the place of the
    // OFF- reference, which is why both texts are among the absent ones.
    sale.syncedAt = sale.createdAt.addSecs(60);
    sale.cashier = QString();
    sale.customerName.reset();
    sale.invoiceNo = QStringLiteral("INV-00042");
    ShopProfile shop = samples::shop();
    shop.footer = QStringLiteral("  \n ");
    shop.phone.clear();

    const QString text = pdfText(render(makeReceipt(shop, sale, std::nullopt)));

    EXPECT_TRUE(text.contains("INV-00042"));
    for (const char *absent : {"Offline sale", "Served by", "Customer", "DUPLICATE", "011 234", "OFF-3F2A9C1B"})
        EXPECT_FALSE(text.contains(absent)) << absent;
}

TEST_F(ReceiptPdfTest, ThePageEndsWhereTheContentEnds)
{
    // Two names, because both files must exist when their heights are compared. The longer one has
    // to be more than 27 * 18 = 486 points taller.
    const QString shortPdf = render(receipt(samples::sale(3)), "short.pdf");
    const QString longPdf = render(receipt(samples::sale(30)), "long.pdf");
    const double shortHeight = pdfPageSize(shortPdf).height();
    const double longHeight = pdfPageSize(longPdf).height();

    // 27 more lines, each a name line and a figures line.
    EXPECT_GT(longHeight, shortHeight + 27 * 18);
    EXPECT_EQ(pdfPages(longPdf), 1);
    EXPECT_TRUE(pdfText(longPdf).contains("Thank you — please come again"));

    // Drawn at 72 dots per inch one pixel is one point: the bottom margin of
    // 4 mm is blank and the footer's text ends just above it.
    QTemporaryDir pictures;
    const QImage page(pdfPicture(longPdf, pictures.path(), 72));
    ASSERT_FALSE(page.isNull());
    // Rows are scanned from top to bottom, so the last assignment leaves the lowest row with a
    // dark pixel. On a page 1000 pixels high it must lie between 977 and 989. A blank page leaves
    // -1, which fails the lower bound.
    int lastInked = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128)
                lastInked = y;
    EXPECT_LE(lastInked, page.height() - 11);
    EXPECT_GE(lastInked, page.height() - 11 - 12);
}

TEST_F(ReceiptPdfTest, TheBarcodeReadsBackAsTheReference)
{
    Sale invoiced = samples::sale();
    invoiced.invoiceNo = QStringLiteral("INV/2026-00042");
    for (const Sale &sale : {samples::sale(), invoiced}) {
        const Receipt r = receipt(sale);
        // The folder and the picture in it are deleted at the end of each round, so decoding has
        // to happen inside the loop.
        QTemporaryDir pictures;
        const QString png = pdfPicture(render(r), pictures.path(), 300);
        // With --raw the output is the bare data without the barcode type in front; trimming takes
        // off the line end.
        const QString decoded = QString::fromUtf8(runTool("zbarimg", {"--raw", "-q", png})).trimmed();
        EXPECT_EQ(decoded, r.reference());
    }
}

TEST_F(ReceiptPdfTest, SinhalaAndTamilNamesAreDrawnInFontsThatHaveTheirLetters)
{
    // Font names are checked because extracted text can be right even where the page shows empty
    // boxes. `contains` allows for the prefix that an embedded subset puts before the name.
    const QString fonts = pdfFonts(render(receipt(samples::sale())));
    EXPECT_TRUE(fonts.contains("NotoSansSinhala")) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains("NotoSansTamil")) << fonts.toStdString();
}

TEST_F(ReceiptPdfTest, AnEmptyInvoiceNumberGivesAReceiptWithoutBars)
{
    Sale sale = samples::sale();
    sale.invoiceNo = QString();
    const QString pdf = render(receipt(sale));
    EXPECT_EQ(pdfPages(pdf), 1);
    EXPECT_TRUE(pdfText(pdf).contains("TOTAL"));
    QTemporaryDir pictures;
    // Run directly because a failing exit code is the expected result here. The wait also fails if
    // the program cannot start, so a missing zbarimg does not pass for a receipt without bars.
    QProcess zbar;
    zbar.start("zbarimg", {"--raw", "-q", pdfPicture(pdf, pictures.path(), 300)});
    ASSERT_TRUE(zbar.waitForFinished(60000));
    EXPECT_NE(zbar.exitCode(), 0); // zbarimg finds no barcode
}

TEST_F(ReceiptPdfTest, AReferenceCode128CannotWriteIsPrintedAsTextInstead)
{
    // Sinhala letters, and a dash outside Latin-1.
    for (const QString &invoice :
        { QStringLiteral("INV-\u0d85\u0d9a-7"), QStringLiteral("INV\u20142026-0042") }) {
        Sale sale = samples::sale();
        sale.invoiceNo = invoice;
        sale.syncedAt = sale.createdAt.addSecs(60);

        const SavedFile saved = Docs::instance().receiptPdf(receipt(sale));

        // Beside "Receipt" at the top, and again after the totals where the
        // barcode would be.
        const QString text = pdfText(saved.path);
        // A missing part gives -1, and findAfter hands that on through the later searches, so the
        // checks below also cover "Receipt" and "TOTAL".
        const qsizetype top = findAfter(text, invoice, findAfter(text, "Receipt", 0));
        const qsizetype bottom = findAfter(text, invoice, findAfter(text, "TOTAL", top));
        EXPECT_GE(top, 0) << text.toStdString();
        EXPECT_GE(bottom, 0) << text.toStdString();
        EXPECT_GE(findAfter(text, "Thank you — please come again", bottom), 0) << text.toStdString();
        EXPECT_EQ(pdfPages(saved.path), 1);
    }
}
