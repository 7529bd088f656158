/*
 * Runs the demo server as a child process and talks to its fault switch over HTTP. The constructor
 * blocks until the server prints its address, which the later requests build on; a failed start is
 * reported as a test failure and leaves the address empty. The fault calls each run a local event
 * loop, so they look synchronous to a test while other events in the thread still get handled.
 */
#include "demo_server_process.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

DemoServerProcess::DemoServerProcess(const QStringList &extraOptions)
{
    // The child gets PATH and nothing else, so settings from the developer's shell cannot change
    // its behaviour.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    m_process.setProcessEnvironment(environment);
    // Keeps error output out of standard output, where the first line must be the address.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStringLiteral(DEMO_SERVER),
                    QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), m_data.path(),
                                QStringLiteral("--faults"), QStringLiteral("--owner-email"), ownerEmail(),
                                QStringLiteral("--owner-password"), ownerPassword(), QStringLiteral("--pin"), pin()}
                        + extraOptions);
    if (!m_process.waitForStarted(10000)) {
        ADD_FAILURE() << "The demo server did not start: " << m_process.errorString().toStdString();
        return;
    }
    // The first line says where it listens: "LISTENING http://127.0.0.1:PORT".
    while (!m_process.canReadLine() && m_process.waitForReadyRead(15000)) {
    }
    const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
    if (!line.startsWith(QLatin1String("LISTENING "))) {
        ADD_FAILURE() << "Unexpected first line from the demo server: " << line.toStdString()
                      << m_process.readAllStandardError().toStdString();
        return;
    }
    // "LISTENING " is 10 characters long, so what remains is the bare address.
    m_address = line.mid(10);
}

DemoServerProcess::~DemoServerProcess()
{
    // Runs before the members are destroyed, so the process has ended by the time its data folder
    // is removed.
    stop();
}

void DemoServerProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // A server that ignores the polite request for 5 seconds is killed.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

void DemoServerProcess::setFaults(const nlohmann::ordered_json &plan)
{
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(m_address + QStringLiteral("/api/_faults")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply *reply = network.post(request, QByteArray::fromStdString(plan.dump()));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // With no HTTP answer the attribute is empty and becomes 0, which fails the check below too.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200)
        ADD_FAILURE() << "The fault plan was refused (" << status << "): " << reply->readAll().toStdString();
    reply->deleteLater();
}

nlohmann::ordered_json DemoServerProcess::faultCounters()
{
    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(QNetworkRequest(QUrl(m_address + QStringLiteral("/api/_faults"))));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // Parsing with exceptions off gives a discarded value for bad JSON; it is not an object, so
    // the caller gets an empty one.
    const auto answer = nlohmann::ordered_json::parse(reply->readAll().toStdString(), nullptr, false);
    reply->deleteLater();
    return answer.is_object() && answer.contains("counters") ? answer["counters"] : nlohmann::ordered_json::object();
}
