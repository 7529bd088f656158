#pragma once

#include <optional>

#include <QCoroTask>
#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "archive_rows.h"
#include "screen_work.h"
#include "services/backup.h"

// The backup screen: how recent and how successful the last backup was, a
// backup on demand, the automatic backup and its interval, the passphrase,
// and restoring one of the archives on this computer. The work is done by
// Backup; this model asks it, and says the outcome through the Notifier.
class BackupPageModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // A backup or restore started here is running, or a restore waits for its passphrase.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(RestoreStep restoreStep READ restoreStep NOTIFY changed)
    // How far a backup started here has come ("Backing up… 40%"), or empty.
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressChanged)
    // Never backed up, or the last run failed: the status card warns.
    Q_PROPERTY(bool warning READ warning NOTIFY changed)
    Q_PROPERTY(QString statusTitle READ statusTitle NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    Q_PROPERTY(bool autoEnabled READ autoEnabled NOTIFY changed)
    Q_PROPERTY(QString autoLine READ autoLine NOTIFY changed)
    Q_PROPERTY(QStringList intervalChoices READ intervalChoices NOTIFY changed)
    Q_PROPERTY(int intervalIndex READ intervalIndex NOTIFY changed)
    Q_PROPERTY(QString whereLine READ whereLine NOTIFY changed)
    // Google Drive: whether an account is connected, and the line under its name.
    Q_PROPERTY(bool driveConnected READ driveConnected NOTIFY changed)
    Q_PROPERTY(QString driveLine READ driveLine NOTIFY changed)
    // The shop's own Google client id ("drive_client_id"): Drive is offered once it is set.
    Q_PROPERTY(QString driveClientId READ driveClientId NOTIFY changed)
    Q_PROPERTY(QString driveClientIdError READ driveClientIdError NOTIFY changed)
    Q_PROPERTY(bool encrypted READ encrypted NOTIFY changed)
    Q_PROPERTY(QString protectionTitle READ protectionTitle NOTIFY changed)
    Q_PROPERTY(QString protectionLine READ protectionLine NOTIFY changed)
    // The ten newest archives.
    Q_PROPERTY(ArchiveRows *archives READ archives CONSTANT)
    Q_PROPERTY(int archiveCount READ archiveCount NOTIFY changed)

public:
    // Where a restore started here has come: asked for the archive's
    // passphrase (the page opens its question), or restoring.
    enum RestoreStep { NoRestore, AskingPassphrase, Restoring };
    Q_ENUM(RestoreStep)

    explicit BackupPageModel(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    bool busy() const { return m_work.busy() || m_restoreStep != NoRestore; }
    RestoreStep restoreStep() const { return m_restoreStep; }
    QString progressText() const;
    bool warning() const;
    QString statusTitle() const;
    QString statusLine() const;
    bool autoEnabled() const { return m_autoEnabled; }
    QString autoLine() const;
    QStringList intervalChoices() const;
    int intervalIndex() const;
    QString whereLine() const;
    bool driveConnected() const { return m_driveConnected; }
    QString driveLine() const;
    QString driveClientId() const;
    QString driveClientIdError() const { return m_driveClientIdError; }
    bool encrypted() const { return m_encrypted; }
    QString protectionTitle() const;
    QString protectionLine() const;
    ArchiveRows *archives() { return &m_archiveRows; }
    int archiveCount() const { return int(m_archives.size()); }

    Q_INVOKABLE void load();
    Q_INVOKABLE void backUpNow();
    // "Connect Google Drive" (the system browser) and "Disconnect".
    Q_INVOKABLE void connectDrive();
    Q_INVOKABLE void disconnectDrive();
    // Stores the client id the owner pasted when it has a Google client id's
    // form (an empty text removes it); false with driveClientIdError otherwise.
    Q_INVOKABLE bool setDriveClientId(const QString &id);
    static bool isGoogleClientId(const QString &id);
    Q_INVOKABLE void setAutoEnabled(bool on);
    Q_INVOKABLE void chooseInterval(int index);
    // An empty text removes the passphrase.
    Q_INVOKABLE void savePassphrase(const QString &passphrase);
    // Asked after the user confirmed; nothing while other work runs. Goes to
    // AskingPassphrase (and emits passphraseWanted) instead of restoring when
    // the archive is encrypted and no passphrase is stored.
    Q_INVOKABLE void restore(const QString &path);
    // The answer to passphraseWanted: only while the step is AskingPassphrase.
    Q_INVOKABLE void restoreWith(const QString &path, const QString &passphrase);
    Q_INVOKABLE void cancelRestore();

signals:
    void changed();
    void progressChanged();
    void passphraseWanted(const QString &path);

private:
    [[nodiscard]] QCoro::Task<> _load();
    [[nodiscard]] QCoro::Task<> _backUp();
    // Connects (true) or disconnects Google Drive, then reloads.
    [[nodiscard]] QCoro::Task<> _changeDrive(bool connect);
    [[nodiscard]] QCoro::Task<> _setPassphrase(QString passphrase);
    [[nodiscard]] QCoro::Task<> _restore(QString path);
    [[nodiscard]] QCoro::Task<> _restoreWith(QString path, std::optional<QString> passphrase);
    void _setRestoreStep(RestoreStep step);
    void _showArchives();

    bool m_loading = true;
    // Backups, restores and Drive changes: one at a time.
    ScreenWork m_work { this, &BackupPageModel::changed };
    ScreenWork m_loadingWork { this };
    ScreenWork m_passphraseWork { this };
    RestoreStep m_restoreStep = NoRestore;
    // Percent of the running backup, or -1 when none runs.
    int m_progress = -1;
    bool m_autoEnabled = false;
    int m_intervalHours = 24;
    bool m_encrypted = false;
    bool m_driveConnected = false;
    std::optional<QString> m_driveAccount;
    QString m_driveClientIdError;
    std::optional<Backup::LastRun> m_lastRun;
    QList<QFileInfo> m_archives;
    ArchiveRows m_archiveRows;
};
