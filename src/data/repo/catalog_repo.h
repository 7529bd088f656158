#pragma once

#include <chrono>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <QString>

#include "models/category.h"
#include "models/product.h"
#include "search_copy.h"

// Products and categories as last downloaded from the server.
class CatalogRepo {
public:
    // Made once by start-up; tests make their own. instance() is that object.
    CatalogRepo();
    ~CatalogRepo();
    static CatalogRepo &instance();

    // Active products, by name (equal names by id); `query` matches name, SKU
    // or barcode as LIKE does, "%" and "_" included.
    std::vector<Product> products(std::optional<int64_t> categoryId = std::nullopt,
                                  const QString &query = QString(), int64_t limit = 200);
    // Active products by id, up to `limit` after the id `afterId`: a long
    // read a page at a time that a rename between pages cannot skip.
    std::vector<Product> activeAfter(int64_t afterId, int64_t limit);
    std::vector<Category> categories();
    // The product with the lowest id whose barcode or SKU is `code`. Finds
    // withdrawn products too: a scanned code must still be recognised.
    std::optional<Product> byBarcode(const QString &code);
    int64_t productCount();
    // Overwrites each given record whole and adds new ones; deletes nothing.
    // One transaction: callers with thousands of products write them in
    // slices (`replaceSlice`), so no sale ever waits long for the write lock.
    void replaceProducts(const std::vector<Product> &products) { replaceSlice(products); }
    void replaceSlice(std::span<const Product> products);
    // Writes products from the front of `products` in one transaction until
    // `budget` is used (one at least); how many it wrote. A download calls it
    // again for the rest with the event loop running between, so a sale
    // never waits on more than one short write.
    size_t replaceFor(std::span<const Product> products, std::chrono::microseconds budget);
    // While a download writes slice after slice, the search index only adds
    // each slice and merges nothing; afterwards mergeSearchStep merges a few
    // pages at a time (false once nothing is left) and resumeSearchMerges
    // puts the usual merging back.
    void pauseSearchMerges();
    bool mergeSearchStep();
    void resumeSearchMerges();
    void replaceCategories(const std::vector<Category> &categories);
    // The copy in memory that answers searches while it is up to date (made
    // again after a download; tests and benchmarks wait for it).
    SearchCopy &searchCopy() { return m_searchCopy; }

private:
    // Writes from the front of `products` in one transaction, all of them or
    // until `budget` is used (one at least); how many it wrote.
    size_t _write(std::span<const Product> products, std::optional<std::chrono::nanoseconds> budget);
    // The products with these ids, in this order.
    static std::vector<Product> _inOrder(const std::vector<int64_t> &ids);

    SearchCopy m_searchCopy;
};
