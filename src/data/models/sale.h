#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>
#include <nlohmann/json_fwd.hpp>

#include "sqlite/row.h"

// A line of a sale or of the cart.
struct SaleItem {
    std::optional<int64_t> productId;
    std::optional<int64_t> variantId;
    QString name;
    double qty = 1;
    int64_t priceCents = 0;    // unit price
    int64_t discountCents = 0; // on the whole line
    double taxRate = 0;        // percent, added on top

    int64_t lineCents() const;
    int64_t taxCents() const;

    sql::Row toRow(int64_t saleLocalId) const;
    static SaleItem fromRow(const sql::Row &row);
    nlohmann::ordered_json toApi() const;
};

// A completed sale.
struct Sale {
    std::optional<int64_t> localId;
    QString offlineUuid;
    std::optional<int64_t> serverId;
    std::optional<QString> invoiceNo;
    std::optional<int64_t> customerId;
    std::optional<QString> customerName;
    std::optional<QString> customerPhone;
    std::vector<SaleItem> items;
    int64_t subtotalCents = 0;
    int64_t discountCents = 0; // bill discount plus every line discount
    int64_t taxCents = 0;
    int64_t roundingCents = 0;
    int64_t totalCents = 0;
    int64_t paidCents = 0;
    int64_t changeCents = 0;
    QString method = QStringLiteral("cash");
    QString status = QStringLiteral("completed");
    std::optional<QString> cashier;
    std::optional<QString> note;
    QDateTime createdAt;
    std::optional<QDateTime> syncedAt;
    std::optional<QString> pdfPath;

    // The invoice number, or "OFF-" and the first 8 characters of the UUID.
    QString reference() const;

    sql::Row toRow() const;
    static Sale fromRow(const sql::Row &row, std::vector<SaleItem> items = {});
    nlohmann::ordered_json toApi() const;
};
