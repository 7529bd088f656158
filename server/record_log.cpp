/*
 * Stores a JSON body as text in the records table, refusing an empty one.
 */
#include "record_log.h"

#include "api_error.h"
#include "database.h"
#include "local_time.h"

using nlohmann::ordered_json;

RecordLog::RecordLog(Database &db)
    : _db(db)
{
}

ordered_json RecordLog::add(const std::string &kind, const ordered_json &body, int64_t userId)
{
    if (body.empty())
        throw ApiError(422, "The " + kind + " entry is empty.");
    // Held until the return, so the id read back belongs to this insert.
    auto guard = _db.lock();
    _db.run("INSERT INTO records (kind, user_id, payload, created_at) VALUES (?, ?, ?, ?)", kind,
            userId, body.dump(), LocalTime::now());
    return {{"ok", true}, {"id", _db.lastInsertId()}};
}
