// Backup and restore of a till that holds 100,000 sales, against their floor:
// for a backup, SQLite's own copy of the database plus a ZIP of the same
// bytes at the same compression level; for a restore, unpacking the database
// plus SQLite's integrity check of it. Goal: each ≤ 1.3 × its floor. Also the
// longest the window's event loop waited during each (goal ≤ 50 ms) and the
// process's peak memory.
//   scripts/test-env build/bench/backup_bench
#include <cstdio>
#include <optional>
#include <vector>

#include <sys/resource.h>

#include <QFile>
#include <QGuiApplication>

#include "bench_till.h"
#include "stall_watch.h"
#include "stored_sales.h"
#include "timed_runs.h"

#include "app_config.h"
#include "db.h"
#include "services/backup.h"
#include "services/backup_archive.h"
#include "services/doc_store.h"
#include "sync_wait.h"

namespace
{

using timed::median;
using timed::msSince;
using timed::report;
using timed::Steady;

constexpr int kStoredSales = 100000;
constexpr int kRounds = 5;

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

long peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// A line of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double statusMegabytes(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(qsizetype(qstrlen(name)) + 1).trimmed().split(' ').front().toDouble() / 1024;
    return -1;
}

// How far above what the process held before it `work` takes the resident
// memory at its peak, in megabytes (Linux resets the peak on request).
template <typename Work> double peakAbove(Work work)
{
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1)
        return -1;
    reset.close();
    const double before = statusMegabytes("VmRSS:");
    work();
    return statusMegabytes("VmHWM:") - before;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    BenchTill till;
    AppConfig::setServer(QStringLiteral("http://127.0.0.1:9")); // the cloud copy fails at once
    DocStore::instance().setAppFolder(till.path(QStringLiteral("Documents")));
    bench_data::storeSales(kStoredSales);
    const qint64 databaseBytes = QFile(Db::instance().path()).size();
    std::printf("database: %d sales, %.1f MB\n", kStoredSales, double(databaseBytes) / 1e6);

    Backup &backup = Backup::instance();
    // Memory first, before the floors below hold copies of their own.
    QString measured;
    const double backupPeak
        = peakAbove([&] { measured = syncWait(backup.run(false, QString())).path.value_or(QString()); });
    const double encryptedPeak
        = peakAbove([&] { syncWait(backup.run(false, QStringLiteral("bench passphrase"))); });
    const double restorePeak = peakAbove([&] { syncWait(backup.restore(measured)); });
    std::vector<double> floorBackup, plainBackup, encryptedBackup, floorRestore, restore;
    std::vector<double> backupStalls, restoreStalls;
    QString archive;
    for (int round = 0; round < kRounds; ++round) {
        auto start = Steady::now();
        const QString copy = till.path(QStringLiteral("floor.db"));
        QFile::remove(copy);
        Db::instance().handle().copyTo(copy);
        const QByteArray zipped = BackupArchive::build({ { QStringLiteral("ilvara.db"), bytesOf(copy) } });
        floorBackup.push_back(msSince(start));

        start = Steady::now();
        std::optional<StallWatch> watch(std::in_place);
        const BackupOutcome plain = syncWait(backup.run(false, QString()));
        plainBackup.push_back(msSince(start));
        backupStalls.push_back(watch->longest());
        archive = plain.path.value_or(QString());

        start = Steady::now();
        watch.emplace();
        syncWait(backup.run(false, QStringLiteral("bench passphrase")));
        encryptedBackup.push_back(msSince(start));
        backupStalls.push_back(watch->longest());

        start = Steady::now();
        const QString unpacked = till.path(QStringLiteral("floor-unpacked.db"));
        BackupArchive::unpack(zipped, unpacked, qint64(1) << 40);
        {
            auto connection = sql::Connection::open(unpacked, false);
            connection->scalar(QStringLiteral("PRAGMA integrity_check"));
        }
        floorRestore.push_back(msSince(start));

        start = Steady::now();
        watch.emplace();
        syncWait(backup.restore(archive));
        restore.push_back(msSince(start));
        restoreStalls.push_back(watch->longest());
        watch.reset();
    }
    std::printf("archive: %.1f MB\n", double(QFile(archive).size()) / 1e6);
    report("floor: SQLite copy + ZIP", floorBackup);
    report("backup (plain ZIP)", plainBackup);
    report("backup (encrypted)", encryptedBackup);
    report("floor: unpack + integrity check", floorRestore);
    report("restore (plain ZIP)", restore);
    std::printf("backup / floor  %.2f x (encrypted %.2f x)\n", median(plainBackup) / median(floorBackup),
        median(encryptedBackup) / median(floorBackup));
    std::printf("restore / floor %.2f x\n", median(restore) / median(floorRestore));
    report("longest event-loop stall, backup", backupStalls);
    report("longest event-loop stall, restore", restoreStalls);
    std::printf(
        "memory at its peak above the till's own: backup %.1f MB, encrypted %.1f MB, restore %.1f MB\n",
        backupPeak, encryptedPeak, restorePeak);
    std::printf("peak memory of the whole run: %ld MB\n", peakMegabytes());
    return 0;
}
