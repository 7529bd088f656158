// The printed barcode, drawn as the printer would print it, read back by a
// third-party decoder (zbarimg).

#include <QProcess>

#include <gtest/gtest.h>

#include "escpos_renderer.h"
#include "printing_fixture.h"
#include "services/thermal_printer.h"

namespace {

// Runs zbarimg on the saved picture. With --raw it prints the decoded data without the symbology
// name in front, and trimmed() drops the line end, so the result compares directly with the
// reference. When no barcode is found the output is empty and the comparison fails.
QString decode(const QImage &picture, const QString &path)
{
    EXPECT_TRUE(picture.save(path));
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    // Also false when the program could not be started, so a machine without zbarimg fails here
    // and not with a puzzling mismatch.
    if (!zbar.waitForFinished(30000)) {
        ADD_FAILURE() << "zbarimg did not run: " << zbar.errorString().toStdString();
        return {};
    }
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

using BarcodeDecodeTest = TempDirTest;

TEST_F(BarcodeDecodeTest, ThePrintedBarcodeReadsBackAsTheReference)
{
    for (const int mm : {58, 80}) {
        for (const char *invoice : {"", "INV-000123", "2025/03/14-0042"}) {
            Sale sale = sampleSale();
            // The empty entry keeps the invoice number that sampleSale() set.
            if (*invoice)
                sale.invoiceNo = QString::fromUtf8(invoice);
            const Receipt receipt = makeReceipt(sampleShop(), sale, std::nullopt);
            PrinterConfig config;
            config.paperMm = mm;
            const QByteArray bytes = ThermalPrinter::instance().buildReceipt(receipt, config);
            // The roll is as wide as the paper's printable dots: 384 for 58 mm, 576 for 80 mm.
            const QImage roll = renderEscpos(bytes, mm == 58 ? 384 : 576);
            EXPECT_EQ(decode(roll, pathOf(QStringLiteral("receipt.png"))), receipt.reference())
                << mm << " mm, " << receipt.reference().toStdString();
        }
    }
}

TEST(BarcodePicture, BarsFillTheWholePictureWidth)
{
    const QImage picture = ThermalPrinter::_barcodeImage(QStringLiteral("OFF-3F2A9C1B"), 460);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(460, 70));
    EXPECT_EQ(picture.format(), QImage::Format_RGB888);
    // Code 128 starts and ends with a bar, so the bars span the full width and height.
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(picture.pixelColor(459, 69), QColor(Qt::black));
    // U+0D85 is a Sinhala letter, which Code 128 cannot encode.
    EXPECT_TRUE(ThermalPrinter::_barcodeImage(QStringLiteral("\u0d85"), 460).isNull());
}

} // namespace
