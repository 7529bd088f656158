#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

#include "backup_archive.h"

// What a backup run ends with: the sentence to show, and where the archive
// was saved when it was.
struct BackupOutcome {
    QString message;
    std::optional<QString> path = std::nullopt;
};

// Copies everything that lives only on this computer (the database and the
// preferences) into one archive, encrypted when a passphrase is stored, keeps
// it in the "Backups" folder and sends a copy off the computer: to Google
// Drive when connected, otherwise to the business server. Restores such an
// archive so that afterwards the database is either exactly the archive's or
// unchanged.
class Backup
{
public:
    // Made once by start-up; tests make their own. instance() is that object.
    Backup();
    ~Backup();
    static Backup &instance();

    // How far a run has come, in percent, told as it goes.
    using Progress = std::function<void(int percent)>;

    // Never fails: every failure becomes the outcome's message. A given
    // passphrase is used in place of the stored one.
    QCoro::Task<BackupOutcome> run(
        bool automatic = false, std::optional<QString> passphrase = std::nullopt, Progress progress = {});
    // Runs when automatic backup is on and the interval has passed since the last run.
    QCoro::Task<> maybeRunAutomatic();
    // The success sentence; fails with UserError carrying the sentence for the cashier.
    QCoro::Task<QString> restore(QString path, std::optional<QString> passphrase = std::nullopt);
    // The archives in the "Backups" folder, newest first.
    QCoro::Task<QList<QFileInfo>> localBackups();

    QCoro::Task<std::optional<QString>> passphrase();
    // An empty text removes the passphrase: later backups are not encrypted.
    QCoro::Task<> setPassphrase(QString passphrase);
    bool autoEnabled() const;
    void setAuto(bool on);
    int intervalHours() const;
    void setIntervalHours(int hours);
    std::optional<QDateTime> lastRun() const;
    // As stored: "ok: " or "failed: " and the run's sentence.
    std::optional<QString> lastOutcome() const;
    // The last run read once: when, whether it went well, and its sentence.
    struct LastRun {
        QDateTime at;
        bool ok = true;
        QString message;
    };
    std::optional<LastRun> lastRunResult() const;
    bool running() const { return m_running; }

    static QString stamp(const QDateTime &time);
    // The shop's own settings: the only preferences a backup carries and a
    // restore writes back.
    static const QStringList &shopSettings();

private:
    // The passphrase's entry in the keychain, and its name in an archive's settings.
    static inline const QString kPassphraseKey = QStringLiteral("backup_passphrase");

    static bool _isBackup(const QFileInfo &file);
    QCoro::Task<> _snapshot(QString path, Progress progress);
    QCoro::Task<QByteArray> _archive(std::optional<QString> secret, Progress progress);
    // On a worker thread: the database copy, `entries` and the encryption
    // (when `secret` is not empty) made into the archive's bytes.
    static QByteArray _pack(
        const QString &snapshot, QList<BackupArchive::Entry> entries, const QString &secret);
    QCoro::Task<std::pair<QString, bool>> _toCloud(QString fileName, QByteArray bytes);
    void _stampRun(bool ok, const QString &message);
    QCoro::Task<> _restoreSettings(QByteArray json);
    // Why the unpacked database cannot be used, or nothing when it can.
    static std::optional<QString> _checkDatabase(const QString &path);
    QString _restoredMessage();

    bool m_running = false;
    bool m_restoring = false;
};
