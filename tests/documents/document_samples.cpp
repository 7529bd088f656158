// Writes the first page of a sample receipt PDF and of a sample day-end
// report as PNG pictures into the folder given as the first argument.

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include "sample_sale.h"
#include "services/receipt_pdf.h"
#include "services/report_pdf.h"
#include "user_error.h"

#include "app/app_services.h"
#include "desktop_platform.h"

namespace {

// The PDF goes through a temporary file because pdftoppm is given a path to read. False means that
// the file could not be written or the tool did not succeed; in neither case is a path printed.
bool writePicture(const QByteArray &pdf, const QString &folder, const QString &name)
{
    // The folder is deleted when the function returns. QProcess::execute waits for the tool to
    // end, so the file is there for as long as it is read.
    QTemporaryDir scratch;
    const QString pdfPath = scratch.filePath(QStringLiteral("sample.pdf"));
    QFile file(pdfPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return false;
    // Closing writes out what QFile still buffers; without it the other process could read a
    // shortened PDF.
    file.close();
    // Without an extension, because pdftoppm adds .png itself. With -singlefile it adds no page
    // number either, so "document-receipt" becomes document-receipt.png.
    const QString stem = QDir(folder).filePath(name);
    const int status = QProcess::execute(QStringLiteral("pdftoppm"),
                                         {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
                                          QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
                                          QStringLiteral("-l"), QStringLiteral("1"), pdfPath, stem});
    // Covers a tool that is not installed and one that crashed too, since execute() reports those
    // as negative numbers.
    if (status != 0) {
        std::fprintf(stderr, "pdftoppm could not draw %s (is poppler-utils installed?)\n", qPrintable(name));
        return false;
    }
    std::printf("%s.png\n", qPrintable(stem));
    return true;
}

ReportPdf sampleReport()
{
    // The summary is fixed text and is not added up from the rows below. Cash and card do add up
    // to its total: 38,450 + 12,300 = 50,750.
    ReportPdf report{QStringLiteral("Lanka Stores"), QStringLiteral("Day end"), QStringLiteral("Sunday, 1 March"),
                     {QStringLiteral("Date"), QStringLiteral("Reference"), QStringLiteral("Customer"),
                      QStringLiteral("Items"), QStringLiteral("Discount"), QStringLiteral("Total"),
                      QStringLiteral("Method"), QStringLiteral("Status"), QStringLiteral("Cashier"),
                      QStringLiteral("Synced")},
                     {},
                     {{QStringLiteral("Sales"), QStringLiteral("24")},
                      {QStringLiteral("Cash"), QStringLiteral("Rs. 38,450.00")},
                      {QStringLiteral("Card / other"), QStringLiteral("Rs. 12,300.00")},
                      {QStringLiteral("Discounts given"), QStringLiteral("Rs. 1,150.00")},
                      {QStringLiteral("Total"), QStringLiteral("Rs. 50,750.00")}}};
    // Latin, Sinhala and Tamil names and an empty one, used in turn, so the page shows each script
    // and a blank cell.
    const QStringList customers = {QStringLiteral("Kamal Perera"), QStringLiteral("සුනිල් ස්ටෝර්ස්"),
                                   QStringLiteral("முருகன் கடை"), QString()};
    // Times rise from 08:00 to 15:41: row 23 has hour 8 + 23 / 3 = 15 and minute 23 * 7 % 60 = 41.
    // Every third row is a card sale, and the last four are still pending.
    for (int n = 0; n < 24; ++n)
        report.rows.append({QStringLiteral("2026-03-01 %1:%2").arg(8 + n / 3, 2, 10, QChar(u'0')).arg(n * 7 % 60, 2, 10, QChar(u'0')),
                            QStringLiteral("OFF-%1").arg(0x3F2A9C00 + n, 8, 16, QChar(u'0')).toUpper(),
                            customers[n % customers.size()], QString(), QStringLiteral("0.0"),
                            QString::number(1000 + 250 * n) + QStringLiteral(".0"),
                            n % 3 ? QStringLiteral("cash") : QStringLiteral("card"), QStringLiteral("completed"),
                            QStringLiteral("Nimal"), n < 20 ? QStringLiteral("yes") : QStringLiteral("pending")});
    return report;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to happen before the application object is made, as that is when Qt picks its platform
    // plugin. A value set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    registerDesktopPlatform();
    AppServices services(AppServices::Paths::standard());
    if (argc < 2) {
        std::fprintf(stderr, "usage: document_samples <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "could not create %s\n", argv[1]);
        return 1;
    }
    try {
        const Receipt receipt = makeReceipt(samples::shop(), samples::sale(), std::nullopt);
        bool ok = writePicture(ReceiptPdf(receipt).render(), folder, QStringLiteral("document-receipt"));
        // The call stands before "&& ok" so that the second picture is drawn even when the first
        // failed; the other way round it would be skipped.
        ok = writePicture(sampleReport().render(), folder, QStringLiteral("document-day-end")) && ok;
        return ok ? 0 : 1;
    } catch (const UserError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}
