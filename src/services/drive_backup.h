#pragma once

#include <optional>

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>

class DriveClient;
class QNetworkAccessManager;

// A copy of each backup archive in the "Ilvara Backups" folder of the shop's
// Google Drive, keeping the newest 30 there. Used only while a Google account
// is connected on this computer: "Connect Google Drive" signs in once in the
// browser, and the refresh token kept in the secure store ("drive_refresh_token")
// signs in again silently from then on.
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
    // The connected account's e-mail address, else the stored "drive_account", else none.
    QCoro::Task<std::optional<QString>> accountEmail();
    // The id of the created Drive file, or none when Drive's answer carried none.
    // Fails with a sentence for the cashier when not connected or when Drive refuses.
    QCoro::Task<std::optional<QString>> upload(QString fileName, QByteArray bytes);

    // "Connect Google Drive": signs in through the browser and keeps the grant.
    // Fails with "Google sign-in was cancelled" when the user backs out.
    QCoro::Task<> connectAccount();
    // Forgets the account on this computer.
    QCoro::Task<> disconnect();

    static constexpr int kKeep = 30;
    static constexpr int kListed = 100;

private:
    DriveClient _api() const;
    QCoro::Task<QString> _folder(DriveClient drive);
    static QCoro::Task<> _prune(DriveClient drive, QString folderId);
    bool _hasCurrentToken() const;

    QNetworkAccessManager *m_network;
    QString m_accessToken;
    QDateTime m_expiresAt;
    QString m_email;
};
