// The network transport against real sockets on 127.0.0.1.

#include <cstring>

#include <unistd.h>

#include <QDir>

#include "run_task.h"
#include <gtest/gtest.h>

#include "loopback_printer.h"
#include "services/network_printer.h"
#include "services/printer_exception.h"

namespace {

// Sockets this process holds open.
int openSockets()
{
    // Each entry in /proc/self/fd is a link, and a socket's link reads `socket:[...]`. Comparing
    // the count before and after a job shows whether a socket leaked.
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // QDir::System is needed because these link targets are not files on disk, and QDir leaves
    // such links out otherwise.
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[256] = {};
        const QByteArray path = fds.filePath(fd).toLocal8Bit();
        // readlink adds no closing zero; the zeroed array and the size less one provide it.
        if (readlink(path.constData(), target, sizeof target - 1) > 0 && std::strncmp(target, "socket:", 7) == 0)
            ++count;
    }
    return count;
}

QByteArray pattern(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The i / 251 term keeps the bytes from repeating every 256: byte 0 is 0 and byte 256 is 1, so
    // lost or swapped chunks show.
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
}

QString failureOf(QCoro::Task<PrintOutcome::Value> task)
{
    // Only a PrinterException becomes text; any other exception goes on and fails the test.
    try {
        runTask(std::move(task));
    } catch (const PrinterException &error) {
        return error.message();
    }
    return QStringLiteral("(no failure)");
}

TEST(NetworkPrinter, BytesArriveWholeAndInOrderOneConnectionPerJob)
{
    LoopbackPrinter printer;
    const QByteArray first = pattern(3 * 1024 * 1024);
    // The literal has 16 characters, so a length of 17 takes in its closing zero: a 0 byte must
    // arrive as well.
    const QByteArray second("\x1b@second job\n\x1d\x56\x30", 17);
    runTask(NetworkPrinter::send(QStringLiteral("127.0.0.1"), printer.port(), first));
    runTask(NetworkPrinter::send(QStringLiteral("localhost"), printer.port(), second));
    ASSERT_TRUE(printer.waitForJobs(2));
    EXPECT_EQ(printer.jobs[0].size(), first.size());
    // Compared outside EXPECT_EQ so that a mismatch does not print 3 MiB of bytes.
    EXPECT_TRUE(printer.jobs[0] == first);
    EXPECT_EQ(printer.jobs[1], second);
}

TEST(NetworkPrinter, ARefusedConnectionIsReportedAndLeavesNoSocketOpen)
{
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        // The probe is gone after this block, so nothing listens on a port that was free a moment
        // ago.
        port = probe.serverPort();
    }
    const int before = openSockets();
    EXPECT_EQ(failureOf(NetworkPrinter::send(QStringLiteral("127.0.0.1"), port, "receipt")),
              QStringLiteral("No answer from 127.0.0.1:%1. Same WiFi as the printer?").arg(port));
    EXPECT_EQ(openSockets(), before);
}

TEST(NetworkPrinter, APrinterThatClosesMidJobIsAFailure)
{
    // Takes the connection, reads a little and drops it with the rest unread.
    QTcpServer printer;
    ASSERT_TRUE(printer.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&printer, &QTcpServer::newConnection, [&printer] {
        QTcpSocket *socket = printer.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            socket->read(1000);
            // Drops the connection at once, while most of the 16 MiB job is still to come.
            socket->abort();
            socket->deleteLater();
        });
    });
    const int before = openSockets();
    EXPECT_EQ(failureOf(NetworkPrinter::send(QStringLiteral("127.0.0.1"), printer.serverPort(), pattern(16 << 20))),
              QStringLiteral("No answer from 127.0.0.1:%1. Same WiFi as the printer?").arg(printer.serverPort()));
    // deleteLater frees the accepted socket only once events run, so the count has to wait.
    LoopbackPrinter::settle();
    EXPECT_EQ(openSockets(), before);
}

TEST(NetworkPrinter, APrinterThatStopsReadingFailsAfterTheTimeLimitAndTheSocketIsClosed)
{
    // Takes the connection and never reads: its small receive buffer fills,
    // then the sender's, and the rest of the job waits.
    QTcpServer printer;
    ASSERT_TRUE(printer.listen(QHostAddress::LocalHost, 0));
    QList<QTcpSocket *> taken;
    QObject::connect(&printer, &QTcpServer::newConnection, [&printer, &taken] {
        while (QTcpSocket *socket = printer.nextPendingConnection()) {
            // With a one-byte read buffer Qt stops emptying the system's buffer, which can then
            // fill up.
            socket->setReadBufferSize(1);
            socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
            taken.append(socket);
        }
    });
    const int before = openSockets();

    NetworkPrinter::Limits limits;
    limits.stallMs = 300;
    EXPECT_EQ(failureOf(NetworkPrinter::send(
                  QStringLiteral("127.0.0.1"), printer.serverPort(), pattern(16 << 20), limits)),
        QStringLiteral("The printer stopped taking the receipt. Check it has paper and is switched on."));

    ASSERT_EQ(taken.size(), 1);
    // The accepted socket belongs to this test and was opened after `before` was counted, so it
    // must go before counting again.
    delete taken.takeFirst();
    LoopbackPrinter::settle();
    EXPECT_EQ(openSockets(), before); // the sender's socket is closed too
}

TEST(NetworkPrinter, OtherProblemsAreNetworkPrinterErrors)
{
    // 70000 does not fit in 16 bits; cut down it would be 4464, a valid port, so the full number
    // has to be checked.
    EXPECT_EQ(failureOf(NetworkPrinter::send(QStringLiteral("127.0.0.1"), 70000, "x")),
              QStringLiteral("Network printer error: 70000 is not a port number (1 to 65535)."));
}

} // namespace
