#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QString>
#include <QVariant>

#include "row.h"
#include "statement.h"

struct sqlite3;

namespace sql {

enum class OnConflict { Abort, Replace };

// Statements applied together in one transaction.
class Batch {
public:
    void add(const QString &statement, const QVariantList &args = {})
    {
        m_items.push_back({statement, args});
        m_lastInsert = false;
    }
    void insert(const QString &table, const Row &row, OnConflict conflict = OnConflict::Abort);
    bool isEmpty() const { return m_items.empty(); }
    size_t size() const { return m_items.size(); }

private:
    friend class Connection;
    struct Item {
        QString statement;
        QVariantList args;
    };
    std::vector<Item> m_items;
    bool m_lastInsert = false;
    QString m_lastTable;
    QStringList m_lastColumns;
    OnConflict m_lastConflict = OnConflict::Abort;
};

// Options of a table query; the table and column names come from our code,
// the values only ever through `args`.
struct Select {
    QString where = {};
    QVariantList args = {};
    QString orderBy = {};
    std::optional<int64_t> limit = {};
    QStringList columns = {};
};

// One open SQLite database file.
class Connection {
public:
    // Opens (creating when asked) the file; throws sql::Error with SQLite's message.
    static std::unique_ptr<Connection> open(const QString &path, bool create = true);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    const QString &path() const { return m_path; }

    // Runs one statement with bound arguments; returns the rows it changed.
    int64_t execute(const QString &statement, const QVariantList &args = {});
    // Runs SQL text that may hold several statements and takes no arguments.
    void executeScript(const QString &script);
    std::vector<Row> query(const QString &statement, const QVariantList &args = {});
    std::optional<Row> queryOne(const QString &statement, const QVariantList &args = {});
    // The first column of the first row, or a null value when there is no row.
    QVariant scalar(const QString &statement, const QVariantList &args = {});

    std::vector<Row> select(const QString &table, const Select &options = {});
    // Inserts the row's columns; returns the new row id.
    int64_t insert(const QString &table, const Row &row, OnConflict conflict = OnConflict::Abort);
    int64_t update(const QString &table, const Row &values, const QString &where, const QVariantList &args);
    int64_t remove(const QString &table, const QString &where, const QVariantList &args);

    // Applies every statement of the batch in one transaction (or inside the
    // transaction already open).
    void apply(const Batch &batch);

    bool inTransaction() const { return m_inTransaction; }
    // A consistent copy of the whole database in a new file at `path` (SQLite's
    // online backup), replacing any file there. Throws Error on failure.
    void copyTo(const QString &path);
    int userVersion();
    void setUserVersion(int version);
    int64_t lastInsertId() const;
    // Rows changed by every statement since the connection opened.
    int64_t totalChanges() const;
    // How long a statement waits for another connection's lock before failing.
    void setBusyTimeout(int milliseconds);

    // A prepared statement kept for the life of the connection, ready to bind.
    Statement &prepared(const QString &statement);

private:
    friend class Transaction;
    friend class OnlineCopy;
    explicit Connection(sqlite3 *db, const QString &path);
    sqlite3 *m_db;
    QString m_path;
    bool m_inTransaction = false;
    std::unordered_map<QString, std::unique_ptr<Statement>> m_cache;
};

// A transaction that rolls back unless committed. Opening a second one while
// one is open is an error, never a silent no-op.
class Transaction {
public:
    enum class Mode { Deferred, Immediate };
    explicit Transaction(Connection &connection, Mode mode = Mode::Immediate);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    Connection &m_connection;
    bool m_done = false;
};

// Insert statement text for a row's columns.
QString insertStatement(const QString &table, const QStringList &columns, OnConflict conflict);

} // namespace sql
