/*
 * Keeps an upload in two places: its bytes as a file in the folder, and its name, size and digest
 * as a row in the backups table. The arguments are checked before the database is touched. The row
 * is then inserted, the file written and the row updated in one transaction, so an exception on
 * the way rolls the row back.
 */
#include "backup_store.h"

#include "api_error.h"
#include "database.h"
#include "local_time.h"
#include "token.h"

#include <algorithm>
#include <fstream>

using nlohmann::ordered_json;

namespace {

// Printable ASCII only, at most 200 characters: enough to recognise the file.
std::string recordableName(const std::string &name)
{
    // Works byte by byte, so a letter that takes two bytes in UTF-8 becomes two underscores.
    std::string out;
    for (const char c : name) {
        if (out.size() >= 200)
            break;
        out += (c >= ' ' && c <= '~') ? c : '_';
    }
    return out.empty() ? "backup" : out;
}

} // namespace

BackupStore::BackupStore(Database &db, std::filesystem::path folder)
    : _db(db)
    , _folder(std::move(folder))
{
}

ordered_json BackupStore::store(const std::string &kind, const std::string &fileName,
                                const std::string &content, int64_t userId)
{
    if (kind.empty() || kind.size() > 32
        || !std::all_of(kind.begin(), kind.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; }))
        throw ApiError::invalid("kind", "The kind field must be a short lower-case word, such as device.");
    if (content.empty())
        throw ApiError::invalid("file", "The backup file is empty.");

    const std::string sha256 = Token::digest(content);
    const std::string now = LocalTime::now();
    auto guard = _db.lock();
    Transaction transaction(_db);
    // stored_as starts empty because the file name needs the row's id: id 7 gives backup-7.bin,
    // which the UPDATE below fills in.
    _db.run("INSERT INTO backups (user_id, kind, file_name, stored_as, bytes, sha256, created_at)"
            " VALUES (?, ?, ?, '', ?, ?, ?)",
            userId, kind, recordableName(fileName), int64_t(content.size()), sha256, now);
    const int64_t id = _db.lastInsertId();
    const std::string storedAs = "backup-" + std::to_string(id) + ".bin";

    std::filesystem::create_directories(_folder);
    const auto path = _folder / storedAs;
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(content.data(), std::streamsize(content.size()));
        file.flush();
        // The stream does not throw by itself, so this test catches a failed open, write or flush.
        if (!file)
            throw std::runtime_error("Could not write " + path.string());
    }
    _db.run("UPDATE backups SET stored_as = ? WHERE id = ?", storedAs, id);
    transaction.commit();
    return {{"ok", true}, {"id", id}, {"bytes", int64_t(content.size())}, {"sha256", sha256}};
}
