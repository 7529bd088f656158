#pragma once

#include <cstdint>
#include <optional>

#include <QString>
#include <QVariant>

#include "row.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sql {

// A prepared statement. Arguments are always bound, never spliced into SQL.
class Statement {
public:
    Statement(sqlite3 *db, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bind(int index, const QVariant &value); // 1-based, as in SQLite
    // Binds every argument in order; the count must match the placeholders.
    void bindAll(const QVariantList &args);
    // Runs one step: true when a row is ready to read.
    bool step();
    // Ready for another run with new arguments.
    void reset();

    int columnCount() const;
    QString columnName(int index) const;
    bool isNull(int index) const;
    int64_t intAt(int index) const;
    double realAt(int index) const;
    QString textAt(int index) const;
    QVariant valueAt(int index) const;
    Row row() const;
    // The current row under `columns`, the result's names from
    // distinctColumnNames (read once for all the rows of a result).
    Row row(const QStringList &columns) const;
    // The result's column names, or nothing when two are the same (`row()`
    // keeps one value for each name).
    std::optional<QStringList> distinctColumnNames() const;

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_sql;
};

} // namespace sql
