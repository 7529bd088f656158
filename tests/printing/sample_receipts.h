/*
 * Builds the fixed sale and shop profile that the receipt tests and the sample pictures share, so
 * changing a value here changes the texts those tests expect.
 */
#pragma once

#include <QDateTime>

#include "../support/sample_sales.h"
#include "models/sale.h"
#include "services/receipt.h"

// A cash sale of three lines, not yet confirmed by the server.
inline Sale sampleSale()
{
    using sample_sales::line;
    // The half unit of dhal covers fractional quantities: 250000 + 89000 + 23000 = 362000 cents.
    Sale sale = sample_sales::withLines({ line(QStringLiteral("Sugar 1kg"), 2, 125000),
        line(QStringLiteral("Coconut oil 750ml"), 1, 89000), line(QStringLiteral("Dhal"), 0.5, 46000) });
    sample_sales::pay(sale, 400000);
    sale.offlineUuid = QStringLiteral("3f2a9c1b-7d4e-4c1a-9b2f-1e2d3c4b5a69");
    sale.cashier = QStringLiteral("Nimal");
    sale.createdAt = QDateTime(QDate(2025, 3, 14), QTime(9, 5, 30));
    return sale;
}

// Tax number and logo are left unset; callers add them when needed.
inline ShopProfile sampleShop()
{
    ShopProfile shop;
    shop.name = QStringLiteral("Lanka Stores");
    shop.address = QStringLiteral("12 Galle Road, Colombo 3");
    shop.phone = QStringLiteral("011 234 5678");
    shop.footer = QStringLiteral("Thank you — please come again");
    return shop;
}
