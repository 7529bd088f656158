/*
 * Sends the till's requests to the business server and turns each answer into a JSON value or an
 * ApiException. The get, post and upload calls build a request from the configured address, wait
 * until the session token is known, add the headers and pass everything to one common sender. That
 * sender awaits the reply, converts its text to UTF-8 and decodes it. The token, its generation
 * and the promise behind the wait are shared by all requests: after holdForToken(), new requests
 * stay parked until setToken() is called.
 */
#include "api.h"

#include <memory>

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>

#include "app_config.h"
#include "connectivity.h"
#include "i18n.h"
#include "service_slot.h"

namespace {

// Bodies larger than this are decoded on a worker thread, so a big catalogue
// does not stall the screen.
constexpr qsizetype kDecodeInWorker = 256 * 1024;

// The constructor enters the object here and the destructor takes it out, so instance() is for use
// between the two.
ServiceSlot<Api> registered;
} // namespace

Api::Api()
    : m_network(new QNetworkAccessManager)
{
    registered.set(this);
}

Api::~Api()
{
    registered.clear(this);
    // The manager was made without a parent, so it has to be deleted by hand.
    delete m_network;
}

Api &Api::instance()
{
    return registered.get("Api");
}

// The generation goes up on every call, even for an empty or unchanged token, so a request can
// later tell whether the token was set again after it was sent. An empty token also ends a hold;
// the parked requests then go out without an Authorization header.
void Api::setToken(const QString &token)
{
    m_token = token;
    ++m_tokenGeneration;
    if (m_tokenHeld) {
        // Cleared before the promise finishes, so a request started from here on no longer waits.
        m_tokenHeld = false;
        m_tokenPromise.finish();
    }
}

void Api::holdForToken()
{
    // A second hold must keep the first promise: replacing an unfinished QPromise cancels its
    // future, on which parked requests may be waiting.
    if (m_tokenHeld)
        return;
    m_tokenHeld = true;
    // A finished promise cannot be used again, so each hold gets a new one.
    m_tokenPromise = QPromise<void>();
    m_tokenPromise.start();
}

QCoro::Task<> Api::_tokenKnown()
{
    if (!m_tokenHeld)
        co_return;
    co_await m_tokenPromise.future();
}

bool Api::online() const
{
    return Connectivity::instance().online();
}

// Uploads pass false for `json`, because Qt then writes the multipart Content-Type itself, with
// the boundary that separates the parts.
QList<QPair<QByteArray, QByteArray>> Api::_headers(bool json) const
{
    QList<QPair<QByteArray, QByteArray>> headers{qMakePair(QByteArray("Accept"), QByteArray("application/json"))};
    if (json)
        headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    if (!m_token.isEmpty())
        headers.append(qMakePair(QByteArray("Authorization"), "Bearer " + m_token.toUtf8()));
    return headers;
}

// The two texts are simply joined and no slash is added between them.
QUrl Api::_uri(const QString &path) const
{
    return QUrl(AppConfig::apiBase() + path);
}

QByteArray Api::_utf8Body(const QString &contentType, const QByteArray &bytes)
{
    const qsizetype at = contentType.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
    if (at < 0)
        return bytes;
    // Skips the 8 characters of "charset=", then cuts at the next semicolon and drops quotes:
    // `text/html; charset="ISO-8859-1"; x` gives ISO-8859-1.
    const QString charset
        = contentType.mid(at + 8).section(QLatin1Char(';'), 0, 0).trimmed().remove(QLatin1Char('"'));
    if (charset.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0)
        return bytes;
    QStringDecoder decoder(charset.toLatin1().constData());
    // With a charset Qt has no decoder for, the bytes go on unchanged.
    return decoder.isValid() ? QString(decoder.decode(bytes)).toUtf8() : bytes;
}

// Parses with exceptions turned off, so text that is not JSON gives a null value, just as an empty
// body does. It touches no member, which lets _send run it on a worker thread.
Api::Json Api::_decode(const QByteArray &text)
{
    Json payload = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (payload.is_discarded())
        return Json();
    return payload;
}

// Picks the most specific sentence available: the first entry of "errors", then "message", then
// one for the status. For example, {"errors":{"qty":["Too large"]},"message":"Invalid"} gives "Too
// large".
QString Api::_messageFrom(const Json &payload, int status)
{
    if (payload.is_object()) {
        auto errors = payload.find("errors");
        if (errors != payload.end() && errors->is_object() && !errors->empty()) {
            const Json *first = &errors->begin().value();
            if (first->is_array() && !first->empty())
                first = &first->front();
            const QString text = first->is_string() ? QString::fromStdString(first->get<std::string>())
                                                    : QString::fromStdString(first->dump());
            // A blank text says nothing to the cashier: the message or the status speaks instead.
            if (!text.trimmed().isEmpty())
                return text;
        }
        auto message = payload.find("message");
        if (message != payload.end() && message->is_string()) {
            const QString text = QString::fromStdString(message->get<std::string>());
            if (!text.trimmed().isEmpty())
                return text;
        }
    }
    switch (status) {
    case 403:
        return t(QStringLiteral("You do not have permission to do that."));
    case 404:
        return t(QStringLiteral("That is not available on this server."));
    case 419:
        return t(QStringLiteral("The session expired. Try again."));
    case 422:
        return t(QStringLiteral("Some details were not accepted."));
    case 429:
        return t(QStringLiteral("Too many attempts. Wait a moment."));
    default: break;
    }
    // A 409 without a usable text reads "Request failed (409)."; a 503 gets the sentence below.
    if (status < 500)
        return t(QStringLiteral("Request failed ({})."), { status });
    return t(QStringLiteral("The server hit an error. Try again shortly."));
}

QCoro::Task<Api::Json> Api::get(const QString &path, std::optional<Timeout> timeout)
{
    // `path` is a reference, so it is used before the first co_await; the caller's text may be
    // gone once the coroutine resumes.
    QNetworkRequest request(_uri(path));
    // The headers come after this wait because the token may change during it. Nothing suspends
    // between building them and _send noting the generation, so both belong to the same token.
    co_await _tokenKnown();
    for (const auto &[name, value] : _headers())
        request.setRawHeader(name, value);
    co_return co_await _send(Verb::Get, std::move(request), {}, nullptr, timeout.value_or(m_defaultTimeout));
}

QCoro::Task<Api::Json> Api::post(
    const QString &path, const Json &body, std::optional<Timeout> timeout, QString idempotencyKey)
{
    QNetworkRequest request(_uri(path));
    // The key marks repeats of one post, so a caller that tries again has to pass the same key.
    if (!idempotencyKey.isEmpty())
        request.setRawHeader("Idempotency-Key", idempotencyKey.toUtf8());
    // Turned into text before the wait, since `body` is a reference too. A null body is sent as an
    // empty object.
    const std::string text = body.is_null() ? std::string("{}") : body.dump();
    co_await _tokenKnown();
    for (const auto &[name, value] : _headers())
        request.setRawHeader(name, value);
    co_return co_await _send(Verb::Post, std::move(request), QByteArray::fromStdString(text), nullptr,
        timeout.value_or(m_defaultTimeout));
}

QCoro::Task<Api::Json> Api::upload(const QByteArray &bytes, const QList<QPair<QString, QString>> &fields,
                                   const QString &fileName)
{
    QNetworkRequest request(_uri(QStringLiteral("/backup/upload")));
    auto multipart = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const auto &[name, value] : fields) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"").arg(name));
        part.setBody(value.toUtf8());
        multipart->append(part);
    }
    QHttpPart file;
    QString safeName = fileName;
    // A quote would end the quoted file name early in the header below: `till"1.db` is sent as
    // `till1.db`.
    safeName.remove(QLatin1Char('"'));
    file.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(safeName));
    file.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    file.setBody(bytes);
    multipart->append(file);
    co_await _tokenKnown();
    for (const auto &[name, value] : _headers(false))
        request.setRawHeader(name, value);
    // Ownership of the parts passes to _send here; until then the unique_ptr frees them if the
    // coroutine ends early.
    co_return co_await _send(Verb::Upload, std::move(request), {}, multipart.release(), kUploadTimeout);
}

QCoro::Task<Api::Json> Api::_send(Verb verb, QNetworkRequest request, QByteArray body, QHttpMultiPart *multipart,
                                  Timeout timeout)
{
    // The request's headers were built just before, with the current token.
    const quint64 tokenGeneration = m_tokenGeneration;
    // TLS certificates are always verified: a server with a certificate we
    // cannot check is refused, never silently accepted.
    QNetworkReply *raw = nullptr;
    switch (verb) {
    case Verb::Get:
        raw = m_network->get(request);
        break;
    case Verb::Post:
        raw = m_network->post(request, body);
        break;
    case Verb::Upload:
        raw = m_network->post(request, multipart);
        // Qt reads the parts while sending, so they must live as long as the reply; as its child
        // they are deleted with it.
        multipart->setParent(raw);
        break;
    }
    // Deletion is left to the event loop, because this coroutine may be resumed from one of the
    // reply's own signals. It covers every way out, exceptions included.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(raw, [](QNetworkReply *r) { r->deleteLater(); });

    const bool finished = co_await qCoro(reply.get()).waitForFinished(timeout);
    // The `true` given to ApiException here and in the cases below marks a request that got no
    // complete answer; refusals by the server pass `false` and their status.
    if (!finished) {
        reply->abort();
        throw ApiException(t(QStringLiteral("The server did not answer in time.")), true);
    }

    // The status is checked before error(), because Qt also reports an error for answers such as
    // 404, whose body may hold the server's own message.
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttribute.isValid()) {
        // No HTTP answer at all.
        switch (reply->error()) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::UnknownNetworkError:
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyNotFoundError:
            throw ApiException(t(QStringLiteral("No connection to the server.")), true);
        case QNetworkReply::TimeoutError:
        case QNetworkReply::OperationCanceledError:
            throw ApiException(t(QStringLiteral("The server did not answer in time.")), true);
        case QNetworkReply::SslHandshakeFailedError:
            throw ApiException(t(QStringLiteral("The server's security certificate could not be verified, so "
                                                "the connection was refused: {}"),
                                   { reply->errorString() }),
                true);
        default:
            throw ApiException(
                t(QStringLiteral("The connection to the server failed: {}"), { reply->errorString() }), true);
        }
    }

    const int status = statusAttribute.toInt();
    const QByteArray bytes = reply->readAll();
    Json payload;
    if (!bytes.isEmpty()) {
        QByteArray utf8 = _utf8Body(reply->header(QNetworkRequest::ContentTypeHeader).toString(), bytes);
        // The size is taken after conversion to UTF-8; a body of exactly 262,144 bytes is still
        // decoded on this thread.
        if (utf8.size() > kDecodeInWorker) {
            // Handed back by pointer: a QFuture gives out copies of its result,
            // and copying a large document on this thread is the pause we avoid.
            const std::shared_ptr<Json> decoded = co_await QtConcurrent::run(
                [](QByteArray text) { return std::make_shared<Json>(Api::_decode(text)); }, std::move(utf8));
            payload = std::move(*decoded);
        } else
            payload = _decode(utf8);
    }
    if (status >= 200 && status < 300)
        co_return payload;
    // The exception carries the generation noted at sending, so a late 401 for a replaced token
    // can be told from one for the current token.
    if (status == 401)
        throw ApiException(
            t(QStringLiteral("Your session has ended. Sign in again.")), false, status, tokenGeneration);
    throw ApiException(_messageFrom(payload, status), false, status);
}
