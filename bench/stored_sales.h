#pragma once

// A till's trade history for the benchmarks that need one: `count` synced
// cash sales of two lines each, five minutes apart, written straight into the
// tables in one transaction.
#include <QString>

#include "db.h"

namespace bench_data
{

inline void storeSales(int count)
{
    Db::instance().handle().executeScript(QStringLiteral(R"(
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO sales (offline_uuid, invoice_no, subtotal_cents, total_cents, paid_cents, method, cashier,
                   created_at, synced_at)
SELECT printf('old-%06d', i), printf('INV-%06d', i), 29500, 29500, 30000, 'cash', 'Owner',
       strftime('%Y-%m-%dT%H:%M:%S.000', 'now', printf('-%d minutes', i * 5)),
       strftime('%Y-%m-%dT%H:%M:%S.000', 'now', printf('-%d minutes', i * 5 - 1))
FROM n;
INSERT INTO sale_items (sale_local_id, product_id, name, qty, price_cents, total_cents)
SELECT local_id, 1, 'Ceylon Tea 400 g', 2, 11500, 23000 FROM sales;
INSERT INTO sale_items (sale_local_id, product_id, name, qty, price_cents, total_cents)
SELECT local_id, 2, 'Bun', 1, 6500, 6500 FROM sales;
COMMIT;
)")
                                              .arg(count));
}

} // namespace bench_data
