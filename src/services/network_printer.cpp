/*
 * Drives one print job over TCP as a coroutine that suspends on socket signals instead of blocking
 * the event loop. Control runs straight down `send`, and once the socket exists each failure found
 * there aborts it and throws a PrinterException. An outcome is therefore returned only after the
 * bytes have left the socket's own buffer and the connection has closed. The small helpers turn
 * the socket's state and last error into the cashier's sentence.
 */
#include "network_printer.h"

#include <algorithm>

#include <QDeadlineTimer>
#include <QTcpSocket>

#include "i18n.h"
#include "platform/signal_wait.h"
#include "printer_exception.h"
#include "printer_status.h"

namespace {

PrinterException noAnswer(const QString &host, int port)
{
    return PrinterException(
        t(QStringLiteral("No answer from {}:{}. Same WiFi as the printer?"), { host, port }));
}

// Reads the socket's last error, so call it before abort() touches the socket.
PrinterException failure(const QTcpSocket &socket, const QString &host, int port)
{
    switch (socket.error()) {
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::RemoteHostClosedError: // a reset shows up as this
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::NetworkError:
        return noAnswer(host, port);
    default:
        return PrinterException(t(QStringLiteral("Network printer error: {}"), { socket.errorString() }));
    }
}

PrinterException stalled()
{
    return PrinterException(
        t(QStringLiteral("The printer stopped taking the receipt. Check it has paper and is switched on.")));
}

// Host lookup and connecting are passing states; only these two end the attempt, one as success
// and the other as failure.
bool settled(const QTcpSocket &socket)
{
    return socket.state() == QAbstractSocket::ConnectedState || socket.state() == QAbstractSocket::UnconnectedState;
}

} // namespace

QCoro::Task<PrintOutcome::Value> NetworkPrinter::send(QString host, int port, QByteArray bytes, Limits limits)
{
    if (port < 1 || port > 65535)
        throw PrinterException(t(QStringLiteral("Network printer error: {}"),
            { t(QStringLiteral("{} is not a port number (1 to 65535)."), { port }) }));

    QTcpSocket socket;
    socket.connectToHost(host, quint16(port));
    // One deadline covers the whole attempt. Each state change wakes the loop below, and a fresh
    // limit per wait would let lookup and connecting add up to more than connectMs.
    const QDeadlineTimer connectDeadline(limits.connectMs);
    while (!settled(socket)) {
        if (co_await SignalWait(&socket, int(std::max<qint64>(0, connectDeadline.remainingTime())),
                &QAbstractSocket::stateChanged, &QAbstractSocket::errorOccurred)) {
            socket.abort();
            throw noAnswer(host, port);
        }
    }
    if (socket.state() != QAbstractSocket::ConnectedState) {
        const PrinterException error = failure(socket, host, port);
        socket.abort();
        throw error;
    }

    // The lambda holds a reference to the local socket, so it must not outlive this coroutine.
    // Both status reads use it.
    const PrinterStatus::Ask ask
        = [&socket, limits](int n) { return PrinterStatus::askOver(&socket, n, limits.statusMs); };
    const PrinterStatus before = co_await PrinterStatus::read(ask);
    // With heedProblems off, a job goes out even when paperOut is reported. The second status read
    // is then skipped and the outcome stays Sent.
    if (before.problem != PrinterStatus::Problem::none && limits.heedProblems) {
        socket.abort();
        throw PrinterException(before.sentence());
    }

    // A printer that dropped the connection while asked its status.
    if (socket.state() != QAbstractSocket::ConnectedState) {
        socket.abort();
        throw noAnswer(host, port);
    }

    // Every batch of bytes the socket takes starts the time limit again.
    socket.write(bytes);
    // write() only fills the socket's buffer; the bytes leave while this coroutine is suspended. A
    // lost connection ends the loop too, hence the check of both conditions after it.
    while (socket.bytesToWrite() > 0 && socket.state() == QAbstractSocket::ConnectedState) {
        if (co_await SignalWait(&socket, limits.stallMs, &QIODevice::bytesWritten,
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

    // A printer that answered before is asked again; one that did not is not
    // kept waiting for answers it never gives.
    PrintOutcome::Value outcome = PrintOutcome::Sent;
    if (before.answered && before.problem == PrinterStatus::Problem::none) {
        const PrinterStatus after = co_await PrinterStatus::read(ask);
        // Running near the end of the roll during the job still printed it.
        if (after.problem != PrinterStatus::Problem::none
            && after.problem != PrinterStatus::Problem::paperNearEnd) {
            socket.abort();
            throw PrinterException(after.sentence());
        }
        // No answer after the job is not a failure: the bytes were taken, so the outcome stays
        // Sent.
        if (after.answered)
            outcome = PrintOutcome::Printed;
    }

    // Closing is awaited because destroying the socket while it is still closing could cut off the
    // end of the job.
    socket.disconnectFromHost();
    while (socket.state() != QAbstractSocket::UnconnectedState) {
        if (co_await SignalWait(
                &socket, limits.stallMs, &QAbstractSocket::stateChanged, &QAbstractSocket::errorOccurred)) {
            socket.abort();
            throw stalled();
        }
    }
    co_return outcome;
}
