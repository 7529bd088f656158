/*
 * Runs the SMS service end to end: number clean-up, message wording, channel choice, the local log
 * and the outbox that resends queued messages. SmsTest swaps the desktop's link opener for a
 * recorder, and SmsGatewayTest adds a demo server with a signed-in session. A send either opens an
 * "sms:" link, which the recorder keeps, or goes to the gateway, and its result is then checked
 * against the log and the outbox. Delivery passes run in the background on shared singletons, so
 * tests that queue messages let the sync go idle before switching servers.
 */
#include <QTest>
#include <QUrl>

#include "canned_http_server.h"
#include "e2e_fixture.h"
#include "platform/file_sharing.h"
#include "services/sms.h"
#include "sqlite/connection.h"
#include "sync.h"

using Json = nlohmann::ordered_json;

namespace
{

// Records every address it is asked to open; with `answers` false it plays a
// computer on which no program takes "sms:" links.
class RecordingUrls : public FileSharing
{
public:
    bool shareFile(const QString &, const QString &, const QString &) override { return false; }
    bool openFile(const QString &) override { return false; }
    bool openUrl(const QUrl &url) override
    {
        // Kept before answering, so a link that no program takes is recorded too.
        opened << url;
        return answers;
    }
    QString errorString() const override
    {
        return QStringLiteral("No program on this computer opens sms links.");
    }

    QList<QUrl> opened;
    bool answers = true;
};

} // namespace

TEST(SmsNumbers, NormaliseGivesSriLankanNumbersWithTheCountryCode)
{
    // A leading 0 gives way to 94, and nine bare digits get 94 in front, so "0771234567" and
    // "771234567" both become "94771234567". A number with another country code keeps it, while
    // eight digits are too few. The plus in "+0771234567" does not make it international: the 0
    // after it still marks a local number.
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        { "0771234567", "94771234567" },
        { "+94771234567", "94771234567" },
        { "771234567", "94771234567" },
        { "12345678", std::nullopt },
        { "+441234567890", "441234567890" },
        { "077 123 4567", "94771234567" },
        { "+94 77 123 4567", "94771234567" },
        { "(077) 123-4567", "94771234567" },
        { "+0771234567", "94771234567" },
        { "0112345678", "94112345678" },
        { "1234", std::nullopt },
        { "", std::nullopt },
        { "no number", std::nullopt },
        { std::nullopt, std::nullopt },
    };
    for (const auto &[phone, expected] : cases) {
        // An absent phone has no text to print, so the trace gives it a label that also tells it
        // from the empty string.
        SCOPED_TRACE(phone.value_or("(absent)").toStdString());
        EXPECT_EQ(Sms::normalise(phone), expected);
    }
}

// Sms over a real database file and preference store, with the recording
// URL opener in place of the desktop's.
class SmsTest : public E2eTest
{
protected:
    void SetUp() override
    {
        E2eTest::SetUp();
        auto fake = std::make_unique<RecordingUrls>();
        // The pointer is taken before the move below empties `fake`. The tests only borrow it from
        // then on.
        urls = fake.get();
        FileSharing::setInstance(std::move(fake));
    }
    void TearDown() override
    {
        // A delivery pass started by a queued message must end before the database closes.
        waitForIdleSync();
        // The recorder is replaced here, so `urls` must not be used after this line.
        FileSharing::setInstance(std::make_unique<DesktopFileSharing>());
        E2eTest::TearDown();
    }

    static void waitForIdleSync()
    {
        // qWaitFor keeps the event loop turning while it polls, which lets the running pass
        // finish. After ten seconds it gives up and the test is marked as failed, but carries on.
        EXPECT_TRUE(QTest::qWaitFor([] { return !Sync::instance().busy(); }, 10000));
    }
    // Returns once the send has its result, so the log and the outbox can be checked straight
    // away. A delivery pass that the send started by queueing may still be running then.
    SmsResult send(
        const QString &body, const QString &phone, const std::optional<QString> &ref = std::nullopt)
    {
        return wait(sms.send(body, phone, ref));
    }
    static int64_t outbox(const QString &where = "1 = 1")
    {
        // The condition is pasted into the SQL as it stands, so pass only fixed text; the default
        // "1 = 1" counts the whole outbox.
        return Db::instance().handle().scalar("SELECT COUNT(*) FROM outbox WHERE " + where).toLongLong();
    }

    Sms &sms = Sms::instance();
    RecordingUrls *urls = nullptr;
};

// The same, signed in to the demo server.
class SmsGatewayTest : public SmsTest
{
protected:
    void SetUp() override
    {
        SmsTest::SetUp();
        // The address must be set before the sign-in, because the PIN is checked by the server the
        // till points at.
        useServer(server.address());
        wait(Session::instance().pinLogin(DemoServerProcess::pin()));
    }

    // What the server's gateway has recorded, oldest first.
    std::vector<sql::Row> serverMessages()
    {
        // Reads the server's database file directly instead of asking over HTTP, so it also works
        // while the till points at a dead address.
        return sql::Connection::open(server.databasePath(), false)
            ->query("SELECT phone, message, ref, status FROM sms_messages ORDER BY id");
    }

    // Built with the fixture, so it has an address before SetUp runs and outlives TearDown. Each
    // test gets a fresh one with an empty message table.
    DemoServerProcess server;
};

TEST_F(SmsTest, MessagesEndWithTheSignatureOrElseTheShopName)
{
    EXPECT_EQ(sms.signature(), AppConfig::businessName());
    Prefs::instance().setString("shop_name", "Lanka Stores");
    EXPECT_EQ(sms.signature(), "Lanka Stores");

    // From here the explicit signature wins, although the shop_name preference is still stored.
    sms.setSignature("Green Mart");
    // Amounts are passed in cents: 125000 is printed as Rs. 1,250.00.
    EXPECT_EQ(sms.paymentDue(125000, "Nimal"),
        "Dear Nimal, our records show Rs. 1,250.00 is still outstanding. Please settle at your "
        "convenience. — Green Mart");
    EXPECT_EQ(sms.receiptSent("INV-0042", 99050),
        "Thank you for your purchase. Receipt INV-0042, Rs. 990.50. — Green Mart");
}

TEST_F(SmsTest, DeviceChoicesOpenTheMessagesAppWithTheBodyInTheAddress)
{
    sms.setDefaultChannel(SmsChannel::deviceSim);
    EXPECT_EQ(Prefs::instance().getString("sms_channel"), "device_sim");
    // The SIM choice is stored as made, but sending by SIM is not available here, so the loop
    // below expects both stored values to read back as the messages app.
    EXPECT_FALSE(Sms::deviceSimAvailable());

    const QString body = "Dear Nimal, 1+1 & more = Rs. 1,250.00 — Green Mart";
    for (const char *stored : { "device_sim", "device_app" }) {
        SCOPED_TRACE(stored);
        Prefs::instance().setString("sms_channel", stored);
        EXPECT_EQ(sms.defaultChannel(), SmsChannel::deviceApp);
        // Links from the round before would break the count of exactly one below.
        urls->opened.clear();

        const SmsResult result = send(body, "077 123 4567", QString("customer:7"));
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.channel, SmsChannel::deviceApp);
        EXPECT_EQ(result.detail, "Opened in Messages — tap send there.");

        ASSERT_EQ(urls->opened.size(), 1);
        const QUrl url = urls->opened.front();
        EXPECT_EQ(url.scheme(), "sms");
        EXPECT_EQ(url.path(), "94771234567");
        // One "body" parameter, spaces as "+", and the text's own "+", "&" and "=" escaped.
        const QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
        EXPECT_TRUE(query.startsWith("body=Dear+Nimal")) << query.constData();
        EXPECT_EQ(query.count('='), 1) << query.constData();
        EXPECT_FALSE(query.contains('&') || query.contains(' ')) << query.constData();
        // mid(5) skips "body=". The plus signs must become spaces before the percent codes are
        // decoded: the text's own plus arrives as %2B, and in the other order "1+1" would come
        // back as "1 1".
        EXPECT_EQ(QUrl::fromPercentEncoding(query.mid(5).replace('+', ' ')), body);

        const sql::Row row = sms.log().front();
        EXPECT_EQ(row.value("phone"), "94771234567");
        EXPECT_EQ(row.value("body"), body);
        EXPECT_EQ(row.value("channel"), "messages-app");
        EXPECT_EQ(row.value("status"), "sent");
        // The error column carries the result's detail even for a message that went out, so only
        // the status column tells success from failure.
        EXPECT_EQ(row.value("error"), "Opened in Messages — tap send there.");
        EXPECT_EQ(row.value("ref"), "customer:7");
    }

    urls->answers = false;
    const SmsResult unanswered = send(body, "0771234567");
    EXPECT_FALSE(unanswered.ok);
    EXPECT_EQ(unanswered.channel, SmsChannel::deviceApp);
    EXPECT_EQ(unanswered.detail, "No messaging app answered.");
    const sql::Row row = sms.log().front();
    EXPECT_EQ(row.value("status"), "failed");
    EXPECT_EQ(row.value("error"), "No messaging app answered.");
    EXPECT_TRUE(row.isNull("ref"));
    // Two rows from the loop and this failed one: a link that could not be opened is logged, but
    // not queued for later.
    EXPECT_EQ(sms.log().size(), 3u);
    EXPECT_EQ(outbox(), 0);
}

TEST_F(SmsTest, AnUnusableNumberIsRefusedBeforeAnyChannelAndNotLogged)
{
    useServer(deadAddress()); // a gateway attempt would queue the message
    for (const SmsChannel channel : { SmsChannel::gateway, SmsChannel::deviceApp }) {
        sms.setDefaultChannel(channel);
        for (const char *phone : { "12345", "", "ask at the counter" }) {
            SCOPED_TRACE(phone);
            const SmsResult result = send("Hello", phone);
            EXPECT_FALSE(result.ok);
            // The gateway is named even when the messages app is the chosen channel, since the
            // number is refused before the choice matters.
            EXPECT_EQ(result.channel, SmsChannel::gateway);
            EXPECT_EQ(result.detail, "That is not a phone number we can text.");
        }
    }
    EXPECT_TRUE(sms.log().empty());
    EXPECT_EQ(outbox(), 0);
    EXPECT_TRUE(urls->opened.isEmpty());
}

TEST_F(SmsTest, TheLogHoldsTheTwoHundredNewestNewestFirst)
{
    sms.setDefaultChannel(SmsChannel::deviceApp);
    // Runs from 0 to 200, which is 201 messages, one more than the log gives back; "Message 0" is
    // the one that drops out.
    for (int i = 0; i <= 200; ++i)
        send(QString("Message %1").arg(i), "0771234567");
    const auto rows = sms.log();
    ASSERT_EQ(rows.size(), 200u);
    EXPECT_EQ(rows.front().value("body"), "Message 200");
    EXPECT_EQ(rows.back().value("body"), "Message 1");
}

// Answers the demo server's gateway never gives, from a canned responder.
TEST_F(SmsTest, OnlyAnOkOfFalseIsARefusalAndItsReasonIsShown)
{
    struct Case {
        int status;
        QByteArray answer;
        bool ok;
        std::optional<QString> detail;
    };
    // Only a JSON false in "ok" turns a 200 answer into a refusal. The string "false", a missing
    // "ok" and a body that is not JSON all count as sent. A missing or empty "message" falls back
    // to the standard wording.
    const Case cases[] = {
        { 200, R"({"ok": false})", false, "The gateway refused it." },
        { 200, R"({"ok": false, "message": ""})", false, "The gateway refused it." },
        { 200, R"({"ok": false, "message": "No SMS credit left."})", false, "No SMS credit left." },
        { 200, R"({"ok": "false"})", true, std::nullopt },
        { 200, R"({"id": 9})", true, std::nullopt },
        { 200, "accepted", true, std::nullopt },
        { 422, R"({"message": "Sender name not approved."})", false, "Sender name not approved." },
        { 500, "<html>oops</html>", false, "The server hit an error. Try again shortly." },
    };
    CannedHttpServer gateway;
    useServer(gateway.address());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer.constData());
        // One answer is queued for one send, and the send is awaited, so answers and cases stay in
        // step.
        gateway.queue(c.status, c.answer);
        const SmsResult result = send("Hello", "0771234567");
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.channel, SmsChannel::gateway);
        EXPECT_EQ(result.detail, c.detail);
        const sql::Row row = sms.log().front();
        EXPECT_EQ(row.value("status"), c.ok ? "sent" : "failed");
        EXPECT_EQ(row.value("error"), c.detail ? QVariant(*c.detail) : QVariant());
    }
    EXPECT_EQ(outbox(), 0); // the server answered every time: nothing to send again

    const QByteArray request = gateway.requests().front();
    EXPECT_TRUE(request.startsWith("POST /api/sms/send ")) << request.constData();
    // Adding 4 steps over the blank line that ends the headers. Json is the ordered type, so the
    // key order is compared as well, and an absent ref must be sent as null, not left out.
    EXPECT_EQ(Json::parse(request.mid(request.indexOf("\r\n\r\n") + 4).toStdString()),
        Json({ { "phone", "94771234567" }, { "message", "Hello" }, { "ref", nullptr } }));
}

TEST_F(SmsTest, TheRefusingGatewaysReasonIsShownAndTheRowFailed)
{
    // This test starts its own server because the refusal is a launch option, which the one in
    // SmsGatewayTest is not given.
    DemoServerProcess refusing({ "--sms-refuse" });
    useServer(refusing.address());
    wait(Session::instance().pinLogin(DemoServerProcess::pin()));

    const SmsResult result = send("Test message from Ilvara. — Green Mart", "0771234567");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.channel, SmsChannel::gateway);
    EXPECT_EQ(result.detail, "The SMS gateway refused the message.");
    const auto rows = sms.log();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value("channel"), "gateway");
    EXPECT_EQ(rows[0].value("status"), "failed");
    EXPECT_EQ(rows[0].value("error"), "The SMS gateway refused the message.");
    EXPECT_EQ(outbox(), 0);
}

TEST_F(SmsGatewayTest, AGatewaySendIsLoggedSentAndRecordedByTheServer)
{
    const QString body = sms.receiptSent("INV-0042", 99050);
    const SmsResult result = send(body, "+94 77 123 4567", QString("3f2a9c1b-0000-4000-8000-000000000001"));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.channel, SmsChannel::gateway);
    EXPECT_EQ(result.detail, std::nullopt);

    const auto rows = sms.log();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value("phone"), "94771234567");
    EXPECT_EQ(rows[0].value("body"), body);
    EXPECT_EQ(rows[0].value("channel"), "gateway");
    EXPECT_EQ(rows[0].value("status"), "sent");
    // A send the gateway accepts has no detail, so the column stays NULL, unlike a queued or
    // link-opened message.
    EXPECT_TRUE(rows[0].isNull("error"));
    EXPECT_EQ(rows[0].value("ref"), "3f2a9c1b-0000-4000-8000-000000000001");
    EXPECT_FALSE(rows[0].value("created_at").toString().isEmpty());

    const auto there = serverMessages();
    ASSERT_EQ(there.size(), 1u);
    EXPECT_EQ(there[0].value("phone"), "94771234567");
    EXPECT_EQ(there[0].value("message"), body);
    EXPECT_EQ(there[0].value("ref"), "3f2a9c1b-0000-4000-8000-000000000001");
    EXPECT_EQ(outbox(), 0);
    EXPECT_TRUE(urls->opened.isEmpty());
}

TEST_F(SmsGatewayTest, OfflineTheReminderIsQueuedAndTheOutboxDeliversItLater)
{
    sms.setSignature("Green Mart");
    const QString reminder = sms.paymentDue(125000, "Nimal");
    // Switched only after SetUp has signed in, so the session is already there when the queued
    // message is delivered later.
    useServer(deadAddress());

    const SmsResult result = send(reminder, "0771234567", QString("customer:12"));
    // Queueing counts as success: the result is ok and the log row already says "sent", with the
    // note as the only sign that it is waiting.
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.channel, SmsChannel::gateway);
    EXPECT_EQ(result.detail, "Queued — it will send when you are back online.");
    const sql::Row row = sms.log().front();
    EXPECT_EQ(row.value("status"), "sent");
    EXPECT_EQ(row.value("error"), "Queued — it will send when you are back online.");

    ASSERT_EQ(outbox(), 1);
    const auto queued = Db::instance().handle().queryOne("SELECT kind, payload, tries FROM outbox");
    EXPECT_EQ(queued->value("kind"), "sms");
    // The queued payload has the same three fields as a direct request, with the number already
    // normalised.
    EXPECT_EQ(Json::parse(queued->value("payload").toString().toStdString()),
        Json(
            { { "phone", "94771234567" }, { "message", reminder.toStdString() }, { "ref", "customer:12" } }));
    EXPECT_TRUE(serverMessages().empty());

    // The pass the queueing started meets the dead address and counts no try.
    waitForIdleSync();
    EXPECT_EQ(Db::instance().handle().scalar("SELECT tries FROM outbox").toLongLong(), 0);
    useServer(server.address());
    // A drain asked for during a running pass is dropped, so without the wait above this call
    // might deliver nothing.
    wait(Sync::instance().drain());
    EXPECT_EQ(outbox(), 0);
    const auto there = serverMessages();
    ASSERT_EQ(there.size(), 1u);
    EXPECT_EQ(there[0].value("phone"), "94771234567");
    EXPECT_EQ(there[0].value("message"), reminder);
    EXPECT_EQ(there[0].value("ref"), "customer:12");
    EXPECT_EQ(there[0].value("status"), "sent");
}

// The gateway records the message but answers after the till gave up: the
// queued copy carries the first request's key, and the server holds one.
TEST_F(SmsGatewayTest, AMessageAnsweredTooLateIsQueuedAndSentOnce)
{
    // The answer takes 1500 ms and the till waits 300 ms, so the first request times out after
    // reaching the server.
    server.setFaults({ { "paths", { "/sms/send" } }, { "delay_ms", 1500 } });
    Api::instance().setDefaultTimeout(std::chrono::milliseconds(300));
    const SmsResult result = send("Your order is ready.", "0771234567");
    // Api is shared by the whole process, so the short timeout would otherwise carry over into the
    // later passes and tests.
    Api::instance().setDefaultTimeout(Api::kDefaultTimeout);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.detail, "Queued — it will send when you are back online.");
    waitForIdleSync();
    server.setFaults(Json::object());
    wait(Sync::instance().drain());
    EXPECT_EQ(outbox(), 0);
    const auto there = serverMessages();
    ASSERT_EQ(there.size(), 1u);
    EXPECT_EQ(there[0].value("message"), "Your order is ready.");
    EXPECT_EQ(sms.log().front().value("status"), "sent");
}

// A queued message the gateway refuses later is logged as failed with the
// gateway's reason, and leaves the outbox.
TEST_F(SmsGatewayTest, AQueuedMessageRefusedLaterIsLoggedFailedWithTheReason)
{
    useServer(deadAddress());
    send("First, queued.", "0771234567");
    send("Second, queued.", "0771234568");
    waitForIdleSync();
    // The refusal is set while the till still points at the dead address, so the first pass to
    // reach this server is already refused.
    server.setFaults({ { "sms_refuse", true } });
    useServer(server.address());
    wait(Sync::instance().drain());
    EXPECT_EQ(outbox(), 0);
    const auto rows = sms.log();
    // Still two rows: the late refusal rewrites the ones logged as "sent" when queued, and adds
    // none.
    ASSERT_EQ(rows.size(), 2u);
    for (const sql::Row &row : rows) {
        EXPECT_EQ(row.value("status"), "failed");
        EXPECT_EQ(row.value("error"), "The SMS gateway refused the message.");
    }
    // The server keeps refused messages too, so its table shows that both were really delivered to
    // it.
    const auto there = serverMessages();
    ASSERT_EQ(there.size(), 2u);
    EXPECT_EQ(there[0].value("status"), "refused");
}
