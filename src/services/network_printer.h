#pragma once

#include <QByteArray>
#include <QString>
#include <QCoroTask>

// A receipt printer listening on a TCP port (usually 9100). Every job opens
// its own connection, writes every byte and closes it again.
class NetworkPrinter {
public:
    // Throws PrinterException with the cashier's sentence on failure.
    static QCoro::Task<> send(QString host, int port, QByteArray bytes);
};
