#include "catalog_repo.h"

#include "db.h"
#include "local_time.h"
#include "service_slot.h"

namespace
{
ServiceSlot<CatalogRepo> registered;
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
    QStringList conditions{QStringLiteral("is_active = 1")};
    QVariantList args;
    if (categoryId) {
        conditions << QStringLiteral("category_id = ?");
        args << qlonglong(*categoryId);
    }
    const QString trimmed = query.trimmed();
    if (!trimmed.isEmpty()) {
        conditions << QStringLiteral("(name LIKE ? OR sku LIKE ? OR barcode LIKE ?)");
        const QString pattern = QLatin1Char('%') + trimmed + QLatin1Char('%');
        args << pattern << pattern << pattern;
    }
    std::vector<Product> list;
    for (const sql::Row &row : Db::instance().handle().select(QStringLiteral("products"),
                                                              {.where = conditions.join(QStringLiteral(" AND ")),
                                                               .args = args,
                                                               .orderBy = QStringLiteral("name"),
                                                               .limit = limit}))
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
    const auto rows = Db::instance().handle().select(
        QStringLiteral("products"), {.where = QStringLiteral("barcode = ? OR sku = ?"), .args = {code, code}, .limit = 1});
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
    if (products.empty())
        return;
    sql::Connection &db = Db::instance().handle();
    sql::Transaction tx(db);
    const QString now = LocalTime::nowIso();
    sql::Batch batch;
    for (const Product &product : products)
        batch.insert(QStringLiteral("products"), product.toRow(now), sql::OnConflict::Replace);
    db.apply(batch);
    tx.commit();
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
