#include "document_repo.h"

#include "db.h"

DocumentRepo &DocumentRepo::instance()
{
    static DocumentRepo repo;
    return repo;
}

void DocumentRepo::record(const SavedDocument &document)
{
    SavedDocument fresh = document;
    fresh.id.reset(); // the database assigns it
    Db::instance().handle().insert(QStringLiteral("documents"), fresh.toRow());
}

std::vector<SavedDocument> DocumentRepo::all(const std::optional<QString> &kind, std::optional<int64_t> limit)
{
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
    Db::instance().handle().remove(QStringLiteral("documents"), QStringLiteral("id = ?"), {qlonglong(id)});
}
