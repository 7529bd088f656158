/*
 * Turns saved documents into display rows: the record id becomes the key, and the icon, title and
 * subtitle are composed as ready text. `show` builds the whole vector first and hands it over in
 * one step. `titleText` recognises a stored title by its pattern and rebuilds it around translated
 * words. Nothing is translated later, so after a language change `show` has to run again.
 */
#include "file_rows.h"

#include <QRegularExpression>

#include "date_words.h"
#include "i18n.h"
#include "value_words.h"

namespace
{

QString iconFor(const QString &kind)
{
    // These four kinds double as icon names; any other kind, an empty one included, gets the
    // general icon.
    for (const char *known : { "receipt", "invoice", "report", "backup" }) {
        if (kind == QLatin1String(known))
            return kind;
    }
    return QStringLiteral("file");
}

} // namespace

FileRows::FileRows(QObject *parent)
    : KeyedRows(
        { { IconNameRole, "iconName" }, { TitleRole, "title" }, { SubtitleRole, "subtitle" } }, parent)
{
}

void FileRows::show(const std::vector<SavedDocument> &documents)
{
    std::vector<Row> rows;
    // A document without an id takes the key -1.
    for (const SavedDocument &document : documents)
        rows.push_back({ qlonglong(document.id.value_or(-1)),
            { { IconNameRole, iconFor(document.kind) }, { TitleRole, titleText(document) },
                { SubtitleRole,
                    DateWords::dateAndTime(document.createdAt) + QStringLiteral(" · ")
                        + ValueWords::sizeLabel(document.bytes) } } });
    _replaceRows(std::move(rows));
}

QString FileRows::titleText(const SavedDocument &document)
{
    // The titles are stored in English, as the documents themselves are.
    static const QRegularExpression dayEnd(QStringLiteral("^Day end · .+$"));
    // "Sales 2024-01-01 to 2024-01-31 (CSV)" gives the two days and " (CSV)" with its leading
    // space, which is put back untranslated.
    static const QRegularExpression sales(
        QStringLiteral("^Sales (\\d{4}-\\d\\d-\\d\\d) to (\\d{4}-\\d\\d-\\d\\d)( \\((?:CSV|Excel)\\))$"));
    static const QRegularExpression named(
        QStringLiteral("^(Stock on hand|Customer dues)( \\((?:CSV|Excel)\\))$"));
    static const QRegularExpression backup(QStringLiteral("^Backup · (.+)$"));
    const QString &title = document.title;
    // The day shown comes from `createdAt`; the text after the dot in the stored title only has to
    // exist.
    if (document.kind == QLatin1String("report") && dayEnd.match(title).hasMatch())
        return t(QStringLiteral("Day end")) + QStringLiteral(" · ")
            + DateWords::shown(document.createdAt.date(), QStringLiteral("dddd, d MMMM"));
    if (const QRegularExpressionMatch m = sales.match(title); m.hasMatch())
        return t(QStringLiteral("Sales {} to {}"), { m.captured(1), m.captured(2) }) + m.captured(3);
    // The pattern admits just two names, so the captured one can serve as the translation key.
    if (const QRegularExpressionMatch m = named.match(title); m.hasMatch())
        return t(m.captured(1)) + m.captured(2);
    if (const QRegularExpressionMatch m = backup.match(title);
        document.kind == QLatin1String("backup") && m.hasMatch())
        return ValueWords::documentKind(document.kind) + QStringLiteral(" · ") + m.captured(1);
    return title;
}
