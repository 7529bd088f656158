/*
 * Wraps an SQLite connection and its statements in classes that free what they hold and turn error
 * codes into DatabaseError. A Statement is prepared, gets its arguments bound from index 1, is
 * stepped to a row, and has its columns, counted from 0, read before the next step. A Transaction
 * spans several statements and rolls back unless commit() succeeded.
 */
#include "database.h"

#include <sqlite3.h>

namespace {

// Call it straight after the failed call, because sqlite3_errmsg describes the latest one on the
// connection.
[[noreturn]] void fail(sqlite3 *db, std::string_view what)
{
    throw DatabaseError(std::string(what) + ": " + sqlite3_errmsg(db) + " (code "
                        + std::to_string(sqlite3_extended_errcode(db)) + ")");
}

} // namespace

Statement::Statement(sqlite3 *db, std::string_view sql)
    : _db(db)
{
    if (sqlite3_prepare_v2(_db, sql.data(), int(sql.size()), &_stmt, nullptr) != SQLITE_OK)
        fail(_db, "Preparing a statement failed");
}

// The source gives up its handle, so that one object alone finalizes it; sqlite3_finalize ignores
// null.
Statement::Statement(Statement &&other) noexcept
    : _db(other._db)
    , _stmt(other._stmt)
{
    other._stmt = nullptr;
}

Statement::~Statement()
{
    sqlite3_finalize(_stmt);
}

void Statement::bind(int index, int64_t value)
{
    if (sqlite3_bind_int64(_stmt, index, value) != SQLITE_OK)
        fail(_db, "Binding an argument failed");
}

void Statement::bind(int index, double value)
{
    if (sqlite3_bind_double(_stmt, index, value) != SQLITE_OK)
        fail(_db, "Binding an argument failed");
}

void Statement::bind(int index, std::string_view value)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string may be gone before
    // step().
    if (sqlite3_bind_text64(_stmt, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8)
        != SQLITE_OK)
        fail(_db, "Binding an argument failed");
}

void Statement::bind(int index, std::nullopt_t)
{
    if (sqlite3_bind_null(_stmt, index) != SQLITE_OK)
        fail(_db, "Binding an argument failed");
}

bool Statement::step()
{
    const int rc = sqlite3_step(_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(_db, "Running a statement failed");
}

void Statement::run()
{
    while (step()) {
    }
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(_stmt, column) == SQLITE_NULL;
}

int64_t Statement::integer(int column) const
{
    return sqlite3_column_int64(_stmt, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(_stmt, column);
}

std::string Statement::text(int column) const
{
    // Reading the text may convert the value, so the byte count is asked for afterwards. NULL
    // gives an empty string here; optionalText keeps the two apart.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(_stmt, column));
    if (!data)
        return {};
    return std::string(data, size_t(sqlite3_column_bytes(_stmt, column)));
}

std::optional<std::string> Statement::optionalText(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return text(column);
}

std::optional<int64_t> Statement::optionalInteger(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return integer(column);
}

Database::Database(const std::filesystem::path &file)
{
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(file.string().c_str(), &_db, flags, nullptr) != SQLITE_OK) {
        const std::string message = _db ? sqlite3_errmsg(_db) : "out of memory";
        // SQLite usually hands out a handle even when opening fails, and the destructor does not
        // run after a throwing constructor.
        sqlite3_close(_db);
        _db = nullptr;
        throw DatabaseError("Could not open " + file.string() + ": " + message);
    }
    sqlite3_busy_timeout(_db, 5000);
    // WAL with synchronous=NORMAL: a committed sale survives the process being
    // killed, which is what the tests and the demo need.
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    // SQLite keeps this setting per connection, so it is needed at each open.
    exec("PRAGMA foreign_keys=ON");
}

Database::~Database()
{
    sqlite3_close(_db);
}

void Database::exec(std::string_view sql)
{
    // sqlite3_exec needs a terminating zero, which a string_view does not promise.
    const std::string text(sql);
    char *error = nullptr;
    if (sqlite3_exec(_db, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw DatabaseError("Running SQL failed: " + message);
    }
}

int64_t Database::lastInsertId() const
{
    return sqlite3_last_insert_rowid(_db);
}

int Database::changes() const
{
    return sqlite3_changes(_db);
}

Transaction::Transaction(Database &db)
    : _db(db)
{
    // IMMEDIATE takes the write lock now, so any wait for another connection comes here and not at
    // a later write. Transactions do not nest: a second BEGIN fails.
    _db.exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction()
{
    if (_done)
        return;
    try {
        _db.exec("ROLLBACK");
    } catch (...) {
        // The connection rolls back by itself when a statement failed badly.
    }
}

void Transaction::commit()
{
    _db.exec("COMMIT");
    // Reached only when COMMIT worked; otherwise the destructor still tries to roll back.
    _done = true;
}
