/*
 * Checks how Api turns server answers, or the lack of one, into JSON, messages and ApiException.
 * The first test calls the message builder directly; the others point the app at a loopback
 * address with useServer, queue raw answers where they need them, run a task through wait or
 * failure, and then look at the result or at the bytes the server kept. Queued answers leave in
 * order, so the queue calls must follow the order of the requests.
 */
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>

#include "canned_http_server.h"
#include "e2e_fixture.h"

using Json = nlohmann::ordered_json;

// A message comes from the first entry under errors, then from message, and last from a sentence
// chosen by the status.
TEST(ApiMessages, FromErrorsMessageOrStatus)
{
    // ordered_json keeps the order of the text, so email comes before pin and gives "First.". A
    // bare string counts like a list of one, but an empty list turns into the text "[]" and still
    // wins over message "m".
    const std::tuple<Json, int, QString> cases[] = {
        { Json::parse(R"({"errors": {"email": ["First.", "Second."], "pin": ["Other."]}})"), 422, "First." },
        { Json::parse(R"({"errors": {}, "message": "Plain message."})"), 422, "Plain message." },
        { Json::parse(R"({"errors": {"x": "not a list"}})"), 422, "not a list" },
        { Json::parse(R"({"errors": {"x": []}, "message": "m"})"), 422, "[]" },
        { Json::parse(R"({"message": ""})"), 422, "Some details were not accepted." },
        // Blank texts are no sentence: the next source of one is used.
        { Json::parse(R"({"errors": {"phone": [""]}, "message": "Plain message."})"), 422, "Plain message." },
        { Json::parse(R"({"errors": {"phone": " "}})"), 422, "Some details were not accepted." },
        { Json::parse(R"({"message": " \n"})"), 403, "You do not have permission to do that." },
        { Json(), 403, "You do not have permission to do that." },
        { Json(), 404, "That is not available on this server." },
        { Json(), 419, "The session expired. Try again." },
        { Json(), 429, "Too many attempts. Wait a moment." },
        { Json(), 418, "Request failed (418)." },
        { Json(), 500, "The server hit an error. Try again shortly." },
        { Json(), 503, "The server hit an error. Try again shortly." },
    };
    for (const auto &[payload, status, message] : cases)
        EXPECT_EQ(Api::_messageFrom(payload, status), message) << payload.dump() << " " << status;
}

class ApiTest : public E2eTest {
protected:
    // Built anew with the fixture for each test, so no queued answer or recorded request carries
    // over.
    CannedHttpServer canned;
};

TEST_F(ApiTest, BodiesThatAreEmptyOrNotJsonAreNothing)
{
    useServer(canned.address());
    canned.queue(204, "", "");
    canned.queue(200, "<html>hello</html>", "text/html");
    // The byte e9 is é in ISO-8859-1 but broken UTF-8 here, so the name comes out right only if
    // the charset in the header is followed.
    canned.queue(200, "{\"name\": \"caf\xe9\"}", "application/json; charset=ISO-8859-1");
    EXPECT_TRUE(wait(Api::instance().get("/a")).is_null());
    EXPECT_TRUE(wait(Api::instance().post("/b")).is_null());
    EXPECT_EQ(wait(Api::instance().get("/c"))["name"], "café");
}

TEST_F(ApiTest, HeadersCarryTheTokenOnlyWhenOneIsHeld)
{
    useServer(canned.address());
    canned.queue(200, "{}");
    wait(Api::instance().get("/pos/products"));
    // Stops the test here, because first() must not be called on an empty list.
    ASSERT_EQ(canned.requests().size(), 1);
    // Header names ignore case, so the whole request is lowered before it is searched.
    const QByteArray request = canned.requests().first().toLower();
    EXPECT_TRUE(request.startsWith("get /api/pos/products http/1.1"));
    EXPECT_TRUE(request.contains("accept: application/json"));
    EXPECT_TRUE(request.contains("content-type: application/json"));
    EXPECT_FALSE(request.contains("authorization"));
}

TEST_F(ApiTest, StatusFailuresAreRefusalsNotOffline)
{
    useServer(canned.address());
    canned.queue(500, "<html>boom</html>", "text/html");
    // A 401 has a fixed sentence of its own: the text in this body must not reach the user.
    canned.queue(401, "{\"message\": \"ignored\"}");
    canned.queue(422, R"({"errors": {"phone": ["The phone is taken.", "x"]}})");
    ApiException e = failure(Api::instance().post("/x"));
    EXPECT_EQ(e.message(), "The server hit an error. Try again shortly.");
    EXPECT_FALSE(e.offline());
    e = failure(Api::instance().get("/x"));
    EXPECT_EQ(e.message(), "Your session has ended. Sign in again.");
    EXPECT_FALSE(e.offline());
    EXPECT_EQ(failure(Api::instance().post("/x")).message(), "The phone is taken.");
}

// Three ways to get no answer: a refused connection, a name that does not resolve and a time-out.
// The last has its own message, yet all three count as offline.
TEST_F(ApiTest, NoAnswerIsOffline)
{
    useServer(deadAddress());
    ApiException e = failure(Api::instance().get("/me"));
    EXPECT_EQ(e.message(), "No connection to the server.");
    EXPECT_TRUE(e.offline());

    useServer("http://no-such-host.invalid");
    e = failure(Api::instance().get("/me"));
    EXPECT_EQ(e.message(), "No connection to the server.");
    EXPECT_TRUE(e.offline());

    useServer(canned.address());
    // The server still reads the request but leaves the socket open, so only the 300 ms limit can
    // end the call.
    canned.setSilent(true);
    e = failure(Api::instance().get("/me", std::chrono::milliseconds(300)));
    EXPECT_EQ(e.message(), "The server did not answer in time.");
    EXPECT_TRUE(e.offline());
}

TEST_F(ApiTest, UploadSendsFieldsThenTheFilePart)
{
    useServer(canned.address());
    canned.queue(200, "{\"ok\": true}");
    // The length 5 is given because the data starts with a zero byte, where a plain C string would
    // end.
    wait(Api::instance().upload(QByteArray("\x00\x01zip", 5), {{"kind", "device"}}, "ilvara-backup-1.zip"));
    ASSERT_EQ(canned.requests().size(), 1);
    const QByteArray request = canned.requests().first();
    EXPECT_TRUE(request.startsWith("POST /api/backup/upload"));
    EXPECT_TRUE(request.contains("multipart/form-data"));
    // indexOf gives -1 for a missing part, so the two comparisons below prove both presence and
    // order.
    const qsizetype kind = request.indexOf("name=\"kind\"");
    const qsizetype file = request.indexOf("name=\"file\"; filename=\"ilvara-backup-1.zip\"");
    EXPECT_GT(kind, 0);
    EXPECT_GT(file, kind);
    EXPECT_TRUE(request.contains("application/octet-stream"));
    EXPECT_FALSE(request.toLower().contains("content-type: application/json"));
}

// A server whose certificate nobody vouches for is refused, never trusted.
TEST_F(ApiTest, ASelfSignedServerIsRefused)
{
    QProcess openssl;
    // -nodes leaves the key without a passphrase, so QSslKey can read it as it is.
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                              "/CN=127.0.0.1", "-keyout", pathOf("key.pem"), "-out", pathOf("cert.pem")});
    // The exit code means something only once the process has finished, hence the order of the two
    // conditions.
    ASSERT_TRUE(openssl.waitForFinished(60000) && openssl.exitCode() == 0) << openssl.readAllStandardError().toStdString();
    QFile keyFile(pathOf("key.pem")), certFile(pathOf("cert.pem"));
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly) && certFile.open(QIODevice::ReadOnly));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    tls.setLocalCertificate(QSslCertificate(certFile.readAll()));
    QSslServer server;
    server.setSslConfiguration(tls);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));

    useServer(QStringLiteral("https://127.0.0.1:%1").arg(server.serverPort()));
    const ApiException e = failure(Api::instance().get("/me", std::chrono::seconds(10)));
    EXPECT_TRUE(e.offline());
    // Being offline would also fit a time-out or a refused connection; the word in the message
    // shows that the certificate was the cause.
    EXPECT_TRUE(e.message().contains("certificate")) << e.message().toStdString();
}
