#include "catalog_repo.h"

#include <unordered_map>

#include <QElapsedTimer>

#include "db.h"
#include "local_time.h"
#include "service_slot.h"

namespace
{
ServiceSlot<CatalogRepo> registered;

// Up to this many products holding the text, the search reads just those and
// sorts them; a text found more often is answered sooner by walking the names
// in order until the page is full.
constexpr int64_t kFewMatches = 2000;

// The trigram index finds a text of three characters or more; LIKE's "%" and
// "_" would be taken there as plain characters.
bool indexFinds(const QString &text)
{
    return text.toUcs4().size() >= 3 && !text.contains(QLatin1Char('%')) && !text.contains(QLatin1Char('_'));
}

// The text as one FTS5 phrase: quoted, so no character in it is an operator.
QString phrase(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool fewMatches(sql::Connection &db, const QString &phrase)
{
    const QVariant count = db.scalar(QStringLiteral("SELECT count(*) FROM (SELECT rowid FROM products_fts "
                                                    "WHERE products_fts MATCH ? LIMIT ?)"),
        { phrase, qlonglong(kFewMatches) });
    return count.toLongLong() < kFewMatches;
}
} // namespace

CatalogRepo::CatalogRepo()
{
    registered.set(this);
}

CatalogRepo::~CatalogRepo()
{
    registered.clear(this);
}

CatalogRepo &CatalogRepo::instance()
{
    return registered.get("CatalogRepo");
}

std::vector<Product> CatalogRepo::products(std::optional<int64_t> categoryId, const QString &query, int64_t limit)
{
    const QString trimmed = query.trimmed();
    if (auto ids = m_searchCopy.find(trimmed, categoryId, limit))
        return _inOrder(*ids);
    // Without an up-to-date copy, SQLite. The trigram index only picks
    // candidates: the LIKE condition still decides, as its ASCII-only case
    // folding is narrower than the index's Unicode folding.
    sql::Connection &db = Db::instance().handle();
    QString where = QStringLiteral("is_active = 1");
    QVariantList args;
    if (categoryId) {
        where += QStringLiteral(" AND category_id = ?");
        args << qlonglong(*categoryId);
    }
    if (!trimmed.isEmpty()) {
        where += QStringLiteral(" AND (name LIKE ? OR sku LIKE ? OR barcode LIKE ?)");
        const QString pattern = QLatin1Char('%') + trimmed + QLatin1Char('%');
        args << pattern << pattern << pattern;
    }
    QString statement;
    if (const QString match = phrase(trimmed); indexFinds(trimmed) && fewMatches(db, match)) {
        statement
            = QStringLiteral("SELECT * FROM products NOT INDEXED WHERE id IN (SELECT rowid FROM products_fts "
                             "WHERE products_fts MATCH ?) AND ")
            + where;
        args.prepend(match);
    } else {
        // The names in order, read from the index alone until the page is full.
        statement = QStringLiteral("SELECT * FROM products INDEXED BY idx_products_search WHERE ") + where;
    }
    // Names that tie come by id, as the name indexes keep them.
    statement += QStringLiteral(" ORDER BY name, id LIMIT ?");
    args << qlonglong(limit);
    std::vector<Product> list;
    for (const sql::Row &row : db.query(statement, args))
        list.push_back(Product::fromRow(row));
    return list;
}

std::vector<Product> CatalogRepo::_inOrder(const std::vector<int64_t> &ids)
{
    if (ids.empty())
        return {};
    QString list = QStringLiteral("[");
    for (const int64_t id : ids)
        list += QString::number(id) + QLatin1Char(',');
    list.back() = QLatin1Char(']');
    std::unordered_map<int64_t, Product> byId;
    for (const sql::Row &row : Db::instance().handle().query(
             QStringLiteral("SELECT * FROM products WHERE id IN (SELECT value FROM json_each(?))"),
             { list })) {
        Product product = Product::fromRow(row);
        byId.emplace(product.id, std::move(product));
    }
    std::vector<Product> products;
    products.reserve(ids.size());
    for (const int64_t id : ids)
        if (auto found = byId.find(id); found != byId.end())
            products.push_back(std::move(found->second));
    return products;
}

std::vector<Product> CatalogRepo::activeAfter(int64_t afterId, int64_t limit)
{
    std::vector<Product> list;
    for (const sql::Row &row : Db::instance().handle().select(QStringLiteral("products"),
             { .where = QStringLiteral("is_active = 1 AND id > ?"),
               .args = { qlonglong(afterId) },
               .orderBy = QStringLiteral("id"),
               .limit = limit }))
        list.push_back(Product::fromRow(row));
    return list;
}

std::vector<Category> CatalogRepo::categories()
{
    std::vector<Category> list;
    for (const sql::Row &row :
         Db::instance().handle().select(QStringLiteral("categories"), {.orderBy = QStringLiteral("sort, name")}))
        list.push_back(Category::fromRow(row));
    return list;
}

std::optional<Product> CatalogRepo::byBarcode(const QString &code)
{
    const auto rows = Db::instance().handle().select(QStringLiteral("products"),
        { .where = QStringLiteral("barcode = ? OR sku = ?"),
            .args = { code, code },
            .orderBy = QStringLiteral("id"),
            .limit = 1 });
    if (rows.empty())
        return std::nullopt;
    return Product::fromRow(rows.front());
}

int64_t CatalogRepo::productCount()
{
    const auto row = Db::instance().handle().queryOne(QStringLiteral("SELECT COUNT(*) c FROM products"));
    return row ? row->value(QStringLiteral("c")).toLongLong() : 0;
}

void CatalogRepo::replaceSlice(std::span<const Product> products)
{
    _write(products, std::nullopt);
}

size_t CatalogRepo::replaceFor(std::span<const Product> products, std::chrono::microseconds budget)
{
    return _write(products, budget);
}

size_t CatalogRepo::_write(std::span<const Product> products, std::optional<std::chrono::nanoseconds> budget)
{
    if (products.empty())
        return 0;
    QElapsedTimer spent;
    spent.start();
    sql::Connection &db = Db::instance().handle();
    sql::Transaction tx(db);
    const QString now = LocalTime::nowIso();
    size_t written = 0;
    do {
        sql::Batch one;
        one.insert(QStringLiteral("products"), products[written].toRow(now), sql::OnConflict::Replace);
        db.apply(one);
        ++written;
    } while (
        written < products.size() && (!budget || std::chrono::nanoseconds(spent.nsecsElapsed()) < *budget));
    tx.commit();
    return written;
}

void CatalogRepo::pauseSearchMerges()
{
    // No merging as slices arrive, and no forced merge however many small
    // segments pile up (SQLite's defaults are 4 and 16).
    sql::Connection &db = Db::instance().handle();
    db.execute(QStringLiteral("INSERT INTO products_fts (products_fts, rank) VALUES ('automerge', 0)"));
    db.execute(QStringLiteral("INSERT INTO products_fts (products_fts, rank) VALUES ('crisismerge', 1000)"));
}

bool CatalogRepo::mergeSearchStep()
{
    sql::Connection &db = Db::instance().handle();
    const int64_t before = db.totalChanges();
    // Up to 64 pages of merged index; a negative count merges any two
    // segments, so the index ends as few as it can be.
    db.execute(QStringLiteral("INSERT INTO products_fts (products_fts, rank) VALUES ('merge', -64)"));
    // SQLite's own test: fewer than two changes means there was nothing to merge.
    return db.totalChanges() - before >= 2;
}

void CatalogRepo::resumeSearchMerges()
{
    Db::resumeSearchMerges(Db::instance().handle());
}

void CatalogRepo::replaceCategories(const std::vector<Category> &categories)
{
    if (categories.empty())
        return;
    sql::Batch batch;
    for (const Category &category : categories)
        batch.insert(QStringLiteral("categories"), category.toRow(), sql::OnConflict::Replace);
    Db::instance().handle().apply(batch);
}
