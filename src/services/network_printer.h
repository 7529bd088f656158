#pragma once

#include <QByteArray>
#include <QString>
#include <QCoroTask>

// A receipt printer listening on a TCP port (usually 9100). Every job opens
// its own connection, writes every byte and closes it again.
class NetworkPrinter {
public:
    // How long a connected printer may go without taking any more of the job
    // before the job fails: one that is out of paper or switched off
    // mid-job stops reading, and the job would otherwise wait for ever.
    // "Taking" is what the system's socket accepts: a job small enough to fit
    // in its buffers counts as sent even if the printer never reads it.
    static constexpr int kStallLimitMs = 20000;

    // Throws PrinterException with the cashier's sentence on failure.
    static QCoro::Task<> send(QString host, int port, QByteArray bytes, int stallLimitMs = kStallLimitMs);
};
