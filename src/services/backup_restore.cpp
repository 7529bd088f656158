#include "backup.h"

#include <algorithm>

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QStorageInfo>

#include <nlohmann/json.hpp>

#include "backup_archive.h"
#include "backup_crypto.h"
#include "db.h"
#include "durable_file.h"
#include "i18n.h"
#include "network/api.h"
#include "on_worker.h"
#include "prefs.h"
#include "repo/catalog_repo.h"
#include "session.h"
#include "sync.h"
#include "unsent_work.h"
#include "user_error.h"

// Restoring an archive: checked and unpacked beside the live database, then
// swapped in whole, or the old data put back.

using Json = nlohmann::ordered_json;

namespace
{

// The encrypted container's header: magic, salt and initialisation vector.
constexpr qint64 kContainerHeaderBytes = 36;

// Room kept free on the disk after unpacking a database.
constexpr int64_t kDiskMargin = 64 * 1024 * 1024;

QString asText(const Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

// Sends the outbox before a restore when the till is signed in and online.
QCoro::Task<> deliverFirst()
{
    if (!Session::instance().signedIn() || Session::instance().signInNeeded() || !Api::instance().online())
        co_return;
    Sync &sync = Sync::instance();
    for (int i = 0; i < 600 && sync.busy(); ++i)
        co_await QCoro::sleepFor(std::chrono::milliseconds(100));
    co_await sync.drain();
}

QString cannotReplace(const QString &path)
{
    return t(QStringLiteral("{} could not be replaced."), { QFileInfo(path).fileName() });
}

} // namespace

std::optional<QString> Backup::_checkDatabase(const QString &path)
{
    try {
        auto connection = sql::Connection::open(path, false);
        const QString verdict = connection->scalar(QStringLiteral("PRAGMA integrity_check")).toString();
        if (verdict != QLatin1String("ok"))
            return t(QStringLiteral("the database in the archive is damaged."));
        // The tables every version of the schema has had since the first.
        static const QRegularExpression createTable(QStringLiteral("CREATE TABLE (?:IF NOT EXISTS )?(\\w+)"));
        for (const QString &statement : Db::schema().front().second) {
            const QRegularExpressionMatch match = createTable.match(statement);
            if (!match.hasMatch())
                continue;
            const QVariant found = connection->scalar(
                QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                { match.captured(1) });
            if (found.toInt() == 0)
                return t(QStringLiteral("the database in the archive is not a till database."));
        }
    } catch (const std::exception &) {
        return t(QStringLiteral("the database in the archive is damaged."));
    }
    return std::nullopt;
}

QString Backup::_restoredMessage()
{
    const qlonglong products = CatalogRepo::instance().productCount();
    const bool sales
        = Db::instance().handle().scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM sales)")).toBool();
    return sales ? t(QStringLiteral("Restored. {} products, existing sales history."), { products })
                 : t(QStringLiteral("Restored. {} products, no sales history."), { products });
}

QCoro::Task<> Backup::_restoreSettings(QByteArray text)
{
    const Json settings = Json::parse(text.toStdString(), nullptr, false);
    if (!settings.is_object())
        co_return;
    std::optional<QString> secret;
    {
        Prefs &prefs = Prefs::instance();
        Prefs::Batch batch(prefs);
        for (const auto &[name, value] : settings.items()) {
            const QString key = QString::fromStdString(name);
            if (key == kPassphraseKey) {
                if (value.is_string())
                    secret = asText(value);
                continue;
            }
            if (!shopSettings().contains(key))
                continue;
            if (value.is_boolean())
                prefs.setBool(key, value.get<bool>());
            else if (value.is_number_integer())
                prefs.setInt(key, value.get<int64_t>());
            else if (value.is_number_float())
                prefs.setDouble(key, value.get<double>());
            else if (value.is_string())
                prefs.setString(key, asText(value));
            else if (value.is_array()) {
                QStringList list;
                for (const Json &item : value)
                    list << asText(item);
                prefs.setStringList(key, list);
            }
        }
        batch.commit();
    }
    // The passphrase belongs in the keychain, never in the preference file.
    if (secret)
        co_await setPassphrase(*secret);
}

QCoro::Task<QString> Backup::restore(QString path, std::optional<QString> given)
{
    // A second restore would remove the first one's copy of the old data.
    if (m_restoring)
        throw UserError(t(QStringLiteral("A restore is already running. Wait for it to finish.")));
    const QScopedValueRollback<bool> restoring(m_restoring, true);
    if (!QFileInfo(path).isFile())
        throw UserError(t(QStringLiteral("That file is not there.")));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw UserError(t(QStringLiteral("That file is not there.")));
    // The container's header is enough to tell; the rest is read on a worker.
    const bool container = BackupCrypto::isContainer(file.read(kContainerHeaderBytes + 1));
    file.close();

    QString secret;
    if (container) {
        std::optional<QString> known = given;
        if (!known || known->isEmpty())
            known = co_await passphrase();
        if (!known || known->isEmpty())
            throw UserError(t(QStringLiteral("This backup is encrypted — enter its passphrase.")));
        secret = *known;
    }
    // Reading, decrypting, unpacking and checking take a worker thread's time,
    // not the window's. (Tasks made before their co_await: see `_archive`.)
    auto reading = onWorker([path, container, secret] {
        QFile whole(path);
        if (!whole.open(QIODevice::ReadOnly))
            throw UserError(t(QStringLiteral("That file is not there.")));
        const QByteArray bytes = whole.readAll();
        return container ? BackupCrypto::decrypt(bytes, secret) : bytes;
    });
    QByteArray archive = co_await reading;

    // What waits for the server goes first, when it can: less to carry over.
    co_await deliverFirst();

    // Unpack and check the new database next to the live one; until it is
    // renamed into place nothing of the current data changes.
    Db &db = Db::instance();
    const QString live = db.path();
    const QString folder = QFileInfo(live).absolutePath();
    QDir().mkpath(folder);
    const QString unpacked = live + QStringLiteral(".restore");
    const QString aside = live + QStringLiteral(".before-restore");
    const int64_t room = QStorageInfo(folder).bytesAvailable() - kDiskMargin;

    BackupArchive::Contents contents;
    try {
        struct Unpacked {
            BackupArchive::Contents contents;
            std::optional<QString> problem;
        };
        auto unpacking = onWorker([archive, unpacked, limit = std::max<int64_t>(0, room)] {
            Unpacked result;
            result.contents = BackupArchive::unpack(archive, unpacked, limit);
            result.problem = _checkDatabase(unpacked);
            // The whole file reaches the disk here, so the sync after the
            // carrying below has only a few pages left to wait for.
            if (!result.problem && !DurableFile::sync(unpacked))
                result.problem = cannotReplace(unpacked);
            return result;
        });
        archive.clear();
        const Unpacked result = co_await unpacking;
        contents = result.contents;
        if (result.problem)
            throw UserError(
                t(QStringLiteral("Restore failed and the old data was put back: {}"), { *result.problem }));
        // Sales and requests the server has not had yet go into the new
        // database before it replaces this one, or the restore does not happen.
        try {
            if (QFileInfo::exists(live)) {
                // The new file is synced whole below before it is used, so
                // this write need not wait for the disk itself.
                auto into = sql::Connection::open(unpacked, false);
                into->executeScript(
                    QStringLiteral("PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY;"));
                UnsentWork::carry(live, *into);
            }
        } catch (const std::exception &) {
            throw UserError(
                t(QStringLiteral("Nothing was restored: {} sales on this till have not reached the server "
                                 "yet. Connect to the internet, tap the strip at the top to send them, "
                                 "then restore again."),
                    { UnsentWork::unsentSales(db.handle()) }));
        }
        if (!DurableFile::sync(unpacked))
            throw UserError(t(QStringLiteral("Restore failed and the old data was put back: {}"),
                { cannotReplace(unpacked) }));
    } catch (...) {
        QFile::remove(unpacked);
        throw;
    }

    db.close();
    const bool hadDatabase = QFileInfo::exists(live);
    if (hadDatabase) {
        QFile::remove(aside);
        // The old file is kept aside under a second name: the rename below
        // gives the live name to the new file and leaves the old one whole.
        if (!DurableFile::keepAside(live, aside)) {
            QFile::remove(unpacked);
            db.reopen();
            throw UserError(t(QStringLiteral("Restore failed and the old data was put back: {}"),
                { cannotReplace(aside) }));
        }
    }

    QString failure;
    try {
        // A journal left beside the old file would be played into the new one.
        if (QFileInfo::exists(live + QStringLiteral("-journal"))
            || QFileInfo::exists(live + QStringLiteral("-wal")))
            throw UserError(cannotReplace(live));
        if (!DurableFile::replace(unpacked, live))
            throw UserError(cannotReplace(live));
        if (contents.settings)
            co_await _restoreSettings(*contents.settings);
        db.reopen();
        const QString message = _restoredMessage();
        // Deleting a large file takes the disk a while; the restore still
        // waits for it, so no next restore can lose its own copy aside.
        auto removing = onWorker([aside] { return QFile::remove(aside); });
        co_await removing;
        co_return message;
    } catch (const std::exception &error) {
        failure = userMessage(error);
    }

    // Put the old database back in one step, from a copy, and open it again.
    db.close();
    QFile::remove(unpacked);
    if (QFileInfo::exists(aside))
        DurableFile::replace(aside, live);
    try {
        db.reopen();
    } catch (const std::exception &) {
        // The failure below is what the cashier needs to read; the next use of the database reports its own.
    }
    throw UserError(t(QStringLiteral("Restore failed and the old data was put back: {}"), { failure }));
}
