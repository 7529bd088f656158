#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QVariantMap>
#include <nlohmann/json_fwd.hpp>

#include "sqlite/row.h"

// A catalogue item, as the server sends it and the till keeps it.
struct Product {
    int64_t id = 0;
    QString name;
    std::optional<QString> sku;
    std::optional<QString> barcode;
    std::optional<int64_t> categoryId;
    int64_t priceCents = 0;
    int64_t costCents = 0;
    double taxRate = 0;
    double stock = 0;
    bool trackStock = true;
    std::optional<QString> unit;
    std::optional<QString> imageUrl;
    std::optional<QString> variantsJson;
    bool isActive = true;

    // The variant entries (objects); anything undecodable gives none.
    std::vector<QVariantMap> variants() const;
    bool hasVariants() const { return !variants().empty(); }

    sql::Row toRow() const;
    // The same with a given update time, so a whole catalogue shares one.
    sql::Row toRow(const QString &updatedAt) const;
    static Product fromRow(const sql::Row &row);
    static Product fromJson(const nlohmann::ordered_json &json);
};
