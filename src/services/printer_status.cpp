/*
 * Asks a printer for its status bytes and condenses them into one problem. `read` decides which
 * questions to ask, `askOver` carries one question over a device, and `fromAnswers` ranks the
 * findings. Because `read` takes the asking as a function, it does not depend on the kind of
 * connection.
 */
#include "printer_status.h"

#include <QDeadlineTimer>
#include <QIODevice>

#include "i18n.h"
#include "platform/signal_wait.h"

namespace
{

// Bits count from 0 at the low end: 0x16 is 00010110, so bit 2 is set and bit 3 is not.
bool bit(quint8 byte, int at)
{
    return (byte >> at) & 1;
}

} // namespace

QByteArray PrinterStatus::request(int n)
{
    QByteArray bytes("\x10\x04", 2);
    bytes.append(char(n));
    return bytes;
}

// With offlineCause 0x16, bit 2 gives coverOpen whatever the paper byte says. The mask 0x6c picks
// bits 2, 3, 5 and 6 of the error byte.
PrinterStatus PrinterStatus::fromAnswers(
    quint8 printer, quint8 offlineCause, quint8 paper, std::optional<quint8> errorCause)
{
    PrinterStatus status;
    status.answered = true;
    // The order says which problem the cashier hears first when several hold.
    if (bit(offlineCause, 2))
        status.problem = Problem::coverOpen;
    else if (bit(offlineCause, 5) || bit(paper, 5) || bit(paper, 6))
        status.problem = Problem::paperOut;
    else if (bit(offlineCause, 6) || (errorCause && (*errorCause & 0x6c) != 0))
        status.problem = Problem::error;
    else if (bit(printer, 3))
        status.problem = Problem::offline;
    else if (bit(paper, 2) || bit(paper, 3))
        status.problem = Problem::paperNearEnd;
    return status;
}

QString PrinterStatus::sentence() const
{
    switch (problem) {
    case Problem::none:
        break;
    case Problem::paperOut:
        return t(QStringLiteral("The printer is out of paper."));
    case Problem::paperNearEnd:
        return t(QStringLiteral("The printer's paper is nearly out. Put in a new roll."));
    case Problem::coverOpen:
        return t(QStringLiteral("The printer's cover is open."));
    case Problem::offline:
        return t(QStringLiteral("The printer is offline."));
    case Problem::error:
        return t(QStringLiteral("The printer reports an error. Switch it off and on again."));
    }
    return QString();
}

QCoro::Task<PrinterStatus> PrinterStatus::read(Ask ask)
{
    // Silence on the first question ends the reading, so a printer that never answers costs one
    // time limit, not three.
    const std::optional<quint8> printer = co_await ask(1);
    if (!printer)
        co_return PrinterStatus {};
    const std::optional<quint8> cause = co_await ask(2);
    const std::optional<quint8> paper = co_await ask(4);
    if (!cause || !paper) {
        // Half an answer: an offline printer is still offline; otherwise nothing is known.
        PrinterStatus partial;
        if (bit(*printer, 3)) {
            partial.answered = true;
            partial.problem = Problem::offline;
        }
        co_return partial;
    }
    // The cause byte's bit 6 is enough for Problem::error, so a missing answer to this extra
    // question does not hide it.
    std::optional<quint8> error;
    if (bit(*cause, 6))
        error = co_await ask(3);
    co_return fromAnswers(*printer, *cause, *paper, error);
}

QCoro::Task<std::optional<quint8>> PrinterStatus::askOver(QIODevice *device, int n, int limitMs)
{
    // Drops late answers to an earlier question, which would otherwise be taken for this one.
    device->readAll();
    if (device->write(request(n)) != 3)
        co_return std::nullopt;
    QDeadlineTimer deadline(limitMs);
    while (true) {
        while (device->bytesAvailable() > 0) {
            char byte = 0;
            if (!device->getChar(&byte))
                break;
            // Other bytes are skipped: 0x16 masked with 0x93 gives 0x12 and passes, while 0x30
            // gives 0x10 and does not.
            if (isAnswer(quint8(byte)))
                co_return quint8(byte);
        }
        // Checked after the waiting bytes are read, so an answer that arrived just at the deadline
        // still counts.
        if (!device->isOpen() || deadline.hasExpired())
            co_return std::nullopt;
        if (co_await SignalWait(device, int(deadline.remainingTime()), &QIODevice::readyRead,
                &QIODevice::readChannelFinished, &QIODevice::aboutToClose))
            co_return std::nullopt;
    }
}
