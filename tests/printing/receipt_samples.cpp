// Writes pictures of sample till rolls into the folder given as the first
// argument, so a person can look at what the printer would print.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>

#include <cstdio>

#include "escpos_renderer.h"
#include "sample_receipts.h"
#include "services/thermal_printer.h"

#include "app/app_services.h"
#include "desktop_platform.h"

namespace {

// The picture program hands this configuration only to the build functions, whose bytes end up in
// an image. The width is what the callers vary.
PrinterConfig paper(int mm)
{
    PrinterConfig config;
    config.kind = PrinterKind::network;
    config.ip = QStringLiteral("192.168.1.50");
    config.paperMm = mm;
    return config;
}

QString makeLogo(const QString &folder)
{
    // A new QImage holds undefined pixels, so the transparent fill has to come before any drawing.
    QImage logo(300, 120, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(14, 107, 168));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRect(10, 10, 100, 100));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(56);
    font.setBold(true);
    painter.setFont(font);
    // The circle was drawn with no pen to keep it free of an outline, but text is drawn with the
    // pen, so one has to be set again.
    painter.setPen(Qt::black);
    painter.drawText(QRect(120, 0, 180, 120), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("LS"));
    // Painting is ended before the image is written to disk.
    painter.end();
    const QString path = QDir(folder).filePath(QStringLiteral("sample-logo.png"));
    logo.save(path);
    return path;
}

// The width given here must match the paper the bytes were built for: 58 selects 384 for the
// renderer, and any other value selects 576.
bool save(const QByteArray &bytes, int mm, const QString &path)
{
    const bool ok = renderEscpos(bytes, mm == 58 ? 384 : 576).save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

} // namespace

// Exits with 0 when every picture was written, 1 when the folder or a picture failed, and 2 when
// the folder argument is missing.
int main(int argc, char **argv)
{
    // Has to come before the standard paths are asked for, so that QStandardPaths answers with its
    // test locations.
    QStandardPaths::setTestModeEnabled(true);
    // Qt reads this variable while QGuiApplication is being constructed, so it is set first. A
    // platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    registerDesktopPlatform();
    AppServices services(AppServices::Paths::standard());
    // Checked after the application object exists, because Qt removes its own options, such as
    // -platform, from argc and argv.
    if (argc < 2) {
        std::fprintf(stderr, "usage: receipt_samples FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    ThermalPrinter &printer = ThermalPrinter::instance();
    ShopProfile shop = sampleShop();
    shop.taxId = QStringLiteral("VAT 114-220-7000");
    // The logo file must stay in place until the receipts that name it are built; it is removed at
    // the end.
    shop.logoPath = makeLogo(folder.path());

    Sale pending = sampleSale();
    pending.customerName = QStringLiteral("Mrs. K. Perera");
    Sale synced = sampleSale();
    synced.invoiceNo = QStringLiteral("INV-000123");
    synced.syncedAt = synced.createdAt.addSecs(60);
    synced.method = QStringLiteral("card");
    synced.paidCents = synced.totalCents;
    synced.changeCents = 0;

    bool ok = true;
    // The &= operator does not short-circuit, so a picture that fails still lets the later ones be
    // written.
    ok &= save(printer.buildReceipt(makeReceipt(shop, pending, std::nullopt), paper(80)), 80,
               folder.filePath(QStringLiteral("receipt-80mm.png")));
    ok &= save(printer.buildReceipt(makeReceipt(shop, pending, std::nullopt), paper(58)), 58,
               folder.filePath(QStringLiteral("receipt-58mm.png")));
    ok &= save(printer.buildReceipt(makeReceipt(sampleShop(), synced, QStringLiteral("DUPLICATE")), paper(80)), 80,
               folder.filePath(QStringLiteral("receipt-duplicate-80mm.png")));
    ok &= save(printer.buildKitchenTicket({{QStringLiteral("Chicken kottu"), 2, {}, {}},
                                           {QStringLiteral("Lime juice"), 1, {}, {}},
                                           {QStringLiteral("Egg hopper"), 3, {}, {}}},
                                          QStringLiteral("No chilli in one kottu\nJuice without ice"),
                                          QStringLiteral("Table T4"), QStringLiteral("Kitchen ticket"),
                                          QStringLiteral("T4"), paper(80)),
               80, folder.filePath(QStringLiteral("kitchen-ticket-80mm.png")));
    ok &= save(printer.buildTestPage(paper(58)), 58, folder.filePath(QStringLiteral("test-page-58mm.png")));
    QFile::remove(*shop.logoPath);
    return ok ? 0 : 1;
}
