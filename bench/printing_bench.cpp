// Printing speed: building an 80 mm receipt of 30 lines (with and without the
// logo and the barcode) and printing one to its last byte on a network
// printer listening on 127.0.0.1. Goals: under 2 ms to build, under 4 KB
// without images, under 50 ms to the last byte.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "loopback_printer.h"
#include "prefs.h"
#include "run_task.h"
#include "services/thermal_printer.h"

#include "app/app_services.h"
#include "desktop_platform.h"

namespace {

// Times building a receipt's printer bytes and sending one to a printer that listens on this
// machine. Both benchmarks take the same made-up sale and paper settings; the second also saves
// those settings and compares what arrived with the size of a receipt built beforehand. This
// folder holds the logo and the preferences they use.
QTemporaryDir &folder()
{
    // Made on the first call and removed at program exit, so paths inside it stay valid through
    // all the benchmarks.
    static QTemporaryDir dir;
    return dir;
}

QString logoPath()
{
    // The lambda runs only on the first call, so the logo is drawn and written once and later
    // receipts reuse the file.
    static const QString path = [] {
        QImage logo(600, 240, QImage::Format_ARGB32);
        logo.fill(Qt::transparent);
        QPainter painter(&logo);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QRect(20, 20, 200, 200));
        painter.drawRect(QRect(260, 60, 300, 120));
        // Painting has to be finished before the image is saved.
        painter.end();
        const QString file = folder().filePath(QStringLiteral("logo.png"));
        logo.save(file);
        return file;
    }();
    return path;
}

Receipt receipt(bool images)
{
    Sale sale;
    sale.offlineUuid = QStringLiteral("3f2a9c1b-7d4e-4c1a-9b2f-1e2d3c4b5a69");
    for (int i = 0; i < 30; ++i) {
        SaleItem item;
        item.name = QStringLiteral("Item number %1 with a long name").arg(i + 1);
        // Quantities cycle through 1, 2 and 3 while prices climb from 12500 to 15400 cents, so the
        // lines differ but are the same on each run.
        item.qty = (i % 3) + 1;
        item.priceCents = 12500 + i * 100;
        sale.items.push_back(item);
        sale.subtotalCents += item.lineCents();
    }
    sale.totalCents = sale.subtotalCents;
    // Paid in full, so nothing is left owing.
    sale.paidCents = sale.totalCents;
    sale.method = QStringLiteral("card");
    sale.cashier = QStringLiteral("Nimal");
    sale.createdAt = QDateTime(QDate(2025, 3, 14), QTime(9, 5));
    if (!images)
        sale.invoiceNo = QString(); // no reference, so no barcode block
    ShopProfile shop;
    shop.name = QStringLiteral("Lanka Stores");
    shop.address = QStringLiteral("12 Galle Road, Colombo 3");
    shop.phone = QStringLiteral("011 234 5678");
    shop.footer = QStringLiteral("Thank you - please come again");
    if (images)
        shop.logoPath = logoPath();
    return makeReceipt(shop, sale, std::nullopt);
}

// The port is not set here, as it is known only once the loopback printer listens.
PrinterConfig paper80()
{
    PrinterConfig config;
    config.kind = PrinterKind::network;
    config.ip = QStringLiteral("127.0.0.1");
    config.paperMm = 80;
    return config;
}

void BM_BuildReceipt80mm(benchmark::State &state)
{
    // The argument chooses the receipt: 1 with images, 0 without. The registration below asks for
    // both, giving two results.
    const bool images = state.range(0) != 0;
    const Receipt sample = receipt(images);
    const PrinterConfig config = paper80();
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray bytes = ThermalPrinter::instance().buildReceipt(sample, config);
        // Kept from the last iteration for the counter; the input never changes between
        // iterations.
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.counters["bytes"] = double(size);
    state.SetLabel(images ? "30 lines, logo and barcode" : "30 lines, no images");
}
BENCHMARK(BM_BuildReceipt80mm)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// From the call to printReceipt until the printer holds the last byte.
void BM_PrintToLastByteOnLoopback(benchmark::State &state)
{
    // Opened ahead of config.save(), so that the settings go to the temporary folder.
    Prefs::instance().open(folder().filePath(QStringLiteral("prefs.json")));
    LoopbackPrinter printer;
    PrinterConfig config = paper80();
    config.port = printer.port();
    // printReceipt is given only the receipt, so the printer's address and port have to be saved
    // before the loop.
    config.save();
    const Receipt sample = receipt(true);
    const qsizetype expected = ThermalPrinter::instance().buildReceipt(sample, config).size();

    for (auto _ : state) {
        // Emptied so that the wait is for this iteration's job and jobs[0] is that job, not an
        // earlier one.
        printer.jobs.clear();
        QElapsedTimer timer;
        timer.start();
        runTask(ThermalPrinter::instance().printReceipt(sample));
        // The wait comes first in the condition, so jobs[0] is read only once a job has arrived.
        if (!printer.waitForJobs(1, 10000) || printer.jobs[0].size() != expected) {
            state.SkipWithError("the printer did not receive the whole receipt");
            break;
        }
        // Manual time is given in seconds: 25,000,000 ns becomes 0.025 and is shown as 25 ms.
        // Clearing the old jobs is left out of it.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["bytes"] = double(expected);
}
BENCHMARK(BM_PrintToLastByteOnLoopback)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    // Lets the benchmark run without a display, unless the environment already names a platform;
    // it must be set before the application object exists.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    registerDesktopPlatform();
    AppServices services(AppServices::Paths::standard());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
