/*
 * Turns each Drive operation into one HTTP request and hands back the JSON answer. The public
 * coroutines build an address and, where needed, a body, then await _send, which adds the bearer
 * token, waits with a time limit and throws DriveError for a missing or refused answer. Calls
 * share only the borrowed network manager and the token, so they need no order among themselves.
 * The base addresses are read from the preferences at every call.
 */
#include "drive_client.h"

#include <chrono>
#include <memory>

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QUrl>

#include "i18n.h"
#include "prefs.h"

namespace
{

using Json = DriveClient::Json;
using Query = QList<QPair<QString, QString>>;

// createFile passes this in place of the 30 seconds _send allows by default, because the whole
// file has to travel before an answer can come.
constexpr std::chrono::milliseconds kUploadTimeout { 120000 };

QString withoutTrailingSlash(QString url)
{
    // Loops, so a preference ending in "//" loses both slashes; the paths added later bring their
    // own leading slash.
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

// Every value percent-encoded, so Drive's query language (quotes, '=', spaces)
// reaches it as written.
QString withQuery(const QString &url, const Query &query)
{
    // A q of name = 'a b' becomes q=name%20%3D%20%27a%20b%27. Names are added unencoded, so they
    // must be plain parameter names.
    QStringList items;
    for (const auto &[name, value] : query)
        items.append(name + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value)));
    return items.isEmpty() ? url : url + QLatin1Char('?') + items.join(QLatin1Char('&'));
}

// Encoding the id keeps it one path segment: a slash inside it becomes %2F. Without an id this is
// the collection's address, used to list and create.
QString filesUrl(const QString &id = {})
{
    QString url = DriveClient::apiBase() + QStringLiteral("/drive/v3/files");
    if (!id.isEmpty())
        url += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(id));
    return url;
}

// Drive's own explanation from an error answer, when it gives one.
QString driveMessage(const QByteArray &body)
{
    // With exceptions turned off, a body that is not JSON gives a discarded value, which fails the
    // object check and ends as an empty message.
    const Json payload = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (!payload.is_object())
        return {};
    const auto error = payload.find("error");
    if (error == payload.end())
        return {};
    // Two shapes are understood: {"error": {"message": "..."}} and the shorter {"error": "..."}.
    if (error->is_object()) {
        const auto message = error->find("message");
        if (message != error->end() && message->is_string())
            return QString::fromStdString(message->get<std::string>()).trimmed();
    } else if (error->is_string()) {
        return QString::fromStdString(error->get<std::string>()).trimmed();
    }
    return {};
}

} // namespace

// The network manager is borrowed, never deleted here, and must stay alive while a call is
// running.
DriveClient::DriveClient(QNetworkAccessManager *network, QString accessToken)
    : m_network(network)
    , m_token(std::move(accessToken))
{
}

QString DriveClient::apiBase()
{
    return withoutTrailingSlash(Prefs::instance().stringOr(
        QStringLiteral("drive_api_url"), QStringLiteral("https://www.googleapis.com")));
}

QString DriveClient::uploadBase()
{
    return withoutTrailingSlash(Prefs::instance().stringOr(
        QStringLiteral("drive_upload_url"), QStringLiteral("https://www.googleapis.com/upload")));
}

QCoro::Task<Json> DriveClient::getFile(QString id, QString fields) const
{
    const QString url = withQuery(filesUrl(id), Query { { QStringLiteral("fields"), fields } });
    co_return co_await _send(QByteArray("GET"), url, QByteArray(), QByteArray());
}

QCoro::Task<Json> DriveClient::listFiles(QString q, QString fields, QString orderBy, int pageSize) const
{
    Query query { { QStringLiteral("q"), q }, { QStringLiteral("fields"), fields } };
    if (!orderBy.isEmpty())
        query.append({ QStringLiteral("orderBy"), orderBy });
    // One call makes one request, so a long result is only the page that Drive returns.
    if (pageSize > 0)
        query.append({ QStringLiteral("pageSize"), QString::number(pageSize) });
    const QString url = withQuery(filesUrl(), query);
    co_return co_await _send(QByteArray("GET"), url, QByteArray(), QByteArray());
}

QCoro::Task<Json> DriveClient::createFolder(QString name) const
{
    // The mimeType is what makes this a folder instead of an empty file.
    const Json metadata { { "name", name.toStdString() },
        { "mimeType", "application/vnd.google-apps.folder" } };
    const QString url = withQuery(filesUrl(), Query { { QStringLiteral("fields"), QStringLiteral("id") } });
    co_return co_await _send(QByteArray("POST"), url, QByteArray("application/json; charset=UTF-8"),
        QByteArray::fromStdString(metadata.dump()));
}

QCoro::Task<Json> DriveClient::createFile(QString name, QString parentId, QByteArray bytes) const
{
    // Json::array keeps the single parent a list, which is the form Drive expects for "parents".
    const Json metadata { { "name", name.toStdString() },
        { "parents", Json::array({ parentId.toStdString() }) } };
    // A boundary of random letters: archive bytes are compressed or encrypted,
    // so a 48-letter run of them matching it is not a practical worry.
    QByteArray boundary("ilvara-");
    for (int i = 0; i < 48; ++i)
        boundary.append(char('a' + QRandomGenerator::system()->bounded(26)));
    QByteArray body;
    // The spare 512 bytes are for the delimiters and the metadata. This only saves reallocations;
    // a longer name still fits.
    body.reserve(bytes.size() + 512);
    // In each part an empty line ends the headers. The line break before the next delimiter
    // belongs to that delimiter, so the file's bytes arrive with nothing added.
    body += "--" + boundary + "\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n";
    body += QByteArray::fromStdString(metadata.dump()) + "\r\n";
    body += "--" + boundary + "\r\nContent-Type: application/octet-stream\r\nContent-Length: "
        + QByteArray::number(bytes.size()) + "\r\n\r\n";
    body += bytes;
    body += "\r\n--" + boundary + "--\r\n";
    const QString url = withQuery(uploadBase() + QStringLiteral("/drive/v3/files"),
        Query { { QStringLiteral("uploadType"), QStringLiteral("multipart") },
            { QStringLiteral("fields"), QStringLiteral("id") } });
    co_return co_await _send(
        QByteArray("POST"), url, "multipart/related; boundary=" + boundary, body, kUploadTimeout);
}

QCoro::Task<> DriveClient::deleteFile(QString id) const
{
    // The answer is dropped, but a refusal still reaches the caller as the DriveError thrown by
    // _send.
    const QString url = filesUrl(id);
    co_await _send(QByteArray("DELETE"), url, QByteArray(), QByteArray());
}

QCoro::Task<Json> DriveClient::about(QString fields) const
{
    const QString url = withQuery(
        apiBase() + QStringLiteral("/drive/v3/about"), Query { { QStringLiteral("fields"), fields } });
    co_return co_await _send(QByteArray("GET"), url, QByteArray(), QByteArray());
}

// Returns the parsed object for a 2xx answer and throws DriveError otherwise. The arguments are
// taken by value because the coroutine outlives the caller's temporaries once it suspends.
QCoro::Task<Json> DriveClient::_send(QByteArray verb, QString url, QByteArray contentType, QByteArray body,
    std::chrono::milliseconds timeout) const
{
    QNetworkRequest request { QUrl(url) };
    request.setRawHeader("Authorization", "Bearer " + m_token.toUtf8());
    request.setRawHeader("Accept", "application/json");
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    // The reply is released through deleteLater on every way out, exceptions included, because the
    // coroutine may resume while the reply is still emitting its signal.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(body.isEmpty()
            ? m_network->sendCustomRequest(request, verb)
            : m_network->sendCustomRequest(request, verb, body),
        [](QNetworkReply *r) { r->deleteLater(); });

    if (!co_await qCoro(reply.get()).waitForFinished(timeout)) {
        reply->abort();
        throw DriveError(t(QStringLiteral("Google Drive did not answer in time.")), 0);
    }
    // The HTTP status is tested instead of the reply's error, since a 4xx answer sets an error too
    // but has a body worth reading. No status means that no HTTP answer arrived.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw DriveError(t(QStringLiteral("No connection to Google Drive.")), 0);
    const int code = status.toInt();
    const QByteArray answer = reply->readAll();
    if (code == 401)
        throw DriveError(
            t(QStringLiteral("Google Drive no longer accepts this sign-in. Connect Google Drive again.")),
            code);
    // A 404 whose body explains nothing is reported as "(error 404)"; otherwise Drive's own
    // sentence is shown.
    if (code < 200 || code >= 300) {
        const QString message = driveMessage(answer);
        if (message.isEmpty())
            throw DriveError(
                t(QStringLiteral("Google Drive refused the request (error {})."), { QString::number(code) }),
                code);
        throw DriveError(t(QStringLiteral("Google Drive refused the request: {}"), { message }), code);
    }
    if (answer.isEmpty())
        co_return Json::object();
    // A 2xx body that cannot be parsed becomes an empty object, as an empty body does, so callers
    // must check that the fields they need are there.
    const Json payload = Json::parse(answer.constData(), answer.constData() + answer.size(), nullptr, false);
    co_return payload.is_discarded() ? Json::object() : payload;
}
