/*
 * Reads typed values out of a database row for the record types, and writes optional times back.
 * The required readers throw std::logic_error naming the column, the optional ones give nullopt
 * for null, and `number` and `optionalTime` also tolerate values they cannot convert.
 */
#include "row_values.h"

#include <stdexcept>

#include "local_time.h"

namespace rowvalues {

namespace {

// Marked noreturn, so the readers can call it as a guard and go on with a value known to be good.
[[noreturn]] void wrongColumn(const QString &column, const char *what)
{
    throw std::logic_error(QStringLiteral("Column %1 %2").arg(column, QLatin1String(what)).toStdString());
}

} // namespace

QString requiredText(const sql::Row &row, const QString &column)
{
    const QVariant v = row.value(column);
    if (v.isNull())
        wrongColumn(column, "is missing");
    return v.toString();
}

std::optional<QString> optionalText(const sql::Row &row, const QString &column)
{
    const QVariant v = row.value(column);
    if (v.isNull())
        return std::nullopt;
    return v.toString();
}

std::optional<int64_t> optionalInt(const sql::Row &row, const QString &column)
{
    const QVariant v = row.value(column);
    if (v.isNull())
        return std::nullopt;
    // Strict about the stored type: the text "5" or the real 5.0 throws rather than being
    // converted.
    if (v.typeId() != QMetaType::LongLong && v.typeId() != QMetaType::Int)
        wrongColumn(column, "does not hold an integer");
    return v.toLongLong();
}

// The fallback covers null alone; a value of the wrong type still throws, through `optionalInt`.
int64_t intOr(const sql::Row &row, const QString &column, int64_t fallback)
{
    return optionalInt(row, column).value_or(fallback);
}

double number(const sql::Row &row, const QString &column)
{
    const QVariant v = row.value(column);
    if (v.isNull())
        return 0.0;
    // Text that is not a number gives 0.0, the same as null, so a caller cannot tell them apart.
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0.0;
}

QDateTime requiredTime(const sql::Row &row, const QString &column)
{
    const QDateTime time = LocalTime::parse(requiredText(row, column));
    if (!time.isValid())
        wrongColumn(column, "does not hold a date and time");
    return time;
}

// Unreadable text gives nullopt here, where `requiredTime` throws.
std::optional<QDateTime> optionalTime(const sql::Row &row, const QString &column)
{
    const auto text = optionalText(row, column);
    if (!text)
        return std::nullopt;
    const QDateTime time = LocalTime::parse(*text);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

QVariant timeOrNull(const std::optional<QDateTime> &value)
{
    return value ? QVariant(LocalTime::toIso(*value)) : QVariant();
}

} // namespace rowvalues
