#pragma once

#include "db.h"
#include "models/product.h"
#include "models/sale.h"
#include "prefs.h"
#include "shop_type.h"
#include "support/no_network.h"
#include "support/sample_sales.h"
#include "support/temp_dir.h"

// A fresh database file and preference store for each test.
class DataTest : public TempDirTest {
protected:
    void SetUp() override
    {
        Prefs::instance().open(pathOf("prefs.json"));
        Shop::instance().load();
        Db::instance().setPath(pathOf("ilvara.db"));
    }
    void TearDown() override { Db::instance().close(); }

    sql::Connection &db() { return Db::instance().handle(); }

    static Product product(int64_t id, const QString &name, int64_t priceCents = 1000, double stock = 10)
    {
        Product p;
        p.id = id;
        p.name = name;
        p.priceCents = priceCents;
        p.stock = stock;
        return p;
    }

    static SaleItem line(std::optional<int64_t> productId, double qty, int64_t priceCents,
        const QString &name = QStringLiteral("Item"))
    {
        return sample_sales::line(name, qty, priceCents, productId);
    }

    static Sale sale(const QString &uuid, std::vector<SaleItem> items, const QString &method = QStringLiteral("cash"))
    {
        Sale s = sample_sales::withLines(std::move(items));
        s.offlineUuid = uuid;
        s.method = method;
        return s;
    }

    double stockOf(int64_t productId)
    {
        return db().scalar(QStringLiteral("SELECT stock FROM products WHERE id = ?"), {qlonglong(productId)})
            .toDouble();
    }
};

// The same, with no network: a sale taken is kept in the outbox, and no
// delivery is left waiting on a reply when the test ends.
class OfflineDataTest : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        Connectivity::setInstance(std::make_unique<NoNetwork>());
    }
};
