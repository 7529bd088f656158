/*
 * Converts a saved-file entry to a table row and back. Both functions use the same column names,
 * so a renamed column has to change in both.
 */
#include "saved_document.h"

#include "local_time.h"
#include "row_values.h"

using namespace rowvalues;

sql::Row SavedDocument::toRow() const
{
    sql::Row row;
    // An unset id is left out of the row altogether, not written as null, so an insert leaves the
    // database to assign one.
    if (id)
        row.set(QStringLiteral("id"), qlonglong(*id));
    row.set(QStringLiteral("kind"), kind);
    row.set(QStringLiteral("title"), title);
    row.set(QStringLiteral("ref"), orNull(ref));
    row.set(QStringLiteral("path"), path);
    row.set(QStringLiteral("bytes"), qlonglong(bytes));
    row.set(QStringLiteral("created_at"), LocalTime::toIso(createdAt));
    return row;
}

SavedDocument SavedDocument::fromRow(const sql::Row &row)
{
    SavedDocument d;
    d.id = optionalInt(row, QStringLiteral("id"));
    d.kind = requiredText(row, QStringLiteral("kind"));
    d.title = requiredText(row, QStringLiteral("title"));
    d.ref = optionalText(row, QStringLiteral("ref"));
    d.path = requiredText(row, QStringLiteral("path"));
    d.bytes = intOr(row, QStringLiteral("bytes"), 0);
    d.createdAt = requiredTime(row, QStringLiteral("created_at"));
    return d;
}
