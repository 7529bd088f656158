#pragma once

#include <QDateTime>
#include <QString>

// Times are kept as ISO 8601 text of local time without a zone, with
// milliseconds (and microseconds when there are any), so that comparing the
// texts orders them. QDateTime carries milliseconds, so what we write always
// has exactly three decimals; texts with six decimals are read too.
namespace LocalTime {

QString toIso(const QDateTime &time);
QString nowIso();
// An invalid QDateTime when the text is not such a time.
QDateTime parse(const QString &text);

} // namespace LocalTime
