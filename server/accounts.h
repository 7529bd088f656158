#pragma once

#include "sign_in_limit.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Database;
struct ServerOptions;

// A signed-in user, as found from a bearer token.
struct Account {
    int64_t id = 0;
    std::string role;
    std::string name;
    std::optional<std::string> email;
    nlohmann::ordered_json abilities = nlohmann::ordered_json::array();
    nlohmann::ordered_json features = nlohmann::ordered_json::array();
    std::optional<std::string> business;
    std::optional<std::string> businessType;
    std::optional<std::string> retailCategory;
    std::string tokenHash;
};

// The owner (e-mail and password) and the cashier (PIN), their sign-ins and
// tokens, and what "/me" tells the till about them. Wrong passwords and PINs
// are limited per e-mail address, client address, till and account.
class Accounts {
public:
    Accounts(Database &db, SignInLimit::Pauses pauses);

    // Creates the two accounts on the first start and applies the options
    // given on any start. Returns the sign-in line printed at start.
    std::string setUp(const ServerOptions &options);

    // `address` is the client's network address.
    nlohmann::ordered_json login(const nlohmann::ordered_json &body, const std::string &address);
    nlohmann::ordered_json pinLogin(const nlohmann::ordered_json &body, const std::string &address);
    // The account behind an "Authorization: Bearer ..." header, if any.
    std::optional<Account> authenticate(std::string_view authorization);
    void logout(const Account &account);
    static nlohmann::ordered_json me(const Account &account);

private:
    nlohmann::ordered_json _issueToken(int64_t userId, const std::string &name,
                                       const nlohmann::ordered_json &body);

    Database &_db;
    SignInLimit _limit;
};
