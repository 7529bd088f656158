/*
 * Checks how the demo server slows down guessing of PINs and passwords. Wrong tries are counted
 * per till, per account and per address, and reaching a limit brings a 429 with a pause during
 * which right details are turned away too. Each test starts its own server on a fresh folder,
 * because counts left by another test would shift the try at which a pause begins. Threads sending
 * at once check that the count holds under parallel requests.
 */
#include "demo_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{

using namespace std::chrono_literals;

constexpr const char *kWrongPin = "That PIN is not right.";
constexpr const char *kRightPin = "1234";

// The server tells tills apart by device_name, so one test can play many tills from one machine.
Answer pinFrom(const DemoServer &server, const std::string &till, const std::string &pin)
{
    return server.post("/pos/pin-login", { { "pin", pin }, { "device_name", till } });
}

// Gives an empty string when the header is missing, so a comparison fails with a readable message.
std::string retryAfter(const Answer &answer)
{
    const auto it = answer.headers.find("Retry-After");
    return it == answer.headers.end() ? std::string() : it->second;
}

// Waits out a pause of `pause` started just before.
void waitOut(std::chrono::seconds pause)
{
    // The extra 200 ms keeps the next try clear of the very end of the pause.
    std::this_thread::sleep_for(pause + 200ms);
}

TEST(ServerSignInLimits, WrongPinsPauseTheTillLongerEachTimeAndTheRightPinClearsIt)
{
    ScratchDir dir;
    // Short pauses keep the test quick: its three waits add up to 5.6 s. The longest pause is set
    // to 2 s so that the second doubling already meets the limit.
    DemoServer server(dir.path(), { "--sign-in-pause", "1", "--sign-in-pause-max", "2" });
    // Four wrong PINs are only refused; the fifth starts the first pause.
    for (int i = 0; i < 4; ++i) {
        const Answer wrong = pinFrom(server, "Till A", "0000");
        EXPECT_EQ(wrong.status, 422);
        EXPECT_EQ(wrong.json["message"], kWrongPin);
    }
    const Answer fifth = pinFrom(server, "Till A", "0000");
    EXPECT_EQ(fifth.status, 429);
    EXPECT_EQ(fifth.json, Json({ { "message", "Too many wrong PINs. Try again in 1 second." } }));
    EXPECT_EQ(retryAfter(fifth), "1");

    // During the pause even the right PIN is turned away unchecked; another
    // till still signs in.
    const Answer paused = pinFrom(server, "Till A", kRightPin);
    EXPECT_EQ(paused.status, 429);
    EXPECT_FALSE(paused.json.contains("token"));
    EXPECT_EQ(pinFrom(server, "Till B", kRightPin).status, 200);

    // Each wrong PIN after a pause starts one twice as long, up to the longest.
    waitOut(1s);
    // One wrong PIN is enough after a pause, without another run of five.
    EXPECT_EQ(
        pinFrom(server, "Till A", "0000").json["message"], "Too many wrong PINs. Try again in 2 seconds.");
    waitOut(2s);
    const Answer capped = pinFrom(server, "Till A", "0000");
    // Doubling would give 4 seconds; the longest pause holds it at 2.
    EXPECT_EQ(capped.json["message"], "Too many wrong PINs. Try again in 2 seconds.");
    EXPECT_EQ(retryAfter(capped), "2");

    // The right PIN after the pause signs in, and the till starts afresh.
    waitOut(2s);
    EXPECT_EQ(pinFrom(server, "Till A", kRightPin).status, 200);
    // A 422 and not a 429: the right PIN has set the count back.
    EXPECT_EQ(pinFrom(server, "Till A", "0000").status, 422);
}

TEST(ServerSignInLimits, WrongPinsFromManyTillsPauseTheAccount)
{
    ScratchDir dir;
    DemoServer server(dir.path());
    // One wrong PIN per till keeps each far below its own limit of five, so the pause at the tenth
    // can only come from the account's count.
    for (int till = 1; till <= 9; ++till)
        EXPECT_EQ(pinFrom(server, "Till " + std::to_string(till), "0000").status, 422) << till;
    const Answer tenth = pinFrom(server, "Till 10", "0000");
    EXPECT_EQ(tenth.status, 429);
    EXPECT_EQ(tenth.json["message"], "Too many wrong PINs. Try again in 30 seconds.");

    // This till has sent no wrong PIN and now sends the right one, yet the account's pause covers
    // it.
    const Answer newTill = pinFrom(server, "Till 11", kRightPin);
    EXPECT_EQ(newTill.status, 429);
    EXPECT_FALSE(newTill.json.contains("token"));
}

TEST(ServerSignInLimits, WrongPinsSentAllAtOnceCountNoMoreThanTheTillIsAllowed)
{
    ScratchDir dir;
    DemoServer server(dir.path());
    // Sized before the threads start, and each thread writes only its own element, so no lock is
    // needed. The vector must not grow while they run.
    std::vector<int> statuses(12);
    std::vector<std::thread> senders;
    for (size_t i = 0; i < statuses.size(); ++i)
        senders.emplace_back([&, i] { statuses[i] = pinFrom(server, "Till A", "0000").status; });
    // All threads must be done before the statuses are read.
    for (auto &sender : senders)
        sender.join();
    for (const int status : statuses)
        EXPECT_TRUE(status == 422 || status == 429) << status;
    // The fifth wrong PIN starts the pause, so four at most may get a plain refusal, however the
    // requests overlap. Checking first and counting afterwards would let more through.
    EXPECT_LE(std::count(statuses.begin(), statuses.end(), 422), 4);

    // Had all twelve been checked, the account would be paused for every till.
    EXPECT_EQ(pinFrom(server, "Till B", kRightPin).status, 200);
}

TEST(ServerSignInLimits, WrongSignInsArePausedAlikeForKnownAndUnknownEmailsAndPerAddress)
{
    ScratchDir dir;
    DemoServer server(dir.path());
    const auto login = [&](const std::string &email, const std::string &password) {
        return server.post(
            "/login", { { "email", email }, { "password", password }, { "device_name", "Office" } });
    };
    // Keeps status and body of each try, so that two e-mails can be compared answer by answer.
    const auto fiveWrong = [&](const std::string &email) {
        std::vector<std::pair<int, Json>> answers;
        for (int i = 0; i < 5; ++i) {
            const Answer answer = login(email, "wrong-horse");
            answers.emplace_back(answer.status, answer.json);
        }
        return answers;
    };

    const auto known = fiveWrong("demo@ilvara.lk");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(known[size_t(i)].first, 422);
        EXPECT_EQ(known[size_t(i)].second["message"], "These sign-in details do not match our records.");
    }
    EXPECT_EQ(known[4].first, 429);
    EXPECT_EQ(known[4].second, Json({ { "message", "Too many wrong sign-ins. Try again in 30 seconds." } }));
    // The right password, turned away because the pause is running.
    EXPECT_EQ(login("demo@ilvara.lk", "demo1234").status, 429);

    // Status and wording must match in all five answers, or they would tell whether an e-mail has
    // an account. With the five above they also bring the address to ten wrong sign-ins.
    EXPECT_EQ(fiveWrong("nobody@ilvara.lk"), known);

    // Ten wrong sign-ins from one address pause it for every e-mail.
    EXPECT_EQ(login("someone@ilvara.lk", "wrong-horse").status, 429);
}

} // namespace
