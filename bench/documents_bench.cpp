// The documents a cashier or an owner waits for: a receipt PDF of a 30-line
// sale (goal under 30 ms), a day-end report of 1,000 rows (goal under 1 s)
// and a workbook of 10,000 sales (goal under 1 s). Each is measured twice:
// the document alone, and made, written to disk and recorded as the app does.
//   build/bench/documents_bench
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include "db.h"
#include "prefs.h"
#include "repo/sales_repo.h"
#include "sample_sale.h"
#include "services/doc_store.h"
#include "services/docs.h"
#include "services/exports.h"
#include "services/receipt_pdf.h"
#include "services/report_pdf.h"
#include "sync_wait.h"

#include "app/app_services.h"
#include "desktop_platform.h"

namespace {

// Times three kinds of document, each first on its own and then through the services that also
// store it. main sets up a temporary shop, database and document folder and fills the database
// with sales on this day before any benchmark runs, because the workbook benchmarks read those
// sales back. Inputs are made ahead of the timing loops, except that the saved workbook is asked
// for by its dates alone, so finding its rows counts too.
const QDateTime kDay(QDate(2026, 3, 1), QTime(0, 0));

// Builds made-up rows whose ten cells follow the order of kHeaders. Row 13 gets the time 9:13 and
// the reference OFF-3F2A000D. Every fourth row, from row 0, has a Sinhala customer name, so the
// report also has to lay out text that is not Latin.
QList<QStringList> dayRows(int count)
{
    QList<QStringList> rows;
    for (int n = 0; n < count; ++n)
        rows.append({QStringLiteral("2026-03-01 %1:%2").arg(8 + n % 12).arg(n % 60, 2, 10, QChar(u'0')),
                     QStringLiteral("OFF-%1").arg(0x3F2A0000 + n, 8, 16, QChar(u'0')).toUpper(),
                     n % 4 ? QStringLiteral("Kamal Perera") : QStringLiteral("සුනිල් ස්ටෝර්ස්"), QString(),
                     QStringLiteral("0.0"), QString::number(100 + n) + QStringLiteral(".0"), QStringLiteral("cash"),
                     QStringLiteral("completed"), QStringLiteral("Nimal"), QStringLiteral("yes")});
    return rows;
}

// 10,000 sales on one day, written in one transaction.
void storeSales(int count)
{
    sql::Connection &db = Db::instance().handle();
    sql::Transaction tx(db);
    Sale sale = samples::sale(3);
    for (int n = 0; n < count; ++n) {
        // One sample sale serves as the template for all rows, so each needs an id of its own.
        sale.offlineUuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Sales start at 06:00, four seconds apart, so the last of 10,000 falls at 17:06:36. With
        // more than 16,200 the times would reach midnight and leave the day the workbook
        // benchmarks ask for.
        sale.createdAt = kDay.addSecs(6 * 3600 + n * 4);
        sale.totalCents = 10000 + n;
        db.insert(QStringLiteral("sales"), sale.toRow());
    }
    tx.commit();
}

void BM_ReceiptPdf30Lines(benchmark::State &state)
{
    const Receipt receipt = makeReceipt(samples::shop(), samples::sale(30), std::nullopt);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReceiptPdf(receipt).render());
}
BENCHMARK(BM_ReceiptPdf30Lines)->Unit(benchmark::kMillisecond);

void BM_ReceiptPdf30LinesSaved(benchmark::State &state)
{
    // Saved once, ahead of the loop, so the time to store the sale itself is not counted.
    const Sale sale = SalesRepo::instance().save(samples::sale(30));
    const Receipt receipt = Docs::instance().receiptFor(sale);
    for (auto _ : state)
        benchmark::DoNotOptimize(Docs::instance().receiptPdf(receipt));
}
BENCHMARK(BM_ReceiptPdf30LinesSaved)->Unit(benchmark::kMillisecond);

const QStringList kHeaders = {QStringLiteral("Date"),    QStringLiteral("Reference"), QStringLiteral("Customer"),
                              QStringLiteral("Items"),   QStringLiteral("Discount"),  QStringLiteral("Total"),
                              QStringLiteral("Method"),  QStringLiteral("Status"),    QStringLiteral("Cashier"),
                              QStringLiteral("Synced")};
// The total agrees with dayRows(1000): 1,000 times 100, plus 0 + 1 + ... + 999, is 599,500. Both
// values are fixed text, so another row count means changing them by hand.
const QList<QPair<QString, QString>> kSummary = {{QStringLiteral("Sales"), QStringLiteral("1000")},
                                                 {QStringLiteral("Total"), QStringLiteral("Rs. 599,500.00")}};

void BM_DayEndReport1000Rows(benchmark::State &state)
{
    const ReportPdf report{QStringLiteral("Lanka Stores"), QStringLiteral("Day end"), QStringLiteral("2026-03-01"),
                           kHeaders, dayRows(1000), kSummary};
    for (auto _ : state)
        benchmark::DoNotOptimize(report.render());
}
BENCHMARK(BM_DayEndReport1000Rows)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_DayEndReport1000RowsSaved(benchmark::State &state)
{
    const QList<QStringList> rows = dayRows(1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(Docs::instance().tableReport(kHeaders, rows, QStringLiteral("2026-03-01"), kSummary));
}
BENCHMARK(BM_DayEndReport1000RowsSaved)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SalesXlsx10000(benchmark::State &state)
{
    const ExportTable table = syncWait(Exports::instance().salesRowsOnWorker(kDay, kDay.addDays(1)));
    // Without the stored sales the workbook would be small and its time misleading. After the
    // error the loop below runs no iterations.
    if (table.rows.size() < 10000)
        state.SkipWithError("the 10,000 sales are not there");
    for (auto _ : state)
        benchmark::DoNotOptimize(Exports::excelBytes(table.headers, table.rows, table.summary, QStringLiteral("Sales")));
}
BENCHMARK(BM_SalesXlsx10000)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SalesExcel10000Saved(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(syncWait(Exports::instance().salesExcelOnWorker(kDay, kDay.addDays(1))));
}
BENCHMARK(BM_SalesExcel10000Saved)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the standard paths are looked up, so that they resolve to Qt's test
    // locations and not the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    // Qt picks its platform plugin while QGuiApplication is constructed, so the default is set
    // before that. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    registerDesktopPlatform();
    AppServices services(AppServices::Paths::standard());

    QTemporaryDir folder;
    Prefs::instance().open(folder.filePath(QStringLiteral("prefs.json")));
    samples::shop().save();
    // The path is set before storeSales takes its connection, so the sales land in the temporary
    // database.
    Db::instance().setPath(folder.filePath(QStringLiteral("ilvara.db")));
    DocStore::instance().setAppFolder(folder.filePath(QStringLiteral("Documents/Ilvara")));
    storeSales(10000);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closed by hand because the temporary folder, declared last, is the first local to be
    // destroyed and takes the database file with it.
    Db::instance().close();
    return 0;
}
