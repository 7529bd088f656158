#pragma once

#include <chrono>

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <nlohmann/json.hpp>

#include "user_error.h"

class QNetworkAccessManager;

// A refusal or failure of Google Drive, with the sentence for the cashier and
// Drive's HTTP status (0 when no answer came).
class DriveError : public UserError
{
public:
    DriveError(const QString &message, int status)
        : UserError(message)
        , m_status(status)
    {
    }
    int status() const { return m_status; }

private:
    int m_status;
};

// The few Google Drive v3 operations the backup copy needs, sent with one
// access token. A cheap value: a coroutine may keep its own copy.
class DriveClient
{
public:
    using Json = nlohmann::ordered_json;

    DriveClient(QNetworkAccessManager *network, QString accessToken);

    // files.get with `fields`.
    QCoro::Task<Json> getFile(QString id, QString fields) const;
    // files.list; an empty orderBy or a pageSize of 0 is left out.
    QCoro::Task<Json> listFiles(QString q, QString fields, QString orderBy = {}, int pageSize = 0) const;
    // files.create of a folder at the top of the drive.
    QCoro::Task<Json> createFolder(QString name) const;
    // files.create with media, as one multipart/related upload.
    QCoro::Task<Json> createFile(QString name, QString parentId, QByteArray bytes) const;
    QCoro::Task<> deleteFile(QString id) const;
    // about.get with `fields`.
    QCoro::Task<Json> about(QString fields) const;

    // Preferences "drive_api_url" and "drive_upload_url", without a trailing slash.
    static QString apiBase();
    static QString uploadBase();

private:
    QCoro::Task<Json> _send(QByteArray verb, QString url, QByteArray contentType, QByteArray body,
        std::chrono::milliseconds timeout = std::chrono::milliseconds { 30000 }) const;

    QNetworkAccessManager *m_network;
    QString m_token;
};
