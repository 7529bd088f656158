#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

struct Account;
class Accounts;
class BackupStore;
class Catalogue;
class FaultInjector;
class RecordLog;
class ReplayStore;
class SalesBook;
class SmsGateway;
class WebTickets;

struct Services {
    Accounts &accounts;
    Catalogue &catalogue;
    SalesBook &sales;
    SmsGateway &sms;
    RecordLog &records;
    WebTickets &tickets;
    BackupStore &backups;
    FaultInjector &faults;
    ReplayStore &replays;
};

// The HTTP face of the server: every endpoint under "/api", the one-time
// sign-in page, and what all of them share: size limits, JSON reading,
// bearer tokens, fault injection, replayed answers to a repeated
// Idempotency-Key and JSON answers with a "message".
class HttpRoutes {
public:
    struct Reply {
        int status = 200;
        nlohmann::ordered_json body;
        int retryAfterSeconds = 0;
    };

    enum class Body { None, Json, Multipart };
    using Handler = std::function<Reply(const httplib::Request &, const nlohmann::ordered_json &,
                                        const Account *)>;

    HttpRoutes(Services services, bool verbose);
    void install(httplib::Server &server);

private:
    void _route(httplib::Server &server, const std::string &method, const std::string &path,
                bool signedIn, Body body, Handler handler);
    void _handle(const std::string &path, bool signedIn, Body body, const Handler &handler,
                 const httplib::Request &request, httplib::Response &response);
    Reply _run(bool signedIn, Body body, const Handler &handler, const httplib::Request &request);

    Services _services;
    bool _verbose;
};
