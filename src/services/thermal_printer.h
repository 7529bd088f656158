#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QCoroTask>

#include "escpos/capability_profile.h"
#include "network_printer.h"
#include "platform/bluetooth_printing.h"
#include "print_outcome.h"
#include "print_queue.h"
#include "printer_config.h"
#include "receipt.h"

namespace escpos {
class Roll;
}

// What the print journal records of a job besides its outcome.
struct PrintTag {
    QString kind; // "receipt", "kitchen", "day_end", "test", "drawer"
    std::optional<QString> reference = {};
    std::optional<int64_t> saleLocalId = {};
    std::optional<QString> table = {};
};

// Lays out receipts, kitchen tickets and the test page for an ESC/POS
// till-roll printer and delivers them over the configured transport. Every
// document is built completely before its first byte is sent. Each printer
// has one queue: its jobs run one at a time, in order, each within a time
// limit. The document jobs never throw: they give a PrintResult and record it
// in the print journal.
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

    // Prints the configured number of copies, then, after a cash sale and when that is switched on, opens
    // the drawer whether or not the receipt printed (the money must go in).
    QCoro::Task<PrintResult> printReceipt(Receipt receipt);
    QCoro::Task<PrintResult> printKitchenTicket(QList<ReceiptLine> lines, std::optional<QString> note,
        QString subtitle, QString title, std::optional<QString> table = std::nullopt);
    // The day-end summary on the kitchen ticket's layout.
    QCoro::Task<PrintResult> printDayEnd(
        QList<ReceiptLine> lines, QString note, QString subtitle, QString title);
    QCoro::Task<PrintResult> testPage();
    QCoro::Task<PrintResult> openDrawer(std::optional<QString> reference = std::nullopt);
    // One job through the printer's queue over the given configuration's transport (the stored one when none
    // is given): Printed or Sent, or PrinterException with the sentence why it did not print. A drawer pulse
    // goes out even when the printer reports a problem with its paper or cover.
    QCoro::Task<PrintOutcome::Value> send(
        QByteArray bytes, std::optional<PrinterConfig> config = std::nullopt, bool despiteProblems = false);
    QCoro::Task<QList<BluetoothDevice>> pairedPrinters();

    // How long one job may take from its turn in the queue to its end.
    static constexpr int kJobLimitMs = 60000;
    void setJobLimitMs(int ms) { m_jobLimitMs = ms; }
    void setNetworkLimits(const NetworkPrinter::Limits &limits) { m_networkLimits = limits; }
    // The queue of the printer this configuration reaches.
    PrintQueue &queueFor(const PrinterConfig &config);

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

    QCoro::Task<PrintOutcome::Value> _transport(QByteArray bytes, PrinterConfig config, bool despiteProblems);
    QCoro::Task<PrintOutcome::Value> _bluetooth(QByteArray bytes, PrinterConfig config, bool despiteProblems);
    // Sends one built document and records what came of it.
    QCoro::Task<PrintResult> _job(
        std::function<QByteArray(const PrinterConfig &)> build, PrintTag tag, bool despiteProblems = false);
    static void _record(const PrintTag &tag, const PrinterConfig &config, const PrintResult &result);

    std::optional<escpos::CapabilityProfile> m_caps;
    std::map<QString, std::unique_ptr<PrintQueue>> m_queues;
    int m_jobLimitMs = kJobLimitMs;
    NetworkPrinter::Limits m_networkLimits;
};
