#pragma once

// Sales for tests and benchmarks, added up the way the till adds up a cart:
// the subtotal is the lines' sum after their own discounts, tax goes on top,
// the bill discount comes off, and the customer pays the total exactly.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QUuid>

#include "models/product.h"
#include "models/sale.h"

namespace sample_sales
{

// `qty` of `name` at `priceCents` each.
inline SaleItem line(const QString &name, double qty = 1, int64_t priceCents = 10000,
    std::optional<int64_t> productId = std::nullopt)
{
    SaleItem item;
    item.productId = productId;
    item.name = name;
    item.qty = qty;
    item.priceCents = priceCents;
    return item;
}

// A completed cash sale of `lines` less `billDiscountCents`, paid exactly,
// with a new UUID and the current time.
inline Sale withLines(std::vector<SaleItem> lines, int64_t billDiscountCents = 0)
{
    Sale sale;
    sale.offlineUuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    sale.items = std::move(lines);
    for (const SaleItem &item : sale.items) {
        sale.subtotalCents += item.lineCents();
        sale.taxCents += item.taxCents();
        sale.discountCents += item.discountCents;
    }
    sale.discountCents += billDiscountCents;
    sale.totalCents = sale.subtotalCents + sale.taxCents - billDiscountCents;
    sale.paidCents = sale.totalCents;
    sale.method = QStringLiteral("cash");
    sale.status = QStringLiteral("completed");
    sale.createdAt = QDateTime::currentDateTime();
    return sale;
}

// A sale of `count` lines "Item 1", "Item 2", ..., each one at 100.00.
inline Sale ofLines(int count)
{
    std::vector<SaleItem> lines;
    for (int n = 1; n <= count; ++n)
        lines.push_back(line(QStringLiteral("Item %1").arg(n)));
    return withLines(std::move(lines));
}

// One of `product` at its price, as the till rings it up, paid by `method`.
inline Sale ofProduct(const Product &product, const QString &method = QStringLiteral("cash"))
{
    Sale sale = withLines({ line(product.name, 1, product.priceCents, product.id) });
    sale.method = method;
    return sale;
}

// The sale handed `paidCents`, what is over the total given back as change.
inline void pay(Sale &sale, int64_t paidCents)
{
    sale.paidCents = paidCents;
    sale.changeCents = std::max<int64_t>(paidCents - sale.totalCents, 0);
}

} // namespace sample_sales
