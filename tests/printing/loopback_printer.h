#pragma once

#include <memory>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// A network receipt printer on 127.0.0.1: every connection is one job, kept
// whole once the sender closes it. Like a real ESC/POS printer it answers
// real-time status requests (DLE EOT n) as they arrive, with the status of
// its mode; the requests themselves are not part of the job it keeps.
class LoopbackPrinter {
public:
    enum class Mode {
        ready,
        paperOut,
        paperNearEnd,
        coverOpen,
        offline,
        error,
        silent, // takes jobs, never answers status requests
        neverReads, // takes the connection, never reads a byte
    };

    explicit LoopbackPrinter(Mode start = Mode::ready)
        : mode(start)
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection())
                take(socket);
        });
    }

    quint16 port() const { return server.serverPort(); }

    // The status byte this printer answers to DLE EOT n.
    static char statusByte(Mode mode, int n)
    {
        const auto pick = [n](char printer, char cause, char error, char paper) {
            return n == 1 ? printer : n == 2 ? cause : n == 3 ? error : paper;
        };
        switch (mode) {
        case Mode::paperOut:
            return pick(0x1a, 0x32, 0x12, 0x7e);
        case Mode::paperNearEnd:
            return pick(0x12, 0x12, 0x12, 0x1e);
        case Mode::coverOpen:
            return pick(0x1a, 0x16, 0x12, 0x12);
        case Mode::offline:
            return pick(0x1a, 0x12, 0x12, 0x12);
        case Mode::error:
            return pick(0x1a, 0x52, 0x1a, 0x12);
        default:
            return 0x12;
        }
    }

    // Lets the event loop run until `count` jobs have arrived (at most `ms`).
    bool waitForJobs(qsizetype count, int ms = 15000)
    {
        QDeadlineTimer deadline(ms);
        while (jobs.size() < count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return jobs.size() >= count;
    }

    // Lets events run for a moment, to see that nothing more arrives.
    static void settle(int ms = 200)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // A job's bytes without the status requests sent before and after it.
    static QByteArray withoutStatusRequests(QByteArray bytes)
    {
        const auto isRequest = [](const QByteArray &b, qsizetype at) {
            return at >= 0 && at + 3 <= b.size() && b[at] == 0x10 && b[at + 1] == 0x04 && b[at + 2] >= 1
                && b[at + 2] <= 4;
        };
        while (isRequest(bytes, 0))
            bytes.remove(0, 3);
        while (isRequest(bytes, bytes.size() - 3))
            bytes.chop(3);
        return bytes;
    }

    Mode mode;
    // How long the printer takes to answer each status request (a slow printer).
    int answerDelayMs = 0;
    // Runs out of paper once a job's first bytes have arrived.
    bool runOutDuringJob = false;

    QTcpServer server;
    QList<QByteArray> jobs;
    int statusRequests = 0;
    int open = 0;
    int mostOpenAtOnce = 0;

private:
    void take(QTcpSocket *socket)
    {
        ++open;
        mostOpenAtOnce = std::max(mostOpenAtOnce, open);
        auto received = std::make_shared<QByteArray>();
        if (mode == Mode::neverReads) {
            socket->setReadBufferSize(1);
            socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
        } else {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
                const qsizetype from = std::max<qsizetype>(0, received->size() - 2);
                received->append(socket->readAll());
                answer(socket, *received, from);
            });
        }
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket, received] {
            received->append(socket->readAll());
            jobs.append(withoutStatusRequests(*received));
            --open;
            socket->deleteLater();
        });
    }

    // Answers every status request that ends at or after `from`.
    void answer(QTcpSocket *socket, const QByteArray &bytes, qsizetype from)
    {
        for (qsizetype at = from; at + 3 <= bytes.size(); ++at) {
            if (bytes[at] != 0x10 || bytes[at + 1] != 0x04 || bytes[at + 2] < 1 || bytes[at + 2] > 4)
                continue;
            ++statusRequests;
            if (mode == Mode::silent)
                continue;
            const char byte = statusByte(mode, bytes[at + 2]);
            QPointer<QTcpSocket> alive(socket);
            QTimer::singleShot(answerDelayMs, socket, [alive, byte] {
                if (alive)
                    alive->write(&byte, 1);
            });
        }
        if (runOutDuringJob && !withoutStatusRequests(bytes).isEmpty())
            mode = Mode::paperOut;
    }
};
