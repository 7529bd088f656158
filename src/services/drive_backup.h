#pragma once

#include <optional>

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>

// A copy of each backup archive in the "Ilvara Backups" folder of the shop's
// Google Drive, keeping the newest 30 there. Used only while a Google account
// is connected on this computer.
class DriveBackup : public QObject
{
    Q_OBJECT

public:
    // Made once by start-up; tests make their own. instance() is that object.
    DriveBackup();
    ~DriveBackup() override;
    static DriveBackup &instance();

    // Whether a Google account is connected, signing in again silently from a stored grant if need be.
    QCoro::Task<bool> isConnected();
    // The id of the created Drive file, or none when Drive's answer carried none.
    // Fails with a sentence for the cashier when not connected or when Drive refuses.
    QCoro::Task<std::optional<QString>> upload(QString fileName, QByteArray bytes);
};
