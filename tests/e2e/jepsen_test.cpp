#include <QUuid>

#include "e2e_fixture.h"
#include "repo/catalog_repo.h"
#include "repo/sales_repo.h"
#include "sqlite/connection.h"
#include "sync.h"

using Json = nlohmann::ordered_json;

// Thousands of sales are saved while the server fails at random: before
// storing, after storing, with 500s, by closing the connection, by stalling
// past the time-out and by answering only part of a batch. Whatever happened,
// every sale must end up on the server exactly once, and every sale the
// server took must be marked synced here with the server's invoice number.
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

    server.setFaults({{"paths", {"/pos/sync"}},
                      {"seed", 20261215},
                      {"fail_before_rate", 0.1},
                      {"fail_after_rate", 0.1},
                      {"drop_after_rate", 0.1},
                      {"fail_status", 500},
                      {"delay_rate", 0.04},
                      {"delay_ms", 1200},
                      {"partial_rate", 0.25}});

    const int kSales = 2000;
    for (int i = 0; i < kSales; ++i) {
        SalesRepo::instance().save(saleOf(products[size_t(i) % products.size()]));
        if (i % 37 == 36)
            wait(sync.drain());
    }
    for (int pass = 0; pass < 400 && sync.pending() > int(sync.stuck().size()); ++pass)
        wait(sync.drain());

    // Whatever is stuck goes once the server behaves again.
    server.setFaults(Json::object());
    wait(sync.retryStuck());
    for (int pass = 0; pass < 100 && sync.pending() > 0; ++pass)
        wait(sync.drain());
    EXPECT_EQ(sync.pending(), 0);

    std::map<QString, QString> here;
    for (const sql::Row &row : Db::instance().handle().query("SELECT offline_uuid, invoice_no, synced_at FROM sales")) {
        EXPECT_FALSE(row.isNull("synced_at")) << row.value("offline_uuid").toString().toStdString();
        here[row.value("offline_uuid").toString()] = row.value("invoice_no").toString();
    }
    EXPECT_EQ(here.size(), size_t(kSales));

    auto serverDb = sql::Connection::open(server.databasePath(), false);
    std::map<QString, QString> there;
    for (const sql::Row &row : serverDb->query("SELECT offline_uuid, invoice_number FROM sales")) {
        const QString uuid = row.value("offline_uuid").toString();
        EXPECT_EQ(there.count(uuid), 0u) << "stored twice: " << uuid.toStdString();
        there[uuid] = row.value("invoice_number").toString();
    }
    EXPECT_EQ(here, there); // same sales both ways, each with the server's invoice number
}
