#include <cstdio>
#include <map>
#include <memory>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include "demo_server_process.h"
#include "server_sales.h"
#include "sqlite/connection.h"
#include "support/soak_counts.h"
#include "support/temp_dir.h"

using Json = nlohmann::ordered_json;

// Three tills, each a process with its own data folder (till_child), sell at
// the same time and deliver to one server that fails at random on
// "/pos/sync". Every sale of every till must be stored on the server once,
// under an invoice number no other sale has, and be marked synced on its till
// with that number. ILVARA_SOAK_TILL_SALES sets the sales per till.
class ThreeTills : public TempDirTest
{
protected:
    DemoServerProcess server;
};

namespace
{

QString errorsOf(const QString &folder)
{
    QFile file(folder + QStringLiteral("/errors.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The next line of `child`'s output, split into words; empty when it ended or stalled.
QStringList nextLine(QProcess &child, int timeoutMs)
{
    while (!child.canReadLine())
        if (!child.waitForReadyRead(timeoutMs))
            return {};
    return QString::fromUtf8(child.readLine()).trimmed().split(QLatin1Char(' '));
}

} // namespace

TEST_F(ThreeTills, EverySaleOfEveryTillReachesTheServerOnce)
{
    const int kTills = 3;
    const int kSales = soakCount("ILVARA_SOAK_TILL_SALES", 150);
    const int timeoutMs = 120000 + kSales * 200;
    server.setFaults({ { "paths", { "/pos/sync" } }, { "seed", 20261216 }, { "fail_before_rate", 0.1 },
        { "fail_after_rate", 0.1 }, { "drop_after_rate", 0.1 }, { "fail_status", 503 },
        { "delay_rate", 0.04 }, { "delay_ms", 1200 }, { "partial_rate", 0.25 }, { "refuse_rate", 0.05 } });

    const auto folderOf = [&](int n) { return pathOf(QStringLiteral("till-%1").arg(n)); };
    std::vector<std::unique_ptr<QProcess>> tills;
    for (int n = 0; n < kTills; ++n) {
        const QString folder = folderOf(n);
        ASSERT_TRUE(QDir().mkpath(folder));
        auto &till = tills.emplace_back(std::make_unique<QProcess>());
        // To a file: a full pipe nobody reads meanwhile would stall the till.
        till->setStandardErrorFile(folder + QStringLiteral("/errors.log"));
        till->start(QStringLiteral(TILL_CHILD),
            { folder, server.address(), DemoServerProcess::pin(), QString::number(kSales) });
        ASSERT_TRUE(till->waitForStarted());
    }
    // Each has saved its sales and delivered all it could while the faults were on.
    for (int n = 0; n < kTills; ++n) {
        const QStringList words = nextLine(*tills[size_t(n)], timeoutMs);
        ASSERT_EQ(words.value(0), "waiting") << errorsOf(folderOf(n)).toStdString();
        EXPECT_EQ(words.value(1).toInt(), kSales);
    }
    const Json counters = server.faultCounters();
    int64_t faults = 0;
    for (const char *kind : { "delayed", "failed_before", "failed_after", "dropped", "partial", "refused" })
        faults += counters.value(kind, int64_t(0));
    EXPECT_GT(faults, 0) << counters.dump();

    server.setFaults(Json::object());
    for (auto &till : tills) {
        till->write("go\n");
        ASSERT_TRUE(till->waitForBytesWritten(10000));
    }
    for (int n = 0; n < kTills; ++n) {
        QProcess &till = *tills[size_t(n)];
        const QStringList words = nextLine(till, timeoutMs);
        ASSERT_EQ(words.value(0), "done") << errorsOf(folderOf(n)).toStdString();
        EXPECT_EQ(words.mid(1), QStringList({ QString::number(kSales), QString::number(kSales), "0" }));
        ASSERT_TRUE(till.waitForFinished(timeoutMs));
        EXPECT_EQ(till.exitCode(), 0) << errorsOf(folderOf(n)).toStdString();
    }

    const ServerSales stored = serverSales(server.databasePath());
    const std::map<QString, QString> &there = stored.invoiceByUuid;
    const int64_t duplicated = stored.duplicated;

    int64_t lost = 0;
    int64_t damaged = 0;
    size_t tillSales = 0;
    for (int n = 0; n < kTills; ++n) {
        auto tillDb = sql::Connection::open(pathOf(QStringLiteral("till-%1/ilvara.db").arg(n)), false);
        for (const sql::Row &row : tillDb->query("SELECT offline_uuid, invoice_no, synced_at FROM sales")) {
            ++tillSales;
            const QString uuid = row.value("offline_uuid").toString();
            const auto found = there.find(uuid);
            if (found == there.end()) {
                ++lost;
                ADD_FAILURE() << "till " << n << " sale not on the server: " << uuid.toStdString();
            } else if (row.isNull("synced_at") || row.value("invoice_no").toString() != found->second) {
                ++damaged;
                ADD_FAILURE() << "till " << n << " sale not marked synced with the server's invoice number: "
                              << uuid.toStdString();
            }
        }
    }
    EXPECT_EQ(tillSales, size_t(kTills * kSales));
    EXPECT_EQ(there.size(), tillSales); // nothing on the server that no till sold
    lost += std::max<int64_t>(0, int64_t(kTills * kSales) - int64_t(tillSales));
    std::printf("three tills: %d x %d sales, faults %s, lost %lld, duplicated %lld, damaged %lld\n", kTills,
        kSales, counters.dump().c_str(), static_cast<long long>(lost), static_cast<long long>(duplicated),
        static_cast<long long>(damaged));
}
