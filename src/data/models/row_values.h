#pragma once

// Reading and writing the typed columns of a row, shared by the records.

#include <cstdint>
#include <optional>

#include <QDateTime>
#include <QString>
#include <QVariant>

#include "sqlite/row.h"

namespace rowvalues {

// A required text column (name, kind, ...): a missing or null value is a
// programming error, since the schema forbids it.
QString requiredText(const sql::Row &row, const QString &column);
std::optional<QString> optionalText(const sql::Row &row, const QString &column);
std::optional<int64_t> optionalInt(const sql::Row &row, const QString &column);
int64_t intOr(const sql::Row &row, const QString &column, int64_t fallback);
// A real column read leniently: integers and numeric text are accepted.
double number(const sql::Row &row, const QString &column);
QDateTime requiredTime(const sql::Row &row, const QString &column);
std::optional<QDateTime> optionalTime(const sql::Row &row, const QString &column);

template<typename T>
QVariant orNull(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}
inline QVariant orNull(const std::optional<int64_t> &value)
{
    return value ? QVariant(qlonglong(*value)) : QVariant();
}
inline QVariant cents(int64_t value)
{
    return QVariant(qlonglong(value));
}
QVariant timeOrNull(const std::optional<QDateTime> &value);

} // namespace rowvalues
