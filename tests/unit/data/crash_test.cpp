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
class CrashTest : public DataTest
{
protected:
    // Starts the writer in `mode`, kills it at a random moment once it is
    // writing, and gives the whole lines it printed: the kill may have cut
    // the last one short.
    void writeUntilKilled(const char *mode, QList<QByteArray> &lines)
    {
        QProcess child;
        child.start(QStringLiteral(CRASH_CHILD), { QString::fromLatin1(mode), pathOf("ilvara.db") });
        ASSERT_TRUE(child.waitForStarted());
        ASSERT_TRUE(child.waitForReadyRead(30000)) << child.readAllStandardError().toStdString();
        child.waitForFinished(5 + QRandomGenerator::global()->bounded(100));
        ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardError().toStdString();
        child.kill();
        child.waitForFinished();
        lines = child.readAllStandardOutput().split('\n');
        lines.removeLast();
    }
};

TEST_F(CrashTest, SalesSurviveAKilledWriterWhole)
{
    const double initialStock = 1e9;
    CatalogRepo::instance().replaceProducts({ product(1, "A", 100, initialStock),
        product(2, "B", 200, initialStock), product(3, "C", 300, initialStock) });
    Db::instance().close();

    const int kills = soakCount("ILVARA_SOAK_KILLS", 25);
    std::set<QString> reportedSaved;
    for (int round = 0; round < kills; ++round) {
        QList<QByteArray> lines;
        ASSERT_NO_FATAL_FAILURE(writeUntilKilled("sales", lines));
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

// Held bills settled while the writer is killed at random: each bill is held
// or sold, never both, and none that was held is ever lost.
TEST_F(CrashTest, ASettledHeldBillIsHeldOrSoldNeverBoth)
{
    Db::instance().close();
    std::set<QString> held;
    std::set<QString> sold;
    const int kills = soakCount("ILVARA_SOAK_KILLS", 15);
    for (int round = 0; round < kills; ++round) {
        QList<QByteArray> lines;
        ASSERT_NO_FATAL_FAILURE(writeUntilKilled("held-sales", lines));
        for (const QByteArray &line : lines) {
            if (line.startsWith("held "))
                held.insert(QString::fromLatin1(line.mid(5)));
            if (line.startsWith("sold "))
                sold.insert(QString::fromLatin1(line.mid(5)));
        }
    }
    sql::Connection &c = db();
    std::set<QString> heldNow;
    for (const sql::Row &row : c.query("SELECT label FROM held_orders"))
        heldNow.insert(row.value("label").toString());
    std::set<QString> soldNow;
    for (const sql::Row &row : c.query("SELECT offline_uuid FROM sales"))
        soldNow.insert(row.value("offline_uuid").toString());
    EXPECT_FALSE(sold.empty());
    for (const QString &label : held) {
        EXPECT_NE(heldNow.count(label) + soldNow.count(label), 0u) << "lost: " << label.toStdString();
        EXPECT_NE(heldNow.count(label) + soldNow.count(label), 2u)
            << "held and sold: " << label.toStdString();
    }
    for (const QString &label : sold)
        EXPECT_TRUE(soldNow.count(label) && !heldNow.count(label)) << label.toStdString();
}

// The till stops on the completed screen of a table's sale: after a restart
// the sale is stored once and the table is free.
TEST_F(CrashTest, AStopOnTheCompletedScreenLeavesTheSaleOnceAndTheTableFree)
{
    Db::instance().close();
    QProcess child;
    child.start(QStringLiteral(CRASH_CHILD), { "completed-screen", pathOf("ilvara.db") });
    ASSERT_TRUE(child.waitForStarted());
    QByteArray out;
    while (!out.contains("stored\n") && child.waitForReadyRead(30000))
        out += child.readAllStandardOutput();
    ASSERT_TRUE(out.contains("stored\n")) << child.readAllStandardError().toStdString();
    EXPECT_EQ(child.state(), QProcess::Running); // still on the completed screen
    child.kill();
    child.waitForFinished();

    sql::Connection &c = db();
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM sales").toLongLong(), 1);
    EXPECT_EQ(c.scalar("SELECT total_cents FROM sales").toLongLong(), 90000);
    EXPECT_EQ(c.scalar("SELECT paid_cents FROM sales").toLongLong(), 90000);
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM outbox WHERE kind = 'sale'").toLongLong(), 1);
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM held_orders").toLongLong(), 0);
}
