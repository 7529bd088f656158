// ilvara-demo-server: a business server for the Ilvara till, with demo data.
// Run with --help for the options.

#include "accounts.h"
#include "backup_store.h"
#include "catalogue.h"
#include "catalogue_seed.h"
#include "database.h"
#include "fault_injector.h"
#include "http_routes.h"
#include "record_log.h"
#include "replay_store.h"
#include "sales_book.h"
#include "schema.h"
#include "server_options.h"
#include "sms_gateway.h"
#include "web_tickets.h"

#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

#ifndef _WIN32
#include <pthread.h>
#endif

namespace {

constexpr size_t kMaxUploadBytes = 64 * 1024 * 1024;
constexpr size_t kWorkerThreads = 32;
// httplib waits out every idle kept-alive connection before a stop ends, so
// this is also how long a stop can take.
constexpr time_t kKeepAliveSeconds = 1;

std::optional<std::string> fromEnvironment(const std::string &name)
{
    const char *value = std::getenv(name.c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// The host as it is written in a URL the till or a browser can open.
std::string urlHost(const std::string &host)
{
    if (host == "0.0.0.0")
        return "127.0.0.1";
    if (host == "::")
        return "[::1]";
    if (host.find(':') != std::string::npos)
        return "[" + host + "]";
    return host;
}

bool isLoopback(const std::string &host)
{
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

} // namespace

int main(int argc, char **argv)
{
#ifndef _WIN32
    // A client that hangs up mid-answer must not end the server. The stop
    // signals are taken by one thread (below), so they are blocked here before
    // any other thread starts.
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
#endif

    ServerOptions options;
    try {
        options = ServerOptions::parse(std::vector<std::string>(argv + 1, argv + argc), fromEnvironment);
    } catch (const OptionError &error) {
        std::cerr << error.what() << std::endl;
        return 2;
    }
    if (options.help) {
        std::cout << ServerOptions::usage();
        return 0;
    }

    try {
        std::filesystem::create_directories(options.dataDir);
        Database db(options.dataDir / "demo-server.db");
        Schema::apply(db);
        Accounts accounts(db,
            { std::chrono::seconds(options.signInPause), std::chrono::seconds(options.longestSignInPause) });
        const std::string signIn = accounts.setUp(options);
        CatalogueSeed::seedIfEmpty(db);

        FaultInjector faults(options.faults);
        Catalogue catalogue(db);
        SalesBook sales(db, faults);
        SmsGateway sms(db, faults, options.smsRefuse);
        RecordLog records(db);
        WebTickets tickets(db);
        BackupStore backups(db, options.dataDir / "backups");
        ReplayStore replays(db);
        HttpRoutes routes(
            { accounts, catalogue, sales, sms, records, tickets, backups, faults, replays }, options.verbose);

        httplib::Server server;
        server.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
        server.set_payload_max_length(kMaxUploadBytes);
        server.set_keep_alive_timeout(kKeepAliveSeconds);
        routes.install(server);

        int port = options.port;
        if (port == 0)
            port = server.bind_to_any_port(options.host);
        else if (!server.bind_to_port(options.host, port))
            port = -1;
        if (port <= 0) {
            std::cerr << "Could not listen on " << options.host << ":" << options.port
                      << " (is the port in use?)." << std::endl;
            return 1;
        }

        const std::string base = "http://" + urlHost(options.host) + ":" + std::to_string(port);
        tickets.setBaseUrl(base);
        std::cout << "LISTENING " << base << "\n"
                  << "Ilvara demo server on " << base
                  << " - use this as the till's server address (the API is under /api).\n"
                  << "Data folder: " << options.dataDir.string() << "\n"
                  << signIn << "\n";
        if (options.faults)
            std::cout << "Test fault switch on: POST " << base << "/api/_faults\n";
        if (!isLoopback(options.host))
            std::cout << "Warning: this is plain HTTP on an address other machines can reach;"
                         " tokens and passwords cross the network readable.\n";
        std::cout << std::flush;

#ifndef _WIN32
        std::thread stopper([&server, &faults, stopSignals] {
            int received = 0;
            sigwait(&stopSignals, &received);
            faults.shutdown();
            server.stop();
        });
        server.listen_after_bind();
        // Wake the stopper if the server ended for another reason, and wait
        // for it before the server goes away.
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
#else
        server.listen_after_bind();
#endif
        faults.shutdown();
    } catch (const std::exception &error) {
        std::cerr << "The demo server stopped: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}
