// The Drive copy of backups, against a local Drive-compatible responder: real
// HTTP on 127.0.0.1 with Drive's v3 file operations, the multipart upload and
// Google's token and authorisation endpoints; the refresh token in the real
// keychain.

#include <algorithm>
#include <map>

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "prefs.h"
#include "secure_store.h"
#include "services/drive_backup.h"
#include "support/temp_dir.h"
#include "sync_wait.h"
#include "user_error.h"

// Plays the system browser: opens the consent page and follows its redirect
// to the till's loopback address, as a browser would.
class Browser : public QObject
{
    Q_OBJECT

public:
    // Holds the body of the last reply that finished, and is empty until one has. Tests wait on
    // it, because the page can arrive after the sign-in call has returned.
    QString shown;

public Q_SLOTS:
    // QDesktopServices calls this slot by its name, so the name and the single QUrl parameter must
    // match the setUrlHandler call. It returns at once; the page is fetched by the event loop.
    void open(const QUrl &url)
    {
        QNetworkReply *reply = network.get(QNetworkRequest(url));
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            shown = QString::fromUtf8(reply->readAll());
            // The reply is still emitting finished here, so its deletion is left to the event
            // loop.
            reply->deleteLater();
        });
    }

private:
    QNetworkAccessManager network;
};

namespace
{

using Json = nlohmann::ordered_json;

const QString kFolderType = QStringLiteral("application/vnd.google-apps.folder");
// Must match the client's search text character for character: _list tells the folder search from
// an archive listing by comparing with this string, and any other text has to pass as a listing
// query or gets a 400.
const QString kFolderSearch = QStringLiteral(
    "name = 'Ilvara Backups' and mimeType = 'application/vnd.google-apps.folder' and trashed = false");

// One entry of the pretend Drive. A folder made here has an empty parent, and an uploaded archive
// has an empty mimeType. A trashed entry stays in the map with its flag set, while a deleted one
// is erased.
struct DriveFile {
    QString id;
    QString name;
    QString mimeType;
    QString parent;
    QString createdTime;
    bool trashed = false;
    QByteArray bytes;
};

// What a route hands back to _answerOne, which writes the body as JSON unless the status is 204
// and adds a Location header when location is not empty.
struct Answer {
    int status = 200;
    Json body = Json::object();
    QByteArray location;
};

// Wraps the message in the error object that Drive uses, which is where the client finds the words
// it shows to the user.
Answer driveError(int status, const char *message)
{
    return { status, Json { { "error", { { "code", status }, { "message", message } } } }, {} };
}

// Drive, Google's token endpoint and its consent page, as far as the till uses them.
class DriveResponder
{
public:
    DriveResponder()
    {
        // Port 0 lets the system pick a free port, so test runs side by side do not collide.
        // base() reads the chosen port back.
        server.listen(QHostAddress::LocalHost, 0);
        // One newConnection signal may stand for several waiting sockets, so the queue is emptied
        // in a loop.
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { _read(socket); });
                // Drops the half-read data together with the socket; otherwise a later socket at
                // the same address could inherit it.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                    buffers.remove(socket);
                    socket->deleteLater();
                });
            }
        });
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }

    // Makes a file one second newer than the one before. The third call gives id-0003, created at
    // 00:00:03 on 1 March 2026. The zero padding makes the map's id order equal the creation order
    // up to 9999 files, which the pruning test relies on. The returned reference stays valid until
    // that entry is erased, since std::map does not move its nodes.
    DriveFile &add(const QString &name, const QString &parent, const QString &mimeType = {})
    {
        // A braced list is evaluated from left to right, so made is already raised when the
        // creation time further along uses it.
        DriveFile file { QStringLiteral("id-%1").arg(++made, 4, 10, QLatin1Char('0')), name, mimeType, parent,
            QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC).addSecs(made).toString(Qt::ISODateWithMs),
            false, {} };
        files[file.id] = file;
        return files[file.id];
    }
    // Counts trashed entries too; deleted ones are gone from the map.
    int childrenOf(const QString &parent) const
    {
        return int(std::count_if(
            files.begin(), files.end(), [&](const auto &f) { return f.second.parent == parent; }));
    }
    int count(const QString &what) const { return int(calls.count(what)); }

    QString clientId = QStringLiteral("till-test.apps.example");
    // The bearer token that requests must carry. Changing it in a test makes a token handed out
    // earlier stop working, as if Drive had expired it.
    QString accessToken = QStringLiteral("access-1");
    // The one grant that _token accepts for a refresh. A completed browser sign-in replaces it
    // with signInRefreshToken.
    QString refreshToken = QStringLiteral("refresh-stored");
    QString signInRefreshToken = QStringLiteral("refresh-from-sign-in");
    bool denyConsent = false;
    Answer refuseUpload; // status 200: uploads are accepted
    std::map<QString, DriveFile> files;
    // One entry per request: "refresh", "code", "get", "search", "list", "folder", "upload", "delete",
    // "about".
    QStringList calls;
    // Ids in the order in which the delete requests arrived, so a test can check the order as well
    // as the set.
    QStringList deleted;

private:
    // TCP may deliver part of a request or several at once, so the bytes are collected per socket
    // and whole requests are answered until the rest is incomplete.
    void _read(QTcpSocket *socket)
    {
        buffers[socket] += socket->readAll();
        while (_answerOne(socket)) { }
    }

    // Answers the first whole request in the socket's buffer; false while none is complete.
    bool _answerOne(QTcpSocket *socket)
    {
        QByteArray &buffer = buffers[socket];
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return false;
        // Splitting at the line feed leaves a carriage return on the lines, which the trimming
        // below removes. Header names are lowered because HTTP ignores their case.
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        QMap<QByteArray, QByteArray> headers;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
        }
        // A request without a Content-Length, such as a plain GET, counts as having an empty body.
        const qsizetype length = headers.value("content-length", "0").toLongLong();
        // The 4 is the blank line that ends the headers. With headerEnd at 120 and a length of
        // 300, nothing is answered before 424 bytes are there.
        if (buffer.size() < headerEnd + 4 + length)
            return false;
        const QList<QByteArray> requestLine = lines[0].trimmed().split(' ');
        const QByteArray body = buffer.mid(headerEnd + 4, length);
        // Both the headers and the body have been copied out by now. Removing the request puts the
        // next one on the same connection at the start of the buffer.
        buffer.remove(0, headerEnd + 4 + length);
        const Answer answer
            = _answer(requestLine.value(0), QUrl(QString::fromLatin1(requestLine.value(1))), headers, body);
        const QByteArray text
            = answer.status == 204 ? QByteArray() : QByteArray::fromStdString(answer.body.dump());
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\n";
        if (!answer.location.isEmpty())
            reply += "Location: " + answer.location + "\r\n";
        // The connection stays open after the reply, so the client depends on Content-Length to
        // know where the body ends.
        reply += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(text.size())
            + "\r\n\r\n" + text;
        socket->write(reply);
        return true;
    }

    // Routes one request. The consent and token addresses come before the bearer check because the
    // client has no access token yet when it calls them; the routes after the check need one.
    Answer _answer(const QByteArray &method, const QUrl &url, const QMap<QByteArray, QByteArray> &headers,
        const QByteArray &body)
    {
        const QUrlQuery query(url);
        const auto param = [&](const char *key) {
            return query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
        };
        const QString path = url.path();
        if (path == QLatin1String("/auth"))
            return _consent(param("client_id"), param("redirect_uri"), param("state"),
                param("code_challenge"), param("code_challenge_method"), param("scope"));
        if (path == QLatin1String("/token"))
            return _token(QUrlQuery(QString::fromUtf8(body)));

        // A request refused here is not entered in calls, so the counts in the tests cover
        // requests that got past the token check.
        if (headers.value("authorization") != "Bearer " + accessToken.toUtf8())
            return driveError(401, "Invalid Credentials");
        if (path == QLatin1String("/drive/v3/about")) {
            calls << QStringLiteral("about");
            return { 200, Json { { "user", { { "emailAddress", "stores@example.lk" } } } }, {} };
        }
        if (path == QLatin1String("/upload/drive/v3/files") && method == "POST")
            return _upload(param("uploadType"), headers.value("content-type"), body);
        if (path == QLatin1String("/drive/v3/files") && method == "GET")
            return _list(param("q"), param("fields"), param("orderBy"), param("pageSize"));
        // A new folder goes in with an empty parent, which is how the tests recognise one made at
        // the top level.
        if (path == QLatin1String("/drive/v3/files") && method == "POST") {
            calls << QStringLiteral("folder");
            const Json metadata = Json::parse(body.toStdString());
            if (metadata.value("mimeType", "") != kFolderType.toStdString())
                return driveError(400, "Only folders are made here.");
            return { 200,
                Json { { "id",
                    add(QString::fromStdString(metadata["name"]), {}, kFolderType).id.toStdString() } },
                {} };
        }
        // The path "/drive/v3/files/id-0001" splits at its slashes into an empty piece, "drive",
        // "v3", "files" and the id, so the id is piece 4. Without an id the piece is empty and the
        // lookup ends in a 404.
        const QString id = path.section(QLatin1Char('/'), 4);
        const auto file = files.find(id);
        if (!path.startsWith(QLatin1String("/drive/v3/files/")) || file == files.end())
            return driveError(404, "File not found.");
        if (method == "GET") {
            calls << QStringLiteral("get");
            EXPECT_EQ(param("fields"), QStringLiteral("id,trashed"));
            // A trashed folder still answers 200, so the client has to look at the flag and not
            // just at the status.
            return { 200, Json { { "id", id.toStdString() }, { "trashed", file->second.trashed } }, {} };
        }
        if (method == "DELETE") {
            calls << QStringLiteral("delete");
            deleted << id;
            files.erase(file);
            return { 204, {}, {} };
        }
        return driveError(405, "Not here.");
    }

    // Checks the sign-in request as the consent page would. A wrong one gets a 400 with no
    // redirect, so the browser does not return to the till. The challenge is 43 characters long
    // because a SHA-256 hash of 32 bytes takes that many in base64 without padding.
    Answer _consent(const QString &client, const QString &redirect, const QString &state,
        const QString &challenge, const QString &method, const QString &scope)
    {
        if (client != clientId || method != QLatin1String("S256") || challenge.size() != 43
            || scope != QLatin1String("https://www.googleapis.com/auth/drive.file")
            || !redirect.startsWith(QLatin1String("http://127.0.0.1:")))
            return { 400, Json { { "error", "invalid_request" } }, {} };
        // Remembered for _token, which accepts the code only with the same redirect address and a
        // verifier that hashes to this challenge. A second consent overwrites the first.
        consentChallenge = challenge;
        consentRedirect = redirect;
        QUrl back(redirect);
        QUrlQuery answer;
        // The code is percent-encoded by hand because its marks mean something in a query:
        // "4/0Ab+code" travels as "4%2F0Ab%2Bcode", and the client must decode it before sending
        // it on.
        if (denyConsent)
            answer.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
        else
            answer.addQueryItem(
                QStringLiteral("code"), QString::fromLatin1(QUrl::toPercentEncoding(issuedCode)));
        // The state goes back unchanged whether consent was given or refused, so the client can
        // match the redirect to its own request.
        answer.addQueryItem(QStringLiteral("state"), state);
        back.setQuery(answer);
        return { 302, Json::object(), back.toEncoded() };
    }

    // Serves both grants. A wrong client id is refused before anything is entered in calls; a
    // wrong refresh token or code is refused after it, so failed attempts with the right client id
    // are counted.
    Answer _token(const QUrlQuery &form)
    {
        const auto field = [&](const char *key) {
            return form.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
        };
        const Answer refused { 400,
            Json { { "error", "invalid_grant" }, { "error_description", "Bad Request" } }, {} };
        if (field("client_id") != clientId)
            return refused;
        if (field("grant_type") == QLatin1String("refresh_token")) {
            calls << QStringLiteral("refresh");
            if (field("refresh_token") != refreshToken)
                return refused;
            return { 200,
                Json { { "access_token", accessToken.toStdString() }, { "expires_in", 3599 },
                    { "token_type", "Bearer" } },
                {} };
        }
        calls << QStringLiteral("code");
        // Repeats the client's PKCE step: the SHA-256 of the verifier in URL-style base64 without
        // padding must equal the challenge seen at the consent page.
        const QByteArray verifierHash
            = QCryptographicHash::hash(field("code_verifier").toLatin1(), QCryptographicHash::Sha256)
                  .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        if (field("grant_type") != QLatin1String("authorization_code") || field("code") != issuedCode
            || field("redirect_uri") != consentRedirect
            || QString::fromLatin1(verifierHash) != consentChallenge)
            return refused;
        // From here on a refresh succeeds with the token from this sign-in and no longer with the
        // one stored before.
        refreshToken = signInRefreshToken;
        return { 200,
            Json { { "access_token", accessToken.toStdString() },
                { "refresh_token", signInRefreshToken.toStdString() }, { "expires_in", 3599 },
                { "token_type", "Bearer" } },
            {} };
    }

    // Answers the folder search and the archive listing, which differ in their query text. The
    // page size is applied last, after sorting, so a limited listing keeps the newest entries.
    Answer _list(const QString &q, const QString &fields, const QString &orderBy, const QString &pageSize)
    {
        std::vector<DriveFile> found;
        if (q == kFolderSearch) {
            calls << QStringLiteral("search");
            EXPECT_EQ(fields, QStringLiteral("files(id)"));
            for (const auto &[id, file] : files)
                if (file.name == QLatin1String("Ilvara Backups") && file.mimeType == kFolderType
                    && !file.trashed)
                    found.push_back(file);
        } else {
            calls << QStringLiteral("list");
            // Takes the folder id out of the query: "'id-0001' in parents and trashed = false"
            // yields id-0001. The anchors refuse a query with anything added.
            const auto match
                = QRegularExpression(QStringLiteral("^'([^']+)' in parents and trashed = false$")).match(q);
            if (!match.hasMatch() || fields != QLatin1String("files(id,name,createdTime)")
                || orderBy != QLatin1String("createdTime desc"))
                return driveError(400, "Invalid query.");
            for (const auto &[id, file] : files)
                if (file.parent == match.captured(1) && !file.trashed)
                    found.push_back(file);
            // The times are ISO text of equal width in UTC, so comparing them as strings orders
            // them by time.
            std::sort(found.begin(), found.end(),
                [](const DriveFile &a, const DriveFile &b) { return a.createdTime > b.createdTime; });
        }
        // With 150 matches and a page size of 100, the 50 oldest are cut off. Without a page size
        // the whole result is returned.
        if (!pageSize.isEmpty() && found.size() > size_t(pageSize.toInt()))
            found.resize(size_t(pageSize.toInt()));
        Json list = Json::array();
        for (const DriveFile &file : found)
            list.push_back({ { "id", file.id.toStdString() }, { "name", file.name.toStdString() },
                { "createdTime", file.createdTime.toStdString() } });
        return { 200, Json { { "files", list } }, {} };
    }

    // Takes a multipart body apart strictly: exactly two parts, JSON metadata first and the
    // archive second, then the closing delimiter. The named parent must exist.
    Answer _upload(const QString &uploadType, const QByteArray &contentType, const QByteArray &body)
    {
        calls << QStringLiteral("upload");
        if (refuseUpload.status != 200)
            return refuseUpload;
        const QByteArray prefix = "multipart/related; boundary=";
        if (uploadType != QLatin1String("multipart") || !contentType.startsWith(prefix))
            return driveError(400, "Expected a multipart upload.");
        const QByteArray delimiter = "--" + contentType.mid(prefix.size());
        QList<QByteArray> parts;
        qsizetype at = body.indexOf(delimiter);
        // A delimiter followed by a line break opens a part; one followed by two dashes closes the
        // body and ends the loop.
        while (at >= 0 && body.mid(at + delimiter.size(), 2) == "\r\n") {
            const qsizetype start = at + delimiter.size() + 2;
            // A part ends where a line break is followed by the full delimiter, so archive bytes
            // that merely resemble a boundary do not cut it short.
            const qsizetype end = body.indexOf("\r\n" + delimiter, start);
            if (end < 0)
                break;
            parts << body.mid(start, end - start);
            // Skips the line break, so that at points to the dashes of the next delimiter.
            at = end + 2;
        }
        if (parts.size() != 2 || body.mid(at + delimiter.size(), 2) != "--")
            return driveError(400, "Expected metadata and media.");
        // Cuts at the first blank line, the one that ends the part's headers. Blank lines within
        // the archive itself are kept.
        const auto content = [](const QByteArray &part) { return part.mid(part.indexOf("\r\n\r\n") + 4); };
        if (!parts[0].toLower().contains("content-type: application/json"))
            return driveError(400, "The first part must be JSON metadata.");
        const Json metadata = Json::parse(content(parts[0]).toStdString());
        const Json parents = metadata.value("parents", Json::array());
        if (parents.size() != 1 || !files.count(QString::fromStdString(parents[0])))
            return driveError(404, "Parent folder not found.");
        DriveFile &file = add(QString::fromStdString(metadata["name"]), QString::fromStdString(parents[0]));
        file.bytes = content(parts[1]);
        return { 200, Json { { "id", file.id.toStdString() } }, {} };
    }

    // Before the server: its sockets still report their end while it is destroyed.
    QHash<QTcpSocket *, QByteArray> buffers;
    QTcpServer server;
    int made = 0;
    // Contains a slash, a plus and an equals sign on purpose, so a client that decodes or encodes
    // the code wrongly fails the comparison in _token.
    const QString issuedCode = QStringLiteral("4/0Ab+code/with=marks");
    QString consentChallenge;
    QString consentRedirect;
};

// Points the backup service at a fresh responder for each test. The service, the preferences and
// the keychain entry outlive a test, so SetUp and TearDown both disconnect.
class DriveTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        Prefs &prefs = Prefs::instance();
        prefs.open(pathOf("prefs.json"));
        prefs.setString(QStringLiteral("drive_api_url"), drive.base());
        prefs.setString(QStringLiteral("drive_upload_url"), drive.base() + QStringLiteral("/upload"));
        prefs.setString(QStringLiteral("drive_token_url"), drive.base() + QStringLiteral("/token"));
        prefs.setString(QStringLiteral("drive_auth_url"), drive.base() + QStringLiteral("/auth"));
        prefs.setString(QStringLiteral("drive_client_id"), drive.clientId);
        // Disconnecting comes first because it also drops the stored refresh token; the other way
        // round, the grant written on the next line would be lost.
        syncWait(backup().disconnect());
        syncWait(SecureStore::instance().write(QStringLiteral("drive_refresh_token"), drive.refreshToken));
    }
    void TearDown() override { syncWait(backup().disconnect()); }

    static DriveBackup &backup() { return DriveBackup::instance(); }
    // Runs an upload to its end and gives the text the user would see, or a fixed marker when
    // nothing was thrown. The upload's result is dropped.
    static QString failureOf(QCoro::Task<std::optional<QString>> &&task)
    {
        try {
            syncWait(std::move(task));
        } catch (const std::exception &error) {
            return userMessage(error);
        }
        return QStringLiteral("(no failure)");
    }
    // The folder is made before its archives, and the archive numbered 0 is the oldest. Its id is
    // put in the preferences, so an upload starts with a remembered folder instead of a search.
    QString folderWith(int archives)
    {
        const QString folder = drive.add(QStringLiteral("Ilvara Backups"), {}, kFolderType).id;
        for (int i = 0; i < archives; ++i)
            drive.add(QStringLiteral("ilvara-backup-%1.zip").arg(i), folder);
        Prefs::instance().setString(QStringLiteral("drive_folder_id"), folder);
        return folder;
    }

    DriveResponder drive;
};

TEST_F(DriveTest, FolderIsRememberedFoundOrMadeAnew)
{
    struct Case {
        const char *name;
        bool remembered;
        bool trashed;
        bool anotherFolder;
        // The number of requests of each kind that the upload must cause.
        int gets, searches, creates;
        bool usesTheFirst;
    };
    const Case cases[] = {
        { "remembered id used without a search", true, false, false, 1, 0, 0, true },
        { "found by search", false, false, false, 0, 1, 0, true },
        { "remembered folder trashed: found by search", true, true, true, 1, 1, 0, false },
        { "remembered folder trashed, none found: made anew", true, true, false, 1, 1, 1, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The id counter keeps running, so a folder from an earlier case cannot share an id with
        // one in this case.
        drive.files.clear();
        drive.calls.clear();
        Prefs::instance().remove(QStringLiteral("drive_folder_id"));
        const QString first = drive.add(QStringLiteral("Ilvara Backups"), {}, kFolderType).id;
        drive.files[first].trashed = c.trashed;
        const QString another
            = c.anotherFolder ? drive.add(QStringLiteral("Ilvara Backups"), {}, kFolderType).id : QString();
        if (c.remembered)
            Prefs::instance().setString(QStringLiteral("drive_folder_id"), first);

        const auto id = syncWait(backup().upload(QStringLiteral("ilvara-backup-20260305-1407.zip"), "PK"));

        ASSERT_TRUE(id.has_value());
        const QString used = drive.files.at(*id).parent;
        if (c.usesTheFirst)
            EXPECT_EQ(used, first);
        else if (c.anotherFolder)
            EXPECT_EQ(used, another);
        else {
            EXPECT_NE(used, first);
            EXPECT_EQ(drive.files.at(used).mimeType, kFolderType);
            EXPECT_TRUE(drive.files.at(used).parent.isEmpty());
        }
        // In all four cases the folder that was used has to be the remembered one afterwards.
        EXPECT_EQ(Prefs::instance().stringOr(QStringLiteral("drive_folder_id"), {}), used);
        EXPECT_EQ(drive.count(QStringLiteral("get")), c.gets);
        EXPECT_EQ(drive.count(QStringLiteral("search")), c.searches);
        EXPECT_EQ(drive.count(QStringLiteral("folder")), c.creates);
        // The listing belongs to the pruning, which can still be under way when upload returns.
        // Waiting for it keeps it out of the next case's counts.
        EXPECT_TRUE(QTest::qWaitFor([&] { return drive.count(QStringLiteral("list")) == 1; }, 5000));
    }
}

TEST_F(DriveTest, UploadKeepsTheBytesExactly)
{
    const QString folder = folderWith(0);
    // Every byte value, line breaks and something that looks like a boundary.
    QByteArray bytes = "\r\n--\r\n--ilvara-\r\n\r\n";
    for (int i = 0; i < 200000; ++i)
        bytes.append(char(QRandomGenerator::global()->bounded(256)));

    const auto id = syncWait(backup().upload(QStringLiteral("ilvara-backup-20260305-1407.ivb"), bytes));

    ASSERT_TRUE(id.has_value());
    const DriveFile &stored = drive.files.at(*id);
    EXPECT_EQ(stored.name, QStringLiteral("ilvara-backup-20260305-1407.ivb"));
    EXPECT_EQ(stored.parent, folder);
    // The size is compared on its own and the content as a bool, so a mismatch prints two numbers
    // rather than 200,000 bytes.
    EXPECT_EQ(stored.bytes.size(), bytes.size());
    EXPECT_TRUE(stored.bytes == bytes);
}

// With 149 archives before, the upload makes 150. The listing shows the newest 100, of which
// places 30 to 99 are deleted, 70 in all, and 80 remain. With 29 before, the total is exactly 30
// and nothing goes.
TEST_F(DriveTest, PruningKeepsTheNewestThirty)
{
    struct Case {
        int before; // archives in the folder before the upload
        int deleted;
    };
    for (const Case c : { Case { 29, 0 }, Case { 30, 1 }, Case { 149, 70 } }) {
        SCOPED_TRACE(c.before);
        drive.files.clear();
        drive.calls.clear();
        drive.deleted.clear();
        const QString folder = folderWith(c.before);
        // The map runs in id order, which is creation order here, so the oldest archive lands at
        // index 0.
        std::vector<QString> oldestFirst;
        for (const auto &[id, file] : drive.files)
            if (file.parent == folder)
                oldestFirst.push_back(id);

        const auto uploaded = syncWait(backup().upload(QStringLiteral("ilvara-backup-new.zip"), "PK"));
        ASSERT_TRUE(uploaded.has_value());
        ASSERT_TRUE(QTest::qWaitFor([&] { return drive.count(QStringLiteral("list")) == 1; }, 5000));
        (void)QTest::qWaitFor([&] { return drive.deleted.size() >= c.deleted; }, 10000);
        // Gives surplus deletions time to arrive; the wait above ends as soon as the expected
        // number is reached, which for zero is at once.
        QTest::qWait(200);

        // The listing is the newest 100: the ones beyond its first 30 go, older ones wait for later passes.
        const int listed = std::min(c.before + 1, 100);
        QStringList expected;
        // Place 0 in the listing is the new upload, so place r is the old archive at index before
        // - r. With 30 before, place 30 is index 0, the oldest. With 149, the deletions run from
        // index 119 down to 50.
        for (int rank = 30; rank < listed; ++rank)
            expected << oldestFirst[size_t(c.before) - rank];
        EXPECT_EQ(drive.deleted, expected);
        EXPECT_EQ(drive.childrenOf(folder), c.before + 1 - c.deleted);
        EXPECT_TRUE(drive.files.count(*uploaded));
    }
}

TEST_F(DriveTest, WithoutAGrantNothingIsConnected)
{
    for (const bool revoked : { false, true }) {
        SCOPED_TRACE(revoked ? "refresh token refused" : "no refresh token");
        syncWait(backup().disconnect());
        if (revoked)
            syncWait(SecureStore::instance().write(
                QStringLiteral("drive_refresh_token"), QStringLiteral("revoked")));
        drive.calls.clear();

        EXPECT_FALSE(syncWait(backup().isConnected()));
        EXPECT_EQ(failureOf(backup().upload(QStringLiteral("a.zip"), "PK")),
            QStringLiteral("Google Drive is not connected on this computer."));
        // With a refused token, isConnected and upload each try one refresh, which makes two. With
        // no token stored there is nothing to send.
        EXPECT_EQ(drive.calls.count(QStringLiteral("refresh")), revoked ? 2 : 0);
        // The sizes are equal only if refreshes were the sole requests recorded, so neither a
        // folder lookup nor an upload got through.
        EXPECT_EQ(drive.calls.size(), drive.calls.count(QStringLiteral("refresh")));
    }
}

// The second isConnected uses the access token obtained by the first, hence one refresh. After the
// token changes, the refused upload makes the client give up its old token, and the next upload
// refreshes once more and receives access-2.
TEST_F(DriveTest, SignsInSilentlyFromTheStoredGrant)
{
    EXPECT_TRUE(syncWait(backup().isConnected()));
    EXPECT_TRUE(syncWait(backup().isConnected()));
    EXPECT_EQ(drive.count(QStringLiteral("refresh")), 1);
    EXPECT_EQ(syncWait(backup().accountEmail()), QStringLiteral("stores@example.lk"));

    // Drive stops accepting the access token: that upload fails, the next one signs in afresh.
    folderWith(0);
    drive.accessToken = QStringLiteral("access-2");
    EXPECT_EQ(failureOf(backup().upload(QStringLiteral("a.zip"), "PK")),
        QStringLiteral("Google Drive no longer accepts this sign-in. Connect Google Drive again."));
    EXPECT_TRUE(syncWait(backup().upload(QStringLiteral("a.zip"), "PK")).has_value());
    EXPECT_EQ(drive.count(QStringLiteral("refresh")), 2);
}

// The stored grant goes to https addresses, or to this computer, only.
TEST_F(DriveTest, ARefreshTokenIsNeverSentToAPlainAddressElsewhere)
{
    folderWith(0);
    Prefs::instance().setString(QStringLiteral("drive_token_url"), QStringLiteral("http://192.0.2.7/token"));
    EXPECT_NE(failureOf(backup().upload(QStringLiteral("a.zip"), "PK")), QStringLiteral("(no failure)"));
    EXPECT_EQ(drive.count(QStringLiteral("refresh")), 0);
    Prefs::instance().setString(QStringLiteral("drive_token_url"), drive.base() + QStringLiteral("/token"));
    // The same stored grant works once the address is restored, so the refused attempt has not
    // discarded it.
    EXPECT_TRUE(syncWait(backup().upload(QStringLiteral("a.zip"), "PK")).has_value());
}

TEST_F(DriveTest, RefusalsCarryDrivesOwnWords)
{
    folderWith(0);
    drive.refuseUpload = driveError(403, "The user's Drive storage quota has been exceeded.");
    EXPECT_EQ(failureOf(backup().upload(QStringLiteral("a.zip"), "PK")),
        QStringLiteral(
            "Google Drive refused the request: The user's Drive storage quota has been exceeded."));
    // An empty body holds no message to quote, so the text falls back to the status number.
    drive.refuseUpload = { 500, Json::object(), {} };
    EXPECT_EQ(failureOf(backup().upload(QStringLiteral("a.zip"), "PK")),
        QStringLiteral("Google Drive refused the request (error 500)."));
}

TEST_F(DriveTest, ConnectsThroughTheBrowser)
{
    Browser browser;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
    // Consent is given first and refused second. The calls are not cleared in between, so the
    // count of one code exchange is checked in the first round.
    for (const bool deny : { false, true }) {
        SCOPED_TRACE(deny ? "consent refused" : "consent given");
        syncWait(backup().disconnect());
        drive.denyConsent = deny;

        std::exception_ptr failure;
        try {
            syncWait(backup().connectAccount());
        } catch (...) {
            failure = std::current_exception();
        }

        const auto stored = syncWait(SecureStore::instance().read(QStringLiteral("drive_refresh_token")));
        if (deny) {
            ASSERT_TRUE(failure);
            EXPECT_EQ(userMessage(failure), QStringLiteral("Google sign-in was cancelled"));
            // The disconnect at the start of the round removed the earlier grant, and a refused
            // consent must not leave a new one.
            EXPECT_FALSE(stored.has_value());
            EXPECT_FALSE(syncWait(backup().isConnected()));
        } else {
            ASSERT_FALSE(failure) << userMessage(failure).toStdString();
            EXPECT_EQ(stored, drive.signInRefreshToken);
            EXPECT_EQ(drive.count(QStringLiteral("code")), 1);
            EXPECT_TRUE(syncWait(backup().isConnected()));
            EXPECT_EQ(syncWait(backup().accountEmail()), QStringLiteral("stores@example.lk"));
            // The till's closing page may reach the browser after connectAccount has finished, so
            // its text is waited for.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !browser.shown.isEmpty(); }, 5000));
            EXPECT_TRUE(
                browser.shown.contains(QStringLiteral("You can close this window and return to Ilvara.")));
        }
    }
    // The browser is local to this test, so links opened by later tests must not be sent to it.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

} // namespace

#include "drive_backup_test.moc"
