#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One prepared statement. Arguments are bound by position (1-based); nothing
// outside the statement text ever becomes SQL.
class Statement {
public:
    Statement(sqlite3 *db, std::string_view sql);
    Statement(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    Statement &operator=(Statement &&) = delete;
    ~Statement();

    void bind(int index, int64_t value);
    void bind(int index, int value) { bind(index, int64_t(value)); }
    void bind(int index, double value);
    void bind(int index, std::string_view value);
    void bind(int index, const std::string &value) { bind(index, std::string_view(value)); }
    void bind(int index, const char *value) { bind(index, std::string_view(value)); }
    void bind(int index, std::nullopt_t);
    template <typename T>
    void bind(int index, const std::optional<T> &value)
    {
        if (value)
            bind(index, *value);
        else
            bind(index, std::nullopt);
    }

    // Runs to the next row: true while there is one.
    bool step();
    // Runs a statement that returns no rows.
    void run();

    bool isNull(int column) const;
    int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    std::optional<std::string> optionalText(int column) const;
    std::optional<int64_t> optionalInteger(int column) const;

private:
    sqlite3 *_db;
    sqlite3_stmt *_stmt = nullptr;
};

// The server's own SQLite file. One connection for the process; every caller
// holds `lock()` for the whole of its work so that transactions of different
// request threads never interleave.
class Database {
public:
    explicit Database(const std::filesystem::path &file);
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;
    ~Database();

    [[nodiscard]] std::unique_lock<std::mutex> lock() { return std::unique_lock(_mutex); }

    void exec(std::string_view sql);

    template <typename... Args>
    Statement query(std::string_view sql, const Args &...args)
    {
        Statement statement(_db, sql);
        int index = 0;
        (statement.bind(++index, args), ...);
        return statement;
    }

    template <typename... Args>
    void run(std::string_view sql, const Args &...args)
    {
        query(sql, args...).run();
    }

    int64_t lastInsertId() const;
    int changes() const;

private:
    sqlite3 *_db = nullptr;
    std::mutex _mutex;
};

// BEGIN IMMEDIATE on construction; rolls back in the destructor unless
// `commit` was called. Never throws from the destructor.
class Transaction {
public:
    explicit Transaction(Database &db);
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    ~Transaction();
    void commit();

private:
    Database &_db;
    bool _done = false;
};
