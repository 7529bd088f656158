#pragma once

#include <memory>
#include <optional>

#include <QString>

#include "sqlite/connection.h"

// The till's one SQLite database, "ilvara.db": opened on first use, created or
// upgraded to the current schema, foreign keys on, kept open until `close`.
class Db {
public:
    static constexpr int kVersion = 2;

    static Db &instance();

    // The open connection; the first call opens the file and migrates it.
    // Throws sql::Error with SQLite's message when the file cannot be used.
    sql::Connection &handle();
    QString path() const;
    std::optional<QString> get(const QString &key);
    void put(const QString &key, const QString &value);
    void close();
    bool isOpen() const { return bool(m_connection); }

    // A second connection to an already migrated file, for work on another
    // thread; both wait for each other's locks instead of failing.
    static std::unique_ptr<sql::Connection> openConnection(const QString &path);

    // Points the database elsewhere (tests); closes the current one.
    void setPath(const QString &path);

    // The schema: for each version, its statements in the order they run.
    static const std::vector<std::pair<int, QStringList>> &schema();

private:
    Db() = default;
    void _migrate(sql::Connection &connection);
    std::unique_ptr<sql::Connection> m_connection;
    QString m_path;
};
