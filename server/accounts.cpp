/*
 * Creates and updates the owner and cashier accounts, signs them in by password or PIN, and
 * resolves bearer tokens back to accounts. Both sign-ins pass through the shared limiter first,
 * then check a hash, report the outcome to the limiter and end in _issueToken. Tokens are stored
 * only as digests, which authenticate looks up and logout deletes. Account details are read from
 * the database for each authentication, so a changed row also affects tokens already issued.
 * Database work runs under the database lock, while sign-in hashes are checked outside it.
 */
#include "accounts.h"

#include "api_error.h"
#include "database.h"
#include "local_time.h"
#include "request_fields.h"
#include "secret_hash.h"
#include "server_options.h"
#include "token.h"

#include <algorithm>
#include <cctype>
#include <tuple>
#include <vector>

using nlohmann::ordered_json;

namespace {

// Published demo values, used only for what no option or variable gives on
// the first start.
constexpr const char *kDemoEmail = "demo@ilvara.lk";
constexpr const char *kDemoPassword = "demo1234";
constexpr const char *kDemoPin = "1234";
constexpr const char *kDemoOwnerName = "Kamala Wijesinghe";
constexpr const char *kDemoCashierName = "Sunil Bandara";
constexpr const char *kDemoBusiness = "Green Mart";
constexpr const char *kDemoBusinessType = "retail";
constexpr const char *kDemoRetailCategory = "supermarket";
const std::vector<std::string> kDemoFeatures = {"crm_basic", "inventory_basic"};
// Written into the row as JSON when an account is created. Changing these lists later does not
// alter accounts that already exist; only the abilities options do that.
const std::vector<std::string> kOwnerAbilities = {
    "sell", "refund", "discount", "view_reports", "manage_products", "manage_customers",
    "manage_settings"};
const std::vector<std::string> kCashierAbilities = {"sell", "discount", "manage_customers"};

// Used for an unknown e-mail and for a wrong password, so the answer does not tell which one
// failed.
constexpr const char *kWrongLogin = "These sign-in details do not match our records.";
constexpr const char *kWrongPin = "That PIN is not right.";
constexpr const char *kTooManyLogins = "Too many wrong sign-ins.";
constexpr const char *kTooManyPins = "Too many wrong PINs.";

// Builds a 429 that carries the wait twice: in the text for the user and as a number in
// retryAfterSeconds. A wait of 1 reads "Try again in 1 second."
ApiError tooMany(const char *what, int seconds)
{
    ApiError error(429,
        std::string(what) + " Try again in " + std::to_string(seconds)
            + (seconds == 1 ? " second." : " seconds."));
    error.retryAfterSeconds = seconds;
    return error;
}

// E-mails pass through here both when stored and when looked up, so the SQL comparison can be
// exact. The lambda takes unsigned char because std::tolower is undefined for negative char
// values.
std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string listJson(const std::vector<std::string> &items)
{
    return ordered_json(items).dump();
}

// Parses without exceptions. Malformed text and JSON that is not an array both become an empty
// list, so a damaged column grants no abilities instead of failing the request.
ordered_json parsedList(const std::string &text)
{
    auto value = ordered_json::parse(text, nullptr, false);
    return value.is_array() ? value : ordered_json::array();
}

// A hash to check against when the e-mail is unknown, so that a wrong e-mail
// takes as long as a wrong password.
const std::string &decoyHash()
{
    static const std::string hash = SecretHash::make("no such account");
    return hash;
}

// A secret with a note of whether it is the demo value. The flag is stored as demo_secret, which
// decides whether setUp may print the secret.
struct Secret {
    std::string value;
    bool isDemo;
};

// Presence decides, not content: an option holding an empty string still counts as given.
Secret chosen(const std::optional<std::string> &given, const char *demo)
{
    return given ? Secret{*given, false} : Secret{demo, true};
}

} // namespace

Accounts::Accounts(Database &db, SignInLimit::Pauses pauses)
    : _db(db)
    , _limit(pauses)
{
}

// Can run on every start. A missing account is created from options with demo values filling the
// gaps; an existing one changes only in the fields an option names. Returns a sentence telling how
// to sign in.
std::string Accounts::setUp(const ServerOptions &options)
{
    auto guard = _db.lock();
    Transaction transaction(_db);
    const std::string now = LocalTime::now();

    // Applied only to a row just inserted. The profile options further down run later and
    // overwrite these values.
    auto giveDemoProfile = [&](int64_t id) {
        _db.run("UPDATE users SET business = ?, business_type = ?, retail_category = ?, features = ?"
                " WHERE id = ?",
                kDemoBusiness, kDemoBusinessType, kDemoRetailCategory, listJson(kDemoFeatures), id);
    };
    // The lowest id wins if a role has several accounts, so repeated starts keep updating the same
    // one.
    auto idOf = [&](const char *role) -> std::optional<int64_t> {
        auto row = _db.query("SELECT id FROM users WHERE role = ? ORDER BY id LIMIT 1", role);
        if (!row.step())
            return std::nullopt;
        return row.integer(0);
    };

    const auto ownerId = idOf("owner");
    if (!ownerId) {
        const Secret password = chosen(options.ownerPassword, kDemoPassword);
        _db.run("INSERT INTO users (role, name, email, password_hash, demo_secret, abilities, created_at)"
                " VALUES ('owner', ?, ?, ?, ?, ?, ?)",
                options.ownerName.value_or(kDemoOwnerName),
                lowered(options.ownerEmail.value_or(kDemoEmail)), SecretHash::make(password.value),
                int64_t(password.isDemo), listJson(options.ownerAbilities.value_or(kOwnerAbilities)),
                now);
        // Must directly follow the insert, since another insert would change the id returned here.
        giveDemoProfile(_db.lastInsertId());
    } else {
        if (options.ownerName)
            _db.run("UPDATE users SET name = ? WHERE id = ?", *options.ownerName, *ownerId);
        if (options.ownerEmail)
            _db.run("UPDATE users SET email = ? WHERE id = ?", lowered(*options.ownerEmail), *ownerId);
        // The hash and the flag change together. Leaving demo_secret at 1 would make the returned
        // sentence announce a demo password that no longer works.
        if (options.ownerPassword)
            _db.run("UPDATE users SET password_hash = ?, demo_secret = 0 WHERE id = ?",
                    SecretHash::make(*options.ownerPassword), *ownerId);
        if (options.ownerAbilities)
            _db.run("UPDATE users SET abilities = ? WHERE id = ?", listJson(*options.ownerAbilities),
                    *ownerId);
    }

    const auto cashierId = idOf("cashier");
    if (!cashierId) {
        const Secret pin = chosen(options.pin, kDemoPin);
        _db.run("INSERT INTO users (role, name, pin_hash, demo_secret, abilities, created_at)"
                " VALUES ('cashier', ?, ?, ?, ?, ?)",
                options.cashierName.value_or(kDemoCashierName), SecretHash::make(pin.value),
                int64_t(pin.isDemo), listJson(options.cashierAbilities.value_or(kCashierAbilities)),
                now);
        giveDemoProfile(_db.lastInsertId());
    } else {
        if (options.cashierName)
            _db.run("UPDATE users SET name = ? WHERE id = ?", *options.cashierName, *cashierId);
        if (options.pin)
            _db.run("UPDATE users SET pin_hash = ?, demo_secret = 0 WHERE id = ?",
                    SecretHash::make(*options.pin), *cashierId);
        if (options.cashierAbilities)
            _db.run("UPDATE users SET abilities = ? WHERE id = ?",
                    listJson(*options.cashierAbilities), *cashierId);
    }

    // Both accounts belong to one business: options replace its profile on
    // every account.
    if (options.business)
        _db.run("UPDATE users SET business = ?", *options.business);
    // These updates have no WHERE clause and must stay after both inserts, or an account created
    // in this run would keep the demo profile.
    if (options.businessType)
        _db.run("UPDATE users SET business_type = ?", *options.businessType);
    if (options.retailCategory)
        _db.run("UPDATE users SET retail_category = ?", *options.retailCategory);
    if (options.features)
        _db.run("UPDATE users SET features = ?", listJson(*options.features));
    transaction.commit();

    // Read back from the table rather than from the options, because a secret set on an earlier
    // start is absent from today's options. Both rows exist by now, so the results of step() are
    // not tested.
    auto owner = _db.query("SELECT email, demo_secret FROM users WHERE role = 'owner' ORDER BY id LIMIT 1");
    owner.step();
    auto cashier = _db.query("SELECT demo_secret FROM users WHERE role = 'cashier' ORDER BY id LIMIT 1");
    cashier.step();
    const std::string password = owner.integer(1) ? std::string("the password ") + kDemoPassword
                                                  : std::string("the password you set");
    const std::string pin = cashier.integer(0) ? std::string("the cashier PIN ") + kDemoPin
                                               : std::string("the cashier PIN you set");
    return "Sign in as " + owner.text(0) + " with " + password + ", or with " + pin + ".";
}

// Order matters: the limiter is asked before any lookup or hashing, and each attempt that reaches
// the password check is then reported as wrong or right. Throws on refusal and returns the token
// and name on success.
ordered_json Accounts::login(const ordered_json &body, const std::string &address)
{
    const RequestFields fields(body);
    const std::string email = lowered(fields.required("email", 254, true));
    const std::string password = fields.required("password", 1024);

    // Keyed by the e-mail as typed, known or not, so that a wrong e-mail and a
    // wrong password are limited alike.
    const auto attempt = _limit.begin({ { "login email|" + email, SignInLimit::Kind::Own },
        { "login address|" + address, SignInLimit::Kind::Shared } });
    if (attempt.waitSeconds > 0)
        throw tooMany(kTooManyLogins, attempt.waitSeconds);

    // Filled inside the block below and used after it, when the lock has been released. An empty
    // userId means no account with a password has this e-mail; a cashier created by setUp has
    // none.
    std::optional<int64_t> userId;
    std::string name;
    std::string hash;
    {
        auto guard = _db.lock();
        auto row = _db.query("SELECT id, name, password_hash FROM users WHERE email = ? AND password_hash IS NOT NULL",
                             email);
        if (row.step()) {
            userId = row.integer(0);
            name = row.text(1);
            hash = row.text(2);
        }
    }
    // The slow check runs without the database lock.
    const bool ok = SecretHash::verify(password, userId ? hash : decoyHash());
    // The userId test is needed besides ok: with an unknown e-mail, the password "no such account"
    // matches the decoy hash, and ok alone would let it through.
    if (!userId || !ok) {
        // A non-zero wait means this very failure started a pause, so the caller gets the 429
        // instead of the ordinary refusal.
        if (const int wait = _limit.wrong(attempt))
            throw tooMany(kTooManyLogins, wait);
        throw ApiError::invalid("email", kWrongLogin);
    }
    _limit.right(attempt);
    return _issueToken(*userId, name, body);
}

// Tries the PIN against every account that has one, since the request names no account. The
// limiter is asked after the candidates are read, because their ids form part of its keys.
ordered_json Accounts::pinLogin(const ordered_json &body, const std::string &address)
{
    const RequestFields fields(body);
    const std::string pin = fields.required("pin", 32);
    // A missing device name becomes an empty string, so unnamed tills at one address share a
    // limiter key.
    const std::string device = fields.optional("device_name", 255, true).value_or("");

    std::vector<std::tuple<int64_t, std::string, std::string>> candidates;
    {
        auto guard = _db.lock();
        auto rows = _db.query("SELECT id, name, pin_hash FROM users WHERE pin_hash IS NOT NULL ORDER BY id");
        while (rows.step())
            candidates.emplace_back(rows.integer(0), rows.text(1), rows.text(2));
    }

    // The till is its address and the name it gives. A PIN names no account:
    // a wrong one is a guess at every account that has a PIN.
    std::vector<SignInLimit::Key> keys = { { "pin till|" + address + "|" + device, SignInLimit::Kind::Own } };
    // With accounts 2 and 5 holding PINs, the attempt carries three keys: the till, "pin
    // account|2" and "pin account|5".
    for (const auto &candidate : candidates)
        keys.push_back(
            { "pin account|" + std::to_string(std::get<0>(candidate)), SignInLimit::Kind::Shared });
    const auto attempt = _limit.begin(std::move(keys));
    if (attempt.waitSeconds > 0)
        throw tooMany(kTooManyPins, attempt.waitSeconds);

    // Candidates come in id order and the first match wins, so if two accounts share a PIN the
    // lower id is signed in.
    for (const auto &[id, name, hash] : candidates) {
        if (SecretHash::verify(pin, hash)) {
            _limit.right(attempt);
            return _issueToken(id, name, body);
        }
    }
    // Reached only after every candidate has failed, so one attempt counts as one wrong PIN,
    // however many hashes were compared.
    if (const int wait = _limit.wrong(attempt))
        throw tooMany(kTooManyPins, wait);
    throw ApiError::invalid("pin", kWrongPin);
}

// The plain token exists only in this reply; the table receives its digest, so a lost token cannot
// be read back. Takes the database lock itself, and both callers have released theirs by then.
ordered_json Accounts::_issueToken(int64_t userId, const std::string &name, const ordered_json &body)
{
    const std::optional<std::string> device = RequestFields(body).optional("device_name", 255, true);
    const std::string token = Token::generate();
    auto guard = _db.lock();
    _db.run("INSERT INTO tokens (token_hash, user_id, device_name, created_at) VALUES (?, ?, ?, ?)",
            Token::digest(token), userId, device, LocalTime::now());
    return {{"token", token}, {"name", name}};
}

std::optional<Account> Accounts::authenticate(std::string_view authorization)
{
    constexpr std::string_view prefix = "Bearer ";
    // The match is case-sensitive, and the prefix with nothing after it is refused as well.
    if (authorization.size() <= prefix.size() || authorization.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    const std::string_view token = authorization.substr(prefix.size());
    // Refuses overlong tokens before hashing; exactly 256 characters are still accepted.
    if (token.size() > 256)
        return std::nullopt;

    Account account;
    // Kept in the account because logout later uses it to find the row to delete.
    account.tokenHash = Token::digest(token);
    auto guard = _db.lock();
    auto row = _db.query(
        "SELECT u.id, u.role, u.name, u.email, u.abilities, u.features, u.business,"
        " u.business_type, u.retail_category FROM tokens t JOIN users u ON u.id = t.user_id"
        " WHERE t.token_hash = ?",
        account.tokenHash);
    // Covers an unknown token, one already signed out, and one whose user no longer exists, since
    // the join then yields no row.
    if (!row.step())
        return std::nullopt;
    account.id = row.integer(0);
    account.role = row.text(1);
    account.name = row.text(2);
    account.email = row.optionalText(3);
    account.abilities = parsedList(row.text(4));
    account.features = parsedList(row.text(5));
    account.business = row.optionalText(6);
    account.businessType = row.optionalText(7);
    account.retailCategory = row.optionalText(8);
    return account;
}

// Ends only the session this account was authenticated with; other tokens of the same user keep
// working. Repeating it matches no row and changes nothing.
void Accounts::logout(const Account &account)
{
    auto guard = _db.lock();
    _db.run("DELETE FROM tokens WHERE token_hash = ?", account.tokenHash);
}

// Answers from the account already loaded, without touching the database. Missing values are sent
// as null, so the reply has the same keys for an owner and a cashier.
ordered_json Accounts::me(const Account &account)
{
    auto textOrNull = [](const std::optional<std::string> &value) -> ordered_json {
        return value ? ordered_json(*value) : ordered_json(nullptr);
    };
    return {
        {"id", account.id},
        {"name", account.name},
        {"email", textOrNull(account.email)},
        {"role", account.role},
        {"abilities", account.abilities},
        {"business_type", textOrNull(account.businessType)},
        {"retail_category", textOrNull(account.retailCategory)},
        {"features", account.features},
        {"business", textOrNull(account.business)},
    };
}
