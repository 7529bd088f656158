#pragma once

#include <QDateTime>
#include <QString>

// Dates and times as people read them: day and month names in the screen's
// language (from the translation table, so Sri Lankan spellings are used),
// figures in Western digits. Patterns are QDateTime's ("dddd, d MMMM",
// "d MMM, HH:mm").
namespace DateWords
{

// For screens: names in the current language.
QString shown(const QDateTime &time, const QString &pattern);
QString shown(const QDate &date, const QString &pattern);
// For paper, PDFs and spreadsheets, which stay English.
QString printed(const QDateTime &time, const QString &pattern);
QString printed(const QDate &date, const QString &pattern);
// "5 Mar 2026, 14:07": when a file was saved or a backup ran.
QString dateAndTime(const QDateTime &time);
// "just now", "5 min ago", "3 h ago", "2 days ago", in the current language.
QString ago(const QDateTime &past, const QDateTime &now);

} // namespace DateWords
