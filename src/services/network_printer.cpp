#include "network_printer.h"

#include <QTcpSocket>

#include "i18n.h"
#include "platform/signal_wait.h"
#include "printer_exception.h"

namespace {

PrinterException failure(const QTcpSocket &socket, const QString &host, int port)
{
    switch (socket.error()) {
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::RemoteHostClosedError: // a reset shows up as this
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::NetworkError:
        return PrinterException(
            t(QStringLiteral("No answer from {}:{}. Same WiFi as the printer?"), { host, port }));
    default:
        return PrinterException(t(QStringLiteral("Network printer error: {}"), { socket.errorString() }));
    }
}

PrinterException stalled()
{
    return PrinterException(
        t(QStringLiteral("The printer stopped taking the receipt. Check it has paper and is switched on.")));
}

bool settled(const QTcpSocket &socket)
{
    return socket.state() == QAbstractSocket::ConnectedState || socket.state() == QAbstractSocket::UnconnectedState;
}

} // namespace

QCoro::Task<> NetworkPrinter::send(QString host, int port, QByteArray bytes, int stallLimitMs)
{
    if (port < 1 || port > 65535)
        throw PrinterException(t(QStringLiteral("Network printer error: {}"),
            { t(QStringLiteral("{} is not a port number (1 to 65535)."), { port }) }));

    // The system's own connection time-out applies; no limit of our own.
    QTcpSocket socket;
    socket.connectToHost(host, quint16(port));
    while (!settled(socket))
        co_await SignalWait(&socket, -1, &QAbstractSocket::stateChanged, &QAbstractSocket::errorOccurred);
    if (socket.state() != QAbstractSocket::ConnectedState) {
        const PrinterException error = failure(socket, host, port);
        socket.abort();
        throw error;
    }

    // Every batch of bytes the socket takes starts the time limit again.
    socket.write(bytes);
    while (socket.bytesToWrite() > 0 && socket.state() == QAbstractSocket::ConnectedState) {
        if (co_await SignalWait(&socket, stallLimitMs, &QIODevice::bytesWritten,
                &QAbstractSocket::stateChanged, &QAbstractSocket::errorOccurred)) {
            socket.abort();
            throw stalled();
        }
    }
    if (socket.bytesToWrite() > 0 || socket.state() != QAbstractSocket::ConnectedState) {
        const PrinterException error = failure(socket, host, port);
        socket.abort();
        throw error;
    }

    socket.disconnectFromHost();
    while (socket.state() != QAbstractSocket::UnconnectedState) {
        if (co_await SignalWait(
                &socket, stallLimitMs, &QAbstractSocket::stateChanged, &QAbstractSocket::errorOccurred)) {
            socket.abort();
            throw stalled();
        }
    }
}
