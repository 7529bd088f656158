#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

using Json = nlohmann::ordered_json;

// A fresh folder under the system's temporary folder, removed afterwards.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;
    const std::filesystem::path &path() const { return _path; }

private:
    std::filesystem::path _path;
};

// An answer from the server: status (-1 when none came) and decoded body.
struct Answer {
    int status = -1;
    Json json;
    std::string body;
    httplib::Headers headers;
    httplib::Error error = httplib::Error::Success;
};

// ilvara-demo-server started as a child process on a free loopback port.
// Only the variables in `environment` reach it (plus PATH), so the caller's
// ILVARA_DEMO_* settings never leak into a test. An empty `dataDir` leaves
// out --data, so the server picks its default folder.
class DemoServer {
public:
    explicit DemoServer(const std::filesystem::path &dataDir, std::vector<std::string> options = {},
                        std::map<std::string, std::string> environment = {});
    ~DemoServer();
    DemoServer(const DemoServer &) = delete;
    DemoServer &operator=(const DemoServer &) = delete;

    int port() const { return _port; }
    // Every line printed at start, the "LISTENING" line first.
    const std::vector<std::string> &banner() const { return _banner; }

    Answer get(const std::string &apiPath, const std::string &token = {}, double timeoutSeconds = 10) const;
    Answer post(const std::string &apiPath, const Json &body, const std::string &token = {},
        double timeoutSeconds = 10, const std::string &idempotencyKey = {}) const;
    Answer postRaw(const std::string &apiPath, const std::string &body, const std::string &token = {}) const;
    Answer send(const std::string &method, const std::string &path, const std::string &body,
        const std::string &contentType, const std::string &token, double timeoutSeconds,
        const httplib::Headers &extraHeaders = {}) const;

    std::string loginOwner(const std::string &email = "demo@ilvara.lk",
                           const std::string &password = "demo1234") const;
    std::string loginPin(const std::string &pin = "1234") const;

    httplib::Client client(double timeoutSeconds = 10) const;

    // Runs the server program to its end, for options that stop it at once.
    struct Run {
        int exitCode = -1;
        std::string output;
    };
    static Run runToEnd(const std::vector<std::string> &options);

private:
    pid_t _pid = -1;
    int _stdout = -1;
    int _port = 0;
    std::vector<std::string> _banner;
};

// A sale body as the till sends it. (Lists are std::vector<Json>: a braced
// single Json would be copied, not wrapped in an array.)
Json saleBody(const std::string &uuid, const std::vector<Json> &items, const std::string &method = "cash",
              std::optional<int64_t> customerId = std::nullopt, int64_t discount = 0,
              int64_t received = 0);
Json line(std::optional<int64_t> productId, double qty, int64_t priceCents, int64_t discountCents = 0,
          std::optional<int64_t> variantId = std::nullopt);
// A new random version-4 UUID.
std::string newUuid();

// The till's reading of an amount: integer cents as they are, a real number
// as units, text as a typed amount.
int64_t tillCents(const Json &value);
