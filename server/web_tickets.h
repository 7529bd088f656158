#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <utility>

class Database;
struct Account;

// "/web-login-ticket": a one-time link, valid for two minutes, that opens the
// server's own page for the full system already signed in.
class WebTickets {
public:
    explicit WebTickets(Database &db);

    // The address the links point at (this server's own address).
    void setBaseUrl(const std::string &baseUrl) { _baseUrl = baseUrl; }

    nlohmann::ordered_json issue(const nlohmann::ordered_json &body, const Account &account);
    // The page behind a link: status and HTML. A link works once.
    std::pair<int, std::string> open(const std::string &ticket);

private:
    Database &_db;
    std::string _baseUrl;
};
