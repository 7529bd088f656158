// The demo server, the refusing one and the canned answers of TestServer.
#include "test_server.h"

#include <QUrl>

#include <memory>

#include "../e2e/canned_http_server.h"
#include "app_config.h"
#include "session.h"
#include "sqlite/connection.h"
#include "sync_wait.h"
#include "test_db.h"

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace
{

// Starts a demo server in `process` on `port` (0: any free one) over the data
// folder `data`, with the owner's account and these options; its address.
QString launch(QProcess &process, const QString &data, int port, const QStringList &options, const char *name)
{
    // Only standard output is searched for the address, so messages on standard error cannot be
    // taken for it.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QStringLiteral(DEMO_SERVER),
        QStringList { QStringLiteral("--port"), QString::number(port), QStringLiteral("--data"), data }
            + options
            + QStringList { QStringLiteral("--owner-email"), TestServer::ownerEmail(),
                QStringLiteral("--owner-password"), TestServer::ownerPassword(), QStringLiteral("--pin"),
                TestServer::pin() });
    if (!process.waitForStarted(10000))
        qFatal("The %s did not start: %s", name, qPrintable(process.errorString()));
    // Waits for a whole line, since output may arrive in pieces. If the process ends or stays
    // quiet for 15 seconds the loop stops, and the check below ends the run.
    while (!process.canReadLine() && process.waitForReadyRead(15000)) { }
    const QString line = QString::fromUtf8(process.readLine()).trimmed();
    if (!line.startsWith(QLatin1String("LISTENING ")))
        qFatal("Unexpected first line from the %s: %s", name, qPrintable(line));
    return line.mid(10);
}

// Asks the process to end and kills it if it is still running after 5 seconds. A process that is
// not running is left alone.
void stopProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
}

std::unique_ptr<sql::Connection> openData(const QTemporaryDir &data)
{
    // Opens the server's database file itself, so what it stored can be read even after stop().
    // The connection closes when the caller's pointer goes out of scope.
    return sql::Connection::open(data.filePath(QStringLiteral("demo-server.db")), false);
}

// Made on first use, once the application runs; lives as long as the process.
CannedHttpServer &cannedServer()
{
    static CannedHttpServer *server = new CannedHttpServer;
    return *server;
}

} // namespace

TestServer &TestServer::instance()
{
    static TestServer *server = new TestServer;
    return *server;
}

void TestServer::start()
{
    if (m_server.state() != QProcess::NotRunning)
        return;
    // An empty address means a first start, and port 0 lets the server choose. After that the old
    // port is asked for again, so a till set to the earlier address finds the server there.
    const int port = m_address.isEmpty() ? 0 : QUrl(m_address).port();
    m_address = launch(m_server, m_data.path(), port, {}, "demo server");
}

void TestServer::stop()
{
    // m_address is kept on purpose of the next start(), which takes the port from it.
    stopProcess(m_server);
}

int TestServer::saleCount(const QStringList &offlineUuids)
{
    auto server = openData(m_data);
    // An empty list means every sale, not none, so a test that passes a list it collected should
    // make sure it holds something.
    if (offlineUuids.isEmpty())
        return server->scalar(QStringLiteral("SELECT COUNT(*) FROM sales")).toInt();
    int count = 0;
    // Counts rows, not ids: a sale stored twice under one id adds 2, which makes a double upload
    // visible.
    for (const QString &uuid : offlineUuids)
        count += server->scalar(QStringLiteral("SELECT COUNT(*) FROM sales WHERE offline_uuid = ?"), { uuid })
                     .toInt();
    return count;
}

QVariantList TestServer::gatewayMessages(bool refusing)
{
    auto server = openData(refusing ? m_refusingData : m_data);
    // The names listed for rowMaps are the columns of the SELECT; change both together.
    return rowMaps(
        server->query(QStringLiteral("SELECT phone, message, ref, status FROM sms_messages ORDER BY id")),
        { QStringLiteral("phone"), QStringLiteral("message"), QStringLiteral("ref"),
            QStringLiteral("status") });
}

QStringList TestServer::gatewayMessageTexts()
{
    QStringList texts;
    for (const QVariant &message : gatewayMessages()) {
        const QVariantMap fields = message.toMap();
        texts << fields.value(QStringLiteral("phone")).toString() + QStringLiteral(": ")
                + fields.value(QStringLiteral("message")).toString();
    }
    return texts;
}

void TestServer::useRefusingGateway()
{
    if (m_refusingServer.state() == QProcess::NotRunning) {
#ifdef Q_OS_LINUX
        // Ends with the tests, even when they end without cleaning up.
        m_refusingServer.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
        // Port 0 is asked for on every launch, so a restarted server may have a new address and it
        // is stored again.
        m_refusingAddress = launch(m_refusingServer, m_refusingData.path(), 0,
            { QStringLiteral("--sms-refuse") }, "refusing demo server");
    }
    // The address must be set before the login, so that the session is opened with the refusing
    // server. Both steps run on every call, even when the server was already up.
    AppConfig::setServer(m_refusingAddress);
    syncWait(Session::instance().login(ownerEmail(), ownerPassword()));
}

void TestServer::stopRefusingGateway()
{
    // Only the process ends; the till's configuration still holds its address.
    stopProcess(m_refusingServer);
}

QString TestServer::serveCanned(int status, const QString &body)
{
    // Each call adds one answer to the queue of the same server, so the address returned is the
    // same every time.
    cannedServer().queue(status, body.toUtf8());
    return cannedServer().address();
}

QStringList TestServer::cannedRequests() const
{
    QStringList requests;
    for (const QByteArray &request : cannedServer().requests())
        requests << QString::fromUtf8(request);
    return requests;
}

void TestServer::clearCanned()
{
    cannedServer().clearQueue();
}
