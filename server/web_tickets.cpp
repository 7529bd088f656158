/*
 * Issues one-time sign-in links and answers when one is opened. issue stores the ticket's digest
 * with a user, target path and expiry, and puts the plain ticket only in the returned URL; open
 * hashes what it receives to find that row. setBaseUrl must come before issue, or the link has no
 * server address.
 */
#include "web_tickets.h"

#include "accounts.h"
#include "api_error.h"
#include "database.h"
#include "local_time.h"
#include "request_fields.h"
#include "token.h"

#include <chrono>

using nlohmann::ordered_json;

namespace {

constexpr int64_t kLifetimeSeconds = 120;

int64_t epochSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Requires a path on this server. A second slash is refused because browsers read "//name" as
// another host; spaces, control characters, quotes and non-ASCII bytes are refused too.
bool isSafeTarget(const std::string &target)
{
    if (target.empty() || target[0] != '/' || (target.size() > 1 && target[1] == '/'))
        return false;
    for (const char c : target) {
        if (c <= ' ' || c > '~' || c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\')
            return false;
    }
    return true;
}

std::string escaped(const std::string &text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// Escapes the title but inserts body as it stands, so callers must escape values they put into it.
std::string page(const std::string &title, const std::string &body)
{
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + escaped(title)
           + "</title></head><body style=\"font-family:sans-serif;max-width:40em;margin:3em auto\">"
           + "<h1>" + escaped(title) + "</h1>" + body + "</body></html>\n";
}

} // namespace

WebTickets::WebTickets(Database &db)
    : _db(db)
{
}

ordered_json WebTickets::issue(const ordered_json &body, const Account &account)
{
    const std::string target = RequestFields(body).optional("to", 200, true).value_or("/app");
    if (!isSafeTarget(target))
        throw ApiError::invalid("to", "The to field must be a path on this server, such as /app.");

    const std::string ticket = Token::generate();
    auto guard = _db.lock();
    // Clears expired tickets on each issue, so they don't pile up.
    _db.run("DELETE FROM web_tickets WHERE expires_at < ?", epochSeconds());
    // A ticket issued at second 1000 gets 1120 and still opens during second 1120.
    _db.run("INSERT INTO web_tickets (ticket_hash, user_id, target, expires_at) VALUES (?, ?, ?, ?)",
            Token::digest(ticket), account.id, target, epochSeconds() + kLifetimeSeconds);
    return {{"url", _baseUrl + "/web/login?ticket=" + ticket}};
}

std::pair<int, std::string> WebTickets::open(const std::string &ticket)
{
    const std::string digest = Token::digest(ticket);
    auto guard = _db.lock();
    // Checking and marking in one statement lets a ticket succeed once; a second opening changes
    // no row. Unknown, used and expired tickets get the same 410 answer.
    _db.run("UPDATE web_tickets SET used_at = ? WHERE ticket_hash = ? AND used_at IS NULL AND expires_at >= ?",
            LocalTime::now(), digest, epochSeconds());
    if (_db.changes() != 1)
        return {410, page("Link no longer valid",
                          "<p>This sign-in link has been used already or has expired. Open the full "
                          "system from the till again to get a new one.</p>")};

    auto row = _db.query("SELECT u.name, u.business, t.target FROM web_tickets t JOIN users u ON u.id = t.user_id"
                         " WHERE t.ticket_hash = ?",
                         digest);
    row.step();
    const std::string business = row.optionalText(1).value_or("Ilvara");
    return {200, page(business + " — full system",
                      "<p>Signed in as <strong>" + escaped(row.text(0)) + "</strong>.</p>"
                      "<p>This is the Ilvara demo server: it has no full web system, so the page <code>"
                      + escaped(row.text(2)) + "</code> ends here.</p>")};
}
