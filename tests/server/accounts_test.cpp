/*
 * Checks signing in and out over HTTP against a running demo server: the owner by email and
 * password, the cashier by PIN. A sign-in answers with a token, and the tests pass that token to
 * later requests to see whom it stands for and when it stops working. The last test leaves HTTP
 * aside and looks at the server's database files on disk, to see in what form passwords, PINs and
 * tokens are kept.
 */
#include "server_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>

namespace {

class ServerAccounts : public ServerSuite<ServerAccounts>
{
};

// Gives an empty string when the file can't be opened, so a missing file can simply be added to
// another's content.
std::string fileBytes(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST_F(ServerAccounts, OwnerSignsInAndMeDescribesTheAccount)
{
    const Answer login = server->post("/login", {{"email", " Demo@Ilvara.lk "},
                                                 {"password", "demo1234"},
                                                 {"device_name", "Front counter (Windows)"}});
    ASSERT_EQ(login.status, 200) << login.body;
    const std::string ownerToken = login.json["token"].get<std::string>();
    EXPECT_EQ(ownerToken.size(), 64u); // 256 bits as hex
    EXPECT_EQ(login.json["name"], "Kamala Wijesinghe");

    const Answer me = server->get("/me", ownerToken);
    ASSERT_EQ(me.status, 200);
    EXPECT_EQ(me.json["name"], "Kamala Wijesinghe");
    EXPECT_EQ(me.json["role"], "owner");
    EXPECT_EQ(me.json["business"], "Green Mart");
    EXPECT_EQ(me.json["business_type"], "retail");
    EXPECT_EQ(me.json["retail_category"], "supermarket");
    EXPECT_EQ(me.json["features"], Json::parse(R"(["crm_basic","inventory_basic"])"));
    ASSERT_TRUE(me.json["abilities"].is_array());
    EXPECT_FALSE(me.json["abilities"].empty());
}

TEST_F(ServerAccounts, RefusedSignInsAnswer422WithTheFieldError)
{
    struct Case {
        const char *path;
        Json body;
        const char *field;
    };
    // A wrong password and an unknown email are both reported under "email". The password with a
    // leading space must fail, so passwords are not trimmed the way emails are. The number sent as
    // email must give a field error like the others, not a server error.
    const Case cases[] = {
        {"/login", {{"email", "demo@ilvara.lk"}, {"password", "demo12345"}}, "email"},
        {"/login", {{"email", "nobody@ilvara.lk"}, {"password", "demo1234"}}, "email"},
        {"/login", {{"email", "demo@ilvara.lk"}, {"password", " demo1234"}}, "email"},
        {"/login", {{"email", "demo@ilvara.lk"}}, "password"},
        {"/login", {{"email", 12}, {"password", "demo1234"}}, "email"},
        {"/pos/pin-login", {{"pin", "4321"}}, "pin"},
        {"/pos/pin-login", Json::object(), "pin"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body.dump());
        const Answer answer = server->post(c.path, c.body);
        EXPECT_EQ(answer.status, 422);
        ASSERT_TRUE(answer.json["message"].is_string());
        EXPECT_FALSE(answer.json["message"].get<std::string>().empty());
        ASSERT_TRUE(answer.json["errors"][c.field].is_array());
        // The general message repeats the first error of the field, so a client may show either.
        EXPECT_EQ(answer.json["errors"][c.field][0], answer.json["message"]);
        EXPECT_FALSE(answer.json.contains("token"));
    }
}

TEST_F(ServerAccounts, CashierSignsInWithThePin)
{
    const Answer login = server->post("/pos/pin-login", {{"pin", "1234"}, {"device_name", "Till 2"}});
    ASSERT_EQ(login.status, 200) << login.body;
    EXPECT_EQ(login.json["name"], "Sunil Bandara");
    const Answer me = server->get("/me", login.json["token"].get<std::string>());
    EXPECT_EQ(me.json["role"], "cashier");
    EXPECT_EQ(me.json["business"], "Green Mart");
}

TEST_F(ServerAccounts, RequestsWithoutAValidTokenAnswer401)
{
    // Has the length and the alphabet of a real token, so it must be refused because it is
    // unknown, not because of its form. The empty string in the list makes the request go out with
    // no Authorization header at all.
    const std::string forged(64, 'a');
    for (const std::string &sent : { std::string(), forged, std::string("x") }) {
        const Answer answer = server->get("/me", sent);
        EXPECT_EQ(answer.status, 401) << sent;
        EXPECT_TRUE(answer.json["message"].is_string());
    }
    // server->get() can send just Bearer tokens, so another scheme needs the plain client, which
    // also needs the "/api" prefix written out.
    auto http = server->client();
    const auto basic = http.Get("/api/pos/products", {{"Authorization", "Basic ZGVtbzpkZW1v"}});
    ASSERT_TRUE(basic);
    EXPECT_EQ(basic->status, 401);
}

TEST_F(ServerAccounts, LogoutRevokesOnlyThatToken)
{
    // Two sign-ins to the same account, so the test can tell revoking one token from revoking the
    // whole account's.
    const std::string first = server->loginOwner();
    const std::string second = server->loginOwner();
    ASSERT_NE(first, second);

    const Answer logout = server->post("/logout", Json::object(), first);
    EXPECT_EQ(logout.status, 200);
    EXPECT_EQ(server->get("/me", first).status, 401);
    EXPECT_EQ(server->post("/pos/sync", {{"sales", Json::array()}}, first).status, 401);
    // A second logout is refused as well, because the token no longer identifies anybody.
    EXPECT_EQ(server->post("/logout", Json::object(), first).status, 401);
    EXPECT_EQ(server->get("/me", second).status, 200);
}

TEST_F(ServerAccounts, SecretsAndTokensAreNotStoredInClear)
{
    const std::string cashierToken = server->loginPin();
    server->loginOwner();

    const auto dbFile = dir->path() / "demo-server.db";
    // In SQLite's write-ahead mode recent commits may still be in the -wal file while the server
    // runs, so searching the main file alone could miss them.
    const std::string stored = fileBytes(dbFile) + fileBytes(dbFile.string() + "-wal");
    // Without this check the two searches below would pass on files that were never read.
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.find("demo1234"), std::string::npos);
    EXPECT_EQ(stored.find(cashierToken), std::string::npos);

    sqlite3 *db = nullptr;
    // The server still has this database open; opening it read-only keeps the test from changing
    // it.
    ASSERT_EQ(sqlite3_open_v2(dbFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *statement = nullptr;
    // COALESCE takes the password hash where there is one and the PIN hash otherwise, so one
    // column covers both kinds of account.
    sqlite3_prepare_v2(db, "SELECT COALESCE(password_hash, pin_hash) FROM users", -1, &statement, nullptr);
    std::vector<std::string> hashes;
    while (sqlite3_step(statement) == SQLITE_ROW)
        hashes.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close(db);

    ASSERT_EQ(hashes.size(), 2u);
    for (const auto &hash : hashes) {
        EXPECT_EQ(hash.rfind("pbkdf2_sha256$", 0), 0u) << hash;
        // The prefix has 14 characters, the salt 32 and the hash 64, which makes 110 before the
        // iteration count and separators. A shortened salt or hash would soon fall below the
        // limit.
        EXPECT_GT(hash.size(), 100u); // iterations, 16-byte salt and 32-byte hash in hex
    }
}

} // namespace
