#pragma once

// Sales and shop details for the document tests, the sample pictures and the
// benchmarks: names in three scripts, a comma and quotes where they hurt.

#include <QDateTime>
#include <QString>

#include "../support/sample_sales.h"
#include "models/sale.h"
#include "services/receipt.h"

namespace samples {

inline ShopProfile shop()
{
    ShopProfile s;
    s.name = QStringLiteral("Lanka Stores");
    s.address = QStringLiteral("12 Galle Road, Colombo 03");
    s.phone = QStringLiteral("011 234 5678");
    s.taxId = QStringLiteral("   ");
    s.footer = QStringLiteral("Thank you — please come again");
    return s;
}

// Rice 2 x 450.00, Sinhala sugar 1.5 x 300.00, Tamil milk powder 1 x 200.00
// (1,550.00), less 300.00: 1,250.00 paid with 1,500.00 cash. More lines
// than three repeat a plain product.
inline Sale sale(int lines = 3)
{
    using sample_sales::line;
    std::vector<SaleItem> items = { line(QStringLiteral("Rice 5kg"), 2, 45000),
        line(QStringLiteral("සීනි 1kg"), 1.5, 30000), line(QStringLiteral("பால் மா 400g"), 1, 20000) };
    for (int n = 3; n < lines; ++n)
        items.push_back(line(QStringLiteral("Biscuits pack %1").arg(n + 1), 1, 10000));
    Sale s = sample_sales::withLines(std::move(items), 30000);
    sample_sales::pay(s, 150000 + (lines > 3 ? (lines - 3) * 10000 : 0));
    s.offlineUuid = QStringLiteral("3f2a9c1b-7d4e-4a51-9c3e-0b1f2e3d4c5a");
    s.cashier = QStringLiteral("Nimal");
    s.customerName = QStringLiteral("Kamal \"KP\" Perera, Jr");
    s.createdAt = QDateTime(QDate(2026, 3, 1), QTime(14, 5, 9));
    return s;
}

} // namespace samples
