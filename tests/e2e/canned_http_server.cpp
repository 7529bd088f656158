/*
 * Plays back prepared HTTP responses over loopback, one for each connection. The constructor
 * listens and ties each socket to _answer, which gathers a request, records it and sends the
 * oldest queued response. It all runs on Qt signals, so nothing is answered unless this thread's
 * event loop runs.
 */
#include "canned_http_server.h"

#include <cstdio>

#include <QTcpSocket>

CannedHttpServer::CannedHttpServer()
{
    // Port 0 lets the system pick a free port, which address() reads back.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { _answer(socket); });
        }
    });
}

QString CannedHttpServer::address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void CannedHttpServer::queue(int status, const QByteArray &body, const QByteArray &contentType)
{
    QByteArray response = "HTTP/1.1 " + QByteArray::number(status) + " Canned\r\n";
    if (!contentType.isEmpty())
        response += "Content-Type: " + contentType + "\r\n";
    response += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    m_responses << response;
}

void CannedHttpServer::_answer(QTcpSocket *socket)
{
    // A request may arrive in pieces, so the bytes so far are kept on the socket.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    const qsizetype headerEnd = request.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const qsizetype lengthAt = request.toLower().indexOf("content-length:");
    // 15 is the length of "content-length:"; without that header the body counts as empty.
    const qsizetype length = lengthAt >= 0 ? request.mid(lengthAt + 15, request.indexOf("\r\n", lengthAt) - lengthAt - 15).trimmed().toLongLong() : 0;
    if (request.size() < headerEnd + 4 + length)
        return; // the body is still coming
    m_requests << request;

    if (m_silent || m_responses.isEmpty())
        return;
    socket->write(m_responses.takeFirst());
    socket->disconnectFromHost();
}
