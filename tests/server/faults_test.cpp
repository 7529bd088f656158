/*
 * Makes a demo server misbehave on request and checks what became of the sale or message that met
 * the fault. A test sends a plan through faults(), makes its request, and compares the day's sales
 * count or the repeated answer with what it expects. For sales, settle() then clears the plan and
 * sends the same uuid again. The suite shares one server, token and data folder, so counts are
 * compared with one read at the start of the test, and uuids are made new.
 */
#include "server_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class ServerFaults : public ServerSuite<ServerFaults>
{
public:
    // Must be public: the base template calls it as Suite::serverOptions() from outside this
    // class, and it hides the base's version, which gives no options.
    static std::vector<std::string> serverOptions() { return { "--faults" }; }

protected:
    // Runs after a failed test too, so a plan left in force cannot reach the next test on the
    // shared server. The path carries the /api prefix that post and get are called without.
    void TearDown() override { server->send("DELETE", "/api/_faults", {}, {}, {}, 10); }

    static Json faults(const Json &plan)
    {
        // A plan the server turns down is reported here, instead of showing up later as a fault
        // that never came. EXPECT is used because GoogleTest's ASSERT macros need a function that
        // returns void.
        const Answer answer = server->post("/_faults", plan);
        EXPECT_EQ(answer.status, 200) << answer.body;
        return answer.json;
    }
    static Json counters() { return server->get("/_faults").json["counters"]; }
    // Hands back the whole answer without checking its status, since most callers expect a
    // failure. A short timeout lets a test give up while the server is still working.
    static Answer sync(const std::vector<Json> &sales, double timeoutSeconds = 10)
    {
        return server->post("/pos/sync", {{"sales", sales}}, token, timeoutSeconds);
    }
    // The answer a sale gets once the faults are off: tells whether it was stored.
    static Json settle(const std::string &uuid)
    {
        // The plan goes first, or the sale sent next would meet the same fault again.
        server->send("DELETE", "/api/_faults", {}, {}, {}, 10);
        return sync({sale(uuid)}).json["results"][0];
    }
    static int64_t salesToday() { return server->get("/pos/dashboard", token).json["today_count"].get<int64_t>(); }
    static Json sale(const std::string &uuid) { return saleBody(uuid, { line(101, 1, 145000) }); }
};

TEST(ServerFaultSwitch, IsAbsentWithoutTheFaultsOption)
{
    ScratchDir dir;
    DemoServer server(dir.path());
    // The plan is one that the server accepts with the option on, so the 404 comes from the
    // missing path and not from the plan.
    EXPECT_EQ(server.post("/_faults", {{"fail_before_rate", 1}}).status, 404);
    EXPECT_EQ(server.get("/_faults").status, 404);
    EXPECT_EQ(server.loginPin().size(), 64u);
}

TEST_F(ServerFaults, AFailureBeforeTheWorkStoresNothing)
{
    const std::string uuid = newUuid();
    const int64_t count = salesToday();
    // A rate of 1 makes the fault certain, which keeps the test free of chance.
    faults({{"paths", {"/pos/sync"}}, {"fail_before_rate", 1}, {"fail_status", 503}});
    const Answer answer = sync({sale(uuid)});
    EXPECT_EQ(answer.status, 503);
    EXPECT_TRUE(answer.json["message"].is_string());
    EXPECT_EQ(server->get("/me", token).status, 200); // other paths are left alone
    EXPECT_EQ(counters()["failed_before"], 1);

    EXPECT_EQ(settle(uuid)["ok"], true);
    EXPECT_EQ(salesToday(), count + 1);
}

TEST_F(ServerFaults, AFailureAfterTheWorkKeepsTheSale)
{
    const std::string uuid = newUuid();
    const int64_t count = salesToday();
    // No fail_status is given here, and the answer is then a 500.
    faults({{"paths", {"/pos/sync"}}, {"fail_after_rate", 1}});
    const Answer answer = sync({sale(uuid)});
    EXPECT_EQ(answer.status, 500);
    EXPECT_FALSE(answer.json.contains("results"));
    // Read before anything is sent again, so the added sale can only come from the request that
    // was answered with 500.
    EXPECT_EQ(salesToday(), count + 1);

    const Json settled = settle(uuid);
    EXPECT_EQ(settled["ok"], true);
    EXPECT_EQ(salesToday(), count + 1); // stored once
}

TEST_F(ServerFaults, ADroppedAnswerLeavesTheClientWithNothingAndTheSaleStored)
{
    const std::string uuid = newUuid();
    const int64_t count = salesToday();
    faults({{"paths", {"/pos/sync"}}, {"drop_after_rate", 1}});
    const Answer answer = sync({sale(uuid)});
    // A status of -1 stands for no answer at all; the error field holds the client's side of it.
    EXPECT_EQ(answer.status, -1);
    EXPECT_NE(answer.error, httplib::Error::Success);
    EXPECT_EQ(counters()["dropped"], 1);

    EXPECT_EQ(settle(uuid)["ok"], true);
    EXPECT_EQ(salesToday(), count + 1);
}

TEST_F(ServerFaults, ADelayOutlastsTheClientButTheWorkIsDone)
{
    const std::string uuid = newUuid();
    const int64_t count = salesToday();
    faults({{"paths", {"/pos/sync"}}, {"delay_ms", 1500}});
    const Answer answer = sync({sale(uuid)}, 0.3);
    // A read error means the request went out and only the wait for its answer ran out, so the
    // server has work to finish.
    EXPECT_EQ(answer.error, httplib::Error::Read);

    // The server finishes the request after the client has given up.
    std::this_thread::sleep_for(std::chrono::milliseconds(1800));
    // The sleep starts about 0.3 s after the request, so this is read at about 2.1 s, some 0.6 s
    // after the delay of 1.5 s has ended.
    EXPECT_EQ(salesToday(), count + 1);
    EXPECT_EQ(settle(uuid)["ok"], true);
    EXPECT_EQ(salesToday(), count + 1);
}

TEST_F(ServerFaults, APartialAnswerNamesOnlyTheSalesItStored)
{
    std::vector<std::string> uuids;
    std::vector<Json> batch;
    for (int i = 0; i < 8; ++i) {
        uuids.push_back(newUuid());
        batch.push_back(sale(uuids.back()));
    }
    const int64_t count = salesToday();
    // The rate makes the cut certain and the seed makes it repeatable.
    faults({{"partial_rate", 1}, {"seed", 3}});
    const Json results = sync(batch).json["results"];
    ASSERT_TRUE(results.is_array());
    // Strictly fewer, or nothing was cut. The loop below then shows that the answered sales are
    // the head of the batch, in order.
    ASSERT_LT(results.size(), batch.size());
    for (size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ(results[i]["offline_uuid"], uuids[i]);
    EXPECT_EQ(counters()["partial"], 1);
    EXPECT_EQ(salesToday(), count + int64_t(results.size()));

    // The unanswered sales were never stored: they get numbers after the others.
    server->send("DELETE", "/api/_faults", {}, {}, {}, 10);
    const Json all = sync(batch).json["results"];
    ASSERT_EQ(all.size(), batch.size());
    // Sales answered the first time get that very answer again. If five of the eight were
    // answered, the count rose by five then and by three now, eight in all.
    for (size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ(all[i], results[i]);
    EXPECT_EQ(salesToday(), count + int64_t(batch.size()));
}

TEST_F(ServerFaults, ChosenSalesAreRefusedButStoredOnesKeepTheirAnswer)
{
    const std::string stored = newUuid(), chosen = newUuid(), other = newUuid();
    const Json first = sync({sale(stored)}).json["results"][0];
    ASSERT_EQ(first["ok"], true);

    // The stored sale is on the list on purpose: its first answer must win over the refusal, so
    // the counter below stands at 1 and not 2.
    faults({{"refuse_uuids", {stored, chosen}}});
    const Json results = sync({sale(stored), sale(chosen), sale(other)}).json["results"];
    EXPECT_EQ(results[0], first);
    EXPECT_EQ(results[1]["ok"], false);
    EXPECT_FALSE(results[1]["message"].get<std::string>().empty());
    EXPECT_EQ(results[2]["ok"], true);
    EXPECT_EQ(counters()["refused"], 1);

    // The refusal left nothing behind that blocks the uuid once the list is gone.
    EXPECT_EQ(settle(chosen)["ok"], true);
}

TEST_F(ServerFaults, TheSameSeedReplaysTheSameFaults)
{
    // Sends the plan anew on each call, which starts the random sequence over. Each of the 24
    // requests adds one character, a dot for a 200 and an x for another status.
    const auto pattern = [] {
        faults({{"paths", {"/me"}}, {"fail_before_rate", 0.5}, {"seed", 42}});
        std::string outcome;
        for (int i = 0; i < 24; ++i)
            outcome += server->get("/me", token).status == 200 ? '.' : 'x';
        return outcome;
    };
    const std::string first = pattern();
    EXPECT_EQ(pattern(), first);
    // Both outcomes must occur, since two runs of 24 equal characters would match whatever the
    // seed did.
    EXPECT_NE(first.find('x'), std::string::npos);
    EXPECT_NE(first.find('.'), std::string::npos);
    // The plan was set twice but the count matches one run, so setting a plan also starts the
    // counters over.
    EXPECT_EQ(counters()["failed_before"].get<int64_t>(), std::count(first.begin(), first.end(), 'x'));
}

TEST_F(ServerFaults, TheSmsGatewayCanBeMadeToRefuse)
{
    const Json message = {{"phone", "94771234567"}, {"message", "Dear Nimal, ..."}, {"ref", "customer:1"}};
    // Sent once without a fault, so the later refusal cannot be due to the message itself.
    EXPECT_EQ(server->post("/sms/send", message, token).json["ok"], true);
    faults({{"sms_refuse", true}});
    const Answer refused = server->post("/sms/send", message, token);
    // The refusal comes with status 200, so a caller has to read "ok" to notice it.
    EXPECT_EQ(refused.status, 200);
    EXPECT_EQ(refused.json["ok"], false);
    EXPECT_EQ(refused.json["message"], "The SMS gateway refused the message.");
}

TEST_F(ServerFaults, AMistakenPlanIsRefusedAndChangesNothing)
{
    faults({{"fail_after_rate", 0}});
    // In turn: a misspelt name, a rate above 1, a negative delay, a bare string in place of a
    // list, and a failure status that means success.
    for (const Json &plan : {Json{{"fail_befor_rate", 1}}, Json{{"drop_after_rate", 2}},
                             Json{{"delay_ms", -1}}, Json{{"paths", "/pos/sync"}},
                             Json{{"fail_status", 200}}}) {
        // Posted directly, because faults() expects a 200.
        const Answer answer = server->post("/_faults", plan);
        EXPECT_EQ(answer.status, 422) << plan.dump();
        EXPECT_TRUE(answer.json["errors"].is_object()) << answer.body;
    }
    EXPECT_EQ(server->get("/me", token).status, 200);
}

// A message whose answer was lost, sent again with its key: the second
// request waits for the first and gets its answer; the gateway holds one.
TEST_F(ServerFaults, ARequestSentAgainWithItsKeyIsDoneOnceAndAnsweredAsFirst)
{
    const Json message
        = { { "phone", "94771234567" }, { "message", "Your order is ready." }, { "ref", nullptr } };
    faults({ { "paths", { "/sms/send" } }, { "delay_ms", 1500 } });
    const std::string key = newUuid();
    EXPECT_EQ(server->post("/sms/send", message, token, 0.3, key).status, -1); // gave up waiting
    server->send("DELETE", "/api/_faults", {}, {}, {}, 10);
    // With the plan gone this request has no delay of its own; it still has to wait for the first,
    // which is held for 1.5 s.
    const Answer again = server->post("/sms/send", message, token, 10, key);
    ASSERT_EQ(again.status, 200) << again.body;
    EXPECT_EQ(again.json["ok"], true);
    EXPECT_EQ(server->post("/sms/send", message, token, 10, key).json, again.json);
    // The next message is numbered right after: the first was stored once.
    const Answer next = server->post("/sms/send", message, token, 10, newUuid());
    EXPECT_EQ(next.json["id"].get<int64_t>(), again.json["id"].get<int64_t>() + 1);

    // The key belongs to its path, and a refusal is answered again as well.
    const Json customer = { { "name", "Kasun" }, { "phone", "0771239876" } };
    // The same key on another path is new there, so the customer is created.
    EXPECT_EQ(server->post("/customers", customer, token, 10, key).status, 201);
    const Json wrong = { { "name", "" } };
    const std::string refusedKey = newUuid();
    EXPECT_EQ(server->post("/customers", wrong, token, 10, refusedKey).status, 422);
    // The body is right this time, yet the key brings back the 422 given to the wrong one.
    EXPECT_EQ(server->post("/customers", customer, token, 10, refusedKey).status, 422);

    EXPECT_EQ(server->post("/sms/send", message, token, 10, std::string(256, 'k')).status, 400);
}

// A server failure is not kept: the same key goes on to do the work later.
TEST_F(ServerFaults, AFailureIsNotReplayedAndAPoisonSaleFailsEveryBatchItIsIn)
{
    const std::string poison = newUuid(), fine = newUuid();
    faults({ { "poison_uuids", { poison } }, { "fail_status", 502 } });
    const std::string key = newUuid();
    EXPECT_EQ(
        server->post("/pos/sync", { { "sales", { sale(fine), sale(poison) } } }, token, 10, key).status, 502);
    EXPECT_EQ(sync({ sale(poison) }).status, 502);
    // Uses the key that was answered with 502. Had that answer been kept, it would come back here
    // in place of a 200.
    const Answer alone = server->post("/pos/sync", { { "sales", { sale(fine) } } }, token, 10, key);
    ASSERT_EQ(alone.status, 200) << alone.body;
    EXPECT_EQ(alone.json["results"][0]["ok"], true);
    // Two requests held the poison sale, the batch of two and the one sent by itself; the third
    // held only the other sale.
    EXPECT_EQ(counters()["poisoned"], 2);
    EXPECT_EQ(settle(poison)["ok"], true);
}

} // namespace
