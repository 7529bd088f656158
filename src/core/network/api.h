#pragma once

#include <chrono>
#include <optional>

#include <QByteArray>
#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <QPair>
#include <QPromise>
#include <QString>
#include <QUrl>
#include <nlohmann/json.hpp>

#include "api_exception.h"

class QNetworkAccessManager;
class QNetworkRequest;
class QHttpMultiPart;

// The one way the till talks to the business server: JSON over HTTP under
// AppConfig::apiBase(), with the bearer token, a time-out per call, and every
// failure turned into an ApiException. A payload of "nothing" is JSON null.
class Api {
public:
    using Json = nlohmann::ordered_json;
    using Timeout = std::chrono::milliseconds;
    static constexpr Timeout kDefaultTimeout{20000};
    static constexpr Timeout kUploadTimeout{120000};

    // Made once by start-up; tests make their own. instance() is that object.
    Api();
    ~Api();
    static Api &instance();

    QCoro::Task<Json> get(const QString &path, std::optional<Timeout> timeout = std::nullopt);
    // A request that may be sent again carries the same `idempotencyKey` each
    // time ("Idempotency-Key" header), so the server acts on it once.
    QCoro::Task<Json> post(const QString &path, const Json &body = Json::object(),
        std::optional<Timeout> timeout = std::nullopt, QString idempotencyKey = {});
    // Multipart POST to "/backup/upload": the text fields in order, then the file part "file".
    QCoro::Task<Json> upload(const QByteArray &bytes, const QList<QPair<QString, QString>> &fields,
                             const QString &fileName);
    // Tests shorten the default wait to see time-outs quickly.
    void setDefaultTimeout(Timeout timeout) { m_defaultTimeout = timeout; }
    // False only when the platform reports no network at all.
    bool online() const;

    // The bearer token sent with every request from now on; empty sends none.
    // The session hands it over; the client never asks for it.
    void setToken(const QString &token);
    // Until the next setToken, requests wait for the token instead of going
    // without it: the session reads it from the keychain after the first
    // frame of a till that was left signed in.
    void holdForToken();
    // Counts the tokens handed over; a request remembers the one it carried.
    quint64 tokenGeneration() const { return m_tokenGeneration; }

    QList<QPair<QByteArray, QByteArray>> _headers(bool json = true) const;
    QUrl _uri(const QString &path) const;
    // The body as UTF-8, recoded when the Content-Type declares another character set.
    static QByteArray _utf8Body(const QString &contentType, const QByteArray &bytes);
    // The body's JSON; anything that is not JSON reads as null.
    static Json _decode(const QByteArray &text);
    static QString _messageFrom(const Json &payload, int status);

private:
    enum class Verb { Get, Post, Upload };
    // Waits while the token is held. A request reads everything its reference
    // arguments refer to before this wait, which may outlast them.
    QCoro::Task<> _tokenKnown();
    QCoro::Task<Json> _send(Verb verb, QNetworkRequest request, QByteArray body, QHttpMultiPart *multipart,
                            Timeout timeout);
    QNetworkAccessManager *m_network;
    QString m_token;
    quint64 m_tokenGeneration = 0;
    bool m_tokenHeld = false;
    QPromise<void> m_tokenPromise;
    Timeout m_defaultTimeout = kDefaultTimeout;
};
