#pragma once

// A till's trade history for the benchmarks that need one: `count` synced
// cash sales of two lines each, written straight into the tables in one
// transaction.
#include <QString>

#include "db.h"

namespace bench_data
{

enum class Spread {
    // Back from now, five minutes apart.
    FiveMinutesApart,
    // Over today, from midnight until now.
    OverToday,
};

inline void storeSales(int count, Spread spread = Spread::FiveMinutesApart)
{
    const bool today = spread == Spread::OverToday;
    const QString tag = today ? QStringLiteral("today") : QStringLiteral("old");
    const QString time = today
        ? QStringLiteral("'now', 'localtime', 'start of day', "
                         "printf('+%d seconds', i * (strftime('%s', 'now', 'localtime') % 86400) / (%1 + 1))")
              .arg(count)
        : QStringLiteral("'now', printf('-%d minutes', i * 5)");
    Db::instance().handle().executeScript(QStringLiteral(R"(
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO sales (offline_uuid, invoice_no, subtotal_cents, total_cents, paid_cents, method, cashier,
                   created_at, synced_at)
SELECT printf('%2-%06d', i), printf('INV-%2-%06d', i), 29500, 29500, 30000, 'cash', 'Owner',
       strftime('%Y-%m-%dT%H:%M:%S.000', %3), strftime('%Y-%m-%dT%H:%M:%S.000', 'now')
FROM n;
INSERT INTO sale_items (sale_local_id, product_id, name, qty, price_cents, total_cents)
SELECT local_id, 1, 'Ceylon Tea 400 g', 2, 11500, 23000 FROM sales WHERE offline_uuid LIKE '%2-%';
INSERT INTO sale_items (sale_local_id, product_id, name, qty, price_cents, total_cents)
SELECT local_id, 2, 'Bun', 1, 6500, 6500 FROM sales WHERE offline_uuid LIKE '%2-%';
COMMIT;
)")
                                              .arg(count)
                                              .arg(tag, time));
}

} // namespace bench_data
