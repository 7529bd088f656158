/*
 * Writes local times in one fixed-width form and reads them back, accepting a space for the T and
 * missing seconds or fraction.
 */
#include "local_time.h"

#include <QRegularExpression>

#include "clock.h"

namespace LocalTime {

QString toIso(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString nowIso()
{
    return toIso(Clock::now());
}

QDateTime parse(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,9}))?)?$"));
    const auto m = form.match(text.trimmed());
    if (!m.hasMatch())
        return QDateTime();
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    QString fraction = m.captured(7);
    // Padding comes before cutting: "5" becomes 500 milliseconds, "123456" becomes 123, and no
    // fraction becomes 0.
    fraction = (fraction + QStringLiteral("000")).left(3); // milliseconds; finer digits dropped
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), fraction.toInt());
    // The pattern checks only the digits; 2026-02-30 matches it and is turned away here.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::LocalTime);
}

} // namespace LocalTime
