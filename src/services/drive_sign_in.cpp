/*
 * Obtains Google access tokens, either by a sign-in in the browser or silently from a stored
 * refresh token. withBrowser listens on a local port, starts the OAuth flow and suspends until
 * DriveSignInOutcome reports the first end among grant, refusal, network failure and timeout.
 * refresh posts one form to the token address and reads the answer itself. Both take the client
 * id, the optional secret and the token address from the preferences, and both report failures as
 * UserError.
 */
#include "drive_sign_in.h"

#include <chrono>
#include <memory>

#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QRandomGenerator>
#include <QTimer>
#include <nlohmann/json.hpp>

#include "i18n.h"
#include "prefs.h"
#include "user_error.h"

// How a browser sign-in ended: empty failure when it was granted. The end is
// announced from the event loop, never from inside the flow's own signal, so
// the waiting coroutine may destroy the flow as soon as it resumes.
class DriveSignInOutcome : public QObject
{
    Q_OBJECT

public:
    void succeed() { _finish({}); }
    void fail(const QString &message) { _finish(message); }
    bool done() const { return m_done; }
    const QString &failure() const { return m_failure; }

Q_SIGNALS:
    void finished();

private:
    // The first end wins and later ones are ignored. One refused token exchange may be reported by
    // several signals, yet the waiting coroutine must see one message and one finished signal.
    void _finish(const QString &failure)
    {
        if (m_done)
            return;
        m_done = true;
        m_failure = failure;
        QMetaObject::invokeMethod(this, &DriveSignInOutcome::finished, Qt::QueuedConnection);
    }

    // Kept apart from the message, because an empty m_failure means success only after the end has
    // come.
    bool m_done = false;
    QString m_failure;
};

namespace
{

using Json = nlohmann::ordered_json;

// Time left for somebody to finish signing in before the wait gives up.
constexpr std::chrono::minutes kBrowserWait { 10 };
constexpr std::chrono::milliseconds kRefreshTimeout { 30000 };

// Trimmed, so blanks pasted around a value do no harm and an id of nothing but blanks counts as
// missing.
QString pref(const char *key, const char *fallback = "")
{
    return Prefs::instance().stringOr(QString::fromLatin1(key), QString::fromLatin1(fallback)).trimmed();
}

// Google's token address, or one for tests. A refresh token or a client
// secret only ever goes over https, or to this computer itself.
QUrl tokenUrl()
{
    const QUrl url(pref("drive_token_url", "https://oauth2.googleapis.com/token"));
    const bool loopback = url.scheme() == QLatin1String("http")
        && (QHostAddress(url.host()).isLoopback() || url.host() == QLatin1String("localhost"));
    if (url.scheme() != QLatin1String("https") && !loopback)
        throw UserError(
            t(QStringLiteral("The Google sign-in address is not secure, so nothing was sent to it.")));
    return url;
}

QString clientId()
{
    const QString id = pref("drive_client_id");
    if (id.isEmpty())
        throw UserError(
            t(QStringLiteral("This till has no Google client id set, so Google Drive cannot be connected.")));
    return id;
}

QString cancelled()
{
    return t(QStringLiteral("Google sign-in was cancelled"));
}

QString signInFailed(const QString &why)
{
    return t(QStringLiteral("Google sign-in failed: {}"), { why });
}

// The explanation in an OAuth error answer ({"error": …, "error_description": …}).
QString oauthMessage(const QByteArray &body, int status)
{
    // The description is preferred as the more readable text, then the bare error code. A body
    // with neither, or one that is not JSON, gives for example "HTTP 400".
    const Json payload = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (payload.is_object()) {
        for (const char *key : { "error_description", "error" }) {
            const auto found = payload.find(key);
            if (found != payload.end() && found->is_string()
                && !found->get_ref<const std::string &>().empty())
                return QString::fromStdString(found->get<std::string>());
        }
    }
    return QStringLiteral("HTTP %1").arg(status);
}

// This alphabet has no '+' or '/', and the '=' padding is dropped, so the result can stand in an
// address unescaped, as PKCE requires.
QByteArray base64Url(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray codeVerifier()
{
    // 48 random bytes become 64 characters (48 / 3 * 4), within the 43 to 128 that PKCE allows for
    // a verifier.
    QByteArray random(48, Qt::Uninitialized);
    QRandomGenerator::system()->generate(random.begin(), random.end());
    return base64Url(random);
}

} // namespace

namespace drive_sign_in
{

QCoro::Task<DriveTokens> withBrowser(QNetworkAccessManager *network)
{
    // The settings are read first, so a missing id or an insecure address fails before a port is
    // opened or a browser appears.
    const QString id = clientId();
    const QString secret = pref("drive_client_secret");
    const QUrl tokenUrl = ::tokenUrl();

    // Port 0 lets the system choose a free port. The handler is declared before the flow that
    // points to it, so it is destroyed after the flow.
    QOAuthHttpServerReplyHandler handler(QHostAddress(QHostAddress::LocalHost), 0);
    if (!handler.isListening())
        throw UserError(t(QStringLiteral("Google sign-in could not start on this computer.")));
    handler.setCallbackText(t(QStringLiteral("You can close this window and return to Ilvara.")));

    // The flow must use the caller's network manager, because the watch on finished below sees
    // only the replies of that manager.
    QOAuth2AuthorizationCodeFlow flow(network);
    flow.setAuthorizationUrl(QUrl(pref("drive_auth_url", "https://accounts.google.com/o/oauth2/v2/auth")));
    flow.setAccessTokenUrl(tokenUrl);
    flow.setClientIdentifier(id);
    if (!secret.isEmpty())
        flow.setClientIdentifierSharedKey(secret);
    flow.setScope(QString::fromLatin1(kScope));
    flow.setReplyHandler(&handler);

    // PKCE (S256), which this Qt does not add by itself.
    const QByteArray verifier = codeVerifier();
    // Only this hash passes through the browser. The verifier itself follows with the token
    // request, which proves that both came from the same program.
    const QByteArray challenge = base64Url(QCryptographicHash::hash(verifier, QCryptographicHash::Sha256));
    flow.setModifyParametersFunction(
        [verifier, challenge](QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant> *parameters) {
            if (stage == QAbstractOAuth::Stage::RequestingAuthorization) {
                parameters->insert(QStringLiteral("code_challenge"), challenge);
                parameters->insert(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
                // A refresh token, so later backups need no browser.
                parameters->insert(QStringLiteral("access_type"), QStringLiteral("offline"));
                // Google may leave out the refresh token for an account that has already agreed,
                // unless consent is asked for again.
                parameters->insert(QStringLiteral("prompt"), QStringLiteral("consent"));
            } else if (stage == QAbstractOAuth::Stage::RequestingAccessToken) {
                // The flow percent-encodes the code once more than the form body needs.
                const QByteArray code = parameters->value(QStringLiteral("code")).toByteArray();
                // The map can hold several values under one key, so the old code must be removed
                // before the new one is inserted. A code held as 4%2Fabc goes back in as 4/abc.
                parameters->remove(QStringLiteral("code"));
                parameters->insert(QStringLiteral("code"), QUrl::fromPercentEncoding(code));
                parameters->insert(QStringLiteral("code_verifier"), verifier);
            }
        });

    // This is the context object of every connection below. When the coroutine ends it is
    // destroyed before the flow, which also cuts its connection to the longer-lived network
    // manager.
    DriveSignInOutcome outcome;
    // Without a browser no redirect can arrive, so this fails at once instead of after the full
    // wait.
    QObject::connect(&flow, &QAbstractOAuth::authorizeWithBrowser, &outcome, [&outcome](const QUrl &url) {
        if (!QDesktopServices::openUrl(url))
            outcome.fail(t(QStringLiteral("Google sign-in could not start on this computer.")));
    });
    QObject::connect(&flow, &QAbstractOAuth::granted, &outcome, [&outcome] { outcome.succeed(); });
    QObject::connect(&flow, &QAbstractOAuth2::error, &outcome,
        [&outcome](const QString &error, const QString &description, const QUrl &) {
            // This is the standard OAuth code for a person who declined, so it is worded as a
            // cancellation and not as a failure.
            if (error == QLatin1String("access_denied"))
                outcome.fail(cancelled());
            else
                outcome.fail(signInFailed(description.isEmpty() ? error : description));
        });
    QObject::connect(&flow, &QAbstractOAuth::requestFailed, &outcome, [&outcome](QAbstractOAuth::Error) {
        outcome.fail(t(QStringLiteral("Google did not hand out a sign-in token.")));
    });
    // This Qt drops a refused token exchange without a signal: watch the reply.
    QObject::connect(
        network, &QNetworkAccessManager::finished, &outcome, [&outcome, tokenUrl](QNetworkReply *reply) {
            // The manager may carry other requests too, so only a failed reply from the token
            // address counts.
            if (reply->url() != tokenUrl || reply->error() == QNetworkReply::NoError)
                return;
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            // peek leaves the body in the reply for its other readers. Without a status there was
            // no HTTP answer, hence the connection message.
            outcome.fail(status.isValid()
                    ? signInFailed(oauthMessage(reply->peek(reply->bytesAvailable()), status.toInt()))
                    : t(QStringLiteral("No connection to Google.")));
        });
    // Closing the browser sends nothing back, so running out of time is the only sign of it and is
    // reported as a cancellation.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &outcome, [&outcome] { outcome.fail(cancelled()); });
    giveUp.start(kBrowserWait);

    // grant may fail before it returns, for example when no browser opens. That end is not missed,
    // because finished is queued and emitted only after the coroutine has begun to wait.
    flow.grant();
    co_await qCoro(&outcome, &DriveSignInOutcome::finished);
    if (!outcome.failure().isEmpty())
        throw UserError(outcome.failure());
    DriveTokens tokens { flow.token(), flow.refreshToken(), flow.expirationAt() };
    // When the answer names no expiry, 30 minutes are assumed, the same as the 1800 seconds in
    // refresh.
    if (!tokens.expiresAt.isValid())
        tokens.expiresAt = QDateTime::currentDateTimeUtc().addSecs(30 * 60);
    co_return tokens;
}

QCoro::Task<DriveTokens> refresh(QNetworkAccessManager *network, QString refreshToken)
{
    QList<QPair<QString, QString>> fields { { QStringLiteral("grant_type"), QStringLiteral("refresh_token") },
        { QStringLiteral("refresh_token"), refreshToken }, { QStringLiteral("client_id"), clientId() } };
    const QString secret = pref("drive_client_secret");
    if (!secret.isEmpty())
        fields.append({ QStringLiteral("client_secret"), secret });
    // Builds grant_type=refresh_token&refresh_token=... with '&' before every field but the first.
    // Values are encoded, since a '+' or '&' in a token would otherwise change the form.
    QByteArray body;
    for (const auto &[name, value] : fields)
        body += (body.isEmpty() ? "" : "&") + name.toLatin1() + '=' + QUrl::toPercentEncoding(value);

    // tokenUrl throws for an insecure address, so the secrets in the body are never posted there.
    QNetworkRequest request { tokenUrl() };
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    request.setRawHeader("Accept", "application/json");
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        network->post(request, body), [](QNetworkReply *r) { r->deleteLater(); });
    if (!co_await qCoro(reply.get()).waitForFinished(kRefreshTimeout)) {
        reply->abort();
        throw UserError(t(QStringLiteral("Google did not answer in time.")));
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw UserError(t(QStringLiteral("No connection to Google.")));
    const QByteArray answer = reply->readAll();
    // Anything but 200 is a failure. A 400 with {"error": "invalid_grant"} and no description is
    // shown with "invalid_grant" as the reason.
    if (status.toInt() != 200)
        throw UserError(signInFailed(oauthMessage(answer, status.toInt())));
    const Json payload = Json::parse(answer.constData(), answer.constData() + answer.size(), nullptr, false);
    const std::string access
        = payload.is_object() ? payload.value("access_token", std::string()) : std::string();
    // This also stops an answer that is not an object, so the lookups below can rely on having
    // one.
    if (access.empty())
        throw UserError(t(QStringLiteral("Google did not hand out a sign-in token.")));
    DriveTokens tokens;
    tokens.accessToken = QString::fromStdString(access);
    // Google often sends no new refresh token here, so an empty one is normal and not an error.
    tokens.refreshToken = QString::fromStdString(payload.value("refresh_token", std::string()));
    const auto expiresIn = payload.find("expires_in");
    // An expires_in of 3599 sets the expiry 3599 seconds from now; one that is missing or not a
    // number counts as 1800.
    const qint64 seconds
        = expiresIn != payload.end() && expiresIn->is_number() ? expiresIn->get<qint64>() : 1800;
    tokens.expiresAt = QDateTime::currentDateTimeUtc().addSecs(seconds);
    co_return tokens;
}

} // namespace drive_sign_in

#include "drive_sign_in.moc"
