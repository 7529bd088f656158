/*
 * Checks the single message that the till shows at a time and how failures become its text.
 * notify() puts up a message with an optional action, trigger() runs that action and clears the
 * message, and dismiss() clears it without running anything. Failures arrive as messages too, from
 * an action that throws or from a coroutine started through startDetached(). The tests share one
 * Notifier, so each starts and ends with it cleared.
 */
#include <memory>

#include <QCoroTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "detached.h"
#include "network/api_exception.h"
#include "notifier.h"
#include "sync_wait.h"
#include "user_error.h"

class NotifierTest : public ::testing::Test
{
protected:
    void SetUp() override { notifier.dismiss(); }
    // Actions hold references to a test's local variables, so none may stay behind to be triggered
    // after the test.
    void TearDown() override { notifier.dismiss(); }
    Notifier &notifier = Notifier::instance();
};

TEST_F(NotifierTest, AMessageWithAnActionRunsItOnceAndIsGone)
{
    QSignalSpy posted(&notifier, &Notifier::posted);
    int taps = 0;
    notifier.notify("The backup could not be uploaded.", "Try again", [&] { ++taps; });
    notifier.notify("The backup could not be uploaded.", "Try again", [&] { ++taps; }); // the same, showing
    EXPECT_EQ(posted.count(), 1);
    EXPECT_EQ(notifier.actionText(), "Try again");
    // The first call runs the action and clears the message; the second finds nothing to run, so
    // the count stays at 1.
    notifier.trigger();
    notifier.trigger();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(notifier.message(), "");

    // Without an action there is no button to offer.
    notifier.notify("Saved.", "Undo");
    EXPECT_EQ(notifier.actionText(), "");
}

TEST_F(NotifierTest, AnActionWhoseScreenIsGoneDoesNotRun)
{
    int taps = 0;
    auto screen = std::make_unique<QObject>();
    // The last argument ties the action to an object: once that object is destroyed the action is
    // not run, which matters when it refers to parts of a closed screen.
    notifier.notify(
        "The receipt was not printed.", "Print again", [&] { ++taps; }, screen.get());
    screen.reset(); // the screen closed while the message showed
    notifier.trigger();
    EXPECT_EQ(taps, 0);

    // An action that fails is told, never thrown at the snack-bar.
    notifier.notify("The receipt was not printed.", "Print again",
        [] { throw UserError("No printer set up yet — open Settings ▸ Printer."); });
    notifier.trigger();
    EXPECT_EQ(notifier.message(), "No printer set up yet — open Settings ▸ Printer.");
}

TEST_F(NotifierTest, AMessageThatStaysLastsUntilDismissedOrReplaced)
{
    notifier.notifyUntilDismissed("Saved to /home/owner/Documents/Ilvara/Reports", "Share", [] {});
    EXPECT_TRUE(notifier.stays());
    notifier.notify("Sent to printer");
    EXPECT_FALSE(notifier.stays()); // the next message times out as usual
    notifier.notifyUntilDismissed("Saved to /home/owner/Documents/Ilvara/Reports", "Share", [] {});
    notifier.dismiss();
    EXPECT_FALSE(notifier.stays());
    EXPECT_EQ(notifier.message(), "");
}

TEST_F(NotifierTest, WorkStartedWithoutWaitingTellsItsFailureAsASentence)
{
    // Pairs a function that throws with the whole sentence expected on screen.
    struct Case {
        std::function<void()> fail;
        QString expected;
    };
    // The name given to startDetached() comes first in each sentence. The texts of ApiException
    // and UserError follow as they are, while any other exception is introduced as an unexpected
    // problem.
    const std::vector<Case> cases {
        { [] { throw ApiException("No connection to the server.", true); },
            "The catalogue download failed: No connection to the server." },
        { [] { throw UserError("The settings could not be saved."); },
            "The catalogue download failed: The settings could not be saved." },
        { [] { throw std::runtime_error("disk I/O error"); },
            "The catalogue download failed: The till hit an unexpected problem: disk I/O error" },
    };
    for (const Case &c : cases) {
        // The message of the previous round would otherwise still show and break the check that
        // nothing is told yet.
        notifier.dismiss();
        QSignalSpy posted(&notifier, &Notifier::posted);
        // The function is passed as a parameter, not captured. Parameters are copied into the
        // coroutine's frame, but captures live in the lambda object, a temporary that is gone by
        // the time the coroutine resumes.
        startDetached(
            [](std::function<void()> fail) -> QCoro::Task<> {
                co_await QCoro::sleepFor(std::chrono::milliseconds(1)); // fails later, as real work does
                fail();
            }(c.fail),
            "The catalogue download");
        EXPECT_EQ(notifier.message(), ""); // nothing yet: it did not wait
        // Waiting runs the event loop, which the timer needs to resume the coroutine; the wait
        // ends at the first posted message or after two seconds.
        ASSERT_TRUE(posted.wait(2000));
        EXPECT_EQ(notifier.message(), c.expected);
    }
}

TEST(UserMessage, NeverNamesAType)
{
    EXPECT_EQ(userMessage(ApiException("Your session has ended. Sign in again.", false, 401)),
        "Your session has ended. Sign in again.");
    // An int can be thrown but has no what() text, so a fixed sentence stands in for it.
    EXPECT_EQ(
        userMessage(std::make_exception_ptr(42)), "Something went wrong that the till could not describe.");
}
