/*
 * Turns a list of archive files into display rows keyed by absolute path, in the order given, with
 * the size label and the translated question composed at that moment, so a change of language
 * needs another call of show.
 */
#include "archive_rows.h"

#include "i18n.h"
#include "value_words.h"

namespace
{

// One literal on one line, so the check of the translation table sees it.
// clang-format off
QString restoreQuestion(const QString &name)
{
    return t(QStringLiteral("Everything currently on this computer is replaced by {}. The current data is kept aside until the restore finishes, and put back if it fails."), { name });
}
// clang-format on

} // namespace

ArchiveRows::ArchiveRows(QObject *parent)
    : KeyedRows(
        { { NameRole, "name" }, { SizeRole, "size" }, { PathRole, "path" }, { QuestionRole, "question" } },
        parent)
{
}

void ArchiveRows::show(const QList<QFileInfo> &archives)
{
    std::vector<Row> rows;
    for (const QFileInfo &file : archives) {
        const QString path = file.absoluteFilePath();
        // The path is both key and role: two files of the same name in different folders stay
        // separate rows.
        rows.push_back({ path,
            { { NameRole, file.fileName() }, { SizeRole, ValueWords::sizeLabel(file.size()) },
                { PathRole, path }, { QuestionRole, restoreQuestion(file.fileName()) } } });
    }
    _replaceRows(std::move(rows));
}
