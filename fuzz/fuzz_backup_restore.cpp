// Backup::restore on any file: an archive or an encrypted container, whole,
// damaged or made up, restored into a throw-away data folder. A file that is
// refused is refused with UserError and leaves the database byte for byte as
// it was; one that is taken leaves a sound database. Either way no file is
// left behind or made anywhere else in the folder.
//
// ILVARA_FUZZ_SEEDS=<folder> writes small real archives and containers there
// (made by the till's own archive and encryption code) and exits.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>

#include <nlohmann/json.hpp>

#include "db.h"
#include "models/product.h"
#include "prefs.h"
#include "repo/catalog_repo.h"
#include "services/backup.h"
#include "services/backup_archive.h"
#include "services/backup_crypto.h"
#include "sqlite/connection.h"
#include "support/app_env.h"
#include "support/check.h"
#include "sync_wait.h"
#include "user_error.h"

namespace
{

const QString kPassphrase = QStringLiteral("fuzz passphrase");

QByteArray databaseBytes;
QByteArray preferenceBytes;
QSet<QString> filesBefore;

QString incoming()
{
    return fuzzenv::folder() + QStringLiteral("/incoming.bak");
}
QString live()
{
    return fuzzenv::folder() + QStringLiteral("/data/ilvara.db");
}
QString preferences()
{
    return fuzzenv::folder() + QStringLiteral("/prefs.json");
}

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    fuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
        "the harness could not write a file");
}

QSet<QString> files()
{
    QSet<QString> found;
    QDirIterator it(
        fuzzenv::folder(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.insert(it.next());
    return found;
}

// The database as a backup holds it, and its settings.
QList<BackupArchive::Entry> entries()
{
    const QString copy = fuzzenv::folder() + QStringLiteral("/copy.db");
    Db::instance().handle().copyTo(copy);
    const QByteArray bytes = read(copy);
    QFile::remove(copy);
    return { { QStringLiteral("ilvara.db"), bytes },
        { QStringLiteral("settings.json"),
            QByteArray(R"({"shop_name":"Fuzz Stores","backup_interval":12})") } };
}

void writeSeeds(const QString &folder)
{
    QDir().mkpath(folder);
    const QByteArray archive = BackupArchive::build(entries());
    write(folder + QStringLiteral("/archive"), archive);
    write(folder + QStringLiteral("/container"), BackupCrypto::encrypt(archive, kPassphrase));
    write(folder + QStringLiteral("/archive-without-settings"), BackupArchive::build({ entries().front() }));
    write(folder + QStringLiteral("/archive-not-a-database"),
        BackupArchive::build({ { QStringLiteral("ilvara.db"), QByteArray("SQLite format 3") } }));
    write(folder + QStringLiteral("/archive-settings-only"), BackupArchive::build({ entries().back() }));
}

bool sound(const QString &path)
{
    try {
        auto connection = sql::Connection::open(path, false);
        return connection->scalar(QStringLiteral("PRAGMA integrity_check")).toString() == QLatin1String("ok");
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzenv::start(argc, argv);
    Db::instance().setPath(live());
    CatalogRepo::instance().replaceProducts({ Product::fromJson(nlohmann::ordered_json {
        { "id", 1 }, { "name", "Tea" }, { "price", 15000 }, { "is_active", true } }) });

    if (const QByteArray seeds = qgetenv("ILVARA_FUZZ_SEEDS"); !seeds.isEmpty()) {
        writeSeeds(QString::fromLocal8Bit(seeds));
        std::exit(0);
    }

    // A preference file to put back after a restore that took its settings.
    Prefs::instance().setString(QStringLiteral("shop_name"), QStringLiteral("Fuzz Stores"));
    Db::instance().close();
    databaseBytes = read(live());
    preferenceBytes = read(preferences());
    write(incoming(), QByteArray());
    filesBefore = files();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    write(incoming(), QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    bool restored = true;
    try {
        syncWait(Backup::instance().restore(incoming(), kPassphrase));
    } catch (const UserError &error) {
        fuzzCheck(!error.message().trimmed().isEmpty(), "a refused restore has no sentence");
        restored = false;
    }
    if (const QSet<QString> after = files(); after != filesBefore) {
        for (const QString &path : after - filesBefore)
            std::fprintf(stderr, "new file: %s\n", qPrintable(path));
        for (const QString &path : filesBefore - after)
            std::fprintf(stderr, "missing file: %s\n", qPrintable(path));
        fuzzCheck(false, "a restore left a file behind, made one elsewhere or lost one");
    }
    if (!restored) {
        fuzzCheck(read(live()) == databaseBytes, "a refused restore changed the database");
        return 0;
    }

    // Taken: the database in place is whole. Put the starting one back for the next input.
    Db::instance().close();
    fuzzCheck(sound(live()), "a restore left a damaged database in place");
    write(live(), databaseBytes);
    write(preferences(), preferenceBytes);
    Prefs::instance().open(preferences());
    return 0;
}
