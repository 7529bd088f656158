#include "backup.h"

#include <algorithm>
#include <cmath>

#include <QCoroTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStorageInfo>

#include <nlohmann/json.hpp>

#include "backup_archive.h"
#include "backup_crypto.h"
#include "clock.h"
#include "db.h"
#include "doc_store.h"
#include "drive_backup.h"
#include "durable_file.h"
#include "i18n.h"
#include "local_time.h"
#include "network/api.h"
#include "network/api_exception.h"
#include "notifier.h"
#include "on_worker.h"
#include "prefs.h"
#include "repo/catalog_repo.h"
#include "repo/sales_repo.h"
#include "secure_store.h"
#include "service_slot.h"
#include "session.h"
#include "sqlite/online_copy.h"
#include "sync.h"
#include "unsent_work.h"
#include "user_error.h"
#include "value_words.h"

using Json = nlohmann::ordered_json;

namespace
{

ServiceSlot<Backup> registered;

const QString kPassphraseKey = QStringLiteral("backup_passphrase");
const QString kAutoKey = QStringLiteral("backup_auto");
const QString kIntervalKey = QStringLiteral("backup_interval_hours");
const QString kLastRunKey = QStringLiteral("backup_last_run");
const QString kLastOutcomeKey = QStringLiteral("backup_last_ok");

// The database copy runs in slices of about this long, a few pages a step,
// with the event loop running between them.
constexpr qint64 kSnapshotSliceMs = 4;
constexpr int kSnapshotPagesPerStep = 64;
// Where a run stands once the database is copied, the archive packed and
// saved; the copy off the computer takes the rest.
constexpr int kCopiedPercent = 60;
constexpr int kPackedPercent = 80;
constexpr int kSavedPercent = 90;

// The encrypted container's header: magic, salt and initialisation vector.
constexpr qint64 kContainerHeaderBytes = 36;

// Room kept free on the disk after unpacking a database.
constexpr int64_t kDiskMargin = 64 * 1024 * 1024;

// Clears the running flag on every way out of a run.
struct RunningFlag {
    bool &flag;
    explicit RunningFlag(bool &f)
        : flag(f)
    {
        flag = true;
    }
    ~RunningFlag() { flag = false; }
};

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// The shop's own settings: the only preferences a backup carries and a
// restore writes. Whatever else this till keeps (Google's addresses, client
// id and secret among them) belongs to the till, not to the shop's data.
const QStringList &shopSettings()
{
    static const QStringList keys = {
        QStringLiteral("server_url"),
        QStringLiteral("business_name"),
        QStringLiteral("currency"),
        QStringLiteral("lang"),
        QStringLiteral("shop_type"),
        QStringLiteral("user_name"),
        QStringLiteral("user_role"),
        QStringLiteral("user_abilities"),
        QStringLiteral("user_features"),
        QStringLiteral("business_type"),
        QStringLiteral("retail_category"),
        QStringLiteral("me_cache"),
        QStringLiteral("shop_name"),
        QStringLiteral("shop_address"),
        QStringLiteral("shop_phone"),
        QStringLiteral("shop_tax_id"),
        QStringLiteral("shop_footer"),
        QStringLiteral("shop_logo_path"),
        QStringLiteral("printer_kind"),
        QStringLiteral("printer_mac"),
        QStringLiteral("printer_name"),
        QStringLiteral("printer_ip"),
        QStringLiteral("printer_port"),
        QStringLiteral("printer_paper"),
        QStringLiteral("printer_copies"),
        QStringLiteral("printer_drawer"),
        QStringLiteral("sms_channel"),
        QStringLiteral("sms_signature"),
        QStringLiteral("backup_auto"),
        QStringLiteral("backup_interval_hours"),
        QStringLiteral("backup_last_run"),
        QStringLiteral("backup_last_ok"),
        QStringLiteral("drive_folder_id"),
        QStringLiteral("drive_account"),
    };
    return keys;
}

Json preferencesJson()
{
    const Prefs &prefs = Prefs::instance();
    Json settings = Json::object();
    for (const auto &[key, type] : prefs.entries()) {
        if (!shopSettings().contains(key))
            continue;
        switch (type) {
        case Prefs::Type::Bool:
            settings[utf8(key)] = *prefs.getBool(key);
            break;
        case Prefs::Type::Int:
            settings[utf8(key)] = *prefs.getInt(key);
            break;
        case Prefs::Type::Double:
            settings[utf8(key)] = *prefs.getDouble(key);
            break;
        case Prefs::Type::String:
            settings[utf8(key)] = utf8(*prefs.getString(key));
            break;
        case Prefs::Type::StringList: {
            Json list = Json::array();
            const QStringList items = prefs.getStringList(key).value_or(QStringList());
            for (const QString &item : items)
                list.push_back(utf8(item));
            settings[utf8(key)] = list;
            break;
        }
        }
    }
    return settings;
}

QString asText(const Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

// Outside the coroutine: GCC 12 cannot build string literals in a braced list inside one.
QList<QPair<QString, QString>> deviceUploadFields()
{
    return { { QStringLiteral("kind"), QStringLiteral("device") } };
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

Backup::Backup()
{
    registered.set(this);
}

Backup::~Backup()
{
    registered.clear(this);
}

Backup &Backup::instance()
{
    return registered.get("Backup");
}

QString Backup::stamp(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

bool Backup::_isBackup(const QFileInfo &file)
{
    const QString suffix = file.suffix().toLower();
    return file.isFile() && (suffix == QLatin1String("ivb") || suffix == QLatin1String("zip"));
}

QCoro::Task<> Backup::_snapshot(QString path, Progress progress)
{
    // A consistent copy through SQLite itself, a slice at a time: a sale saved
    // between two slices goes through the same connection and into the copy.
    Db &db = Db::instance();
    sql::Connection &source = db.handle();
    const int opening = db.openings();
    sql::OnlineCopy copy(source, path);
    for (;;) {
        QElapsedTimer slice;
        slice.start();
        while (slice.elapsed() < kSnapshotSliceMs) {
            if (copy.step(kSnapshotPagesPerStep))
                co_return;
        }
        if (progress && copy.total() > 0)
            progress(int(kCopiedPercent * (copy.total() - copy.remaining()) / copy.total()));
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        // A restore closes the file and opens another under the same name.
        if (!db.isOpen() || db.openings() != opening)
            throw UserError(
                t(QStringLiteral("The database was closed while the backup copied it. Back up again.")));
    }
}

QCoro::Task<QByteArray> Backup::_archive(std::optional<QString> secret, Progress progress)
{
    QList<BackupArchive::Entry> entries;
    QString snapshot;
    Db &db = Db::instance();
    if (QFileInfo::exists(db.path())) {
        snapshot = db.path() + QStringLiteral(".backup-copy");
        QFile::remove(snapshot);
        try {
            auto copying = _snapshot(snapshot, progress);
            co_await copying;
        } catch (...) {
            QFile::remove(snapshot);
            throw;
        }
    }
    entries.append({ QStringLiteral("settings.json"), QByteArray::fromStdString(preferencesJson().dump()) });

    Json manifest = Json::object();
    manifest["format"] = "IVB1";
    manifest["created_at"] = utf8(LocalTime::toIso(Clock::now()));
    manifest["products"] = CatalogRepo::instance().productCount();
    manifest["unsynced_sales"] = SalesRepo::instance().unsyncedCount();
    manifest["platform"] = "windows";
    entries.append({ QStringLiteral("manifest.json"), QByteArray::fromStdString(manifest.dump()) });

    // Reading the copy, compressing and encrypting take a worker thread's
    // time, not the window's.
    // (Made outside the co_await: GCC 12 destroys temporaries built inside one twice.)
    auto packing = onWorker(
        [snapshot, entries, key = secret.value_or(QString())] { return _pack(snapshot, entries, key); });
    co_return co_await packing;
}

QByteArray Backup::_pack(const QString &snapshot, QList<BackupArchive::Entry> entries, const QString &secret)
{
    struct RemoveCopy {
        const QString &path;
        ~RemoveCopy()
        {
            if (!path.isEmpty())
                QFile::remove(path);
        }
    } removeCopy { snapshot };
    if (!snapshot.isEmpty()) {
        QFile file(snapshot);
        if (!file.open(QIODevice::ReadOnly))
            throw UserError(t(QStringLiteral("Could not build the archive.")));
        entries.prepend({ QStringLiteral("ilvara.db"), file.readAll() });
    }
    QByteArray bytes = BackupArchive::build(entries);
    if (!secret.isEmpty())
        bytes = BackupCrypto::encrypt(bytes, secret);
    return bytes;
}

QCoro::Task<BackupOutcome> Backup::run(bool automatic, std::optional<QString> given, Progress progress)
{
    if (m_running)
        co_return BackupOutcome { t(QStringLiteral("A backup is already running.")) };
    RunningFlag flag(m_running);
    QString failure;
    try {
        // (A co_await inside a conditional expression is miscompiled by GCC 12.)
        std::optional<QString> secret = given;
        if (!secret)
            secret = co_await passphrase();
        const bool encrypted = secret && !secret->isEmpty();
        if (!encrypted)
            secret.reset();
        // Tasks made before their co_await: see `_archive`.
        if (progress)
            progress(0);
        auto archiving = _archive(secret, progress);
        const QByteArray bytes = co_await archiving;
        if (progress)
            progress(kPackedPercent);
        const QString fileName = QStringLiteral("ilvara-backup-") + stamp(Clock::now())
            + (encrypted ? QStringLiteral(".ivb") : QStringLiteral(".zip"));
        const QString kind = QStringLiteral("backup");
        const QString title = QStringLiteral("Backup · ") + ValueWords::sizeLabel(bytes.size());
        auto saving = DocStore::instance().saveOnWorker(bytes, fileName, kind, title);
        const SavedFile saved = co_await saving;
        if (progress)
            progress(kSavedPercent);
        QStringList messages;
        messages << t(QStringLiteral("Saved to {}"),
            { saved.publicPath ? QStringLiteral("Downloads/Ilvara") : t(QStringLiteral("the app folder")) });

        const auto [cloudMessage, cloudOk] = co_await _toCloud(QFileInfo(saved.path).fileName(), bytes);
        messages << cloudMessage;
        const QString message = messages.join(QStringLiteral(" · "));
        _stampRun(cloudOk, message);
        co_return BackupOutcome { message, saved.path };
    } catch (const std::exception &error) {
        failure = automatic ? t(QStringLiteral("Automatic backup failed: {}"), { userMessage(error) })
                            : t(QStringLiteral("Backup failed: {}"), { userMessage(error) });
    }
    _stampRun(false, failure);
    co_return BackupOutcome { failure };
}

QCoro::Task<std::pair<QString, bool>> Backup::_toCloud(QString fileName, QByteArray bytes)
{
    QString message;
    bool ok = false;
    DriveBackup &drive = DriveBackup::instance();
    if (co_await drive.isConnected()) {
        try {
            const std::optional<QString> id = co_await drive.upload(fileName, bytes);
            message = id ? t(QStringLiteral("Uploaded to Google Drive"))
                         : t(QStringLiteral("Drive upload did not confirm"));
            ok = true;
        } catch (const std::exception &error) {
            message = t(QStringLiteral("Drive upload failed: {}"), { userMessage(error) });
        }
        co_return std::make_pair(message, ok);
    }
    try {
        co_await Api::instance().upload(bytes, deviceUploadFields(), fileName);
        message = t(QStringLiteral("Uploaded to the server"));
        ok = true;
    } catch (const ApiException &error) {
        message = error.offline() ? t(QStringLiteral("No connection — the cloud copy did not go up"))
                                  : t(QStringLiteral("Server upload failed: {}"), { error.message() });
    }
    co_return std::make_pair(message, ok);
}

void Backup::_stampRun(bool ok, const QString &message)
{
    Prefs &prefs = Prefs::instance();
    prefs.setString(kLastRunKey, LocalTime::toIso(Clock::now()));
    prefs.setString(kLastOutcomeKey, (ok ? QStringLiteral("ok: ") : QStringLiteral("failed: ")) + message);
}

QCoro::Task<> Backup::maybeRunAutomatic()
{
    if (!autoEnabled())
        co_return;
    const std::optional<QDateTime> last = lastRun();
    if (last && last->secsTo(Clock::now()) < qint64(intervalHours()) * 3600)
        co_return;
    const BackupOutcome outcome = co_await run(true);
    // Nobody pressed a button for this one: say so only when it went wrong.
    const std::optional<LastRun> result = lastRunResult();
    if (result && !result->ok)
        Notifier::instance().notify(outcome.message);
}

QCoro::Task<QList<QFileInfo>> Backup::localBackups()
{
    const QDir folder(DocStore::instance().subFolder(QStringLiteral("Backups")));
    QList<QFileInfo> files;
    for (const QFileInfo &file : folder.entryInfoList(QDir::Files | QDir::Hidden)) {
        if (_isBackup(file))
            files.append(file);
    }
    std::sort(files.begin(), files.end(),
        [](const QFileInfo &a, const QFileInfo &b) { return a.absoluteFilePath() > b.absoluteFilePath(); });
    co_return files;
}

QCoro::Task<std::optional<QString>> Backup::passphrase()
{
    SecureStore &store = SecureStore::instance();
    std::optional<QString> secret = co_await store.read(kPassphraseKey);
    // Without the keychain a stored passphrase cannot be read: an archive made
    // now would go unencrypted where the owner asked for encryption.
    if (!store.knows(kPassphraseKey)) {
        const QString why = t("The keychain is not available: set the backup passphrase again.");
        throw UserError(why);
    }
    co_return secret;
}

QCoro::Task<> Backup::setPassphrase(QString passphrase)
{
    if (passphrase.isEmpty())
        co_await SecureStore::instance().remove(kPassphraseKey);
    else
        co_await SecureStore::instance().write(kPassphraseKey, passphrase);
}

bool Backup::autoEnabled() const
{
    return Prefs::instance().boolOr(kAutoKey, false);
}

void Backup::setAuto(bool on)
{
    Prefs::instance().setBool(kAutoKey, on);
}

int Backup::intervalHours() const
{
    return int(Prefs::instance().intOr(kIntervalKey, 24));
}

void Backup::setIntervalHours(int hours)
{
    Prefs::instance().setInt(kIntervalKey, hours);
}

std::optional<QDateTime> Backup::lastRun() const
{
    const std::optional<QString> text = Prefs::instance().getString(kLastRunKey);
    if (!text)
        return std::nullopt;
    QDateTime time = LocalTime::parse(*text);
    if (!time.isValid())
        time = QDateTime::fromString(text->trimmed(), Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(text->trimmed(), Qt::ISODate);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

std::optional<QString> Backup::lastOutcome() const
{
    return Prefs::instance().getString(kLastOutcomeKey);
}

std::optional<Backup::LastRun> Backup::lastRunResult() const
{
    const std::optional<QDateTime> at = lastRun();
    if (!at)
        return std::nullopt;
    LastRun last { *at, true, QString() };
    if (const std::optional<QString> outcome = lastOutcome()) {
        static const QRegularExpression verdict(QStringLiteral("^(ok|failed): "));
        last.ok = !outcome->startsWith(QLatin1String("failed"));
        last.message = QString(*outcome).remove(verdict);
    }
    return last;
}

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
    RunningFlag restoring(m_restoring);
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
            if (QFileInfo::exists(live))
                UnsentWork::carry(live, *sql::Connection::open(unpacked, false));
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
            db.handle();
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
        db.handle();
        const QString message = _restoredMessage();
        QFile::remove(aside);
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
        db.handle();
    } catch (const std::exception &) {
        // The failure below is what the cashier needs to read; the next use of the database reports its own.
    }
    throw UserError(t(QStringLiteral("Restore failed and the old data was put back: {}"), { failure }));
}
