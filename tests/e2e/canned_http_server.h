#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpServer>

// A tiny HTTP responder on loopback for answers the demo server never gives:
// it answers every request with the next canned response (or never, when
// `silent`), and keeps each raw request it received.
class CannedHttpServer : public QObject {
public:
    CannedHttpServer();
    QString address() const;

    void queue(int status, const QByteArray &body, const QByteArray &contentType = "application/json");
    void setSilent(bool silent) { m_silent = silent; }
    // Drops the answers no request has taken yet.
    void clearQueue() { m_responses.clear(); }
    const QList<QByteArray> &requests() const { return m_requests; }

private:
    void _answer(class QTcpSocket *socket);

    QTcpServer m_server;
    QList<QByteArray> m_responses;
    QList<QByteArray> m_requests;
    bool m_silent = false;
};
