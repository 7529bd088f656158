/*
 * Adds, lists and removes rows of the documents table, converting them through SavedDocument. It
 * handles the index alone: forgetting a document deletes its row and does not touch the file at
 * its path.
 */
#include "document_repo.h"

#include "db.h"
#include "service_slot.h"

namespace
{
ServiceSlot<DocumentRepo> registered;
} // namespace

DocumentRepo::DocumentRepo()
{
    registered.set(this);
}

DocumentRepo::~DocumentRepo()
{
    registered.clear(this);
}

DocumentRepo &DocumentRepo::instance()
{
    return registered.get("DocumentRepo");
}

void DocumentRepo::record(const SavedDocument &document)
{
    SavedDocument fresh = document;
    fresh.id.reset(); // the database assigns it
    Db::instance().handle().insert(QStringLiteral("documents"), fresh.toRow());
}

std::vector<SavedDocument> DocumentRepo::all(const std::optional<QString> &kind, std::optional<int64_t> limit)
{
    // Newest means last recorded: the order follows the id, not created_at.
    sql::Select select{.orderBy = QStringLiteral("id DESC"), .limit = limit};
    if (kind) {
        select.where = QStringLiteral("kind = ?");
        select.args = {*kind};
    }
    std::vector<SavedDocument> list;
    for (const sql::Row &row : Db::instance().handle().select(QStringLiteral("documents"), select))
        list.push_back(SavedDocument::fromRow(row));
    return list;
}

void DocumentRepo::forget(int64_t id)
{
    // An id that is not in the table removes nothing.
    Db::instance().handle().remove(QStringLiteral("documents"), QStringLiteral("id = ?"), {qlonglong(id)});
}
