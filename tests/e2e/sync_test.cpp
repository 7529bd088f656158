#include <algorithm>

#include <QSignalSpy>
#include <QTimer>
#include <QUuid>

#include "canned_http_server.h"
#include "e2e_fixture.h"
#include "local_time.h"
#include "repo/catalog_repo.h"
#include "repo/customer_repo.h"
#include "repo/sales_repo.h"
#include "server_sales.h"
#include "sync.h"

using Json = nlohmann::ordered_json;

class SyncTest : public E2eTest {
protected:
    void SetUp() override
    {
        E2eTest::SetUp();
        useServer(server.address());
        wait(Session::instance().pinLogin(DemoServerProcess::pin()));
        wait(sync.pullCatalogue());
    }
    void TearDown() override
    {
        sync.stop();
        E2eTest::TearDown();
    }

    // A sale of the first catalogue product, saved as the till saves it.
    Sale saveSale(const QString &method = "cash")
    {
        return SalesRepo::instance().save(saleOf(CatalogRepo::instance().products().front(), method));
    }
    int64_t outbox(const QString &where = "1 = 1")
    {
        return Db::instance().handle().scalar("SELECT COUNT(*) FROM outbox WHERE " + where).toLongLong();
    }
    int64_t tries(const QString &ref)
    {
        return Db::instance().handle().scalar("SELECT tries FROM outbox WHERE ref = ?", {ref}).toLongLong();
    }

    DemoServerProcess server;
    Sync &sync = Sync::instance();
};

TEST_F(SyncTest, CatalogueDownloadFillsTheTablesAndRecordsTheTime)
{
    EXPECT_GE(CatalogRepo::instance().productCount(), 50);
    EXPECT_FALSE(CatalogRepo::instance().categories().empty());
    EXPECT_FALSE(CustomerRepo::instance().search("").empty());
    EXPECT_FALSE(CustomerRepo::instance().withDues().empty());
    const auto first = sync.lastCatalogueSync();
    ASSERT_TRUE(first.has_value());
    EXPECT_LE(first->secsTo(QDateTime::currentDateTime()), 60);

    // A download that fails at the categories keeps the earlier time.
    server.setFaults({{"paths", {"/pos/categories"}}, {"fail_before_rate", 1}});
    Db::instance().put("catalogue_synced_at", "2025-01-01T08:00:00.000");
    EXPECT_FALSE(failure(sync.pullCatalogue()).offline());
    EXPECT_EQ(sync.catalogueProgress(), std::nullopt); // a failed download shows no progress left behind
    EXPECT_EQ(LocalTime::toIso(*sync.lastCatalogueSync()), "2025-01-01T08:00:00.000");
    Db::instance().put("catalogue_synced_at", "not a time");
    EXPECT_EQ(sync.lastCatalogueSync(), std::nullopt);
}

TEST_F(SyncTest, SixtySalesGoInOnePassAsBatchesOfFiftyAndTen)
{
    for (int i = 0; i < 60; ++i)
        saveSale();
    sync.refreshPending();
    EXPECT_EQ(sync.pending(), 60);
    server.setFaults({ { "paths", { "/pos/sync" } } });
    wait(sync.drain());
    EXPECT_EQ(server.faultCounters()["requests"], 2);
    EXPECT_EQ(sync.pending(), 0);
    EXPECT_EQ(SalesRepo::instance().unsyncedCount(), 0);
    const Sale synced = SalesRepo::instance().recent(100).back();
    ASSERT_TRUE(synced.invoiceNo.has_value());
    EXPECT_EQ(synced.reference(), *synced.invoiceNo);
    EXPECT_EQ(serverSales(server.databasePath()).invoiceByUuid.size(), 60u);
}

TEST_F(SyncTest, APartialAnswerLeavesTheRestQueuedUntouched)
{
    for (int i = 0; i < 6; ++i)
        saveSale();
    server.setFaults({{"partial_rate", 1}, {"seed", 7}});
    // Each pass the server answers a random first part of the batch (maybe none).
    for (int pass = 0; pass < 10 && outbox() == 6; ++pass)
        wait(sync.drain());
    const int64_t left = outbox();
    EXPECT_LT(left, 6);
    EXPECT_GE(left, 1);
    EXPECT_EQ(outbox("tries > 0"), 0);
    EXPECT_EQ(SalesRepo::instance().unsyncedCount(), left);
    server.setFaults(Json::object());
    wait(sync.drain());
    EXPECT_EQ(outbox(), 0);
}

TEST_F(SyncTest, RefusedFiveTimesIsStuckUntilRetried)
{
    const Sale refused = saveSale();
    const Sale fine = saveSale();
    server.setFaults({{"refuse_uuids", {refused.offlineUuid.toStdString()}}});
    for (int pass = 0; pass < 7; ++pass)
        wait(sync.drain());
    EXPECT_EQ(tries(refused.offlineUuid), 5);
    EXPECT_EQ(outbox("ref = '" + fine.offlineUuid + "'"), 0);
    EXPECT_EQ(sync.pending(), 1); // a stuck row still counts
    const auto stuck = sync.stuck();
    ASSERT_EQ(stuck.size(), 1u);
    EXPECT_EQ(stuck[0].value("ref").toString(), refused.offlineUuid);
    EXPECT_FALSE(stuck[0].value("last_error").toString().isEmpty());

    server.setFaults(Json::object());
    wait(sync.drain());
    EXPECT_EQ(sync.pending(), 1); // no pass sends it any more
    wait(sync.retryStuck());
    EXPECT_EQ(sync.pending(), 0);
    EXPECT_TRUE(SalesRepo::instance().withItems(*refused.localId)->syncedAt.has_value());
}

// A day of a failing server, with and without the work done behind the
// failure: no try is counted, the pause between passes grows to its limit,
// and afterwards every sale reaches the server once.
TEST_F(SyncTest, ALongOutageCountsNoTryAndEverySaleGoesOnceAfterwards)
{
    std::vector<Sale> sales;
    for (int i = 0; i < 120; ++i)
        sales.push_back(saveSale());
    const std::vector<Json> outages = {
        { { "fail_before_rate", 1 }, { "fail_status", 503 } },
        { { "fail_after_rate", 1 }, { "fail_status", 502 } }, // stored, but the answer is an error
        { { "drop_after_rate", 1 } }, // stored, but no answer at all
        { { "fail_after_rate", 1 }, { "fail_status", 500 } },
    };
    server.setFaults(
        { { "paths", { "/pos/sync", "/sms/send" } }, { "fail_before_rate", 1 }, { "fail_status", 503 } });
    sync.enqueue("sms", { { "phone", "0771234567" }, { "message", "Thank you" }, { "ref", nullptr } });
    QSignalSpy pending(&sync, &Sync::pendingChanged);
    for (int i = 0; i < 50 && sync.busy(); ++i)
        pending.wait(100); // the pass the enqueue started
    std::chrono::milliseconds longest { 0 };
    for (int pass = 0; pass < 24; ++pass) {
        Json plan = outages[size_t(pass) % outages.size()];
        plan["paths"] = { "/pos/sync", "/sms/send" };
        server.setFaults(plan);
        const auto before = sync.retryDelay();
        wait(sync.drain());
        EXPECT_GT(sync.retryDelay(), std::chrono::milliseconds(0));
        EXPECT_GE(sync.retryDelay(), before);
        longest = std::max(longest, sync.retryDelay());
    }
    EXPECT_EQ(longest, Sync::kLongestRetry);
    EXPECT_EQ(outbox("tries > 0"), 0);
    EXPECT_EQ(outbox(), 121);

    server.setFaults(Json::object());
    wait(sync.drain());
    EXPECT_EQ(outbox(), 0);
    EXPECT_EQ(sync.retryDelay(), std::chrono::milliseconds(0));
    EXPECT_TRUE(sync.stuck().empty());
    const ServerSales stored = serverSales(server.databasePath());
    EXPECT_EQ(stored.duplicated, 0);
    EXPECT_EQ(stored.invoiceByUuid.size(), 120u);
    for (const Sale &sale : sales)
        EXPECT_EQ(SalesRepo::instance().withItems(*sale.localId)->invoiceNo,
            stored.invoiceByUuid.at(sale.offlineUuid));
    auto db = sql::Connection::open(server.databasePath(), false);
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM sms_messages").toLongLong(), 1);
}

// The queue goes on by itself once the server is back.
TEST_F(SyncTest, AfterAnOutageTheNextPassComesByItself)
{
    saveSale();
    server.setFaults({ { "paths", { "/pos/sync" } }, { "fail_before_rate", 1 }, { "fail_status", 503 } });
    sync.start();
    QSignalSpy pending(&sync, &Sync::pendingChanged);
    for (int i = 0; i < 50 && sync.retryDelay().count() == 0; ++i)
        pending.wait(100);
    EXPECT_EQ(sync.retryDelay(), Sync::kFirstRetry);
    server.setFaults(Json::object());
    for (int i = 0; i < 100 && outbox() > 0; ++i)
        pending.wait(100);
    EXPECT_EQ(outbox(), 0);
}

// One sale the server fails on, whatever batch it is in: the other 199 go,
// and only that one counts tries until it is stuck alone.
TEST_F(SyncTest, APoisonSaleIsFoundAndHoldsNothingBack)
{
    std::vector<Sale> sales;
    for (int i = 0; i < 200; ++i)
        sales.push_back(saveSale());
    const QString poison = sales[77].offlineUuid;
    server.setFaults({ { "poison_uuids", { poison.toStdString() } }, { "fail_status", 500 } });
    wait(sync.drain());
    EXPECT_EQ(outbox(), 1);
    EXPECT_EQ(tries(poison), 1);
    EXPECT_EQ(sync.retryDelay(), std::chrono::milliseconds(0)); // the server was up
    for (int pass = 0; pass < 6; ++pass) {
        saveSale(); // a new sale shows the server up while the poison one fails
        wait(sync.drain());
    }
    EXPECT_EQ(tries(poison), Sync::kMaxTries);
    ASSERT_EQ(sync.stuck().size(), 1u);
    EXPECT_EQ(sync.stuck()[0].value("ref").toString(), poison);
    EXPECT_EQ(sync.stuckCount(), 1);
    const ServerSales stored = serverSales(server.databasePath());
    EXPECT_EQ(stored.invoiceByUuid.size(), 205u);
    EXPECT_EQ(stored.invoiceByUuid.count(poison), 0u);

    // Alone in the queue it cannot be told from a failing server: no try.
    wait(sync.retryStuck());
    EXPECT_EQ(tries(poison), 0);
    EXPECT_GT(sync.retryDelay(), std::chrono::milliseconds(0));
}

TEST_F(SyncTest, OtherKindsGoOneByOneAndStopWhenOffline)
{
    sync.enqueue("sms", {{"phone", "0771234567"}, {"message", "Thank you"}, {"ref", "x"}});
    sync.enqueue("customer", {{"name", "New Person"}, {"phone", "0779999999"}});
    sync.enqueue("mystery", {{"a", 1}});
    // Each enqueue asks for a pass; those asked for while one runs are dropped,
    // so let the running one end and then run one more.
    QSignalSpy pending(&sync, &Sync::pendingChanged);
    for (int i = 0; i < 50 && sync.busy(); ++i)
        pending.wait(100);
    wait(sync.drain());
    EXPECT_EQ(outbox(), 0); // delivered, and the unknown kind dropped

    useServer(deadAddress());
    sync.enqueue("sms", {{"phone", "0771234567"}, {"message", "Later"}, {"ref", "y"}});
    sync.enqueue("customer", {{"name", "Offline Person"}, {"phone", "0778888888"}});
    for (int i = 0; i < 20 && sync.busy(); ++i)
        pending.wait(100);
    wait(sync.drain());
    EXPECT_EQ(outbox(), 2);
    EXPECT_EQ(outbox("tries > 0"), 0);
}

TEST_F(SyncTest, NoNetworkMeansOfflineAndNothingSent)
{
    saveSale();
    connectivity->up = false;
    wait(sync.drain());
    EXPECT_FALSE(sync.online());
    EXPECT_EQ(outbox(), 1);

    sync.start();
    EXPECT_TRUE(sync.started());
    QSignalSpy online(&sync, &Sync::onlineChanged);
    connectivity->set(true); // coming back online starts a pass
    EXPECT_TRUE(sync.online());
    for (int i = 0; i < 50 && outbox() > 0; ++i)
        online.wait(100);
    EXPECT_EQ(outbox(), 0);
    sync.stop();
    EXPECT_FALSE(sync.started());
}

TEST_F(SyncTest, ASecondDrainDuringAPassIsDropped)
{
    saveSale();
    server.setFaults({{"paths", {"/pos/sync"}}, {"delay_ms", 500}});
    auto first = sync.drain();
    EXPECT_TRUE(sync.busy());
    wait(sync.drain()); // returns at once
    EXPECT_EQ(outbox(), 1);
    wait(std::move(first));
    EXPECT_EQ(outbox(), 0);
    EXPECT_FALSE(sync.busy());
}

TEST_F(SyncTest, ARefusedTokenCountsNoTryAndTheSalesGoAfterTheNextSignIn)
{
    const Sale first = saveSale();
    const Sale second = saveSale();
    wait(Api::instance().post("/logout")); // the server no longer knows the till's token
    for (int pass = 0; pass < 7; ++pass)
        wait(sync.drain());
    EXPECT_EQ(tries(first.offlineUuid), 0);
    EXPECT_EQ(tries(second.offlineUuid), 0);
    EXPECT_TRUE(Session::instance().signInNeeded());
    EXPECT_TRUE(sync.stuck().empty());

    wait(Session::instance().pinLogin(DemoServerProcess::pin()));
    wait(sync.drain());
    EXPECT_EQ(outbox(), 0);
    EXPECT_TRUE(SalesRepo::instance().withItems(*first.localId)->invoiceNo.has_value());
}

// Twenty thousand products arrive while the cashier keeps selling: every sale
// is saved, none waits on the download's writes.
TEST_F(SyncTest, SalesAreSavedWhileALargeCatalogueIsWritten)
{
    Json products = Json::array();
    for (int i = 1; i <= 20000; ++i)
        products.push_back(
            { { "id", 100000 + i }, { "name", "Product " + std::to_string(i) }, { "price", 100 + i } });
    CannedHttpServer catalogue;
    catalogue.queue(200, QByteArray::fromStdString(Json { { "products", products } }.dump()));
    catalogue.queue(200, R"({"categories": []})");
    catalogue.queue(200, R"({"customers": []})");
    useServer(catalogue.address());
    const auto syncedBefore = sync.lastCatalogueSync();
    const int64_t productsBefore = CatalogRepo::instance().productCount();

    const Product tea = CatalogRepo::instance().products().front();
    int saved = 0;
    QStringList failures;
    QTimer cashier;
    cashier.setInterval(2);
    QObject::connect(&cashier, &QTimer::timeout, [&] {
        try {
            SalesRepo::instance().save(saleOf(tea));
            ++saved;
        } catch (const std::exception &e) {
            failures << QString::fromUtf8(e.what());
        }
    });
    // What the sell screen shows meanwhile: none, then 0 and each slice's
    // running count, then none again once written.
    std::vector<int> progress;
    QObject::connect(&sync, &Sync::catalogueProgressChanged, &cashier,
        [&] { progress.push_back(sync.catalogueProgress().value_or(-1)); });
    EXPECT_EQ(sync.catalogueProgress(), std::nullopt);
    cashier.start();
    wait(sync.pullCatalogue());
    cashier.stop();

    ASSERT_GE(progress.size(), 3u);
    EXPECT_EQ(progress.front(), 0);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end() - 1));
    EXPECT_EQ(progress[progress.size() - 2], 20000);
    EXPECT_EQ(progress.back(), -1);
    EXPECT_EQ(failures, QStringList());
    EXPECT_GT(saved, 5); // sales really were rung up during the download
    EXPECT_EQ(CatalogRepo::instance().productCount(), productsBefore + 20000);
    EXPECT_NE(sync.lastCatalogueSync(), syncedBefore);
}
