#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

// The demo business server started as a child process on a free loopback
// port, with a fresh data folder and the fault switch enabled.
class DemoServerProcess {
public:
    explicit DemoServerProcess(const QStringList &extraOptions = {});
    ~DemoServerProcess();

    bool isRunning() const { return m_process.state() == QProcess::Running; }
    QString address() const { return m_address; }
    // The server's own SQLite file, for checking what it stored.
    QString databasePath() const { return m_data.filePath(QStringLiteral("demo-server.db")); }

    // Replaces the fault plan (see the server's fault switch); an empty object turns faults off.
    void setFaults(const nlohmann::ordered_json &plan);
    // The fault switch's counters ("requests" counts the requests its "paths" match).
    nlohmann::ordered_json faultCounters();
    void stop();

    static QString ownerEmail() { return QStringLiteral("owner@test.lk"); }
    static QString ownerPassword() { return QStringLiteral("correct-horse"); }
    static QString pin() { return QStringLiteral("4321"); }

private:
    QTemporaryDir m_data;
    QProcess m_process;
    QString m_address;
};
