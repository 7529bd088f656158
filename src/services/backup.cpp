/*
 * Makes a backup of the till: a copy of the database, the shop's settings and a manifest go into
 * one archive, which is encrypted when there is a passphrase, saved locally and then sent to
 * Google Drive or the server. `run` leads through `_archive`, `_snapshot`, `_pack` and `_toCloud`,
 * and one flag keeps two runs apart. Time and outcome go into the preferences, where
 * `maybeRunAutomatic` reads them to decide whether a run is due and whether to notify. Copying
 * yields to the event loop and packing runs on a worker thread, which keeps the window responsive.
 */
#include "backup.h"

#include <algorithm>
#include <utility>

#include <QCoroTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QScopedValueRollback>

#include <nlohmann/json.hpp>

#include "backup_archive.h"
#include "backup_crypto.h"
#include "clock.h"
#include "db.h"
#include "doc_store.h"
#include "drive_backup.h"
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
#include "sqlite/online_copy.h"
#include "user_error.h"
#include "value_words.h"

using Json = nlohmann::ordered_json;

namespace
{

ServiceSlot<Backup> registered;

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

// nlohmann::json expects its strings in UTF-8, and `dump` throws on invalid text; the preference
// keys and texts go through here.
std::string utf8(const QString &text)
{
    return text.toStdString();
}

Json preferencesJson()
{
    const Prefs &prefs = Prefs::instance();
    Json settings = Json::object();
    // `entries()` gives the type of each key, and the matching getter is dereferenced on the
    // strength of it, so case and getter must agree.
    for (const auto &[key, type] : prefs.entries()) {
        if (!Backup::shopSettings().contains(key))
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

// Outside the coroutine: GCC 12 cannot build string literals in a braced list inside one.
QList<QPair<QString, QString>> deviceUploadFields()
{
    return { { QStringLiteral("kind"), QStringLiteral("device") } };
}

} // namespace

// The shop's own settings: the only preferences a backup carries and a
// restore writes. Whatever else this till keeps (Google's addresses, client
// id and secret among them) belongs to the till, not to the shop's data.
const QStringList &Backup::shopSettings()
{
    // A preference missing from this list is left out of settings.json without any message, so a
    // new shop setting has to be added here to be backed up.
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
    // Fixed width with the largest unit first makes text order the same as time order;
    // `localBackups` sorts by path and gets the newest first among names with the same prefix.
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
    // Being open does not prove that it is still the same database: a close and reopen between
    // slices leaves `isOpen` true but changes this count.
    const int opening = db.openings();
    sql::OnlineCopy copy(source, path);
    for (;;) {
        QElapsedTimer slice;
        slice.start();
        // The clock is looked at between steps only, so a slice can run past 4 ms by the length of
        // one step.
        while (slice.elapsed() < kSnapshotSliceMs) {
            if (copy.step(kSnapshotPagesPerStep))
                co_return;
        }
        // Copying fills the range from 0 to 60: with 1000 pages in all and 250 left it reports 60
        // * 750 / 1000 = 45. The test for a positive total also prevents a division by zero.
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
    // Without a database file the snapshot path stays empty, `_pack` adds no ilvara.db, and the
    // archive holds just the settings and the manifest.
    if (QFileInfo::exists(db.path())) {
        snapshot = db.path() + QStringLiteral(".backup-copy");
        QFile::remove(snapshot);
        try {
            auto copying = _snapshot(snapshot, progress);
            co_await copying;
        } catch (...) {
            // The partial copy is removed by hand here, since `_pack`, which otherwise deletes it,
            // is not reached.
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
    // The destructor deletes the database copy however the function ends, also when building or
    // encrypting throws. It holds only a reference, so `snapshot` has to outlive it, which a
    // parameter does.
    struct RemoveCopy {
        const QString &path;
        ~RemoveCopy()
        {
            if (!path.isEmpty())
                QFile::remove(path);
        }
    } removeCopy { snapshot };
    // The copy is compressed from its file as it is read, never held whole.
    if (!snapshot.isEmpty())
        entries.prepend({ QStringLiteral("ilvara.db"), QByteArray(), snapshot });
    QByteArray bytes = BackupArchive::build(entries);
    // Encryption comes after packing because encrypted bytes hardly compress.
    if (!secret.isEmpty())
        bytes = BackupCrypto::encrypt(bytes, secret);
    return bytes;
}

QCoro::Task<BackupOutcome> Backup::run(bool automatic, std::optional<QString> given, Progress progress)
{
    // No co_await stands between this test and setting the flag, so a second call on the same
    // thread cannot slip in. The refused call returns before `_stampRun` and leaves the last run's
    // record as it was.
    if (m_running)
        co_return BackupOutcome { t(QStringLiteral("A backup is already running.")) };
    // Restores the flag on each way out, including an exception; left at true it would block later
    // backups.
    const QScopedValueRollback<bool> flag(m_running, true);
    QString failure;
    try {
        // (A co_await inside a conditional expression is miscompiled by GCC 12.)
        std::optional<QString> secret = given;
        if (!secret)
            secret = co_await passphrase();
        // Three cases: no `given` value takes the stored passphrase, an empty one makes a plain
        // .zip even if a passphrase is stored, and other text gives an encrypted .ivb.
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

        // Takes the name the file was really saved under, so the local and the cloud copy share
        // one name should the store have changed it.
        const auto [cloudMessage, cloudOk] = co_await _toCloud(QFileInfo(saved.path).fileName(), bytes);
        messages << cloudMessage;
        const QString message = messages.join(QStringLiteral(" · "));
        // The recorded verdict follows the cloud copy, not the local file: when the file is saved
        // but its upload throws, the run is stored as failed, while the message still says where
        // the file is.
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
    // A connected Drive is the sole target: when its upload fails, the server is not tried
    // instead.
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
    // Only ApiException becomes a message here; another standard exception passes on to `run`,
    // which then records the run as failed.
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
    // A failed run moves the time as well, so the next automatic try waits a full interval instead
    // of starting again at once. `lastRunResult` reads the verdict back from the prefix stored
    // below.
    prefs.setString(kLastRunKey, LocalTime::toIso(Clock::now()));
    prefs.setString(kLastOutcomeKey, (ok ? QStringLiteral("ok: ") : QStringLiteral("failed: ")) + message);
}

QCoro::Task<> Backup::maybeRunAutomatic()
{
    if (!autoEnabled())
        co_return;
    const std::optional<QDateTime> last = lastRun();
    // With 24 hours the limit is 86400 seconds: a run 23 hours ago is 82800 seconds back and
    // nothing starts, one 24 hours ago is due. With no recorded run a backup is due at once.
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
    // An empty passphrase deletes the entry instead of storing an empty one, so later runs find
    // none and make plain archives.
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
    // First the reader for local times is tried, then ISO text with and without milliseconds. Text
    // that none of them reads counts as no run, which makes an automatic backup due.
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
    // A time without a stored outcome counts as a success with no message.
    LastRun last { *at, true, QString() };
    if (const std::optional<QString> outcome = lastOutcome()) {
        static const QRegularExpression verdict(QStringLiteral("^(ok|failed): "));
        // For "failed: Backup failed: disk full" `ok` becomes false and the message "Backup
        // failed: disk full"; the pattern is anchored, so the second "failed: " survives.
        last.ok = !outcome->startsWith(QLatin1String("failed"));
        last.message = QString(*outcome).remove(verdict);
    }
    return last;
}
