#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

#include "models/product.h"
#include "saved_file.h"
#include "sqlite/row.h"

struct lxw_worksheet;

// A table of an export (the sales of a period, the stock, the dues): cells
// are text or floating numbers; the summary is (label, amount text) pairs.
struct ExportTable {
    QStringList headers;
    QList<QVariantList> rows;
    QList<QPair<QString, QString>> summary;

    // The rows as the CSV writes them, for the day-end PDF.
    QList<QStringList> textRows() const;
};

// Tables written for other programs: sales, stock and dues as CSV, sales as
// an Excel workbook. Each is saved as a "report" document. Failures of the
// stores, the writers or the saving pass through unchanged.
class Exports {
public:
    // Made once by start-up; tests make their own. instance() is that object.
    Exports();
    ~Exports();
    static Exports &instance();

    // Sales whose time lies between `from` and `to`, both included, oldest
    // first. The rows are read here a page at a time, with the event loop
    // running between pages, and laid out on a worker thread.
    QCoro::Task<ExportTable> salesRowsOnWorker(QDateTime from, QDateTime to);
    // The same sales as files, their bytes made and written on a worker.
    QCoro::Task<SavedFile> salesCsvOnWorker(QDateTime from, QDateTime to);
    QCoro::Task<SavedFile> salesExcelOnWorker(QDateTime from, QDateTime to);
    // Every active product by name, and every customer who owes or holds credit.
    QCoro::Task<SavedFile> stockCsvOnWorker();
    QCoro::Task<SavedFile> duesCsvOnWorker();

    SavedFile csv(const QStringList &headers, const QList<QVariantList> &rows, const QString &title);
    SavedFile excel(const QStringList &headers, const QList<QVariantList> &rows,
                    const QList<QPair<QString, QString>> &summary, const QString &title);

    // The bytes of a CSV file: byte-order mark, quoted fields, CRLF between
    // records, and an apostrophe before text a spreadsheet would run as a formula.
    static QByteArray csvBytes(const QStringList &headers, const QList<QVariantList> &rows);
    // The bytes of an .xlsx workbook with one sheet.
    static QByteArray excelBytes(const QStringList &headers, const QList<QVariantList> &rows,
                                 const QList<QPair<QString, QString>> &summary, const QString &title);

    static QString _slug(const QString &title);
    static QString _sheetName(const QString &title);
    // The text a value is written as in a CSV field: floating numbers in
    // their shortest form with at least one decimal (1250.0, 12.5).
    static QString _text(const QVariant &value);
    static QString _fileStamp(const QDateTime &time = QDateTime::currentDateTime());

private:
    static ExportTable _salesTable(const std::vector<sql::Row> &stored);
    static ExportTable _stockTable(const std::vector<Product> &products);
    static ExportTable _duesTable();
    static QList<QPair<QString, QString>> _salesSummary(const QDateTime &from, const QDateTime &to);
    // Read here, the file made and written on a worker.
    static QCoro::Task<SavedFile> _csvOnWorker(ExportTable table, QString title);
    static QString _salesTitle(const QDateTime &from, const QDateTime &to);
    // Writes one value as a typed cell; nothing for an absent value.
    static void _cell(lxw_worksheet *sheet, int row, int column, const QVariant &value);
};
