// The backups of the UI tests, through the real backup service: the
// passphrase in the keychain, real archives made from the database as it is,
// archive files in numbers, and the last run and the automatic backup as the
// preferences record them. To QML it is "TestBackup".
#pragma once

#include <QObject>
#include <QStringList>

class TestBackup : public QObject
{
    Q_OBJECT

public:
    static TestBackup &instance();

    // The backup passphrase in the keychain; an empty text removes it.
    Q_INVOKABLE void setPassphrase(const QString &passphrase);
    Q_INVOKABLE QString passphrase();
    // A real backup of the database and preferences as they are now, made
    // with `archivePassphrase` (none when empty) whatever this device stores; its path.
    Q_INVOKABLE QString makeArchive(const QString &archivePassphrase);
    // `count` files with archive names, a day apart from 1 Mar 2026, of
    // `bytes` bytes each, in the backups folder; their names, oldest first.
    Q_INVOKABLE QStringList addArchiveFiles(int count, qint64 bytes);
    // The last run as the preferences record it; an empty text forgets it.
    Q_INVOKABLE void setLastRun(const QString &isoLocal, const QString &outcome);
    Q_INVOKABLE void setAutomatic(bool on, int hours);

private:
    TestBackup() = default;
};
