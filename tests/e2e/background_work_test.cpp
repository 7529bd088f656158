#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include "app/background_work.h"
#include "clock.h"
#include "e2e_fixture.h"
#include "services/backup.h"
#include "services/doc_store.h"
#include "sync.h"

// What runs behind the screens while somebody is signed in.
class BackgroundWorkTest : public E2eTest {
protected:
    void SetUp() override
    {
        E2eTest::SetUp();
        useServer(server.address());
    }
    void TearDown() override
    {
        Sync::instance().stop();
        E2eTest::TearDown();
    }
    // Lets the detached work run to its end.
    static void settle()
    {
        QSignalSpy never(&Sync::instance(), &Sync::onlineChanged);
        for (int i = 0; i < 10 && (never.wait(100) || Sync::instance().busy()); ++i) {
        }
    }
    DemoServerProcess server;
};

TEST_F(BackgroundWorkTest, SignInStartsSyncAndSignOutStopsIt)
{
    BackgroundWork work;
    EXPECT_FALSE(Sync::instance().started());
    wait(Session::instance().pinLogin(DemoServerProcess::pin()));
    settle();
    EXPECT_TRUE(Sync::instance().started());
    wait(Session::instance().logout());
    EXPECT_FALSE(Sync::instance().started());
    wait(Session::instance().pinLogin(DemoServerProcess::pin()));
    settle();
    EXPECT_TRUE(Sync::instance().started());
}

TEST_F(BackgroundWorkTest, ARestoredSessionStartsTheWorkWithoutASignIn)
{
    wait(Session::instance().pinLogin(DemoServerProcess::pin()));
    wait(Session::instance().restore()); // as at start-up: the token comes from the keychain
    BackgroundWork work;
    settle();
    EXPECT_TRUE(Sync::instance().started());
}

TEST_F(BackgroundWorkTest, ComingBackToTheForegroundDrainsAndRefreshesOnceWhenSignedIn)
{
    BackgroundWork work;
    DocStore::instance().setAppFolder(pathOf("Documents/Ilvara"));
    Backup &backup = Backup::instance();
    backup.setAuto(true);
    server.setFaults({{"paths", {"/me"}}}); // counts the account refreshes
    work.resumed();
    settle();
    EXPECT_EQ(server.faultCounters()["requests"], 0); // signed out: nothing happens
    EXPECT_FALSE(backup.lastRun());

    wait(Session::instance().pinLogin(DemoServerProcess::pin()));
    settle();
    // A row of a kind the next pass drops: it tells whether a pass ran.
    Db::instance().handle().execute("INSERT INTO outbox (kind, payload, created_at) VALUES ('mystery', '{}', 'x')");
    Sync::instance().refreshPending();
    ASSERT_EQ(Sync::instance().pending(), 1);
    server.setFaults({{"paths", {"/me"}}});
    work.resumed();
    settle();
    EXPECT_EQ(server.faultCounters()["requests"], 1); // exactly one refresh
    EXPECT_EQ(Sync::instance().pending(), 0);         // and a drain ran
    // and the backup, due since there was none, went to the server.
    for (int i = 0; i < 200 && !backup.lastRun(); ++i)
        QTest::qWait(50);
    EXPECT_EQ(backup.lastOutcome(), QStringLiteral("ok: Saved to the app folder · Uploaded to the server"));

    // Back again at once: the backup is not due yet.
    const QDateTime first = *backup.lastRun();
    Clock::pin(first.addSecs(60));
    work.resumed();
    settle();
    EXPECT_EQ(backup.lastRun(), first);
    Clock::unpin();
    backup.setAuto(false);
}

// Through the window itself, as the till starts and as the cashier leaves the
// window and comes back to it.
TEST_F(BackgroundWorkTest, TheFirstActivationIsTheStartAndOnlyAReturnRepeatsTheWork)
{
    wait(Session::instance().pinLogin(DemoServerProcess::pin()));
    wait(Session::instance().restore()); // a till that starts signed in
    settle();
    server.setFaults({ { "paths", { "/me" } } }); // counts the account refreshes

    QWindow window;
    window.resize(200, 200);
    BackgroundWork work; // the gate is built before the window first shows
    window.show();
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([] { return qApp->applicationState() == Qt::ApplicationActive; }));
    settle();
    EXPECT_EQ(server.faultCounters()["requests"], 1); // the start's own refresh, once

    // The window loses the activation, as the system reports it when the
    // cashier switches to another program.
    QWindowSystemInterface::handleWindowActivated(nullptr, Qt::ActiveWindowFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([] { return qApp->applicationState() != Qt::ApplicationActive; }));
    settle();
    EXPECT_EQ(server.faultCounters()["requests"], 1); // leaving does nothing

    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([] { return qApp->applicationState() == Qt::ApplicationActive; }));
    settle();
    EXPECT_EQ(server.faultCounters()["requests"], 2); // coming back refreshes once more
}
