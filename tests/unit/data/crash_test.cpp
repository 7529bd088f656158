#include <cstdio>
#include <set>

#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include "data_fixture.h"
#include "repo/catalog_repo.h"
#include "support/soak_counts.h"

// A child process saves sales as fast as it can and is killed with SIGKILL at
// random moments, many times over (ILVARA_SOAK_KILLS). Whatever moment it died
// at, every sale whose save had returned is in the file, and the file holds
// only whole sales: each with all its lines, its outbox row and its stock change.
class CrashTest : public DataTest {};

TEST_F(CrashTest, SalesSurviveAKilledWriterWhole)
{
    const double initialStock = 1e9;
    CatalogRepo::instance().replaceProducts(
        {product(1, "A", 100, initialStock), product(2, "B", 200, initialStock), product(3, "C", 300, initialStock)});
    Db::instance().close();

    const int kills = soakCount("ILVARA_SOAK_KILLS", 25);
    std::set<QString> reportedSaved;
    for (int round = 0; round < kills; ++round) {
        QProcess child;
        child.start(QStringLiteral(CRASH_CHILD), {"sales", pathOf("ilvara.db")});
        ASSERT_TRUE(child.waitForStarted());
        // Kill it at a random moment once it is writing.
        ASSERT_TRUE(child.waitForReadyRead(30000)) << child.readAllStandardError().toStdString();
        child.waitForFinished(5 + QRandomGenerator::global()->bounded(100));
        ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardError().toStdString();
        child.kill();
        child.waitForFinished();
        // Only whole lines: the kill may have cut the last one short.
        QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
        lines.removeLast();
        for (const QByteArray &line : lines)
            if (line != "ready")
                reportedSaved.insert(QString::fromLatin1(line));
    }

    sql::Connection &c = db();
    const QString integrity = c.scalar("PRAGMA integrity_check").toString();
    EXPECT_EQ(integrity, "ok");
    std::set<QString> stored;
    for (const sql::Row &row : c.query("SELECT offline_uuid FROM sales"))
        stored.insert(row.value("offline_uuid").toString());
    const int64_t sales = int64_t(stored.size());
    EXPECT_GT(sales, 0); // the child did get work done between kills
    int64_t lost = 0;
    for (const QString &uuid : reportedSaved)
        if (!stored.count(uuid)) {
            ++lost;
            ADD_FAILURE() << "saved, then lost: " << uuid.toStdString();
        }

    int64_t damaged = integrity != "ok";
    const auto none = [&](const char *what, const char *query) {
        const int64_t count = c.scalar(query).toLongLong();
        EXPECT_EQ(count, 0) << what;
        damaged += count;
    };
    none("a sale without its three lines",
        "SELECT COUNT(*) FROM sales s WHERE (SELECT COUNT(*) FROM sale_items i "
        "WHERE i.sale_local_id = s.local_id) != 3");
    none("a sale without exactly one outbox row",
        "SELECT COUNT(*) FROM sales s WHERE (SELECT COUNT(*) FROM outbox o "
        "WHERE o.kind = 'sale' AND o.ref = s.offline_uuid) != 1");
    // Nothing exists without its sale.
    none("an outbox row without its sale",
        "SELECT COUNT(*) FROM outbox o WHERE NOT EXISTS (SELECT 1 FROM sales s WHERE s.offline_uuid = "
        "o.ref)");
    none("a line without its sale",
        "SELECT COUNT(*) FROM sale_items i WHERE NOT EXISTS "
        "(SELECT 1 FROM sales s WHERE s.local_id = i.sale_local_id)");
    // The stock went down by exactly what the stored lines sold.
    for (int id = 1; id <= 3; ++id) {
        const double sold = c.scalar("SELECT COALESCE(SUM(qty), 0) FROM sale_items WHERE product_id = ?", {id}).toDouble();
        EXPECT_DOUBLE_EQ(stockOf(id), initialStock - sold) << "product " << id;
        EXPECT_DOUBLE_EQ(sold, double(sales * id));
        damaged += stockOf(id) != initialStock - sold || sold != double(sales * id);
    }
    std::printf("crash test: %d kills, %zu sales reported saved, %lld stored, lost %lld, damaged %lld\n",
        kills, reportedSaved.size(), static_cast<long long>(sales), static_cast<long long>(lost),
        static_cast<long long>(damaged));
}
