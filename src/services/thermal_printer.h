#pragma once

#include <optional>

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QCoroTask>

#include "escpos/capability_profile.h"
#include "platform/bluetooth_printing.h"
#include "printer_config.h"
#include "receipt.h"

namespace escpos {
class Roll;
}

// Lays out receipts, kitchen tickets and the test page for an ESC/POS
// till-roll printer and delivers them over the configured transport. Every
// document is built completely before its first byte is sent. Failures throw
// PrinterException with a sentence for the cashier.
class ThermalPrinter {
public:
    // Made once by start-up; tests make their own. instance() is that object.
    ThermalPrinter();
    ~ThermalPrinter();
    static ThermalPrinter &instance();

    // The stored printer settings, read afresh on every call.
    PrinterConfig config() const;
    void saveConfig(const PrinterConfig &config) const;

    QByteArray buildReceipt(const Receipt &receipt, const PrinterConfig &config);
    QByteArray buildKitchenTicket(const QList<ReceiptLine> &lines, const std::optional<QString> &note,
                                  const QString &subtitle, const QString &title,
                                  const std::optional<QString> &table, const PrinterConfig &config);
    QByteArray buildTestPage(const PrinterConfig &config);
    // ESC p on pin 2: 50 ms on, 500 ms off.
    static QByteArray drawerPulse();

    // Prints the configured number of copies, then opens the drawer after a cash sale when that is switched on.
    QCoro::Task<> printReceipt(Receipt receipt);
    QCoro::Task<> printKitchenTicket(QList<ReceiptLine> lines, std::optional<QString> note, QString subtitle,
                                     QString title, std::optional<QString> table = std::nullopt);
    QCoro::Task<> testPage();
    QCoro::Task<> openDrawer();
    // One job over the given configuration's transport (the stored one when none is given).
    QCoro::Task<> send(QByteArray bytes, std::optional<PrinterConfig> config = std::nullopt);
    QCoro::Task<QList<BluetoothDevice>> pairedPrinters();

    // Data-derived text folded to printable ASCII.
    static QString _ascii(const QString &text);
    // The Code 128 picture of `text`, `width` dots wide and 70 high; a null image when it cannot be encoded.
    static QImage _barcodeImage(const QString &text, int width);
    void _logo(escpos::Roll &roll, const std::optional<QString> &path, int width);
    void _barcode(escpos::Roll &roll, const QString &text, int width);
    const escpos::CapabilityProfile &_caps();

private:
    // The roll's bytes for the configured paper, with Sinhala and Tamil lines as pictures when that is
    // switched on.
    QByteArray _encode(const escpos::Roll &roll, const PrinterConfig &config);

    std::optional<escpos::CapabilityProfile> m_caps;
};
