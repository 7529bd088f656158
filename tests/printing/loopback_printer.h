#pragma once

#include <memory>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

// A network receipt printer on 127.0.0.1: every connection is one job, kept
// whole once the sender closes it.
class LoopbackPrinter {
public:
    LoopbackPrinter()
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                auto received = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [socket, received] { received->append(socket->readAll()); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket, received] {
                    received->append(socket->readAll());
                    jobs.append(*received);
                    socket->deleteLater();
                });
            }
        });
    }

    quint16 port() const { return server.serverPort(); }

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

    QTcpServer server;
    QList<QByteArray> jobs;
};
