#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "models/category.h"
#include "models/product.h"
#include "sqlite/connection.h"

// Products and categories as last downloaded from the server.
class CatalogRepo {
public:
    static CatalogRepo &instance();

    // Active products, by name; `query` matches name, SKU or barcode (LIKE).
    std::vector<Product> products(std::optional<int64_t> categoryId = std::nullopt,
                                  const QString &query = QString(), int64_t limit = 200);
    std::vector<Category> categories();
    // Finds withdrawn products too: a scanned code must still be recognised.
    std::optional<Product> byBarcode(const QString &code);
    int64_t productCount();
    // Overwrites each given record whole and adds new ones; deletes nothing.
    void replaceProducts(const std::vector<Product> &products);
    // The same over a given connection (the catalogue download's worker thread).
    void replaceProducts(const std::vector<Product> &products, sql::Connection &connection);
    void replaceCategories(const std::vector<Category> &categories);

private:
    CatalogRepo() = default;
};
