// The demo server's request handling with its real routes on a throw-away
// database: raw HTTP requests (request line, headers, body) from the fuzz
// bytes are fed to cpp-httplib's request processing through an in-memory
// stream, one after another while bytes remain. "@TOKEN@" in the input is
// replaced by a valid bearer token, so signed-in routes are reached too.
// No answer may be a 500 (an error the server did not expect), and what is
// written back starts with a status line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <httplib.h>
#include <openssl/evp.h>

#include "accounts.h"
#include "backup_store.h"
#include "catalogue.h"
#include "catalogue_seed.h"
#include "database.h"
#include "fault_injector.h"
#include "http_routes.h"
#include "local_time.h"
#include "record_log.h"
#include "replay_store.h"
#include "sales_book.h"
#include "schema.h"
#include "server_options.h"
#include "sms_gateway.h"
#include "support/check.h"
#include "token.h"
#include "web_tickets.h"

namespace
{

constexpr const char *kPin = "2468";
constexpr const char *kPassword = "fuzz-password-1";

// Reads the request from the fuzz bytes and keeps what the server writes.
class BytesStream : public httplib::Stream
{
public:
    explicit BytesStream(std::string_view input)
        : m_input(input)
    {
    }

    bool is_readable() const override { return true; }
    bool is_writable() const override { return true; }
    ssize_t read(char *ptr, size_t size) override
    {
        const size_t count = std::min(size, m_input.size() - m_at);
        std::copy_n(m_input.data() + m_at, count, ptr);
        m_at += count;
        return ssize_t(count);
    }
    ssize_t write(const char *ptr, size_t size) override
    {
        m_output.append(ptr, size);
        return ssize_t(size);
    }
    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        ip = "127.0.0.1";
        port = 40000;
    }
    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        ip = "127.0.0.1";
        port = 8765;
    }
    socket_t socket() const override { return INVALID_SOCKET; }

    bool exhausted() const { return m_at >= m_input.size(); }
    std::string takeOutput() { return std::exchange(m_output, std::string()); }

private:
    std::string_view m_input;
    size_t m_at = 0;
    std::string m_output;
};

class RequestServer : public httplib::Server
{
public:
    bool serve(httplib::Stream &stream)
    {
        bool closed = false;
        return process_request(stream, false, closed, [](httplib::Request &request) {
            request.remote_addr = "127.0.0.1";
            request.remote_port = 40000;
        });
    }
};

// A hash of one round in the stored form, so that signing in costs next to nothing here.
std::string quickHash(std::string_view secret)
{
    const std::vector<unsigned char> salt(16, 7);
    std::vector<unsigned char> out(32);
    PKCS5_PBKDF2_HMAC(secret.data(), int(secret.size()), salt.data(), int(salt.size()), 1, EVP_sha256(),
        int(out.size()), out.data());
    return "pbkdf2_sha256$1$" + Token::hex(salt) + "$" + Token::hex(out);
}

struct World {
    std::filesystem::path folder;
    std::unique_ptr<Database> db;
    std::unique_ptr<Accounts> accounts;
    std::unique_ptr<FaultInjector> faults;
    std::unique_ptr<Catalogue> catalogue;
    std::unique_ptr<SalesBook> sales;
    std::unique_ptr<SmsGateway> sms;
    std::unique_ptr<RecordLog> records;
    std::unique_ptr<WebTickets> tickets;
    std::unique_ptr<BackupStore> backups;
    std::unique_ptr<ReplayStore> replays;
    std::unique_ptr<HttpRoutes> routes;
    std::unique_ptr<RequestServer> server;
    std::string token;

    // A token of the cashier's, written straight in: a sign-in through the
    // routes could be paused by the wrong PINs the fuzzer tries.
    void signIn()
    {
        token = Token::generate();
        db->run("INSERT INTO tokens (token_hash, user_id, device_name, created_at) "
                "SELECT ?, id, 'fuzz', ? FROM users WHERE pin_hash IS NOT NULL LIMIT 1",
            Token::digest(token), LocalTime::now());
    }
};

World *world = nullptr;

void replaceAll(std::string &text, std::string_view from, const std::string &to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Every request's answer, as the server logs it: never a 500.
void checkAnswer(const httplib::Request &request, const httplib::Response &response)
{
    if (response.status == 500)
        std::fprintf(stderr, "%s %s answered 500: %s\n", request.method.c_str(), request.path.c_str(),
            response.body.c_str());
    fuzzCheck(response.status != 500, "the server answered 500: an error it did not expect");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    world = new World;
    char pattern[] = "/tmp/ilvara-fuzz-server-XXXXXX";
    if (const char *tmp = std::getenv("TMPDIR"); tmp && *tmp) {
        static std::string custom;
        custom = std::string(tmp) + "/ilvara-fuzz-server-XXXXXX";
        world->folder = mkdtemp(custom.data());
    } else {
        world->folder = mkdtemp(pattern);
    }
    fuzzCheck(!world->folder.empty(), "no throw-away folder");

    ServerOptions options;
    options.dataDir = world->folder;
    options.pin = kPin;
    options.ownerPassword = kPassword;
    world->db = std::make_unique<Database>(world->folder / "demo-server.db");
    Schema::apply(*world->db);
    world->accounts = std::make_unique<Accounts>(
        *world->db, SignInLimit::Pauses { std::chrono::seconds(0), std::chrono::seconds(0) });
    world->accounts->setUp(options);
    world->db->run("UPDATE users SET pin_hash = ? WHERE pin_hash IS NOT NULL", quickHash(kPin));
    world->db->run(
        "UPDATE users SET password_hash = ? WHERE password_hash IS NOT NULL", quickHash(kPassword));
    CatalogueSeed::seedIfEmpty(*world->db);

    world->faults = std::make_unique<FaultInjector>(false);
    world->catalogue = std::make_unique<Catalogue>(*world->db);
    world->sales = std::make_unique<SalesBook>(*world->db, *world->faults);
    world->sms = std::make_unique<SmsGateway>(*world->db, *world->faults, false);
    world->records = std::make_unique<RecordLog>(*world->db);
    world->tickets = std::make_unique<WebTickets>(*world->db);
    world->tickets->setBaseUrl("http://127.0.0.1:8765");
    world->backups = std::make_unique<BackupStore>(*world->db, world->folder / "backups");
    world->replays = std::make_unique<ReplayStore>(*world->db);
    world->routes = std::make_unique<HttpRoutes>(
        Services { *world->accounts, *world->catalogue, *world->sales, *world->sms, *world->records,
            *world->tickets, *world->backups, *world->faults, *world->replays },
        false);
    world->server = std::make_unique<RequestServer>();
    world->server->set_payload_max_length(1024 * 1024);
    world->routes->install(*world->server);
    world->server->set_logger(checkAnswer);
    world->signIn();
    std::atexit([] { std::filesystem::remove_all(world->folder); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string input(reinterpret_cast<const char *>(data), size);
    replaceAll(input, "@TOKEN@", world->token);

    BytesStream stream(input);
    for (int requests = 0; requests < 4 && !stream.exhausted(); ++requests) {
        if (!world->server->serve(stream))
            break;
    }
    const std::string output = stream.takeOutput();
    fuzzCheck(
        output.empty() || output.rfind("HTTP/1.1 ", 0) == 0, "an answer does not start with a status line");

    // A request may have signed the token out; the next input gets a fresh one.
    if (!world->accounts->authenticate("Bearer " + world->token))
        world->signIn();
    return 0;
}
