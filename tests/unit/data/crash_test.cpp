#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include "data_fixture.h"
#include "repo/catalog_repo.h"

// A child process saves sales as fast as it can and is killed with SIGKILL at
// random moments, many times over. Whatever moment it died at, the file holds
// only whole sales: each with all its lines, its outbox row and its stock change.
class CrashTest : public DataTest {};

TEST_F(CrashTest, SalesSurviveAKilledWriterWhole)
{
    const double initialStock = 1e9;
    CatalogRepo::instance().replaceProducts(
        {product(1, "A", 100, initialStock), product(2, "B", 200, initialStock), product(3, "C", 300, initialStock)});
    Db::instance().close();

    for (int round = 0; round < 25; ++round) {
        QProcess child;
        child.start(QStringLiteral(CRASH_CHILD), {"sales", pathOf("ilvara.db")});
        ASSERT_TRUE(child.waitForStarted());
        // Kill it at a random moment once it is writing.
        ASSERT_TRUE(child.waitForReadyRead(30000)) << child.readAllStandardError().toStdString();
        child.waitForFinished(5 + QRandomGenerator::global()->bounded(100));
        ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardError().toStdString();
        child.kill();
        child.waitForFinished();
    }

    sql::Connection &c = db();
    EXPECT_EQ(c.scalar("PRAGMA integrity_check").toString(), "ok");
    const int64_t sales = c.scalar("SELECT COUNT(*) FROM sales").toLongLong();
    EXPECT_GT(sales, 0); // the child did get work done between kills
    // Every sale has its three lines and its outbox row ...
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM sales s WHERE (SELECT COUNT(*) FROM sale_items i "
                       "WHERE i.sale_local_id = s.local_id) != 3").toLongLong(), 0);
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM sales s WHERE (SELECT COUNT(*) FROM outbox o "
                       "WHERE o.kind = 'sale' AND o.ref = s.offline_uuid) != 1").toLongLong(), 0);
    // ... and nothing exists without its sale.
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM outbox o WHERE NOT EXISTS "
                       "(SELECT 1 FROM sales s WHERE s.offline_uuid = o.ref)").toLongLong(), 0);
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM sale_items i WHERE NOT EXISTS "
                       "(SELECT 1 FROM sales s WHERE s.local_id = i.sale_local_id)").toLongLong(), 0);
    // The stock went down by exactly what the stored lines sold.
    for (int id = 1; id <= 3; ++id) {
        const double sold = c.scalar("SELECT COALESCE(SUM(qty), 0) FROM sale_items WHERE product_id = ?", {id}).toDouble();
        EXPECT_DOUBLE_EQ(stockOf(id), initialStock - sold) << "product " << id;
        EXPECT_DOUBLE_EQ(sold, double(sales * id));
    }
}
