/*
 * Connects URL patterns to the services and gives the "/api" endpoints one common path. install
 * registers each endpoint through _route, whose callback enters _handle; that takes the fault
 * decision, claims any idempotency key and calls _run. _run authenticates, reads the body, calls
 * the handler and turns exceptions into a Reply, which _handle writes out as JSON. The callbacks
 * keep pointers and references into this object, so it must outlive the server's use of them.
 */
#include "http_routes.h"

#include "accounts.h"
#include "api_error.h"
#include "backup_store.h"
#include "catalogue.h"
#include "connection_drop.h"
#include "fault_injector.h"
#include "record_log.h"
#include "replay_store.h"
#include "sales_book.h"
#include "sms_gateway.h"
#include "web_tickets.h"

#include <httplib.h>

#include <cstdio>
#include <iostream>

using nlohmann::ordered_json;

namespace {

constexpr size_t kMaxJsonBytes = 4 * 1024 * 1024;
constexpr int kMaxJsonDepth = 64;
constexpr size_t kMaxKeyBytes = 255;

constexpr const char *kJsonType = "application/json; charset=utf-8";

// Invalid UTF-8 is written as the replacement character. The default mode would throw, and _handle
// calls this outside the try block in _run.
std::string dumped(const ordered_json &value)
{
    return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

// Deeply nested bodies are refused before they are parsed.
bool tooDeep(const std::string &text)
{
    int depth = 0;
    bool inString = false;
    bool escape = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string. Brackets inside strings are not counted.
            if (escape)
                escape = false;
            else if (c == '\\')
                escape = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // 64 open levels pass and the 65th is refused, without reading the rest of the text.
            if (++depth > kMaxJsonDepth)
                return true;
        } else if (c == ']' || c == '}') {
            // A stray closing bracket can take the count below zero; the parser then rejects that
            // text.
            --depth;
        }
    }
    return false;
}

// The cheap checks come first, so the parser only sees text of bounded size and depth.
ordered_json readJson(const std::string &text)
{
    if (text.size() > kMaxJsonBytes)
        throw ApiError(413, "The request is too large.");
    // An empty or blank body counts as an empty object, so a POST such as /logout needs no body.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        return ordered_json::object();
    if (tooDeep(text))
        throw ApiError(400, "The request body is nested too deeply.");
    // With exceptions turned off, a syntax error comes back as a discarded value, which becomes a
    // 400 below.
    ordered_json body = ordered_json::parse(text, nullptr, false);
    if (body.is_discarded())
        throw ApiError(400, "The request body is not valid JSON.");
    if (!body.is_object())
        throw ApiError(422, "The request body must be a JSON object.");
    return body;
}

std::string messageFor(int status)
{
    switch (status) {
    case 400: return "The request could not be read.";
    case 401: return "Sign in first: this request has no valid token.";
    case 404: return "That is not available on this server.";
    case 405: return "That method is not allowed here.";
    case 413: return "The request is too large.";
    case 414: return "The address is too long.";
    default: return status >= 500 ? "The server hit an error. Try again shortly." : "The request failed.";
    }
}

} // namespace

HttpRoutes::HttpRoutes(Services services, bool verbose)
    : _services(services)
    , _verbose(verbose)
{
}

void HttpRoutes::_route(httplib::Server &server, const std::string &method, const std::string &path,
                        bool signedIn, Body body, Handler handler)
{
    // path and handler are captured by copy because the server calls this long after _route has
    // returned.
    auto serve = [this, path, signedIn, body, handler](const httplib::Request &request,
                                                       httplib::Response &response) {
        _handle(path, signedIn, body, handler, request, response);
    };
    const std::string pattern = "/api" + path;
    // Any other method name registers nothing and reports nothing, so a new verb needs its own
    // branch.
    if (method == "GET")
        server.Get(pattern, serve);
    else if (method == "POST")
        server.Post(pattern, serve);
    else if (method == "DELETE")
        server.Delete(pattern, serve);
}

void HttpRoutes::_handle(const std::string &path, bool signedIn, Body body, const Handler &handler,
                         const httplib::Request &request, httplib::Response &response)
{
    // Taken before the key is checked, so a request refused for an overlong key still counts and
    // uses up its draws.
    const FaultDecision fault = _services.faults.decide(path);

    // A POST sent again with the key of one already answered gets that first
    // answer, and its work is not done a second time.
    const std::string key
        = request.method == "POST" ? request.get_header_value("Idempotency-Key") : std::string();
    if (key.size() > kMaxKeyBytes) {
        response.status = 400;
        response.set_content(dumped({ { "message", "The Idempotency-Key header is too long." } }), kJsonType);
        return;
    }
    std::optional<ReplayStore::Answer> replayed;
    if (!key.empty())
        replayed = _services.replays.claim(path, key);
    // Stays empty until _run has produced a reply. If the request ends earlier, as with
    // failBefore, finish is called with an empty optional.
    std::optional<ReplayStore::Answer> answered;
    // Ends the claim on every way out of _handle, including the early returns and exceptions. It
    // holds references, so it passes on the value answered has at the end, and it is declared
    // after the objects it refers to so that it is destroyed before them.
    struct Release {
        ReplayStore &store;
        const std::string &path;
        const std::string &key;
        const std::optional<ReplayStore::Answer> &answer;
        bool claimed;
        ~Release()
        {
            // Only the request that took the claim finishes it; one without a key, or one that got
            // a replayed answer, does not.
            if (claimed)
                store.finish(path, key, answer);
        }
    } release { _services.replays, path, key, answered, !key.empty() && !replayed };

    // The key is already claimed during this wait, so the claim lasts through the delay as well as
    // the work.
    if (fault.delayMs > 0)
        _services.faults.pause(fault.delayMs);

    Reply reply;
    if (fault.failBefore) {
        reply = {fault.failStatus,
                 {{"message", "The server failed on purpose before doing anything (test fault)."}}};
    } else {
        if (replayed)
            reply = { replayed->status, replayed->body };
        else {
            reply = _run(signedIn, body, handler, request);
            // Recorded before an injected failure can replace reply, so finish receives the
            // handler's own result and not the test fault.
            answered = ReplayStore::Answer { reply.status, reply.body };
        }
        // By now the work is done or its answer replayed. Both returns below still run the
        // destructor of release, so the key is finished although the client gets no answer.
        if (fault.dropAfter) {
            if (ConnectionDrop::cut(request))
                return;
            // Where the socket cannot be reached, promise a body and send none:
            // the client still gets nothing it can use.
            response.status = 200;
            response.set_content_provider(
                1024, "application/json",
                [](size_t, size_t, httplib::DataSink &) { return false; });
            return;
        }
        if (fault.failAfter)
            reply = {fault.failStatus,
                     {{"message", "The server failed on purpose after doing the work (test fault)."}}};
    }
    response.status = reply.status;
    if (reply.retryAfterSeconds > 0)
        response.set_header("Retry-After", std::to_string(reply.retryAfterSeconds));
    response.set_content(dumped(reply.body), kJsonType);
}

HttpRoutes::Reply HttpRoutes::_run(bool signedIn, Body body, const Handler &handler,
                                   const httplib::Request &request)
{
    try {
        std::optional<Account> account;
        // The token is checked before the body is read, so a caller without a valid one gets 401
        // even if the JSON is malformed.
        if (signedIn) {
            account = _services.accounts.authenticate(request.get_header_value("Authorization"));
            if (!account)
                return {401, {{"message", messageFor(401)}}};
        }
        // Handlers always receive an object: routes with Body::None or Body::Multipart see this
        // empty one.
        ordered_json json = ordered_json::object();
        if (body == Body::Json)
            json = readJson(request.body);
        else if (body == Body::Multipart && !request.is_multipart_form_data())
            throw ApiError(422, "Send the backup as multipart/form-data with a file part named file.");
        // The pointer refers to the local account, so a handler must not keep it after returning.
        // It is null on routes registered with signedIn false; a handler that dereferences it has
        // to be registered with true.
        return handler(request, json, account ? &*account : nullptr);
    } catch (const ApiError &error) {
        return { error.status, error.body, error.retryAfterSeconds };
    } catch (const std::exception &error) {
        // The detail goes to the server's error output, while the client gets only the general
        // message.
        std::cerr << "Error while answering " << request.method << " " << request.path << ": "
                  << error.what() << std::endl;
        return {500, {{"message", messageFor(500)}}};
    }
}

void HttpRoutes::install(httplib::Server &server)
{
    // The handlers below capture this reference, which names the member and not a local copy, so
    // it stays usable after install returns.
    Services &s = _services;
    using Req = const httplib::Request &;
    using Json = const ordered_json &;
    using Who = const Account *;

    _route(server, "POST", "/login", false, Body::Json, [&s](Req request, Json body, Who) {
        return Reply { 200, s.accounts.login(body, request.remote_addr) };
    });
    _route(server, "POST", "/pos/pin-login", false, Body::Json, [&s](Req request, Json body, Who) {
        return Reply { 200, s.accounts.pinLogin(body, request.remote_addr) };
    });
    _route(server, "GET", "/me", true, Body::None,
           [](Req, Json, Who who) { return Reply{200, Accounts::me(*who)}; });
    _route(server, "POST", "/logout", true, Body::Json, [&s](Req, Json, Who who) {
        s.accounts.logout(*who);
        return Reply{200, {{"message", "Signed out."}}};
    });

    _route(server, "GET", "/pos/products", true, Body::None,
           [&s](Req, Json, Who) { return Reply{200, s.catalogue.products()}; });
    _route(server, "GET", "/pos/categories", true, Body::None,
           [&s](Req, Json, Who) { return Reply{200, s.catalogue.categories()}; });
    _route(server, "GET", "/pos/customers", true, Body::None,
           [&s](Req, Json, Who) { return Reply{200, s.catalogue.customers()}; });
    _route(server, "POST", "/customers", true, Body::Json, [&s](Req, Json body, Who) {
        int status = 201;
        // Called in a statement of its own: inside the braces of Reply, status would be evaluated
        // first and miss a change made by the call.
        ordered_json customer = s.catalogue.addCustomer(body, status);
        return Reply{status, std::move(customer)};
    });

    _route(server, "POST", "/pos/sync", true, Body::Json,
           [&s](Req, Json body, Who who) { return Reply{200, s.sales.sync(body, who->id)}; });
    _route(server, "GET", "/pos/dashboard", true, Body::None,
           [&s](Req, Json, Who) { return Reply{200, s.sales.dashboard()}; });

    _route(server, "POST", "/sms/send", true, Body::Json,
           [&s](Req, Json body, Who who) { return Reply{200, s.sms.send(body, who->id)}; });
    // Attendance and quotations go to the same record log, told apart by the first argument.
    _route(server, "POST", "/attendance", true, Body::Json, [&s](Req, Json body, Who who) {
        return Reply{201, s.records.add("attendance", body, who->id)};
    });
    _route(server, "POST", "/quotations", true, Body::Json, [&s](Req, Json body, Who who) {
        return Reply{201, s.records.add("quotation", body, who->id)};
    });

    _route(server, "POST", "/web-login-ticket", true, Body::Json,
           [&s](Req, Json body, Who who) { return Reply{200, s.tickets.issue(body, *who)}; });
    _route(server, "POST", "/backup/upload", true, Body::Multipart, [&s](Req request, Json, Who who) {
        if (!request.has_file("file"))
            throw ApiError::invalid("file", "The upload has no file part named file.");
        const auto file = request.get_file_value("file");
        // kind is read from a part of the multipart body, not from the query string, and defaults
        // to "device" when absent.
        const std::string kind =
            request.has_file("kind") ? request.get_file_value("kind").content : "device";
        return Reply{201, s.backups.store(kind, file.filename, file.content, who->id)};
    });

    // Tested once, at installation. When control is off these routes do not exist, and a request
    // for them ends in the 404 answer of the error handler.
    if (s.faults.controlEnabled()) {
        _route(server, "GET", "/_faults", false, Body::None,
               [&s](Req, Json, Who) { return Reply{200, s.faults.describe()}; });
        _route(server, "POST", "/_faults", false, Body::Json,
               [&s](Req, Json body, Who) { return Reply{200, s.faults.configure(body)}; });
        _route(server, "DELETE", "/_faults", false, Body::None, [&s](Req, Json, Who) {
            // An empty object leaves each fault at its default, which is off; it also zeroes the
            // counters and seeds the generator with 1 again.
            return Reply{200, s.faults.configure(ordered_json::object())};
        });
    }

    // Registered directly because it returns HTML outside "/api", so fault decisions, idempotency
    // keys and the error handling of _run do not apply to it.
    server.Get("/web/login", [&s](const httplib::Request &request, httplib::Response &response) {
        const auto [status, html] = s.tickets.open(request.get_param_value("ticket"));
        response.status = status;
        // Keeps caches from storing a page that was produced for one ticket.
        response.set_header("Cache-Control", "no-store");
        response.set_content(html, "text/html; charset=utf-8");
    });

    server.set_error_handler([](const httplib::Request &, httplib::Response &response) {
        // Bodies already written, such as those from ApiError, are kept. Only errors without one,
        // such as an unknown path, get the general message.
        if (response.body.empty())
            response.set_content(dumped({{"message", messageFor(response.status)}}), kJsonType);
    });

    if (_verbose) {
        server.set_logger([](const httplib::Request &request, const httplib::Response &response) {
            std::fprintf(stderr, "%s %s %d\n", request.method.c_str(), request.path.c_str(),
                         response.status);
        });
    }
}
