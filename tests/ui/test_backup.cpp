// The passphrase, archives and recorded runs of TestBackup.
#include "test_backup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app_config.h"
#include "prefs.h"
#include "services/backup.h"
#include "services/doc_store.h"
#include "sync_wait.h"

// Created on first use and never deleted, so no destructor runs while the program shuts down.
TestBackup &TestBackup::instance()
{
    static TestBackup *backup = new TestBackup;
    return *backup;
}

void TestBackup::setPassphrase(const QString &passphrase)
{
    syncWait(Backup::instance().setPassphrase(passphrase));
}

// A missing passphrase comes back as an empty text, which setPassphrase() takes as "remove it";
// makeArchive() relies on that pairing.
QString TestBackup::passphrase()
{
    return syncWait(Backup::instance().passphrase()).value_or(QString());
}

QString TestBackup::makeArchive(const QString &archivePassphrase)
{
    Backup &backup = Backup::instance();
    const QString stored = passphrase();
    // No copy leaves the computer: the server is an address nobody answers on.
    const QString server = AppConfig::server();
    // The server and passphrase are both changed before the run and put back after it, so the
    // archive is made under the temporary values.
    AppConfig::setServer(QStringLiteral("http://127.0.0.1:1"));
    setPassphrase(archivePassphrase);
    syncWait(backup.run());
    setPassphrase(stored);
    AppConfig::setServer(server);
    const QList<QFileInfo> files = syncWait(backup.localBackups());
    if (files.isEmpty())
        qFatal("The backup made no archive");
    // Takes the first entry as the archive just made, so this depends on localBackups() listing
    // that one first.
    return files.first().absoluteFilePath();
}

// The files hold only the letter x, so they serve for lists and sizes, not for restoring. A count
// of 3 gives stamps for 1, 2 and 3 March at 09:30, ending in .zip, .ivb and .zip.
QStringList TestBackup::addArchiveFiles(int count, qint64 bytes)
{
    const QDir folder(DocStore::instance().subFolder(QStringLiteral("Backups")));
    const QDateTime first(QDate(2026, 3, 1), QTime(9, 30));
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("ilvara-backup-") + Backup::stamp(first.addDays(i))
            + (i % 2 ? QStringLiteral(".ivb") : QStringLiteral(".zip"));
        QFile file(folder.filePath(name));
        // A short write counts as a failure too, and qFatal ends the whole test run.
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(bytes, 'x')) != bytes)
            qFatal("Could not write %s", qPrintable(file.fileName()));
        names << name;
    }
    return names;
}

// The two keys are handled separately, so a time can stand without an outcome and the other way
// round.
void TestBackup::setLastRun(const QString &isoLocal, const QString &outcome)
{
    Prefs &prefs = Prefs::instance();
    if (isoLocal.isEmpty())
        prefs.remove(QStringLiteral("backup_last_run"));
    else
        prefs.setString(QStringLiteral("backup_last_run"), isoLocal);
    if (outcome.isEmpty())
        prefs.remove(QStringLiteral("backup_last_ok"));
    else
        prefs.setString(QStringLiteral("backup_last_ok"), outcome);
}

void TestBackup::setAutomatic(bool on, int hours)
{
    Backup::instance().setAuto(on);
    Backup::instance().setIntervalHours(hours);
}
