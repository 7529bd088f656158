/*
 * Runs the real demo server as a child process and talks to it over HTTP on behalf of the tests.
 * The constructor starts the program with a pipe as its output and waits for the line that names
 * the port; from then on requests can be sent, and each comes back as an Answer rather than an
 * exception. The destructor stops the child and waits for it. The free functions at the end build
 * request bodies and read amounts the way the till does.
 */
#include "demo_server.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <stdexcept>

namespace {

// Reads one line from `fd`, waiting at most `timeoutMs` for it.
std::optional<std::string> readLine(int fd, int timeoutMs)
{
    std::string text;
    // One deadline covers the whole line, so output that trickles in byte by byte can't stretch
    // the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0)
            return std::nullopt;
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, int(left)) <= 0)
            return std::nullopt;
        char c = 0;
        // Reading single bytes leaves whatever follows the newline in the pipe for the next call.
        // At end of file an unfinished last line is still returned; the next call then gives
        // nullopt. An empty line comes back as "", so loops over readLine don't stop at it.
        if (read(fd, &c, 1) != 1)
            return text.empty() ? std::nullopt : std::optional(text);
        if (c == '\n')
            return text;
        text.push_back(c);
    }
}

// Starts the server and returns its pid to the parent; the child never returns from here. The
// environment is built from nothing rather than inherited.
pid_t spawn(const std::vector<std::string> &options, const std::map<std::string, std::string> &environment,
            int stdoutFd, bool stderrToStdout)
{
    std::vector<std::string> args = {DEMO_SERVER};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<std::string> env;
    if (const char *path = std::getenv("PATH"))
        env.push_back(std::string("PATH=") + path);
    for (const auto &[name, value] : environment)
        env.push_back(name + "=" + value);

    // Taken before fork() so the child has something to compare getppid() with.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // In the child: end with the test process, whatever happens to it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died between fork() and prctl(), the death signal would never arrive. The
    // child then has a different parent, notices it here and leaves.
    if (getppid() != parent)
        _exit(1);
    dup2(stdoutFd, STDOUT_FILENO);
    if (stderrToStdout)
        dup2(stdoutFd, STDERR_FILENO);
    // execve() wants arrays of pointers closed by a null. The pointers lead into args and env,
    // which must not change after this.
    std::vector<char *> argv;
    for (auto &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (auto &entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    execve(argv[0], argv.data(), envp.data());
    // Reached only when execve() fails. _exit() skips the exit handlers and buffered output copied
    // from the test process; 127 is the shell's code for a command that can't be run.
    _exit(127);
}

} // namespace

ScratchDir::ScratchDir()
{
    // mkdtemp() replaces the six X's in place, so the pattern has to be a writable string, and
    // afterwards it holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "ilvara-server-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    _path = pattern;
}

ScratchDir::~ScratchDir()
{
    // The overload with an error code doesn't throw on a failed removal, which matters in a
    // destructor.
    std::error_code error;
    std::filesystem::remove_all(_path, error);
}

DemoServer::DemoServer(const std::filesystem::path &dataDir, std::vector<std::string> options,
                       std::map<std::string, std::string> environment)
{
    if (!dataDir.empty())
        options.insert(options.begin(), {"--data", dataDir.string()});
    // Port 0 lets the system pick a free port, so servers can run side by side; the real number is
    // read from the first line. Both inserts go to the front, giving "--port 0 --data <dir>"
    // followed by the caller's options.
    options.insert(options.begin(), {"--port", "0"});
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    _pid = spawn(options, environment, fds[1], false);
    // The parent must drop its copy of the write end, or reading would never reach end of file
    // when the child exits.
    close(fds[1]);
    _stdout = fds[0];

    const auto first = readLine(_stdout, 20000);
    const std::string prefix = "LISTENING http://127.0.0.1:";
    if (!first || first->rfind(prefix, 0) != 0)
        throw std::runtime_error("The demo server did not start: " + first.value_or("(no output)"));
    _port = std::stoi(first->substr(prefix.size()));
    _banner.push_back(*first);
    // The rest of the banner follows at once; it ends with the sign-in line
    // and, with --faults, the fault switch line.
    while (const auto more = readLine(_stdout, 300))
        _banner.push_back(*more);
}

DemoServer::~DemoServer()
{
    if (_pid > 0) {
        kill(_pid, SIGTERM);
        int status = 0;
        // Waiting after the signal reaps the child and makes sure it has stopped using its data
        // folder before the destructor returns.
        waitpid(_pid, &status, 0);
    }
    if (_stdout >= 0)
        close(_stdout);
}

httplib::Client DemoServer::client(double timeoutSeconds) const
{
    httplib::Client http("127.0.0.1", _port);
    // Fractions of a second survive the conversion: 0.25 becomes 250000 microseconds. The limit
    // applies to connecting, reading and writing separately, so a request may take longer in
    // total.
    const auto micros = std::chrono::microseconds(int64_t(timeoutSeconds * 1e6));
    http.set_connection_timeout(micros);
    http.set_read_timeout(micros);
    http.set_write_timeout(micros);
    return http;
}

Answer DemoServer::send(const std::string &method, const std::string &path, const std::string &body,
    const std::string &contentType, const std::string &token, double timeoutSeconds,
    const httplib::Headers &extraHeaders) const
{
    auto http = client(timeoutSeconds);
    httplib::Headers headers = extraHeaders;
    headers.emplace("Accept", "application/json");
    if (!token.empty())
        headers.emplace("Authorization", "Bearer " + token);
    // Any method other than GET and DELETE goes out as POST, and those two ignore body and
    // contentType.
    httplib::Result result = method == "GET"      ? http.Get(path, headers)
                             : method == "DELETE" ? http.Delete(path, headers)
                                                  : http.Post(path, headers, body, contentType);
    Answer answer;
    answer.error = result.error();
    // Without a response the status stays -1 and the error tells why, so tests can check for
    // timeouts and broken connections.
    if (!result)
        return answer;
    answer.status = result->status;
    answer.body = result->body;
    answer.headers = result->headers;
    // The last argument turns exceptions off: a body that isn't JSON gives a discarded value,
    // while the text remains in answer.body.
    answer.json = Json::parse(result->body, nullptr, false);
    return answer;
}

Answer DemoServer::get(const std::string &apiPath, const std::string &token, double timeoutSeconds) const
{
    return send("GET", "/api" + apiPath, {}, {}, token, timeoutSeconds);
}

Answer DemoServer::post(const std::string &apiPath, const Json &body, const std::string &token,
    double timeoutSeconds, const std::string &idempotencyKey) const
{
    httplib::Headers extra;
    if (!idempotencyKey.empty())
        extra.emplace("Idempotency-Key", idempotencyKey);
    return send("POST", "/api" + apiPath, body.dump(), "application/json", token, timeoutSeconds, extra);
}

// Sends the text unchanged but still labelled as JSON, so a test can send a body that doesn't
// parse.
Answer DemoServer::postRaw(const std::string &apiPath, const std::string &body, const std::string &token) const
{
    return send("POST", "/api" + apiPath, body, "application/json", token, 10);
}

std::string DemoServer::loginOwner(const std::string &email, const std::string &password) const
{
    const Answer answer = post("/login", {{"email", email}, {"password", password}, {"device_name", "Test till"}});
    if (answer.status != 200 || !answer.json.contains("token"))
        throw std::runtime_error("Owner sign-in failed: " + answer.body);
    return answer.json["token"].get<std::string>();
}

std::string DemoServer::loginPin(const std::string &pin) const
{
    const Answer answer = post("/pos/pin-login", {{"pin", pin}, {"device_name", "Test till"}});
    if (answer.status != 200 || !answer.json.contains("token"))
        throw std::runtime_error("PIN sign-in failed: " + answer.body);
    return answer.json["token"].get<std::string>();
}

DemoServer::Run DemoServer::runToEnd(const std::vector<std::string> &options)
{
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = spawn(options, {}, fds[1], true);
    close(fds[1]);
    Run run;
    // The output is drained before waitpid(), because a child blocked on a full pipe would never
    // exit. Nothing here stops the child, so the options must make it end by itself.
    while (const auto text = readLine(fds[0], 10000))
        run.output += *text + "\n";
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code and is reported as -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

Json saleBody(const std::string &uuid, const std::vector<Json> &items, const std::string &method,
              std::optional<int64_t> customerId, int64_t discount, int64_t received)
{
    Json sale = {{"offline_uuid", uuid}};
    // Without a customer the key is left out, not sent as null; product_id in line() is the
    // opposite and is always present.
    if (customerId)
        sale["customer_id"] = *customerId;
    sale["items"] = items;
    sale["discount"] = discount;
    sale["method"] = method;
    sale["received"] = received;
    return sale;
}

Json line(std::optional<int64_t> productId, double qty, int64_t priceCents, int64_t discountCents,
          std::optional<int64_t> variantId)
{
    Json item = {{"product_id", productId ? Json(*productId) : Json(nullptr)}};
    if (variantId)
        item["variant_id"] = *variantId;
    item["qty"] = qty;
    item["price"] = priceCents;
    item["discount"] = discountCents;
    return item;
}

std::string newUuid()
{
    static std::mt19937_64 random{std::random_device{}()};
    static const char *digits = "0123456789abcdef";
    std::string uuid;
    for (int i = 0; i < 32; ++i) {
        // Dashes before digits 8, 12, 16 and 20 give the 8-4-4-4-12 grouping, 36 characters in
        // all.
        if (i == 8 || i == 12 || i == 16 || i == 20)
            uuid.push_back('-');
        int digit = int(random() % 16);
        // Digit 12 is the version, fixed at 4. Digit 16 carries the variant and must be 8, 9, a or
        // b: a random 13 becomes 8 + 1 = 9.
        if (i == 12)
            digit = 4;
        else if (i == 16)
            digit = 8 + digit % 4;
        uuid.push_back(digits[digit]);
    }
    return uuid;
}

int64_t tillCents(const Json &value)
{
    if (value.is_null())
        return 0;
    if (value.is_number_integer())
        return value.get<int64_t>();
    // Rounding is needed because 2.3 * 100 comes out just under 230 in floating point, and cutting
    // it off would lose a cent.
    if (value.is_number_float())
        return std::llround(value.get<double>() * 100);
    if (value.is_string()) {
        // Keeps digits and dots, so "1,250.50" becomes "1250.50" and then 125050 cents. Text
        // without either counts as 0.
        std::string digits;
        for (const char c : value.get<std::string>())
            if ((c >= '0' && c <= '9') || c == '.')
                digits.push_back(c);
        return digits.empty() ? 0 : std::llround(std::stod(digits) * 100);
    }
    return 0;
}
