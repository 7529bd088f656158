#include <QDeadlineTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSysInfo>

#include "app/startup.h"
#include "canned_http_server.h"
#include "cart.h"
#include "e2e_fixture.h"
#include "secure_store.h"
#include "services/backup.h"
#include "user_error.h"

using Json = nlohmann::ordered_json;

class SessionTest : public E2eTest {
protected:
    void SetUp() override
    {
        E2eTest::SetUp();
        useServer(server.address());
    }
    DemoServerProcess server { { "--owner-name", "Sunil Perera", "--cashier-name", "Kamala Silva",
        "--business", "Perera Stores", "--business-type", "retail", "--retail-category", "supermarket",
        "--features", "pos,crm_basic" } };
    Session &session = Session::instance();
};

TEST_F(SessionTest, SignInWithEmailStoresTheTokenAndTheAccount)
{
    QSignalSpy signedIn(&session, &Session::signedInChanged);
    wait(session.login("  " + DemoServerProcess::ownerEmail() + " ", DemoServerProcess::ownerPassword()));
    EXPECT_TRUE(session.signedIn());
    EXPECT_EQ(signedIn.count(), 1);
    EXPECT_EQ(session.userName(), "Sunil Perera");
    EXPECT_EQ(session.features(), QSet<QString>({"pos", "crm_basic"}));
    EXPECT_TRUE(session.has("crm_basic"));
    EXPECT_FALSE(session.hasAny());
    EXPECT_EQ(session.businessType(), "retail");
    EXPECT_EQ(AppConfig::businessName(), "Perera Stores");
    EXPECT_EQ(Shop::instance().current().id, "grocery"); // the account's default, applied once

    // The token lives in the keychain, never in the preferences.
    const auto stored = wait(SecureStore::instance().read("token"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, session.token());
    QFile prefs(Prefs::instance().path());
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    const QByteArray text = prefs.readAll();
    EXPECT_FALSE(text.contains(session.token().toUtf8()));
    EXPECT_TRUE(text.contains("\"me_cache\""));

    // A restart restores the session without asking the server.
    server.stop();
    wait(session.restore());
    EXPECT_TRUE(session.signedIn());
    EXPECT_EQ(session.userName(), "Sunil Perera");
    EXPECT_EQ(session.features().size(), 2);
}

TEST_F(SessionTest, AWrongPasswordShowsTheServersMessageAndStaysSignedOut)
{
    const ApiException e = failure(session.login(DemoServerProcess::ownerEmail(), "wrong-password"));
    EXPECT_FALSE(e.offline());
    EXPECT_FALSE(e.message().isEmpty());
    EXPECT_NE(e.message(), "Some details were not accepted."); // the server's own words
    EXPECT_FALSE(session.signedIn());
    EXPECT_EQ(wait(SecureStore::instance().read("token")), std::nullopt);

    // The password is sent exactly as typed.
    EXPECT_FALSE(failure(session.login(DemoServerProcess::ownerEmail(), " " + DemoServerProcess::ownerPassword()))
                     .offline());
}

TEST_F(SessionTest, PinSignInAndSignOutRevokesTheToken)
{
    wait(session.pinLogin(DemoServerProcess::pin()));
    ASSERT_TRUE(session.signedIn());
    const QString token = session.token();
    wait(session.logout());
    EXPECT_FALSE(session.signedIn());
    EXPECT_TRUE(session.token().isEmpty());
    EXPECT_EQ(wait(SecureStore::instance().read("token")), std::nullopt);
    EXPECT_EQ(session.userName().isEmpty(), false); // the name stays until the next refresh

    // The server no longer takes the old token.
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(server.address() + "/api/me"));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply *reply = network.get(request);
    QSignalSpy done(reply, &QNetworkReply::finished);
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 401);
    delete reply;
}

TEST_F(SessionTest, SignOutWithNoConnectionStillSignsOut)
{
    wait(session.pinLogin(DemoServerProcess::pin()));
    server.stop();
    wait(session.logout());
    EXPECT_FALSE(session.signedIn());
    EXPECT_EQ(wait(SecureStore::instance().read("token")), std::nullopt);
}

// Whether the start may show the sign-in before reading the keychain: only
// when this till knows that nobody's token is left there.
TEST_F(SessionTest, TheTillRemembersWhenNobodyIsSignedInSoTheStartNeedNotAsk)
{
    EXPECT_TRUE(Session::knownSignedOut()); // the fixture signed out
    Prefs::instance().remove("signed_in"); // as on a till that never said
    EXPECT_FALSE(Session::knownSignedOut());
    wait(session.restore());
    EXPECT_TRUE(Session::knownSignedOut());

    wait(session.pinLogin(DemoServerProcess::pin()));
    EXPECT_FALSE(Session::knownSignedOut());
    wait(session.restore());
    EXPECT_TRUE(session.signedIn());
    EXPECT_FALSE(Session::knownSignedOut());

    wait(session.logout());
    EXPECT_TRUE(Session::knownSignedOut());

    // A token the preference file missed (a write lost, an older version) is
    // still found by the reading after the first frame, which mends the file.
    wait(SecureStore::instance().write("token", "a-token-left-behind"));
    ASSERT_TRUE(Session::knownSignedOut());
    wait(session.restore());
    EXPECT_TRUE(session.signedIn());
    EXPECT_EQ(session.token(), "a-token-left-behind");
    EXPECT_FALSE(Session::knownSignedOut());
}

// A till left signed in shows its home screen before the keychain is read:
// signed in at once with the account on file, while a request made meanwhile
// waits for the token instead of going without it. A keychain that lost the
// token signs the till out when its reading ends.
TEST_F(SessionTest, ATillLeftSignedInIsSignedInAtOnceAndItsRequestsWaitForTheToken)
{
    wait(session.pinLogin(DemoServerProcess::pin()));
    ASSERT_TRUE(Session::knownSignedIn());
    Api::instance().setToken(QString()); // as after a restart, before the keychain is read

    session.resumeSignedIn();
    EXPECT_TRUE(session.signedIn());
    EXPECT_EQ(session.userName(), "Kamala Silva");
    QCoro::Task<> refresh = session.refresh(); // the server refuses "/me" without the token
    QDeadlineTimer settle(300);
    while (!settle.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(refresh.isReady());
    wait(session.restore());
    wait(std::move(refresh));
    EXPECT_TRUE(session.signedIn());
    EXPECT_FALSE(session.signInNeeded());

    wait(SecureStore::instance().remove("token"));
    Api::instance().setToken(QString());
    session.resumeSignedIn();
    QCoro::Task<> refused = session.refresh();
    wait(session.restore());
    EXPECT_FALSE(session.signedIn());
    EXPECT_TRUE(Session::knownSignedOut());
    EXPECT_TRUE(failure(std::move(refused)).signInNeeded()); // went without a token
    EXPECT_FALSE(session.signInNeeded()); // nobody to sign in again: the sign-in screen is up
}

TEST_F(SessionTest, DeviceNameIsTheHostAndTheSystem)
{
    const QString name = Session::deviceName();
    EXPECT_TRUE(name.startsWith(QSysInfo::machineHostName() + " (")) << name.toStdString();
    EXPECT_TRUE(name.endsWith(')'));
}

class SessionCannedTest : public E2eTest {
protected:
    CannedHttpServer canned;
    Session &session = Session::instance();
};

TEST_F(SessionCannedTest, NoTokenInTheAnswerIsAFailureThatChangesNothing)
{
    useServer(canned.address());
    canned.queue(200, R"({"name": "Nobody"})");
    const ApiException e = failure(session.login("a@b.lk", "pw"));
    EXPECT_EQ(e.message(), "The server did not issue a token.");
    EXPECT_FALSE(session.signedIn());
    EXPECT_NE(session.userName(), "Nobody");
    EXPECT_TRUE(canned.requests().first().contains(R"("email":"a@b.lk","password":"pw","device_name":)"));
}

TEST_F(SessionCannedTest, ReorderedFeaturesDoNotRaiseTheRevision)
{
    useServer(canned.address());
    canned.queue(200, R"({"token": "t1", "name": "Kumari"})");
    canned.queue(200, R"({"name": "Kumari", "role": "cashier", "features": ["a", "b"], "business_type": ""})");
    canned.queue(200, R"({"features": ["b", "a", "a"]})");
    canned.queue(200, R"({"features": []})");
    canned.queue(200, R"([1, 2])");
    wait(session.login("k@shop.lk", "pw"));
    const int revision = session.revision();
    EXPECT_EQ(session.role(), "cashier");
    EXPECT_EQ(session.businessType(), std::nullopt);
    wait(session.refresh());
    EXPECT_EQ(session.revision(), revision);
    EXPECT_EQ(session.userName(), "Kumari"); // no name in the answer: unchanged
    EXPECT_EQ(session.role(), "");           // no role: cleared
    wait(session.refresh());
    EXPECT_EQ(session.revision(), revision + 1);
    EXPECT_TRUE(session.has("anything")); // no features: everything is shown
    EXPECT_TRUE(session.hasAny());
    wait(session.refresh()); // not an object: nothing changes
    EXPECT_EQ(session.userName(), "Kumari");
}

TEST_F(SessionTest, ASaleNamesWhoeverIsSignedInEvenWhenTheirRefreshFailed)
{
    wait(session.login(DemoServerProcess::ownerEmail(), DemoServerProcess::ownerPassword()));
    ASSERT_EQ(session.userName(), "Sunil Perera");

    // The cashier signs in on the same till; their account refresh fails.
    server.setFaults({ { "paths", { "/me" } }, { "fail_before_rate", 1 } });
    EXPECT_FALSE(failure(session.pinLogin(DemoServerProcess::pin())).offline());
    ASSERT_TRUE(session.signedIn());

    Cart cart;
    Product tea;
    tea.id = 1;
    tea.name = "Tea";
    tea.priceCents = 250;
    cart.add(tea, 250, std::nullopt, 1);
    EXPECT_EQ(cart.toSale().cashier, "Kamala Silva");
}

TEST_F(SessionTest, ARefusedTokenAsksForASignInAndASignInClearsIt)
{
    wait(session.pinLogin(DemoServerProcess::pin()));
    QSignalSpy asked(&session, &Session::signInNeededChanged);
    wait(Api::instance().post("/logout")); // the server forgets the token; the till still holds it
    EXPECT_TRUE(failure(session.refresh()).signInNeeded());
    EXPECT_TRUE(session.signInNeeded());
    EXPECT_TRUE(session.signedIn()); // nothing is thrown away: the sales wait for the next sign-in
    wait(session.pinLogin(DemoServerProcess::pin()));
    EXPECT_FALSE(session.signInNeeded());
    EXPECT_EQ(asked.count(), 2);
}

// Runs in a test entry of its own, where no keychain can be reached (the
// D-Bus address leads nowhere): a sign-in whose token cannot be stored must
// leave the till signed out and send no token afterwards.
class SessionWithoutKeychain : public TempDirTest
{
};

// No keychain at all (the D-Bus address leads nowhere): the till starts
// signed out and says why; a sign-in then lasts, in memory only, until the
// till stops, and the token is written nowhere.
TEST_F(SessionWithoutKeychain, TheTillStartsSignedOutAndASignInIsHeldInMemoryOnly)
{
    if (qEnvironmentVariable("ILVARA_TEST_NO_KEYCHAIN") != QLatin1String("1"))
        GTEST_SKIP() << "runs only in its own test entry, without a keychain";
    Db::instance().setPath(pathOf("ilvara.db"));
    // The start-up sequence as the till runs it: no failure window.
    const auto failure = Startup::load({ pathOf("prefs.json"), pathOf("ilvara.db") });
    ASSERT_FALSE(failure) << failure->what.toStdString();
    DemoServerProcess server;
    AppConfig::setServer(server.address());
    Session &session = Session::instance();
    EXPECT_FALSE(session.signedIn());
    EXPECT_FALSE(SecureStore::instance().available());
    EXPECT_EQ(session.keychainNotice(),
        "This computer's keychain is not available: you will sign in again after a restart.");

    syncWait(session.pinLogin(DemoServerProcess::pin()));
    EXPECT_TRUE(session.signedIn());
    ASSERT_FALSE(session.token().isEmpty());
    EXPECT_TRUE(Session::knownSignedOut()); // the next start has no token
    const Json me = syncWait(Api::instance().get("/me")); // the token goes with requests
    EXPECT_TRUE(me.is_object());

    QFile prefs(pathOf("prefs.json"));
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    EXPECT_FALSE(prefs.readAll().contains(session.token().toUtf8()));

    syncWait(session.logout());
    EXPECT_FALSE(session.signedIn());
    EXPECT_EQ(syncWait(SecureStore::instance().read("token")), std::nullopt);

    // A backup passphrase the keychain may hold is not known: no backup goes
    // unencrypted on a guess, until the owner sets it (or none) again.
    Backup &backup = Backup::instance();
    EXPECT_THROW(syncWait(backup.passphrase()), UserError);
    syncWait(backup.setPassphrase("kade 2026"));
    EXPECT_EQ(syncWait(backup.passphrase()), "kade 2026");
    syncWait(backup.setPassphrase(""));
    EXPECT_EQ(syncWait(backup.passphrase()), std::nullopt);
    Db::instance().close();
}

// A refusal that arrives late, for a token the till no longer uses, says
// nothing about the new one.
TEST_F(SessionTest, ALateRefusalOfAnEarlierTokenLeavesTheNewOneAlone)
{
    wait(session.pinLogin(DemoServerProcess::pin()));
    wait(Api::instance().post("/logout")); // the server forgets the first token
    server.setFaults({ { "paths", { "/me" } }, { "delay_ms", 1500 } });
    auto late = session.refresh(); // goes with the first token, answered late
    wait(session.pinLogin(DemoServerProcess::pin())); // a new token meanwhile
    EXPECT_THROW(wait(std::move(late)), ApiException);
    EXPECT_FALSE(session.signInNeeded());
}
