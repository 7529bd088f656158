/*
 * Runs SalesRepo against an SQLite test database and checks that a save is all or nothing: the
 * sale, its lines, the queued outbox entry and the stock change appear together or not at all. The
 * tests save sales built by the shared fixture's helpers, then look at the tables directly or
 * through the repository's queries. Two of them make the database refuse a write halfway and check
 * that nothing remains. The later ones cover marking sales as synced and adding up takings over a
 * time range.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data_fixture.h"
#include "repo/catalog_repo.h"
#include "repo/sales_repo.h"
#include "sqlite/sql_error.h"
#include "user_error.h"

// Starts each test with three products: 10 of product 1, 5 of product 2 and 4 of product 3. The
// last is a service that has a stock figure but does not track it, so a wrong deduction would be
// visible.
class SalesRepoTest : public DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        Product service = product(3, "Repair", 5000, 4);
        service.trackStock = false;
        CatalogRepo::instance().replaceProducts({product(1, "Tea", 250, 10), product(2, "Sugar", 300, 5), service});
    }
    SalesRepo &repo = SalesRepo::instance();
};

TEST_F(SalesRepoTest, SaveWritesSaleLinesOutboxAndStockTogether)
{
    // The lines cover the cases that treat stock differently: one product on two lines, a line
    // with no product behind it, and a service.
    Sale s = sale("uuid-1", {line(1, 2, 250, "Tea"), line(1, 1, 250, "Tea"), line(std::nullopt, 1, 999, "Misc"),
                             line(3, 1, 5000, "Repair")});
    const Sale stored = repo.save(s);
    ASSERT_TRUE(stored.localId.has_value());

    // The sale is read again from the tables, so the checks do not rest on the object that save()
    // returned.
    const auto back = repo.withItems(*stored.localId);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->items.size(), 4u);
    EXPECT_EQ(back->items[2].name, "Misc");
    EXPECT_EQ(back->totalCents, s.totalCents);

    const auto outbox = db().query("SELECT kind, ref, payload, tries, last_error FROM outbox");
    ASSERT_EQ(outbox.size(), 1u);
    EXPECT_EQ(outbox[0].value("kind"), "sale");
    EXPECT_EQ(outbox[0].value("ref"), "uuid-1");
    // The queued payload is the exact text of toApi() for the sale as passed in, before it had a
    // local id.
    EXPECT_EQ(outbox[0].value("payload").toString().toStdString(), s.toApi().dump());
    EXPECT_EQ(outbox[0].value("tries").toInt(), 0);
    EXPECT_TRUE(outbox[0].value("last_error").isNull());

    EXPECT_DOUBLE_EQ(stockOf(1), 7.0); // two lines of the same product: taken twice
    EXPECT_DOUBLE_EQ(stockOf(2), 5.0);
    EXPECT_DOUBLE_EQ(stockOf(3), 4.0); // does not track stock
}

TEST_F(SalesRepoTest, SavingTheSameSaleAgainQueuesItOnce)
{
    // The offline uuid identifies a sale. The second save returns the first one's local id and
    // adds no lines, no outbox entry and no further deduction: 10 - 1 stays 9.
    const Sale s = sale("uuid-twice", {line(1, 1, 250)});
    const Sale first = repo.save(s);
    const Sale second = repo.save(s);
    EXPECT_EQ(first.localId, second.localId);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM outbox").toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM sale_items").toInt(), 1);
    EXPECT_DOUBLE_EQ(stockOf(1), 9.0);
}

TEST_F(SalesRepoTest, AFailedSaveLeavesNothingBehind)
{
    // The trigger makes the outbox insert fail, so whatever save() wrote besides it has to be
    // rolled back.
    db().executeScript("CREATE TRIGGER refuse BEFORE INSERT ON outbox BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_THROW(repo.save(sale("uuid-x", {line(1, 2, 250)})), sql::Error);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM sales").toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM sale_items").toInt(), 0);
    EXPECT_DOUBLE_EQ(stockOf(1), 10.0);
    // A transaction left open here would swallow the writes that follow on this connection.
    EXPECT_FALSE(db().inTransaction());
}

// The database may not grow: the sale is refused with a sentence, nothing of
// it is stored, and it goes once there is room again.
TEST_F(SalesRepoTest, AFullDiskRefusesTheSaleWholeAndSaysSo)
{
    // Setting the limit to the present page count means the file cannot gain a single page.
    const int pages = db().scalar("PRAGMA page_count").toInt();
    db().executeScript(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
    std::vector<SaleItem> lines;
    // 300 lines with names of 200 characters come to 60,000 characters, far more than the spare
    // room in the existing pages.
    for (int i = 0; i < 300; ++i)
        lines.push_back(line(1, 1, 250, QString(200, QLatin1Char('a' + i % 26))));
    const Sale big = sale("uuid-big", lines);
    try {
        repo.save(big);
        FAIL() << "saved past the page limit";
    } catch (const UserError &e) {
        // The SQLite failure has to arrive as a UserError with this wording. Another exception
        // type would escape the catch and fail the test.
        EXPECT_EQ(
            e.message(), "The disk is full: free some space on this computer, then take the payment again.");
    }
    for (const char *table : { "sales", "sale_items", "outbox" })
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(), 0) << table;
    EXPECT_DOUBLE_EQ(stockOf(1), 10.0);
    EXPECT_FALSE(db().inTransaction());

    // The same sale, with the same uuid, must now be stored as new, which works because the
    // refused attempt left no row to be mistaken for it.
    db().executeScript(QStringLiteral("PRAGMA max_page_count = %1").arg(pages * 100));
    EXPECT_TRUE(repo.save(big).localId.has_value());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM sale_items").toInt(), 300);
}

TEST_F(SalesRepoTest, RecentUnsyncedAndMarkSynced)
{
    for (int i = 0; i < 5; ++i)
        repo.save(sale(QStringLiteral("u%1").arg(i), {line(std::nullopt, 1, 100)}));
    // Marking goes by offline uuid. A call without an invoice number keeps INV-1, and an unknown
    // uuid is ignored without an error.
    repo.markSynced("u1", QStringLiteral("INV-1"));
    repo.markSynced("u1"); // no invoice number: the stored one stays
    repo.markSynced("not-there");

    EXPECT_EQ(repo.unsyncedCount(), 4);
    const auto unsynced = repo.recent(100, true);
    ASSERT_EQ(unsynced.size(), 4u);
    EXPECT_EQ(unsynced.front().offlineUuid, "u4"); // newest first
    // recent() returns sales without their lines; withItems() is the call that loads them.
    EXPECT_TRUE(unsynced.front().items.empty());
    EXPECT_EQ(repo.recent(2).size(), 2u);

    const auto all = repo.recent();
    // Newest first the order is u4, u3, u2, u1, u0, so index 3 is u1.
    const Sale &synced = all[3];
    EXPECT_EQ(synced.offlineUuid, "u1");
    EXPECT_EQ(synced.invoiceNo, "INV-1");
    EXPECT_TRUE(synced.syncedAt.has_value());
    EXPECT_EQ(synced.reference(), "INV-1");

    repo.attachPdf(*synced.localId, "/docs/r.pdf");
    EXPECT_EQ(repo.withItems(*synced.localId)->pdfPath, "/docs/r.pdf");
    EXPECT_EQ(repo.withItems(9999), std::nullopt);
}

TEST_F(SalesRepoTest, TotalsBetweenCountsCompletedSalesByMethod)
{
    const QDateTime day(QDate(2025, 6, 1), QTime(0, 0));
    // Stores one sale the given number of minutes after midnight. The discount is set after sale()
    // has built the record, so the total stays the round figure passed in and each sale carries a
    // discount of 10.
    auto saleAt = [&](const char *uuid, int64_t total, const char *method, int minutes, const char *status) {
        Sale s = sale(uuid, {line(std::nullopt, 1, total)}, method);
        s.discountCents = 10;
        s.status = status;
        s.createdAt = day.addSecs(minutes * 60);
        repo.save(s);
    };
    // With no sales the map still has all five keys, each at zero, so a reader need not test for
    // missing ones.
    const auto empty = repo.totalsBetween(day, day.addDays(1));
    EXPECT_EQ(empty, (std::map<QString, int64_t>{{"count", 0}, {"total", 0}, {"cash", 0}, {"other", 0}, {"discount", 0}}));

    saleAt("a", 1000, "cash", 0, "completed");        // on the lower bound
    saleAt("b", 2000, "card", 60, "completed");
    saleAt("c", 4000, "credit", 120, "completed");
    saleAt("d", 8000, "cash", 180, "void");           // not completed
    saleAt("e", 16000, "cash", 24 * 60 + 1, "completed"); // the next day
    // Sales a, b and c count: 1000 + 2000 + 4000 is 7000. Card and credit together make up
    // "other", 6000, and three discounts of 10 make 30.
    const auto totals = repo.totalsBetween(day, day.addSecs(23 * 3600));
    EXPECT_EQ(totals, (std::map<QString, int64_t>{{"count", 3}, {"total", 7000}, {"cash", 1000}, {"other", 6000},
                                                  {"discount", 30}}));
    // Unlike the totals, the rows include the voided sale, and they come oldest first.
    const auto rows = repo.rowsBetween(day, day.addSecs(23 * 3600), nullptr, 100);
    ASSERT_EQ(rows.size(), 4u); // every status
    EXPECT_EQ(rows.front().value("offline_uuid"), "a");

    saleAt("f", 500, "card", 59, "completed"); // the same hour as "a"
    // Hour 0 holds a and f, 1000 + 500. The voided sale at three o'clock adds nothing, and the
    // range ends one millisecond before midnight, so the next day's sale stays out of hour 0.
    std::array<int64_t, 24> hours {};
    hours[0] = 1500;
    hours[1] = 2000;
    hours[2] = 4000;
    EXPECT_EQ(repo.takingsByHour(day, day.addDays(1).addMSecs(-1)), hours);
}
