/*
 * Turns sales, stock and customer dues into CSV or Excel files and stores them among the
 * documents. A report is first read from the database, then laid out as a table of headers and
 * typed cells, then encoded to bytes and saved. Sales and products are read in pages so that the
 * event loop keeps running, and the heavier steps go to workers. Both formats share the same rows,
 * but the sales summary reaches only the workbook.
 */
#include "exports.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

#include <QCoroTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <xlsxwriter.h>

#include "app_config.h"
#include "db.h"
#include "doc_store.h"
#include "i18n.h"
#include "local_time.h"
#include "money.h"
#include "on_worker.h"
#include "repo/catalog_repo.h"
#include "repo/customer_repo.h"
#include "repo/sales_repo.h"
#include "service_slot.h"
#include "user_error.h"

namespace {

const QString kReport = QStringLiteral("report");
// Rows read from the database between two turns of the event loop.
constexpr int64_t kReadPage = 500;
const QString kStockTitle = QStringLiteral("Stock on hand");
const QString kDuesTitle = QStringLiteral("Customer dues");

// How a kind of table file is named and titled among the documents.
struct TableFile {
    const char *extension;
    const char *titleEnd;
};
constexpr TableFile kCsvFile { ".csv", " (CSV)" };
constexpr TableFile kExcelFile { ".xlsx", " (Excel)" };

// "Stock on hand" as CSV gives "Stock-on-hand-", then the time stamp and ".csv".
QString fileNameFor(const QString &title, const TableFile &format)
{
    return Exports::_slug(title) + u'-' + Exports::_fileStamp() + QLatin1String(format.extension);
}

QString documentTitle(const QString &title, const TableFile &format)
{
    return title + QLatin1String(format.titleEnd);
}

// Waits for the bytes being made on a worker, then writes them there too.
QCoro::Task<SavedFile> saveWhenMade(QCoro::Task<QByteArray> making, QString title, TableFile format)
{
    // If making the bytes fails, this co_await rethrows the error and no document is saved.
    const QByteArray bytes = co_await making;
    auto saving = DocStore::instance().saveOnWorker(
        bytes, fileNameFor(title, format), kReport, documentTitle(title, format));
    co_return co_await saving;
}

// A NULL column reads as empty text, so a missing customer or cashier leaves a blank cell.
QString textOr(const sql::Row &row, const QString &column)
{
    const QVariant value = row.value(column);
    return value.isNull() ? QString() : value.toString();
}

// Amounts are stored in hundredths: 12550 becomes 125.5, and NULL counts as 0.
double unitsOf(const sql::Row &row, const QString &column)
{
    const QVariant value = row.value(column);
    return value.isNull() ? 0.0 : double(value.toLongLong()) / 100.0;
}

double units(int64_t cents)
{
    return double(cents) / 100.0;
}

// Writes the fewest digits that read back as the same double, without an exponent. A whole value
// gets ".0", so 3 comes out as "3.0" and 12.5 stays "12.5".
QString shortestDecimal(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // Large enough for fixed notation: the largest double has 309 digits before the point, and the
    // smallest need more than 320 places after it.
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, ec == std::errc() ? end - buffer : 0);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: 5" pipe becomes "5"" pipe".
void appendField(QString &out, const QString &field)
{
    static const QRegularExpression needsQuotes(QStringLiteral("[,\"\\r\\n]"));
    if (!field.contains(needsQuotes)) {
        out += field;
        return;
    }
    QString quoted = field;
    quoted.replace(u'"', QStringLiteral("\"\""));
    out += u'"';
    out += quoted;
    out += u'"';
}

// Decides by the stored type, not by the content: a QString holding "12" is text. Both the CSV
// guard and the workbook cells depend on this.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A spreadsheet opening the file runs a text that starts with "=", "+", "-",
// "@", a tab or a carriage return as a formula; a leading apostrophe keeps it
// plain text. Numbers stay as they are: -12.5 is a number, not a formula.
QString csvText(const QVariant &value)
{
    const QString text = Exports::_text(value);
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    // The double -12.5 passes unchanged, while the string "-12.5" gets the apostrophe.
    if (!isNumber(value) && !text.isEmpty() && formulaStarts.contains(text.front()))
        return QStringLiteral("'") + text;
    return text;
}

void appendRecord(QString &out, const QVariantList &values)
{
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += u',';
        // The guard comes before the quoting, so the apostrophe lands inside the quotes: =A1,B1 is
        // written as "'=A1,B1".
        appendField(out, csvText(values.at(i)));
    }
}

// Turns a spreadsheet library error into an exception, so callers can wrap each write and need no
// error path of their own.
void check(lxw_error error)
{
    if (error == LXW_NO_ERROR)
        return;
    // The sentence below supplies its own full stop, so one at the end of the library's message is
    // dropped.
    QString reason = QString::fromUtf8(lxw_strerror(error)).trimmed();
    if (reason.endsWith(u'.'))
        reason.chop(1);
    throw UserError(t(QStringLiteral("Could not make the spreadsheet: {}."), { reason }));
}

// Reads a long table on the window's connection a page at a time, with the
// event loop running between pages: `readPage(last)` gives the rows after
// `last` (from the first when it is null), a short page ends the table. A
// restore closes the file and opens another under the same name; a table
// read across that would mix two databases, so it stops with a sentence.
template <typename Row, typename ReadPage> QCoro::Task<std::vector<Row>> readInPages(ReadPage readPage)
{
    // Noted before the first page, so that a reopening during any later wait shows up as a
    // different count.
    const int opening = Db::instance().openings();
    std::vector<Row> rows = readPage(nullptr);
    // A full page means there may be more: 1200 rows arrive as 500, 500 and 200, while 1000 rows
    // need a third, empty page to end the loop.
    for (size_t read = rows.size(); read == size_t(kReadPage);) {
        // A zero-length sleep still goes through the event loop, which lets the window respond. A
        // restore can also run here, hence the check straight after it and before the next read.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        const Db &db = Db::instance();
        if (!db.isOpen() || db.openings() != opening)
            throw UserError(
                t(QStringLiteral("The database was closed while the file was being made. Make it again.")));
        // The pointer to the last row is used only during this call; the append below may
        // reallocate the vector and would leave it dangling.
        std::vector<Row> page = readPage(&rows.back());
        read = page.size();
        std::move(page.begin(), page.end(), std::back_inserter(rows));
    }
    co_return rows;
}

} // namespace

// Gives the cells as plain text without the CSV apostrophe, so a text that starts with "=" appears
// as it is.
QList<QStringList> ExportTable::textRows() const
{
    QList<QStringList> texts;
    texts.reserve(rows.size());
    for (const QVariantList &row : rows) {
        QStringList cells;
        cells.reserve(row.size());
        for (const QVariant &value : row)
            cells << Exports::_text(value);
        texts.append(cells);
    }
    return texts;
}

namespace
{
// Holds the object that instance() hands out; the constructor enters it and the destructor takes
// it out, so an Exports must exist before instance() is used.
ServiceSlot<Exports> registered;
} // namespace

Exports::Exports()
{
    registered.set(this);
}

Exports::~Exports()
{
    registered.clear(this);
}

Exports &Exports::instance()
{
    return registered.get("Exports");
}

// Fixed-width fields from year to second make the stamps sort by time as plain text. Two stamps
// within one second are equal.
QString Exports::_fileStamp(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

QString Exports::_salesTitle(const QDateTime &from, const QDateTime &to)
{
    const QString day = QStringLiteral("yyyy-MM-dd");
    return QStringLiteral("Sales ") + from.toString(day) + QStringLiteral(" to ") + to.toString(day);
}

// The dates are taken by value because a coroutine outlives the call that starts it, and
// references could dangle after the first wait.
QCoro::Task<ExportTable> Exports::salesRowsOnWorker(QDateTime from, QDateTime to)
{
    // Read here, on the window's connection, a page at a time; laid out as
    // rows on a worker.
    auto reading = readInPages<sql::Row>([from, to](const sql::Row *last) {
        return SalesRepo::instance().rowsBetween(from, to, last, kReadPage);
    });
    std::vector<sql::Row> stored = co_await reading;
    // The rows are moved into the task, so the worker owns them and nothing is shared with this
    // thread.
    auto laying = onWorker([stored = std::move(stored)] { return _salesTable(stored); });
    ExportTable table = co_await laying;
    table.summary = _salesSummary(from, to);
    co_return table;
}

// Cells must follow the order of the headers. Amounts stay doubles, which lets the workbook store
// them as numbers.
ExportTable Exports::_salesTable(const std::vector<sql::Row> &stored)
{
    ExportTable table;
    table.headers = {QStringLiteral("Date"),     QStringLiteral("Reference"), QStringLiteral("Customer"),
                     QStringLiteral("Items"),    QStringLiteral("Discount"),  QStringLiteral("Total"),
                     QStringLiteral("Method"),   QStringLiteral("Status"),    QStringLiteral("Cashier"),
                     QStringLiteral("Synced")};
    table.rows.reserve(qsizetype(stored.size()));
    for (const sql::Row &row : stored) {
        const QString createdAt = textOr(row, QStringLiteral("created_at"));
        const QDateTime time = LocalTime::parse(createdAt);
        // A sale without an invoice number is shown by the first eight characters of its offline
        // id in capitals: "3fa85f64-..." becomes "OFF-3FA85F64".
        const QString reference = row.isNull(QStringLiteral("invoice_no"))
            ? QStringLiteral("OFF-") + textOr(row, QStringLiteral("offline_uuid")).left(8).toUpper()
            : textOr(row, QStringLiteral("invoice_no"));
        // A date that cannot be parsed is shown as stored rather than dropped. The empty fourth
        // cell keeps the later ones under their headers.
        table.rows.append(QVariantList{
            time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : createdAt,
            reference,
            textOr(row, QStringLiteral("customer_name")),
            QString(),
            unitsOf(row, QStringLiteral("discount_cents")),
            unitsOf(row, QStringLiteral("total_cents")),
            textOr(row, QStringLiteral("method")),
            textOr(row, QStringLiteral("status")),
            textOr(row, QStringLiteral("cashier")),
            row.isNull(QStringLiteral("synced_at")) ? QStringLiteral("pending") : QStringLiteral("yes"),
        });
    }
    return table;
}

// Amounts here are already formatted as money text, unlike the numeric cells of the rows, so the
// workbook writes them as strings.
QList<QPair<QString, QString>> Exports::_salesSummary(const QDateTime &from, const QDateTime &to)
{
    auto totals = SalesRepo::instance().totalsBetween(from, to);
    return {
        { QStringLiteral("Sales"), QString::number(totals[QStringLiteral("count")]) },
        { QStringLiteral("Cash"), AppConfig::formatMoney(totals[QStringLiteral("cash")]) },
        { QStringLiteral("Card / other"), AppConfig::formatMoney(totals[QStringLiteral("other")]) },
        { QStringLiteral("Discounts given"), AppConfig::formatMoney(totals[QStringLiteral("discount")]) },
        { QStringLiteral("Total"), AppConfig::formatMoney(totals[QStringLiteral("total")]) },
    };
}

QCoro::Task<SavedFile> Exports::salesCsvOnWorker(QDateTime from, QDateTime to)
{
    auto reading = salesRowsOnWorker(from, to);
    ExportTable table = co_await reading;
    // The CSV takes only headers and rows, so the table's summary is left out.
    auto saving = _csvOnWorker(std::move(table), _salesTitle(from, to));
    co_return co_await saving;
}

QCoro::Task<SavedFile> Exports::salesExcelOnWorker(QDateTime from, QDateTime to)
{
    auto reading = salesRowsOnWorker(from, to);
    const ExportTable table = co_await reading;
    const QString title = _salesTitle(from, to);
    // The lambda holds its own copies of the table and title, so the worker does not depend on
    // this coroutine's locals.
    auto saving = saveWhenMade(
        onWorker([table, title] { return excelBytes(table.headers, table.rows, table.summary, title); }),
        title, kExcelFile);
    co_return co_await saving;
}

// Sorts pointers instead of products, so `products` must stay unchanged until the rows are built.
// The UTF-8 names are made once, not at every comparison.
ExportTable Exports::_stockTable(const std::vector<Product> &products)
{
    // By name as SQLite's binary order has it (the bytes of UTF-8), equal names by id.
    std::vector<std::pair<QByteArray, const Product *>> order;
    order.reserve(products.size());
    for (const Product &p : products)
        order.emplace_back(p.name.toUtf8(), &p);
    std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) {
        // Byte order puts capitals first: "Zebra" comes before "apple". The id decides between
        // equal names, so the order is the same on every run.
        return a.first != b.first ? a.first < b.first : a.second->id < b.second->id;
    });

    ExportTable table;
    table.headers = { QStringLiteral("SKU"), QStringLiteral("Barcode"), QStringLiteral("Product"),
        QStringLiteral("Price"), QStringLiteral("Cost"), QStringLiteral("On hand"), QStringLiteral("Unit") };
    table.rows.reserve(qsizetype(order.size()));
    for (const auto &[name, p] : order) {
        // A product whose stock is not tracked gets an empty cell, which keeps it apart from one
        // with 0 on hand.
        table.rows.append(QVariantList {
            p->sku.value_or(QString()),
            p->barcode.value_or(QString()),
            p->name,
            units(p->priceCents),
            units(p->costCents),
            p->trackStock ? QVariant(p->stock) : QVariant(QString()),
            p->unit.value_or(QString()),
        });
    }
    return table;
}

ExportTable Exports::_duesTable()
{
    ExportTable table;
    table.headers = { QStringLiteral("Customer"), QStringLiteral("Phone"), QStringLiteral("Outstanding"),
        QStringLiteral("Store credit") };
    // Read in a single call rather than in pages, so the event loop does not run until the whole
    // list is here.
    for (const Customer &c : CustomerRepo::instance().withDues(100000))
        table.rows.append(
            QVariantList { c.name, c.phone.value_or(QString()), units(c.dueCents), units(c.creditCents) });
    return table;
}

QCoro::Task<SavedFile> Exports::stockCsvOnWorker()
{
    // By id, so that a rename between two pages cannot skip or repeat a product.
    auto reading = readInPages<Product>([](const Product *last) {
        // The first page has no last product and starts after id 0; each later page continues from
        // the last id read.
        return CatalogRepo::instance().activeAfter(last ? last->id : 0, kReadPage);
    });
    std::vector<Product> products = co_await reading;
    // Pages arrive in id order, so the order by name is made here, once the whole list is present.
    auto laying = onWorker([products = std::move(products)] { return _stockTable(products); });
    ExportTable table = co_await laying;
    auto saving = _csvOnWorker(std::move(table), kStockTitle);
    co_return co_await saving;
}

QCoro::Task<SavedFile> Exports::duesCsvOnWorker()
{
    // The table is built before the task starts, so the database is read on the calling thread and
    // only the finished rows travel on.
    auto saving = _csvOnWorker(_duesTable(), kDuesTitle);
    co_return co_await saving;
}

QCoro::Task<SavedFile> Exports::_csvOnWorker(ExportTable table, QString title)
{
    // (Tasks made before their co_await: GCC 12 destroys temporaries built inside one twice.)
    auto saving
        = saveWhenMade(onWorker([table] { return csvBytes(table.headers, table.rows); }), title, kCsvFile);
    co_return co_await saving;
}

QString Exports::_text(const QVariant &value)
{
    // Checked before the type, because a null QVariant of type double would otherwise print as
    // "0.0".
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return shortestDecimal(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return value.toString();
    }
}

// The header goes through the same quoting and guarding as the rows. CR LF stands between records,
// with none after the last.
QByteArray Exports::csvBytes(const QStringList &headers, const QList<QVariantList> &rows)
{
    QString text;
    appendRecord(text, QVariantList(headers.begin(), headers.end()));
    for (const QVariantList &row : rows) {
        text += QStringLiteral("\r\n");
        appendRecord(text, row);
    }
    // The leading byte order mark lets spreadsheet programs recognise the text as UTF-8; without
    // it Sinhala or Tamil names may open garbled.
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

// Encodes and saves before it returns, on the caller's thread, unlike the OnWorker variants.
SavedFile Exports::csv(const QStringList &headers, const QList<QVariantList> &rows, const QString &title)
{
    return DocStore::instance().save(
        csvBytes(headers, rows), fileNameFor(title, kCsvFile), kReport, documentTitle(title, kCsvFile));
}

// Picks the cell type from the value's type. A null value leaves the cell unwritten, and a failed
// write throws through check().
void Exports::_cell(lxw_worksheet *sheet, int row, int column, const QVariant &value)
{
    const auto r = lxw_row_t(row);
    const auto c = lxw_col_t(column);
    if (!value.isValid() || value.isNull())
        return;
    if (isNumber(value)) {
        // The sheet stores numbers as doubles, so integers are exact only up to 2 to the power of
        // 53.
        check(worksheet_write_number(sheet, r, c, value.toDouble(), nullptr));
        return;
    }
    if (value.typeId() == QMetaType::Bool) {
        check(worksheet_write_boolean(sheet, r, c, value.toBool() ? 1 : 0, nullptr));
        return;
    }
    // A string cell stays text even when it starts with "=", so the CSV apostrophe is not added
    // here. A text over the format's 32767 characters makes check() throw.
    check(worksheet_write_string(sheet, r, c, value.toString().toUtf8().constData(), nullptr));
}

QByteArray Exports::excelBytes(const QStringList &headers, const QList<QVariantList> &rows,
                               const QList<QPair<QString, QString>> &summary, const QString &title)
{
    // The folder and all in it are deleted when this object goes out of scope, so the workbook
    // must be read back before the function returns.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw UserError(t(QStringLiteral("Could not make the spreadsheet: no room for its working files.")));
    const QByteArray path = QFile::encodeName(scratch.filePath(QStringLiteral("workbook.xlsx")));
    // Not const, because the `tmpdir` option takes a writable char pointer. It keeps the library's
    // temporary files inside the scratch folder too.
    QByteArray workFolder = QFile::encodeName(scratch.path());

    lxw_workbook_options options{};
    options.tmpdir = workFolder.data();
    lxw_workbook *workbook = workbook_new_opt(path.constData(), &options);
    if (!workbook)
        throw UserError(
            t(QStringLiteral("Could not make the spreadsheet: the workbook could not be started.")));

    try {
        // A new workbook has no sheets: adding this one leaves exactly one.
        lxw_worksheet *sheet = workbook_add_worksheet(workbook, _sheetName(title).toUtf8().constData());
        // The library returns null for a name it rejects, such as an empty one.
        if (!sheet)
            throw UserError(
                t(QStringLiteral("Could not make the spreadsheet: \"{}\" cannot name a sheet."), { title }));
        lxw_format *bold = workbook_add_format(workbook);
        format_set_bold(bold);

        // Row 0 holds the headers and the counter moves before each write. With two data rows
        // these take 1 and 2, row 3 stays empty and the summary starts at 4.
        int row = 0;
        for (int column = 0; column < headers.size(); ++column)
            check(worksheet_write_string(sheet, 0, lxw_col_t(column), headers.at(column).toUtf8().constData(), bold));
        for (const QVariantList &values : rows) {
            ++row;
            for (int column = 0; column < values.size(); ++column)
                _cell(sheet, row, column, values.at(column));
        }
        if (!summary.isEmpty()) {
            ++row; // one empty row
            for (const auto &[label, value] : summary) {
                ++row;
                check(worksheet_write_string(sheet, lxw_row_t(row), 0, label.toUtf8().constData(), bold));
                check(worksheet_write_string(sheet, lxw_row_t(row), 1, value.toUtf8().constData(), nullptr));
            }
        }
    } catch (...) {
        // Closing is what frees the workbook, so it must happen on this path too. Its result is
        // ignored so that the first error is the one reported.
        workbook_close(workbook);
        throw;
    }
    // The file is written only now, so errors in saving it surface here. The call stands outside
    // the try block because a second close would use freed memory.
    check(workbook_close(workbook));

    QFile file(QFile::decodeName(path));
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly))
        throw UserError(
            t(QStringLiteral("Could not read the spreadsheet back: {}."), { file.errorString() }));
    return file.readAll();
}

// Does the whole job before it returns, on the caller's thread; the worker path calls excelBytes()
// directly instead.
SavedFile Exports::excel(const QStringList &headers, const QList<QVariantList> &rows,
                         const QList<QPair<QString, QString>> &summary, const QString &title)
{
    const QByteArray bytes = excelBytes(headers, rows, summary, title);
    return DocStore::instance().save(
        bytes, fileNameFor(title, kExcelFile), kReport, documentTitle(title, kExcelFile));
}

// Each run of characters other than ASCII letters and digits becomes one hyphen, also at the ends:
// "Dues (all)" gives "Dues-all-", and a title wholly in Sinhala gives just "-".
QString Exports::_slug(const QString &title)
{
    static const QRegularExpression others(QStringLiteral("[^A-Za-z0-9]+"));
    static const QRegularExpression hyphens(QStringLiteral("-+"));
    QString slug = title;
    slug.replace(others, QStringLiteral("-"));
    slug.replace(hyphens, QStringLiteral("-"));
    return slug;
}

// Excel forbids these seven characters in a sheet name and allows at most 31. Each is replaced one
// for one, so the length does not change.
QString Exports::_sheetName(const QString &title)
{
    QString name = title;
    for (QChar c : {u':', u'\\', u'/', u'?', u'*', u'[', u']'})
        name.replace(c, u'-');
    // Sizes are in UTF-16 units. If the 31st unit is the first half of a surrogate pair, the cut
    // moves to 30 so that no half character remains. A sales title with both days has 30 units and
    // stays whole.
    if (name.size() >= 32)
        name.truncate(name.at(30).isHighSurrogate() ? 30 : 31);
    return name;
}
