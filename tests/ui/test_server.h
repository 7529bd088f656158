// The servers the UI tests talk to. The demo server runs for the whole test
// run on a free loopback port, with one owner account; a test may stop it and
// start it again on the same address with the same data. A second demo server
// has an SMS gateway that refuses every message. What the servers stored is
// read straight from their databases. A loopback server of canned answers
// gives the replies the demo server never gives. To QML it is "TestServer".
#pragma once

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

class TestServer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString address READ address CONSTANT)
    Q_PROPERTY(QString ownerEmail READ ownerEmail CONSTANT)
    Q_PROPERTY(QString ownerPassword READ ownerPassword CONSTANT)
    Q_PROPERTY(QString pin READ pin CONSTANT)

public:
    static TestServer &instance();

    QString address() const { return m_address; }
    static QString ownerEmail() { return QStringLiteral("owner@test.lk"); }
    static QString ownerPassword() { return QStringLiteral("correct-horse"); }
    static QString pin() { return QStringLiteral("4321"); }

    // Starts the demo server unless it runs: on a free port the first time,
    // on the same address with the same data after stop().
    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    // How many sales the demo server stores: all of them, or those with these offline ids.
    Q_INVOKABLE int saleCount(const QStringList &offlineUuids = {});

    // What the demo server's SMS gateway (or the refusing one) was given, as
    // phone, message, ref and status, oldest first.
    Q_INVOKABLE QVariantList gatewayMessages(bool refusing = false);
    // The demo server's gateway messages as "phone: message", oldest first.
    Q_INVOKABLE QStringList gatewayMessageTexts();
    // The second demo server, whose gateway refuses every message, as the
    // till's server, signed in to it. `TestSupport.useServer(address)` goes
    // back; stopRefusingGateway() ends it.
    Q_INVOKABLE void useRefusingGateway();
    Q_INVOKABLE void stopRefusingGateway();

    // A loopback server that answers the next request with this status and
    // body (one answer per call); its address.
    Q_INVOKABLE QString serveCanned(int status, const QString &body);
    // The requests it received, as received.
    Q_INVOKABLE QStringList cannedRequests() const;
    // Drops canned answers an earlier test queued and never had asked for.
    Q_INVOKABLE void clearCanned();

private:
    TestServer() = default;

    QTemporaryDir m_data;
    QProcess m_server;
    QString m_address;
    QTemporaryDir m_refusingData;
    QProcess m_refusingServer;
    QString m_refusingAddress;
};
