/*
 * Wraps one SQLite prepared statement from compilation to finalization, turning failed prepare,
 * bind and step calls into `Error`. Arguments go in first, then each `step()` that returns true
 * exposes one row, which the column readers convert to Qt values until the next step or reset.
 * Running it again with new arguments needs `reset()` first, because SQLite refuses to bind on a
 * statement still in progress.
 */
#include "statement.h"

#include <sqlite3.h>

#include "sql_error.h"

namespace sql {

namespace {

[[noreturn]] void fail(sqlite3 *db, int rc)
{
    // The low byte is the primary code: an extended 2067 gives 2067 & 0xff = 19, the constraint
    // error. The message lives on the connection, so it must be read before another call there
    // replaces it.
    throw Error(rc & 0xff, sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

} // namespace

Statement::Statement(sqlite3 *db, const QString &sql) : m_db(db), m_sql(sql)
{
    // The length is in bytes, two per UTF-16 unit. With no tail pointer passed, only the first
    // statement of the text is compiled.
    const int rc = sqlite3_prepare16_v2(db, sql.utf16(), int(sql.size() * sizeof(char16_t)), &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        fail(db, rc);
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::bind(int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(m_stmt, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Float:
        case QMetaType::Double:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes now, since the local buffer is gone
            // before `step()` runs.
            rc = sqlite3_bind_blob64(m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                     SQLITE_TRANSIENT);
            break;
        }
        // Types without a case of their own are stored as whatever text `toString()` gives.
        default: {
            const QString text = value.toString();
            rc = sqlite3_bind_text16(m_stmt, index, text.utf16(), int(text.size() * sizeof(char16_t)),
                                     SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        fail(m_db, rc);
}

void Statement::bindAll(const QVariantList &args)
{
    const int expected = sqlite3_bind_parameter_count(m_stmt);
    if (expected != args.size())
        throw Error(SQLITE_RANGE, SQLITE_RANGE,
                    QStringLiteral("The statement takes %1 arguments but was given %2: %3")
                        .arg(expected)
                        .arg(args.size())
                        .arg(m_sql.simplified()));
    // The list counts from 0 and SQLite's parameters from 1, so args[0] fills parameter 1.
    for (int i = 0; i < expected; ++i)
        bind(i + 1, args.at(i));
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Reset so a failed statement never keeps a read or write lock open.
    sqlite3_reset(m_stmt);
    // The reset leaves the step's error on the connection, so its message can still be read here.
    fail(m_db, rc);
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    // Resetting alone keeps the old arguments; clearing makes each parameter NULL until it is
    // bound again.
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int index) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, index));
}

bool Statement::isNull(int index) const
{
    return sqlite3_column_type(m_stmt, index) == SQLITE_NULL;
}

int64_t Statement::intAt(int index) const
{
    return sqlite3_column_int64(m_stmt, index);
}

double Statement::realAt(int index) const
{
    return sqlite3_column_double(m_stmt, index);
}

QString Statement::textAt(int index) const
{
    const auto *text = static_cast<const char16_t *>(sqlite3_column_text16(m_stmt, index));
    if (!text)
        return QString();
    // Asked after the text is fetched, so the size is that of the UTF-16 form: 10 bytes make 5
    // units.
    const int bytes = sqlite3_column_bytes16(m_stmt, index);
    return QString::fromUtf16(text, bytes / int(sizeof(char16_t)));
}

QVariant Statement::valueAt(int index) const
{
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(intAt(index)));
    case SQLITE_FLOAT:
        return QVariant(realAt(index));
    case SQLITE_TEXT:
        return QVariant(textAt(index));
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, index));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_stmt, index)));
    }
    default:
        return QVariant();
    }
}

Row Statement::row(const QStringList &columns) const
{
    QVariantList values;
    values.reserve(columns.size());
    // Values are matched to names by position, so `columns` must not be longer than the result.
    for (int i = 0; i < int(columns.size()); ++i)
        values.append(valueAt(i));
    return Row(columns, std::move(values));
}

std::optional<QStringList> Statement::distinctColumnNames() const
{
    QStringList names;
    const int n = columnCount();
    names.reserve(n);
    for (int i = 0; i < n; ++i) {
        QString name = columnName(i);
        // The comparison is case-sensitive: "id" and "ID" count as different names.
        if (names.contains(name))
            return std::nullopt;
        names.append(std::move(name));
    }
    return names;
}

Row Statement::row() const
{
    Row r;
    const int n = columnCount();
    // A repeated name keeps its first position but takes the last value: a=1, b=2, a=3 gives a=3,
    // b=2.
    for (int i = 0; i < n; ++i)
        r.set(columnName(i), valueAt(i));
    return r;
}

} // namespace sql
