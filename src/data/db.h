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

    // Made once by start-up; tests make their own. instance() is that object.
    Db();
    ~Db();
    static Db &instance();

    // The open connection; the first call opens the file and migrates it.
    // Throws sql::Error with SQLite's message when the file cannot be used.
    sql::Connection &handle();
    QString path() const;
    std::optional<QString> get(const QString &key);
    void put(const QString &key, const QString &value);
    void close();
    bool isOpen() const { return bool(m_connection); }
    // Goes up each time the file is opened: work spread over several turns of
    // the event loop tells by it that the connection it began with is gone.
    int openings() const { return m_openings; }

    // Points the database elsewhere (tests); closes the current one.
    void setPath(const QString &path);

    // Whether the SQLite linked in has FTS5 with the trigram tokenizer, which
    // the catalogue search needs (checked at start, before any file is opened).
    static bool hasSearchIndex();
    // The search index merges its segments as SQLite usually does (a
    // catalogue download pauses that while it writes).
    static void resumeSearchMerges(sql::Connection &connection);

    // The schema: for each version, its statements in the order they run.
    static const std::vector<std::pair<int, QStringList>> &schema();

    // Opens the file again, at once, after `close` let it go (a restore
    // swapped it); throws as `handle` does.
    void reopen() { handle(); }

private:
    static std::unique_ptr<sql::Connection> _openConnection(const QString &path);
    void _migrate(sql::Connection &connection);
    std::unique_ptr<sql::Connection> m_connection;
    QString m_path;
    int m_openings = 0;
};
