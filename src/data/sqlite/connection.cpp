/*
 * Runs SQL on one SQLite connection and turns failures into thrown errors. The table helpers build
 * statement text and hand it to `query` or `execute`, which fetch a prepared statement from a
 * cache keyed by that text, bind, step and reset it. Scripts and rollback go straight to SQLite
 * instead. Transactions and batches share the connection's `m_inTransaction` flag: a batch joins a
 * transaction already open, while a second `Transaction` is refused.
 */
#include "connection.h"

#include <sqlite3.h>

#include "online_copy.h"
#include "sql_error.h"

namespace sql {

namespace {

// Runs a prepared statement to its end and leaves it ready for the next use.
struct Run {
    Statement &stmt;
    // Runs on a throw as well. `queryOne` and `scalar` stop after one row, and a SELECT left
    // unreset would keep its read lock.
    ~Run() { stmt.reset(); }
};

} // namespace

// Columns "a" and "b" of table t give "INSERT INTO t (a, b) VALUES (?, ?)", so values must be
// bound in column order. At least one column is needed, as SQLite accepts no empty list.
QString insertStatement(const QString &table, const QStringList &columns, OnConflict conflict)
{
    QString text = conflict == OnConflict::Replace ? QStringLiteral("INSERT OR REPLACE INTO ")
                                                   : QStringLiteral("INSERT INTO ");
    text += table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (");
    for (qsizetype i = 0; i < columns.size(); ++i)
        text += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    text += QLatin1Char(')');
    return text;
}

void Batch::insert(const QString &table, const Row &row, OnConflict conflict)
{
    // Rows of one table share their statement text, built once.
    if (m_lastInsert && m_lastTable == table && m_lastConflict == conflict && m_lastColumns == row.columns()) {
        // Copying the previous item's QString shares its buffer, which is what `apply` looks for.
        // `add` clears `m_lastInsert`, hence setting it again below.
        add(m_items.back().statement, row.values());
        m_lastInsert = true;
        return;
    }
    add(insertStatement(table, row.columns(), conflict), row.values());
    m_lastInsert = true;
    m_lastTable = table;
    m_lastColumns = row.columns();
    m_lastConflict = conflict;
}

std::unique_ptr<Connection> Connection::open(const QString &path, bool create)
{
    sqlite3 *db = nullptr;
    // NOMUTEX leaves out SQLite's own locking, so only one thread at a time may use the
    // connection.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // Built before the close because the message belongs to the handle, which SQLite usually
        // supplies even when opening fails; it is null if memory ran out.
        const Error error(rc & 0xff, db ? sqlite3_extended_errcode(db) : rc,
                          QStringLiteral("%1 (%2)").arg(db ? QString::fromUtf8(sqlite3_errmsg(db))
                                                           : QString::fromUtf8(sqlite3_errstr(rc)),
                                                        path));
        sqlite3_close_v2(db);
        throw error;
    }
    // From here calls return extended codes, whose low byte is the primary one: 2067 (unique
    // constraint) & 0xff is 19 (constraint).
    sqlite3_extended_result_codes(db, 1);
    return std::unique_ptr<Connection>(new Connection(db, path));
}

Connection::Connection(sqlite3 *db, const QString &path) : m_db(db), m_path(path) {}

Connection::~Connection()
{
    m_cache.clear(); // statements must be finalised before the close
    sqlite3_close_v2(m_db);
}

void Connection::copyTo(const QString &path)
{
    OnlineCopy copy(*this, path);
    // All pages in one step: "not yet" can only mean another connection holds a lock.
    if (!copy.step(-1))
        throw Error(SQLITE_BUSY, SQLITE_BUSY,
            QStringLiteral("%1 (%2)").arg(QString::fromUtf8(sqlite3_errstr(SQLITE_BUSY)), path));
}

// The reference stays good until the connection closes, since nothing is evicted. Callers using
// the same text share one statement, so finish one use before starting the next, and bind values
// rather than writing them into the text.
Statement &Connection::prepared(const QString &statement)
{
    auto it = m_cache.find(statement);
    if (it == m_cache.end())
        it = m_cache.emplace(statement, std::make_unique<Statement>(m_db, statement)).first;
    return *it->second;
}

int64_t Connection::execute(const QString &statement, const QVariantList &args)
{
    Statement &stmt = prepared(statement);
    Run run{stmt};
    stmt.bindAll(args);
    while (stmt.step()) {
    }
    // SQLite updates this count only for INSERT, UPDATE and DELETE; after a BEGIN, say, it is
    // still that of an earlier statement.
    return sqlite3_changes64(m_db);
}

// Stops at the first failing statement. Those before it stay in effect unless a transaction around
// them is rolled back.
void Connection::executeScript(const QString &script)
{
    char *message = nullptr;
    const int rc = sqlite3_exec(m_db, script.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(message);
        throw Error(rc & 0xff, sqlite3_extended_errcode(m_db), text);
    }
}

std::vector<Row> Connection::query(const QString &statement, const QVariantList &args)
{
    Statement &stmt = prepared(statement);
    Run run{stmt};
    stmt.bindAll(args);
    std::vector<Row> rows;
    std::optional<QStringList> names;
    while (stmt.step()) {
        // Column names are fetched once, at the first row, and reused for the rest.
        if (rows.empty())
            names = stmt.distinctColumnNames();
        rows.push_back(names ? stmt.row(*names) : stmt.row());
    }
    return rows;
}

std::optional<Row> Connection::queryOne(const QString &statement, const QVariantList &args)
{
    Statement &stmt = prepared(statement);
    Run run{stmt};
    stmt.bindAll(args);
    if (!stmt.step())
        return std::nullopt;
    return stmt.row();
}

QVariant Connection::scalar(const QString &statement, const QVariantList &args)
{
    Statement &stmt = prepared(statement);
    Run run{stmt};
    stmt.bindAll(args);
    if (!stmt.step() || stmt.columnCount() == 0)
        return QVariant();
    // Read while the row is still current; the reset comes after the return value is made.
    return stmt.valueAt(0);
}

std::vector<Row> Connection::select(const QString &table, const Select &options)
{
    QString text = QStringLiteral("SELECT ")
                   + (options.columns.isEmpty() ? QStringLiteral("*") : options.columns.join(QStringLiteral(", ")))
                   + QStringLiteral(" FROM ") + table;
    if (!options.where.isEmpty())
        text += QStringLiteral(" WHERE ") + options.where;
    if (!options.orderBy.isEmpty())
        text += QStringLiteral(" ORDER BY ") + options.orderBy;
    QVariantList args = options.args;
    // LIMIT is last in the text, so its value goes last: where "id > ?" with 5 and limit 10 binds
    // 5, 10. Binding it lets one cached statement serve any limit.
    if (options.limit) {
        text += QStringLiteral(" LIMIT ?");
        args << qlonglong(*options.limit);
    }
    return query(text, args);
}

int64_t Connection::insert(const QString &table, const Row &row, OnConflict conflict)
{
    execute(insertStatement(table, row.columns(), conflict), row.values());
    return lastInsertId();
}

int64_t Connection::update(const QString &table, const Row &values, const QString &where, const QVariantList &args)
{
    QStringList assignments;
    for (const QString &column : values.columns())
        assignments << column + QStringLiteral(" = ?");
    QString text = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + assignments.join(QStringLiteral(", "));
    if (!where.isEmpty())
        text += QStringLiteral(" WHERE ") + where;
    // SET placeholders come before those of WHERE, so the new values are bound first. An empty
    // `where` updates the whole table.
    return execute(text, values.values() + args);
}

// An empty `where` deletes every row of the table.
int64_t Connection::remove(const QString &table, const QString &where, const QVariantList &args)
{
    QString text = QStringLiteral("DELETE FROM ") + table;
    if (!where.isEmpty())
        text += QStringLiteral(" WHERE ") + where;
    return execute(text, args);
}

// On a throw, a transaction begun here is rolled back. Inside a caller's transaction the items
// already run remain until the caller rolls back.
void Connection::apply(const Batch &batch)
{
    auto run = [&] {
        const QString *lastText = nullptr;
        Statement *stmt = nullptr;
        for (const Batch::Item &item : batch.m_items) {
            // Compares buffers, not characters, to skip the cache lookup for a run of like
            // inserts. Equal text in another buffer merely costs a lookup that finds the same
            // statement.
            if (!lastText || !item.statement.isSharedWith(*lastText)) {
                stmt = &prepared(item.statement);
                lastText = &item.statement;
            }
            Run once{*stmt};
            stmt->bindAll(item.args);
            while (stmt->step()) {
            }
        }
    };
    if (m_inTransaction) {
        run();
        return;
    }
    Transaction tx(*this);
    run();
    tx.commit();
}

// A new database reads as 0.
int Connection::userVersion()
{
    return int(scalar(QStringLiteral("PRAGMA user_version")).toLongLong());
}

void Connection::setUserVersion(int version)
{
    // PRAGMA takes no bound arguments; the version is our own integer.
    executeScript(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

void Connection::setBusyTimeout(int milliseconds)
{
    // Zero or less means no waiting: a locked database fails at once.
    sqlite3_busy_timeout(m_db, milliseconds);
}

int64_t Connection::totalChanges() const
{
    // Includes rows changed by triggers, which the count from `execute` leaves out.
    return sqlite3_total_changes64(m_db);
}

int64_t Connection::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

Transaction::Transaction(Connection &connection, Mode mode) : m_connection(connection)
{
    if (connection.m_inTransaction)
        throw Error(SQLITE_MISUSE, SQLITE_MISUSE,
                    QStringLiteral("A transaction is already open on this database; nested transactions are not allowed."));
    // Immediate mode takes the write lock now, so a competing writer shows up here and not midway.
    // If BEGIN throws, the flag is still false and no destructor runs.
    connection.execute(mode == Mode::Immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    connection.m_inTransaction = true;
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    m_connection.m_inTransaction = false;
    // Never throws: a failed rollback leaves SQLite to undo the journal on the next open.
    sqlite3_exec(m_connection.m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit()
{
    if (m_done)
        return;
    // If COMMIT throws, `m_done` stays false and the destructor rolls back.
    m_connection.execute(QStringLiteral("COMMIT"));
    m_done = true;
    m_connection.m_inTransaction = false;
}

} // namespace sql
