/*
 * Lets one request per path and key do the work: claim returns a stored answer or marks the pair
 * as in flight, and finish must follow to clear the mark.
 */
#include "replay_store.h"

#include "database.h"
#include "local_time.h"

using nlohmann::ordered_json;

ReplayStore::ReplayStore(Database &db)
    : _db(db)
{
}

std::optional<ReplayStore::Answer> ReplayStore::_stored(const std::string &path, const std::string &key)
{
    auto guard = _db.lock();
    Statement row
        = _db.query("SELECT status, body FROM replayed_answers WHERE path = ? AND key = ?", path, key);
    if (!row.step())
        return std::nullopt;
    // With exceptions off, text that does not parse gives a discarded value instead of throwing.
    return Answer { int(row.integer(0)), ordered_json::parse(row.text(1), nullptr, false) };
}

std::optional<ReplayStore::Answer> ReplayStore::claim(const std::string &path, const std::string &key)
{
    std::unique_lock lock(_mutex);
    _released.wait(lock, [&] { return _inFlight.count({ path, key }) == 0; });
    if (auto answer = _stored(path, key))
        return answer;
    _inFlight.insert({ path, key });
    return std::nullopt;
}

void ReplayStore::finish(const std::string &path, const std::string &key, const std::optional<Answer> &answer)
{
    {
        std::lock_guard lock(_mutex);
        // After a 503, a 401, a 429 or no answer, nothing is stored, so the next claim takes the
        // key.
        if (answer && answer->status < 500 && answer->status != 401 && answer->status != 429) {
            auto guard = _db.lock();
            _db.run("INSERT OR IGNORE INTO replayed_answers (path, key, status, body, created_at)"
                    " VALUES (?, ?, ?, ?, ?)",
                path, key, answer->status, answer->body.dump(), LocalTime::now());
        }
        // Erased after the insert and under the same mutex, so a waiter finds the answer.
        _inFlight.erase({ path, key });
    }
    _released.notify_all();
}
