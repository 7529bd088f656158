#include <cstdio>
#include <map>
#include <set>

#include <QUuid>

#include "e2e_fixture.h"
#include "repo/catalog_repo.h"
#include "repo/sales_repo.h"
#include "server_sales.h"
#include "sqlite/connection.h"
#include "support/soak_counts.h"
#include "sync.h"

using Json = nlohmann::ordered_json;

// Thousands of sales (ILVARA_SOAK_SALES) are saved while the server fails at
// random: before storing, after storing, with 500s, by closing the connection,
// by stalling past the time-out, by answering only part of a batch and by
// refusing sales. Whatever happened, every sale must end up on the server
// exactly once under an invoice number of its own, and every sale the server
// took must be marked synced here with the server's invoice number.
class JepsenTest : public E2eTest {
protected:
    DemoServerProcess server;
};

TEST_F(JepsenTest, EverySaleReachesTheServerExactlyOnce)
{
    useServer(server.address());
    wait(Session::instance().pinLogin(DemoServerProcess::pin()));
    Sync &sync = Sync::instance();
    sync.setSalesTimeout(std::chrono::milliseconds(800));
    wait(sync.pullCatalogue());
    const std::vector<Product> products = CatalogRepo::instance().products();
    ASSERT_GE(products.size(), 5u);

    const int kSales = soakCount("ILVARA_SOAK_SALES", 2000);
    // A refusal only counts a try: the sale stays in the outbox. These few are
    // refused every time while the faults are on, so they end up stuck and
    // must go once the server takes them.
    const int kAlwaysRefused = 5;
    ASSERT_GE(kSales, kAlwaysRefused);
    std::vector<std::string> alwaysRefused;
    for (int i = 0; i < kAlwaysRefused; ++i)
        alwaysRefused.push_back(QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
    server.setFaults({ { "paths", { "/pos/sync" } }, { "seed", 20261215 }, { "fail_before_rate", 0.1 },
        { "fail_after_rate", 0.1 }, { "drop_after_rate", 0.1 }, { "fail_status", 500 },
        { "delay_rate", 0.04 }, { "delay_ms", 1200 }, { "partial_rate", 0.25 }, { "refuse_rate", 0.05 },
        { "refuse_uuids", alwaysRefused } });

    for (int i = 0; i < kSales; ++i) {
        Sale sale = saleOf(products[size_t(i) % products.size()]);
        if (i % (kSales / kAlwaysRefused) == 0)
            sale.offlineUuid = QString::fromStdString(alwaysRefused[size_t(i / (kSales / kAlwaysRefused))]);
        SalesRepo::instance().save(sale);
        if (i % 37 == 36)
            wait(sync.drain());
    }
    for (int pass = 0; pass < kSales && sync.pending() > int(sync.stuck().size()); ++pass)
        wait(sync.drain());

    // Every kind of fault happened, and the always-refused sales wait, stuck.
    const Json counters = server.faultCounters();
    for (const char *kind : { "delayed", "failed_before", "failed_after", "dropped", "partial", "refused" })
        EXPECT_GT(counters.value(kind, int64_t(0)), 0) << kind;
    std::set<QString> stuck;
    for (const sql::Row &row : sync.stuck())
        stuck.insert(row.value("ref").toString());
    for (const std::string &uuid : alwaysRefused)
        EXPECT_EQ(stuck.count(QString::fromStdString(uuid)), 1u) << uuid;

    // Whatever is stuck goes once the server behaves again.
    server.setFaults(Json::object());
    wait(sync.retryStuck());
    for (int pass = 0; pass < kSales && sync.pending() > 0; ++pass)
        wait(sync.drain());
    EXPECT_EQ(sync.pending(), 0);

    std::map<QString, QString> here;
    int64_t damaged = 0;
    for (const sql::Row &row : Db::instance().handle().query("SELECT offline_uuid, invoice_no, synced_at FROM sales")) {
        EXPECT_FALSE(row.isNull("synced_at")) << row.value("offline_uuid").toString().toStdString();
        damaged += row.isNull("synced_at");
        here[row.value("offline_uuid").toString()] = row.value("invoice_no").toString();
    }
    EXPECT_EQ(here.size(), size_t(kSales));

    const ServerSales stored = serverSales(server.databasePath());
    const std::map<QString, QString> &there = stored.invoiceByUuid;
    const int64_t duplicated = stored.duplicated;
    EXPECT_EQ(here, there); // same sales both ways, each with the server's invoice number
    int64_t lost = std::max<int64_t>(0, kSales - int64_t(here.size()));
    for (const auto &[uuid, invoice] : here) {
        const auto found = there.find(uuid);
        lost += found == there.end();
        damaged += found != there.end() && found->second != invoice;
    }
    std::printf("exactly-once sync: %d sales, faults %s, lost %lld, duplicated %lld, damaged %lld\n", kSales,
        counters.dump().c_str(), static_cast<long long>(lost), static_cast<long long>(duplicated),
        static_cast<long long>(damaged));
}
