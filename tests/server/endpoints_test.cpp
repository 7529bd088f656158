/*
 * Exercises the server's smaller endpoints over HTTP: customers, SMS, attendance, quotations, the
 * dashboard, web login links and backup uploads. Most tests send one good request and then
 * variations that must be refused with a 422 naming the field. Where an endpoint leaves something
 * behind, the test looks for it afterwards, in a later answer or in the server's data folder.
 */
#include "server_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

class ServerEndpoints : public ServerSuite<ServerEndpoints>
{
};

TEST_F(ServerEndpoints, EveryEndpointAsksForAToken)
{
    const std::pair<const char *, const char *> endpoints[] = {
        {"GET", "/me"},           {"POST", "/logout"},       {"GET", "/pos/products"},
        {"GET", "/pos/categories"}, {"GET", "/pos/customers"}, {"POST", "/pos/sync"},
        {"POST", "/customers"},   {"POST", "/sms/send"},     {"POST", "/attendance"},
        {"POST", "/quotations"},  {"GET", "/pos/dashboard"}, {"POST", "/web-login-ticket"},
        {"POST", "/backup/upload"}};
    for (const auto &[method, path] : endpoints) {
        // The body is an empty object, which /attendance and /quotations refuse with 422 once
        // signed in. Getting 401 here shows that the token is checked before the body.
        const Answer answer = server->send(method, std::string("/api") + path, "{}", "application/json", {}, 10);
        EXPECT_EQ(answer.status, 401) << method << " " << path;
        EXPECT_TRUE(answer.json["message"].is_string()) << path;
    }
    const Answer unknown = server->get("/no/such/thing", token);
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.json["message"], "That is not available on this server.");
}

TEST_F(ServerEndpoints, ANewCustomerIsCreatedOnceAndListed)
{
    const Json body = {{"name", "  Ravi Shankar "}, {"phone", "0771112223"}};
    const Answer created = server->post("/customers", body, token);
    ASSERT_EQ(created.status, 201) << created.body;
    const Json customer = created.json["customer"];
    EXPECT_EQ(customer["name"], "Ravi Shankar");
    EXPECT_EQ(customer["phone"], "0771112223");
    EXPECT_EQ(tillCents(customer["due"]), 0);

    // An offline till sending it again gets the same customer.
    const Answer again = server->post("/customers", body, token);
    // The status tells the two cases apart: 201 for a new customer, 200 for one that was already
    // there.
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.json["customer"]["id"], customer["id"]);

    int listed = 0;
    const Json customers = server->get("/pos/customers", token).json["customers"];
    // Each comparison adds 0 or 1, so the sum is the number of times the customer is listed.
    for (const auto &c : customers)
        listed += c["id"] == customer["id"];
    EXPECT_EQ(listed, 1);

    const Answer noPhone = server->post("/customers", {{"name", "Sita"}, {"phone", ""}}, token);
    EXPECT_EQ(noPhone.status, 201);
    // Nothing is left of this name after trimming. The phone belongs to the customer created
    // above, so the name must be checked before an existing customer is matched by phone.
    const Answer noName = server->post("/customers", {{"name", "  "}, {"phone", "0771112223"}}, token);
    EXPECT_EQ(noName.status, 422);
    EXPECT_TRUE(noName.json["errors"]["name"].is_array());
}

TEST_F(ServerEndpoints, SmsIsRecordedAndBadInputRefused)
{
    const Answer sent = server->post(
        "/sms/send", {{"phone", "94771234567"}, {"message", "Thank you for your purchase."}, {"ref", nullptr}}, token);
    EXPECT_EQ(sent.status, 200);
    EXPECT_EQ(sent.json["ok"], true);

    // The third phone has the same digits as a valid one but is a JSON number, and must be refused
    // for its type. A ref may be null, as in the request above, but not a number.
    const struct {
        Json body;
        const char *field;
    } cases[] = {
        {{{"phone", "1234"}, {"message", "Hi"}}, "phone"},
        {{{"phone", "94771234567"}, {"message", ""}}, "message"},
        {{{"phone", 94771234567}, {"message", "Hi"}}, "phone"},
        {{{"phone", "94771234567"}, {"message", "Hi"}, {"ref", 5}}, "ref"},
    };
    for (const auto &c : cases) {
        const Answer answer = server->post("/sms/send", c.body, token);
        EXPECT_EQ(answer.status, 422) << c.body.dump();
        EXPECT_TRUE(answer.json["errors"][c.field].is_array()) << answer.body;
    }
}

TEST_F(ServerEndpoints, AttendanceAndQuotationsAreKept)
{
    for (const char *path : {"/attendance", "/quotations"}) {
        const Answer kept = server->post(path, {{"staff", "Sunil"}, {"at", "2025-03-01T08:00:00.000"}}, token);
        EXPECT_EQ(kept.status, 201) << path;
        EXPECT_TRUE(kept.json["id"].is_number_integer());
        // An empty object holds nothing to keep and is refused, while the fields sent above are
        // accepted.
        EXPECT_EQ(server->post(path, Json::object(), token).status, 422) << path;
    }
}

TEST_F(ServerEndpoints, TheDashboardGivesWholeCents)
{
    const Json dashboard = server->get("/pos/dashboard", token).json;
    // The type matters because the till reads an integer as cents but a real number as units:
    // 1250.0 would turn into 125000 cents.
    for (const char *key : {"today_count", "today_sales", "profit", "credit"})
        EXPECT_TRUE(dashboard[key].is_number_integer()) << key;
}

TEST_F(ServerEndpoints, AWebLoginLinkOpensTheServersPageOnce)
{
    const Answer ticket = server->post("/web-login-ticket", {{"to", "/app"}}, token);
    ASSERT_EQ(ticket.status, 200) << ticket.body;
    const std::string url = ticket.json["url"].get<std::string>();
    const std::string base = "http://127.0.0.1:" + std::to_string(server->port());
    // The slash is part of the check, so a longer port number that merely starts with the same
    // digits doesn't pass.
    ASSERT_EQ(url.rfind(base + "/", 0), 0u) << url;

    auto http = server->client();
    // The client already knows host and port, so just the path after the base is requested.
    const auto first = http.Get(url.substr(base.size()));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    // The page must greet the user whose token asked for the ticket; no token is sent with this
    // request.
    EXPECT_NE(first->body.find("Sunil Bandara"), std::string::npos);
    const auto second = http.Get(url.substr(base.size()));
    ASSERT_TRUE(second);
    // 410 Gone: the link existed but was used up by the first visit.
    EXPECT_EQ(second->status, 410);

    EXPECT_NE(server->post("/web-login-ticket", {{"to", "/app"}}, token).json["url"], url);
    // Targets must be plain paths on this server. Browsers take "//host/x" as another host despite
    // its leading slash, so checking for that slash alone would not be enough. The rest are a full
    // address, a path without a slash, one with a space and one with markup characters.
    for (const char *target : {"//evil.example/x", "https://evil.example/", "app", "/a b", "/<script>"}) {
        const Answer refused = server->post("/web-login-ticket", {{"to", target}}, token);
        EXPECT_EQ(refused.status, 422) << target;
        EXPECT_TRUE(refused.json["errors"]["to"].is_array());
    }
}

TEST_F(ServerEndpoints, ABackupUploadIsStoredAsSent)
{
    std::string bytes = "IVB1";
    // Since 7 and 256 share no factor, i * 7 runs through all 256 byte values, zeros and line ends
    // included, before repeating. Any text conversion on the way would show. With the four letters
    // in front the file has 5004 bytes.
    for (int i = 0; i < 5000; ++i)
        bytes.push_back(char(i * 7));
    auto http = server->client();
    // The file name climbs two folders on purpose. From the backups folder that would lead to the
    // parent of the data folder, which is where the check below looks for a stray file.
    const httplib::MultipartFormDataItems form = {
        {"kind", "device", "", ""},
        {"file", bytes, "../../ilvara-backup-20250301-1405.ivb", "application/octet-stream"},
    };
    const auto uploaded = http.Post("/api/backup/upload", {{"Authorization", "Bearer " + token}}, form);
    ASSERT_TRUE(uploaded);
    ASSERT_EQ(uploaded->status, 201) << uploaded->body;
    const Json answer = Json::parse(uploaded->body);
    EXPECT_EQ(answer["bytes"], bytes.size());

    // The stored name is made from the id in the answer; nothing of the name sent by the client is
    // used.
    const auto stored = dir->path() / "backups" / ("backup-" + std::to_string(answer["id"].get<int64_t>()) + ".bin");
    std::ifstream file(stored, std::ios::binary);
    const std::string content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_EQ(content, bytes);
    EXPECT_FALSE(std::filesystem::exists(dir->path().parent_path() / "ilvara-backup-20250301-1405.ivb"));

    const auto noFile = http.Post("/api/backup/upload", {{"Authorization", "Bearer " + token}},
                                  httplib::MultipartFormDataItems{{"kind", "device", "", ""}});
    ASSERT_TRUE(noFile);
    EXPECT_EQ(noFile->status, 422);
    // A JSON body with a "file" field doesn't count as an upload: the file must come as a part of
    // a multipart form.
    EXPECT_EQ(server->post("/backup/upload", {{"file", "x"}}, token).status, 422);
}

} // namespace
