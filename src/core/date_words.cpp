/*
 * Formats dates through the C locale, whose digits and names do not depend on the machine. For
 * screens, the pattern is first rewritten with translated day and month names as quoted literals,
 * which the locale copies unchanged; the printed forms skip that step and so stay English. Ages
 * are worked out separately, from whole elapsed seconds.
 */
#include "date_words.h"

#include <QLocale>

#include "i18n.h"

namespace
{

const char *const kMonths[] = { "January", "February", "March", "April", "May", "June", "July", "August",
    "September", "October", "November", "December" };
const char *const kDays[] = { "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday" };

// Inside a quoted part of a pattern, two apostrophes stand for one, so an apostrophe in a
// translated name cannot end the quoting early.
QString quoted(const QString &word)
{
    QString text = word;
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// The pattern with its day and month names written out as quoted words of the
// current language, so that the C locale only fills in the figures. Sinhala
// and Tamil have no settled short names: the full name serves for both.
QString withWords(const QDate &date, const QString &pattern)
{
    // An invalid date has month and weekday 0, which would index before the start of the name
    // tables.
    if (I18n::lang() == Lang::en || !date.isValid())
        return pattern;
    QString out;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        // Text already quoted is copied with its quotes, so an M or d inside it is not taken for a
        // field. A quote that is never closed runs to the end of the pattern.
        if (c == QLatin1Char('\'')) {
            const qsizetype end = pattern.indexOf(QLatin1Char('\''), i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end + 1;
            out += pattern.mid(i, stop - i);
            i = stop;
            continue;
        }
        // The length of a run of one letter decides its meaning: "d" and "dd" are figures and pass
        // through, "ddd" and "dddd" are names.
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        if (c == QLatin1Char('M') && run >= 3)
            out += quoted(t(QString::fromLatin1(kMonths[date.month() - 1])));
        else if (c == QLatin1Char('d') && run >= 3)
            out += quoted(t(QString::fromLatin1(kDays[date.dayOfWeek() - 1])));
        else
            out += pattern.mid(i, run);
        i += run;
    }
    return out;
}

} // namespace

QString DateWords::shown(const QDateTime &time, const QString &pattern)
{
    return QLocale::c().toString(time, withWords(time.date(), pattern));
}

QString DateWords::shown(const QDate &date, const QString &pattern)
{
    return QLocale::c().toString(date, withWords(date, pattern));
}

QString DateWords::printed(const QDateTime &time, const QString &pattern)
{
    return QLocale::c().toString(time, pattern);
}

QString DateWords::printed(const QDate &date, const QString &pattern)
{
    return QLocale::c().toString(date, pattern);
}

QString DateWords::dateAndTime(const QDateTime &time)
{
    return shown(time, QStringLiteral("d MMM yyyy, HH:mm"));
}

QString DateWords::ago(const QDateTime &past, const QDateTime &now)
{
    // Each unit is cut down, not rounded: 7199 seconds are 119 minutes and read as 1 hour, and 47
    // hours read as 1 day. A `past` later than `now` gives negative seconds and reads as "just
    // now".
    const qint64 seconds = past.secsTo(now);
    if (seconds < 60)
        return t(QStringLiteral("just now"));
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return t(QStringLiteral("{} min ago"), { minutes });
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return t(QStringLiteral("{} h ago"), { hours });
    const qint64 days = hours / 24;
    return t(days == 1 ? QStringLiteral("{} day ago") : QStringLiteral("{} days ago"), { days });
}
