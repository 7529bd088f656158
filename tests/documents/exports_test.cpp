/*
 * Checks the sales, stock and dues exports by writing real files and reading them back with
 * Python's csv module and openpyxl, so that an independent reader judges the format. Each test
 * fills the repositories, runs an export on the worker, waits for it with syncWait and compares
 * the cells, the file name and the document record. Sales amounts are stored in cents and come out
 * as decimal numbers. Two tests act between the start of an export and the wait for it, to see
 * what happens when the data or the database changes under a running export.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>

#include "app_config.h"
#include "db.h"
#include "documents_fixture.h"
#include "repo/catalog_repo.h"
#include "repo/customer_repo.h"
#include "repo/document_repo.h"
#include "repo/sales_repo.h"
#include "sample_sale.h"
#include "services/exports.h"
#include "sync_wait.h"

namespace {

// The marks of the file format are counted on the raw bytes, because decoding as utf-8-sig drops
// the byte order mark. newline='' leaves line breaks inside fields to the csv module. Bare line
// feeds are all line feeds less those that follow a carriage return.
const char *kReadCsv = R"(
import csv, json, sys
raw = open(sys.argv[1], 'rb').read()
with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:
    rows = list(csv.reader(f))
print(json.dumps({'bom': raw[:3] == b'\xef\xbb\xbf', 'endsWithLineBreak': raw.endswith(b'\n'),
                  'bareLineFeeds': raw.count(b'\n') - raw.count(b'\r\n'), 'rows': rows}))
)";

// Gives each cell with the name of its Python type, so a test can tell the number 7 from the text
// "7". An empty cell arrives as NoneType.
const char *kReadXlsx = R"(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = book[book.sheetnames[0]]
rows = [[{'type': type(v).__name__, 'value': v} for v in row] for row in sheet.iter_rows(values_only=True)]
print(json.dumps({'sheets': book.sheetnames, 'rows': rows}))
)";

// Every cell of the first sheet with openpyxl's kind of it: "s" text,
// "n" number, "f" formula. Text is unescaped as Excel reads it (a carriage
// return is stored as _x000D_, which this openpyxl leaves as it is).
const char *kReadXlsxKinds = R"(
import json, sys, openpyxl
from openpyxl.utils.escape import unescape
sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
value = lambda c: unescape(c.value) if c.data_type == 's' else c.value
print(json.dumps({'rows': [[{'kind': c.data_type, 'value': value(c)} for c in row] for row in sheet.iter_rows()]}))
)";

// Names a spreadsheet would run as a formula, and names it would not, each
// with the text the CSV must hold.
const std::pair<QString, QString> kFormulaLikeNames[] = {
    { "=1+2", "'=1+2" },
    { "=HYPERLINK(\"http://127.0.0.1/\",\"Pay here\")", "'=HYPERLINK(\"http://127.0.0.1/\",\"Pay here\")" },
    { "+94 77 123 4567", "'+94 77 123 4567" },
    { "-2+3", "'-2+3" },
    { "@SUM(A1:A9)", "'@SUM(A1:A9)" },
    { "\t=1+2", "'\t=1+2" },
    { "\r=1+2", "'\r=1+2" },
    { "Rice = 5kg", "Rice = 5kg" },
    { "සීනි -1kg", "සීනි -1kg" },
};

// With -c, the path after the script is sys.argv[1]. If Python fails, runTool has already failed
// the test and returns no bytes, which gives an empty object here; the tests therefore assert the
// row count before they index into rows.
QJsonObject readBack(const char *script, const QString &path)
{
    return QJsonDocument::fromJson(runPython(QString::fromLatin1(script), {path})).object();
}

// A value that is not a JSON string would come out empty. That suits the CSV reader, whose cells
// are all strings, but not the typed workbook cells.
QStringList texts(const QJsonValue &row)
{
    QStringList list;
    for (const QJsonValue &v : row.toArray())
        list << v.toString();
    return list;
}

// One list for the table, the CSV and the workbook, so the three are held to the same columns in
// the same order.
const QStringList kSalesHeaders = {"Date",   "Reference", "Customer", "Items",   "Discount",
                                   "Total",  "Method",    "Status",   "Cashier", "Synced"};

class ExportsTest : public DocumentsTest {
protected:
    // The base set-up runs first, so the configuration is loaded when the test's own preference
    // store is already open.
    void SetUp() override
    {
        DocumentsTest::SetUp();
        AppConfig::load();
    }

    // Three sales on 1 March 2026 and one on the 2nd.
    void storeSales()
    {
        Sale first = samples::sale(); // 1,250.00 cash, discount 300.00
        // 9 * 3600 + 15 * 60 = 33,300 seconds after midnight, which the export prints as 09:15.
        first.createdAt = day.addSecs(9 * 3600 + 15 * 60);
        SalesRepo::instance().save(first);

        Sale second = samples::sale();
        // Each sample sale starts with the same identifier, so every further one gets its own.
        second.offlineUuid = "aa11bb22-0000-4000-8000-000000000002";
        second.customerName = "සුනිල් ස්ටෝර්ස්";
        second.method = "card";
        second.discountCents = 0;
        second.totalCents = 4550;
        second.createdAt = day.addSecs(13 * 3600);
        SalesRepo::instance().save(second);
        // From here on this sale is listed under its invoice number and as synced, while the
        // others keep their offline reference and show as pending.
        SalesRepo::instance().markSynced(second.offlineUuid, QStringLiteral("INV-2026-0042"));

        Sale third = samples::sale();
        third.offlineUuid = "cc33dd44-0000-4000-8000-000000000003";
        third.customerName = "முருகன் கடை";
        // A sale without a cashier must give an empty cell.
        third.cashier.reset();
        third.discountCents = 0;
        // A single cent, the smallest amount, shows up any rounding in the cells and in the
        // totals.
        third.totalCents = 1;
        third.createdAt = day.addSecs(23 * 3600 + 59 * 60);
        SalesRepo::instance().save(third);

        // One second after midnight on 2 March, so it lies past the end of the range and must be
        // missing from each export of the day.
        Sale nextDay = samples::sale();
        nextDay.offlineUuid = "ee55ff66-0000-4000-8000-000000000004";
        nextDay.createdAt = day.addDays(1).addSecs(1);
        SalesRepo::instance().save(nextDay);
    }

    const QDateTime day = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
    // Computed from `day`, which therefore has to be declared before it: members are initialised
    // in the order of their declaration.
    const QDateTime nextMidnight = day.addDays(1);
};

} // namespace

TEST_F(ExportsTest, SalesRowsFollowTheTableAndItsSummary)
{
    storeSales();
    const ExportTable table = syncWait(Exports::instance().salesRowsOnWorker(day, nextMidnight));

    EXPECT_EQ(table.headers, kSalesHeaders);
    ASSERT_EQ(table.rows.size(), 3);
    const QVariantList &first = table.rows[0];
    EXPECT_EQ(first[0].toString(), "2026-03-01 09:15");
    EXPECT_EQ(first[1].toString(), "OFF-3F2A9C1B");
    EXPECT_EQ(first[2].toString(), "Kamal \"KP\" Perera, Jr");
    EXPECT_EQ(first[3].toString(), "");
    // The type matters as well as the value: amounts stay numbers in the table, and the writers
    // decide how to show them.
    EXPECT_EQ(first[4].typeId(), QMetaType::Double);
    EXPECT_EQ(first[4].toDouble(), 300.0);
    EXPECT_EQ(first[5].toDouble(), 1250.0);
    EXPECT_EQ(first[6].toString(), "cash");
    EXPECT_EQ(first[7].toString(), "completed");
    EXPECT_EQ(first[8].toString(), "Nimal");
    EXPECT_EQ(first[9].toString(), "pending");
    // The invoice number given by markSynced takes the place of the offline reference.
    EXPECT_EQ(table.rows[1][1].toString(), "INV-2026-0042");
    EXPECT_EQ(table.rows[1][9].toString(), "yes");
    EXPECT_EQ(table.rows[2][8].toString(), "");
    EXPECT_EQ(table.textRows()[1][5], "45.5"); // as the day-end PDF prints it

    // Cash is 1,250.00 + 0.01 and card is 45.50, which makes 1,295.51. The discount of 300.00 is
    // from the first sale alone and is not taken off the total a second time.
    const QList<QPair<QString, QString>> summary = {{"Sales", "3"},
                                                   {"Cash", "Rs. 1,250.01"},
                                                   {"Card / other", "Rs. 45.50"},
                                                   {"Discounts given", "Rs. 300.00"},
                                                   {"Total", "Rs. 1,295.51"}};
    EXPECT_EQ(table.summary, summary);
}

TEST_F(ExportsTest, SalesCsvReadsBackWithNamesIntact)
{
    storeSales();
    const SavedFile saved = syncWait(Exports::instance().salesCsvOnWorker(day, nextMidnight));

    const QString name = QFileInfo(saved.path).fileName();
    // The name is made of the title without its "(CSV)" and two groups of digits, eight and six
    // long. Those change with the clock, so only their form is checked.
    EXPECT_TRUE(
        QRegularExpression("^Sales-2026-03-01-to-2026-03-02-\\d{8}-\\d{6}\\.csv$").match(name).hasMatch())
        << name.toStdString();
    EXPECT_EQ(QFileInfo(saved.path).dir().dirName(), "Reports");
    const auto documents = DocumentRepo::instance().all();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0].title, "Sales 2026-03-01 to 2026-03-02 (CSV)");
    EXPECT_EQ(documents[0].kind, "report");

    const QJsonObject csv = readBack(kReadCsv, saved.path);
    EXPECT_TRUE(csv["bom"].toBool());
    // Records are separated by line breaks and not ended by them, so the last one has none after
    // it.
    EXPECT_FALSE(csv["endsWithLineBreak"].toBool());
    EXPECT_EQ(csv["bareLineFeeds"].toInt(), 0);
    const QJsonArray rows = csv["rows"].toArray();
    // The header and three sales. The sale of 2 March is not among them.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(texts(rows[0]), kSalesHeaders);
    EXPECT_EQ(texts(rows[1]), (QStringList{"2026-03-01 09:15", "OFF-3F2A9C1B", "Kamal \"KP\" Perera, Jr", "", "300.0",
                                           "1250.0", "cash", "completed", "Nimal", "pending"}));
    EXPECT_EQ(texts(rows[2])[2], "සුනිල් ස්ටෝර්ස්");
    EXPECT_EQ(texts(rows[2])[5], "45.5");
    EXPECT_EQ(texts(rows[3])[2], "முருகன் கடை");
    EXPECT_EQ(texts(rows[3])[5], "0.01");

    // The raw form: quoted where needed, doubled quotes, CRLF between records.
    const QByteArray raw = readAll(saved.path);
    EXPECT_TRUE(raw.contains("\r\n2026-03-01 09:15,OFF-3F2A9C1B,\"Kamal \"\"KP\"\" Perera, Jr\",,300.0,1250.0,cash,"));
}

TEST_F(ExportsTest, ADayWithoutSalesIsOnlyTheHeaderLine)
{
    const SavedFile saved = syncWait(Exports::instance().salesCsvOnWorker(day, nextMidnight));
    // The literal is split after the byte order mark because "D" and "a" are hexadecimal digits
    // and would be read as part of the \xBF escape.
    EXPECT_EQ(readAll(saved.path), "\xEF\xBB\xBF" "Date,Reference,Customer,Items,Discount,Total,Method,Status,Cashier,Synced");
}

TEST_F(ExportsTest, CsvFieldsSurviveASpreadsheetReader)
{
    // The first row holds text that needs quoting, the second numbers at awkward sizes, and the
    // third the remaining types, with a null and an empty string side by side.
    const QList<QVariantList> rows = {
        {"plain", "with, comma", "with \"quotes\"", "two\nlines", "carriage\rreturn", "සීනි, பால்"},
        {1250.0, 12.5, 0.1, 0.0, -3.25, 1e-7},
        {qlonglong(42), 7, true, QVariant(), QString(), 1.0 / 3},
    };
    const QString path = pathOf("fields.csv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Exports::csvBytes({"a", "b", "c", "d", "e", "f"}, rows));
    file.close();

    const QJsonArray read = readBack(kReadCsv, path)["rows"].toArray();
    ASSERT_EQ(read.size(), 4);
    EXPECT_EQ(texts(read[1]), (QStringList{"plain", "with, comma", "with \"quotes\"", "two\nlines", "carriage\rreturn",
                                           "සීනි, பால்"}));
    // Whole amounts keep one decimal, 1250.0, and a very small number is written out in full and
    // not as 1e-7.
    EXPECT_EQ(texts(read[2]), (QStringList{"1250.0", "12.5", "0.1", "0.0", "-3.25", "0.0000001"}));
    // Integers get no decimal, a null and an empty string both become an empty field, and one
    // third keeps sixteen digits.
    EXPECT_EQ(texts(read[3]), (QStringList{"42", "7", "true", "", "", "0.3333333333333333"}));
}

TEST_F(ExportsTest, SalesWorkbookHasOneNamedSheetWithTypedCellsAndTheSummary)
{
    storeSales();
    const SavedFile saved = syncWait(Exports::instance().salesExcelOnWorker(day, nextMidnight));

    EXPECT_TRUE(QRegularExpression("^Sales-2026-03-01-to-2026-03-02-\\d{8}-\\d{6}\\.xlsx$")
                    .match(QFileInfo(saved.path).fileName())
                    .hasMatch());
    EXPECT_EQ(DocumentRepo::instance().all()[0].title, "Sales 2026-03-01 to 2026-03-02 (Excel)");

    const QJsonObject book = readBack(kReadXlsx, saved.path);
    // The sheet carries the title without "(Excel)". At 30 characters it fits the limit of 31 and
    // is not cut.
    EXPECT_EQ(book["sheets"].toArray(), QJsonArray{"Sales 2026-03-01 to 2026-03-02"});
    const QJsonArray rows = book["rows"].toArray();
    // One header, three sales, one empty row and five summary lines, ten in all.
    ASSERT_EQ(rows.size(), 1 + 3 + 1 + 5);

    auto cell = [&](int row, int column) { return rows[row].toArray()[column].toObject(); };
    for (int c = 0; c < kSalesHeaders.size(); ++c) {
        EXPECT_EQ(cell(0, c)["type"].toString(), "str");
        EXPECT_EQ(cell(0, c)["value"].toString(), kSalesHeaders[c]);
    }
    EXPECT_EQ(cell(1, 1)["value"].toString(), "OFF-3F2A9C1B");
    EXPECT_EQ(cell(1, 2)["value"].toString(), "Kamal \"KP\" Perera, Jr");
    EXPECT_EQ(cell(1, 3)["type"].toString(), "NoneType"); // "Items" is always empty
    // A whole amount may be read back as either number type, so both are accepted; text is not.
    EXPECT_TRUE(cell(1, 5)["type"].toString() == "int" || cell(1, 5)["type"].toString() == "float");
    EXPECT_EQ(cell(1, 5)["value"].toDouble(), 1250.0);
    EXPECT_EQ(cell(2, 5)["value"].toDouble(), 45.5);
    EXPECT_EQ(cell(3, 2)["value"].toString(), "முருகன் கடை");

    EXPECT_EQ(cell(4, 0)["type"].toString(), "NoneType"); // one empty row before the summary
    const std::pair<const char *, const char *> summary[] = {{"Sales", "3"},
                                                             {"Cash", "Rs. 1,250.01"},
                                                             {"Card / other", "Rs. 45.50"},
                                                             {"Discounts given", "Rs. 300.00"},
                                                             {"Total", "Rs. 1,295.51"}};
    // The summary begins at row 5, after the header, the sales and the empty row. Its amounts are
    // text such as "Rs. 45.50", unlike the amounts in the sales rows.
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(cell(5 + n, 0)["value"].toString(), summary[n].first);
        EXPECT_EQ(cell(5 + n, 1)["type"].toString(), "str");
        EXPECT_EQ(cell(5 + n, 1)["value"].toString(), summary[n].second);
    }
}

// Each export is a file of its own, even of the same day at the same second.
TEST_F(ExportsTest, ExportingTwiceSavesTwoFilesWithTheSameContent)
{
    storeSales();
    // The two formats alternate, so each repeat may fall within the same second as the first
    // export and must still get its own path.
    const SavedFile csv = syncWait(Exports::instance().salesCsvOnWorker(day, nextMidnight));
    const SavedFile workbook = syncWait(Exports::instance().salesExcelOnWorker(day, nextMidnight));
    const SavedFile csvAgain = syncWait(Exports::instance().salesCsvOnWorker(day, nextMidnight));
    const SavedFile workbookAgain = syncWait(Exports::instance().salesExcelOnWorker(day, nextMidnight));

    EXPECT_NE(csvAgain.path, csv.path);
    EXPECT_EQ(readAll(csvAgain.path), readAll(csv.path));
    EXPECT_NE(workbookAgain.path, workbook.path);
    // Workbooks are compared by the cells read back and not byte by byte, as the CSV files are.
    EXPECT_EQ(readBack(kReadXlsx, workbookAgain.path), readBack(kReadXlsx, workbook.path));
    QStringList titles;
    for (const SavedDocument &document : DocumentRepo::instance().all())
        titles << document.title;
    // The four records may share one creation second, so the titles are sorted before they are
    // compared.
    titles.sort();
    EXPECT_EQ(titles,
        QStringList({ "Sales 2026-03-01 to 2026-03-02 (CSV)", "Sales 2026-03-01 to 2026-03-02 (CSV)",
            "Sales 2026-03-01 to 2026-03-02 (Excel)", "Sales 2026-03-01 to 2026-03-02 (Excel)" }));
}

// A long day is read a page at a time with the window drawing between pages:
// every sale comes once, in time order with equal times by their number, and
// a sale saved while the pages are read is in the table too.
TEST_F(ExportsTest, ALongDayIsReadAPageAtATimeEverySaleOnce)
{
    // 1,300 sales at three moments, so runs of equal times straddle the pages.
    Db::instance().handle().executeScript(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1300) "
        "INSERT INTO sales (offline_uuid, total_cents, created_at) SELECT printf('bulk-%04d', i), i * 100, "
        "CASE i % 3 WHEN 0 THEN '2026-03-01T18:00:00.000' WHEN 1 THEN '2026-03-01T09:00:00.000' "
        "ELSE '2026-03-01T12:00:00.000' END FROM n;"));
    // The export reads its first page as it starts; this sale is saved before the next.
    auto reading = Exports::instance().salesRowsOnWorker(day, nextMidnight);
    // At 20:00 this sale comes after every bulk sale, which end at 18:00. It belongs on a later
    // page, where it can still be picked up.
    Sale late = samples::sale();
    late.createdAt = day.addSecs(20 * 3600);
    late.totalCents = 999900;
    SalesRepo::instance().save(late);
    const ExportTable table = syncWait(std::move(reading));

    // The remainder of i by 3 decides the time: 1 is 09:00, 2 is 12:00 and 0 is 18:00, hence the
    // order 1, 2, 0. Within one time the numbers rise, so the list runs 1, 4, 7 and so on to 1300,
    // then 2, 5, 8. Sale i has i * 100 cents, so its total is i itself.
    QList<double> expected;
    for (int moment : { 1, 2, 0 })
        for (int i = 1; i <= 1300; ++i)
            if (i % 3 == moment)
                expected << double(i);
    expected << 9999.0;
    QList<double> totals;
    for (const QVariantList &row : table.rows)
        totals << row[5].toDouble();
    // Comparing the whole list finds a sale read twice, one left out at a page boundary and one
    // out of order.
    EXPECT_EQ(totals, expected);
}

// A restore swaps the database under the same name: an export reading it
// across that moment stops with a sentence instead of mixing two files.
TEST_F(ExportsTest, AnExportWhoseDatabaseIsSwappedMidwayStopsAndSaysSo)
{
    // Enough sales for the export to be still at work when its database is closed below.
    Db::instance().handle().executeScript(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200) "
                       "INSERT INTO sales (offline_uuid, created_at) SELECT printf('bulk-%04d', i), "
                       "'2026-03-01T10:00:00.000' "
                       "FROM n;"));
    auto making = Exports::instance().salesCsvOnWorker(day, nextMidnight);
    // The same file is opened again, so the data is no different afterwards. The export has to
    // notice the closing itself and cannot rely on rows that no longer match.
    Db::instance().close();
    Db::instance().reopen();
    try {
        syncWait(std::move(making));
        ADD_FAILURE() << "the export went on over another database";
    } catch (const std::exception &error) {
        EXPECT_STREQ(error.what(), "The database was closed while the file was being made. Make it again.");
    }
    // The export stopped before it saved, so no document was recorded.
    EXPECT_TRUE(DocumentRepo::instance().all().empty());
}

// Calls the workbook writer directly with one value of each type and an empty summary.
TEST_F(ExportsTest, CellsKeepTheirTypesAndSheetNamesFollowTheTitle)
{
    const QList<QVariantList> rows = {{qlonglong(7), 2.5, true, QVariant(), "text"}};
    const QString title = "Stock/returns: March [draft] *final* and more";
    const SavedFile saved = Exports::instance().excel({"a", "b", "c", "d", "e"}, rows, {}, title);

    const QJsonObject book = readBack(kReadXlsx, saved.path);
    // Slash, colon, brackets and asterisk each become a dash, and the result is cut at 31
    // characters, which leaves only the "f" of "final".
    EXPECT_EQ(book["sheets"].toArray(), QJsonArray{"Stock-returns- March -draft- -f"});
    const QJsonArray values = book["rows"].toArray()[1].toArray();
    EXPECT_EQ(values[0].toObject()["type"].toString(), "int");
    EXPECT_EQ(values[0].toObject()["value"].toInt(), 7);
    EXPECT_EQ(values[1].toObject()["type"].toString(), "float");
    EXPECT_EQ(values[2].toObject()["type"].toString(), "bool");
    EXPECT_EQ(values[3].toObject()["type"].toString(), "NoneType");
    EXPECT_EQ(values[4].toObject()["value"].toString(), "text");
    EXPECT_EQ(book["rows"].toArray().size(), 2); // no summary, no empty row
}

TEST(ExportNames, SlugsAndSheetNames)
{
    // A run of other characters becomes one dash, at the ends too: the leading space, dashes and
    // space of the third title give a single "-". Sinhala letters count as such characters, so a
    // title wholly in that script would leave no words in the file name.
    const std::pair<QString, QString> slugs[] = {
        {"Sales 2026-03-01 to 2026-03-02", "Sales-2026-03-01-to-2026-03-02"},
        {"Stock on hand", "Stock-on-hand"},
        {" -- Customer dues!! ", "-Customer-dues-"},
        {"සීනි sales", "-sales"},
    };
    for (const auto &[title, slug] : slugs)
        EXPECT_EQ(Exports::_slug(title), slug) << title.toStdString();

    // 31 characters is the longest sheet name Excel accepts: 31 stay and 32 lose one. The cut does
    // not trim, so the fourth name ends in a space. The last case goes through all seven
    // characters that Excel forbids.
    const std::pair<QString, QString> sheets[] = {
        {"Sales 2026-03-01 to 2026-03-02", "Sales 2026-03-01 to 2026-03-02"}, // 30 characters stay
        {QString(31, u'x'), QString(31, u'x')},
        {QString(32, u'y'), QString(31, u'y')},
        {"Sales 2026/03/01 to 2026/03/02 and the next forty", "Sales 2026-03-01 to 2026-03-02 "},
        {"a:b\\c/d?e*f[g]h", "a-b-c-d-e-f-g-h"},
    };
    for (const auto &[title, sheet] : sheets)
        EXPECT_EQ(Exports::_sheetName(title), sheet) << title.toStdString();
}

TEST_F(ExportsTest, StockCsvLeavesOnHandEmptyForProductsWithoutStock)
{
    Product rice;
    rice.id = 1;
    rice.name = "Rice, red \"Suwandel\"";
    rice.sku = "RICE-5";
    rice.barcode = "4790001";
    rice.priceCents = 125000;
    rice.costCents = 98050;
    rice.stock = 12.5;
    rice.unit = "kg";
    Product service;
    service.id = 2;
    service.name = "සේවා ගාස්තුව";
    service.priceCents = 50000;
    // Not tracked, so the cell for stock on hand must be empty; "0.0" would claim that it is sold
    // out.
    service.trackStock = false;
    CatalogRepo::instance().replaceProducts({rice, service});

    const SavedFile saved = syncWait(Exports::instance().stockCsvOnWorker());
    EXPECT_TRUE(QFileInfo(saved.path).fileName().startsWith("Stock-on-hand-"));
    EXPECT_EQ(DocumentRepo::instance().all()[0].title, "Stock on hand (CSV)");

    const QJsonArray rows = readBack(kReadCsv, saved.path)["rows"].toArray();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(texts(rows[0]), (QStringList{"SKU", "Barcode", "Product", "Price", "Cost", "On hand", "Unit"}));
    // 125,000 and 98,050 cents become 1250.0 and 980.5. The comma and the quotes in the name come
    // back unchanged.
    EXPECT_EQ(texts(rows[1]), (QStringList{"RICE-5", "4790001", "Rice, red \"Suwandel\"", "1250.0", "980.5", "12.5", "kg"}));
    // The cost was never set and prints as 0.0, while the missing SKU, barcode and unit stay
    // empty.
    EXPECT_EQ(texts(rows[2]), (QStringList{"", "", "සේවා ගාස්තුව", "500.0", "0.0", "", ""}));
}

TEST_F(ExportsTest, DuesCsvListsWhoOwesLargestFirst)
{
    Customer small;
    small.id = 1;
    small.name = "Perera, Sunil";
    small.phone = "0771234567";
    small.dueCents = 1050;
    Customer large;
    large.id = 2;
    large.name = "முருகன்";
    large.phone = "0779876543";
    large.dueCents = 250000;
    large.creditCents = 500;
    // Handed over with the smaller debt first, so the order expected below has to come from the
    // export.
    CustomerRepo::instance().replaceAll({small, large});

    const SavedFile saved = syncWait(Exports::instance().duesCsvOnWorker());
    EXPECT_EQ(DocumentRepo::instance().all()[0].title, "Customer dues (CSV)");
    const QJsonArray rows = readBack(kReadCsv, saved.path)["rows"].toArray();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(texts(rows[0]), (QStringList{"Customer", "Phone", "Outstanding", "Store credit"}));
    EXPECT_EQ(texts(rows[1]), (QStringList{"முருகன்", "0779876543", "2500.0", "5.0"}));
    EXPECT_EQ(texts(rows[2]), (QStringList{"Perera, Sunil", "0771234567", "10.5", "0.0"}));
}

// The stock is read by id a page at a time and put in name order after: the
// order is SQLite's own for the same names (bytes of UTF-8, equal names by id),
// and withdrawn products stay out.
TEST_F(ExportsTest, StockOfManyPagesIsInTheStoresNameOrder)
{
    // Upper and lower case, an accented capital and two other scripts, where an order by language
    // would differ from one by bytes. "Rice" is there twice.
    const QStringList names = { "Rice", "rice", "Ärtor", "සීනි", "சீனி", "Zest", "Apple", "apple", "Rice" };
    std::vector<Product> products;
    for (int id = 1; id <= 1100; ++id) {
        Product product;
        product.id = id;
        // Nine names over 1,100 products give each name well over a hundred of them, so the order
        // by id among equal names is tested as well.
        product.name = names[id % names.size()];
        product.sku = QStringLiteral("S%1").arg(id);
        // Every tenth product is withdrawn: 110 of 1,100, which leaves the 990 asserted below.
        product.isActive = id % 10 != 0;
        products.push_back(product);
    }
    CatalogRepo::instance().replaceProducts(products);

    // The expected order is asked of the database and not written out, so the test holds the
    // export to whatever order a single query gives.
    QStringList expected;
    for (const sql::Row &row : Db::instance().handle().query(
             QStringLiteral("SELECT sku FROM products WHERE is_active = 1 ORDER BY name, id")))
        expected << row.value(QStringLiteral("sku")).toString();
    ASSERT_EQ(expected.size(), 990);
    const QJsonArray rows
        = readBack(kReadCsv, syncWait(Exports::instance().stockCsvOnWorker()).path)["rows"].toArray();
    QStringList skus;
    // Starts at 1 to step over the header.
    for (qsizetype r = 1; r < rows.size(); ++r)
        skus << texts(rows[r]).value(0);
    EXPECT_EQ(skus, expected);
}

TEST_F(ExportsTest, NamesThatWouldRunAsFormulasGetAnApostropheAmountsDoNot)
{
    std::vector<Product> products;
    std::vector<Customer> customers;
    int64_t id = 0;
    for (const auto &[name, written] : kFormulaLikeNames) {
        ++id;
        Product product;
        product.id = id;
        product.name = name;
        // The SKU and the phone number identify the rows later, since the name is the very thing
        // the export may change. Neither begins with a character that gets an apostrophe.
        product.sku = QStringLiteral("P%1").arg(id);
        product.priceCents = 1250;
        product.stock = -2; // sold before the delivery was counted in
        products.push_back(product);
        Customer customer;
        customer.id = id;
        customer.name = name;
        customer.phone = QStringLiteral("077000000%1").arg(id);
        customer.dueCents = 1050;
        customers.push_back(customer);
    }
    CatalogRepo::instance().replaceProducts(products);
    CustomerRepo::instance().replaceAll(customers);

    // Rows by their first or second column, whatever order the stores keep.
    auto byKey = [](const QJsonArray &rows, int column) {
        // The header row is skipped. A repeated key would overwrite the earlier row, which the
        // unique SKUs and phone numbers rule out.
        QMap<QString, QStringList> keyed;
        for (qsizetype r = 1; r < rows.size(); ++r)
            keyed[texts(rows[r]).value(column)] = texts(rows[r]);
        return keyed;
    };
    const QJsonArray stockRows
        = readBack(kReadCsv, syncWait(Exports::instance().stockCsvOnWorker()).path)["rows"].toArray();
    const QJsonArray duesRows
        = readBack(kReadCsv, syncWait(Exports::instance().duesCsvOnWorker()).path)["rows"].toArray();
    // Here id still holds the number of names, so this is one row for each name plus the header.
    ASSERT_EQ(stockRows.size(), 1 + qsizetype(id));
    ASSERT_EQ(duesRows.size(), 1 + qsizetype(id));
    const auto stock = byKey(stockRows, 0);
    const auto dues = byKey(duesRows, 1);

    // Counted again from the start over the same list, so each name meets the SKU and phone number
    // it was given above.
    id = 0;
    for (const auto &[name, written] : kFormulaLikeNames) {
        ++id;
        const QString sku = QStringLiteral("P%1").arg(id);
        const QString phone = QStringLiteral("077000000%1").arg(id);
        // The name appears in its guarded form, while the stock of -2 is written as -2.0 without
        // an apostrophe although it starts with a minus sign. The guard therefore depends on the
        // type of the value and not on its first character alone.
        EXPECT_EQ(stock.value(sku), (QStringList { sku, "", written, "12.5", "0.0", "-2.0", "" }))
            << name.toStdString();
        EXPECT_EQ(dues.value(phone), (QStringList { written, phone, "10.5", "0.0" })) << name.toStdString();
    }
}

TEST_F(ExportsTest, ASalesCustomerLikeAFormulaIsGuardedInTheCsvAndTextInTheWorkbook)
{
    // One sale with both cases: a customer name that looks like a formula and a negative total
    // that is a true number.
    Sale refund = samples::sale();
    refund.customerName = "=1+2";
    refund.discountCents = 0;
    refund.totalCents = -1250;
    refund.createdAt = day.addSecs(10 * 3600);
    SalesRepo::instance().save(refund);

    const QJsonArray csv
        = readBack(kReadCsv, syncWait(Exports::instance().salesCsvOnWorker(day, nextMidnight)).path)["rows"]
              .toArray();
    ASSERT_EQ(csv.size(), 2);
    EXPECT_EQ(texts(csv[1])[2], "'=1+2");
    EXPECT_EQ(texts(csv[1])[4], "0.0");
    EXPECT_EQ(texts(csv[1])[5], "-12.5"); // a negative amount is a number, not a formula

    // The day-end PDF is no spreadsheet: it prints the name as it is.
    EXPECT_EQ(syncWait(Exports::instance().salesRowsOnWorker(day, nextMidnight)).textRows()[0][2], "=1+2");

    // Read with the cell kinds this time: a formula and a text can hold the same characters, and
    // the kind alone tells them apart.
    const QJsonArray book = readBack(
        kReadXlsxKinds, syncWait(Exports::instance().salesExcelOnWorker(day, nextMidnight)).path)["rows"]
                                .toArray();
    // Only a lower bound, because the summary lines follow the sale; the test reads no further
    // than row 1.
    ASSERT_GE(book.size(), 2);
    const QJsonObject customer = book[1].toArray()[2].toObject();
    EXPECT_EQ(customer["kind"].toString(), "s");
    EXPECT_EQ(customer["value"].toString(), "=1+2");
    const QJsonObject total = book[1].toArray()[5].toObject();
    EXPECT_EQ(total["kind"].toString(), "n");
    EXPECT_EQ(total["value"].toDouble(), -12.5);
}

TEST_F(ExportsTest, WorkbookCellsLikeFormulasAreTextAsTheyAre)
{
    QList<QVariantList> rows;
    // Only the plain name goes in. The form with the apostrophe is for CSV, since a workbook can
    // mark a cell as text and needs no change to the name.
    for (const auto &[name, written] : kFormulaLikeNames)
        rows.append({ name, -12.5 });
    const SavedFile saved = Exports::instance().excel({ "Name", "Amount" }, rows, {}, "Names");

    const QJsonArray read = readBack(kReadXlsxKinds, saved.path)["rows"].toArray();
    ASSERT_EQ(read.size(), 1 + rows.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        // One further on than in `rows`, because the sheet begins with the header.
        const QJsonArray cells = read[r + 1].toArray();
        const QString name = rows[r][0].toString();
        EXPECT_EQ(cells[0].toObject()["kind"].toString(), "s") << name.toStdString();
        // Compared with the name as it was given, so an apostrophe added here would fail the test.
        // The tab and the carriage return at the start of two names must survive as well.
        EXPECT_EQ(cells[0].toObject()["value"].toString(), name) << name.toStdString();
        EXPECT_EQ(cells[1].toObject()["kind"].toString(), "n") << name.toStdString();
        EXPECT_EQ(cells[1].toObject()["value"].toDouble(), -12.5) << name.toStdString();
    }
}
