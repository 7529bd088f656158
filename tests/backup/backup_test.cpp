// Backup and restore on real files: the archive read back with Python's
// zipfile, the container opened with the openssl command, restores that
// either bring back the archive's data or change nothing.

#include <algorithm>
#include <cstdio>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include "backup_fixture.h"
#include "demo_server_process.h"
#include "server_sales.h"
#include "services/backup_archive.h"
#include "services/backup_crypto.h"
#include "session.h"
#include "support/soak_counts.h"
#include "sync.h"
#include "user_error.h"
#include "value_words.h"

namespace
{

// Runs backup and restore end to end on the fixture's live database, preferences and document
// folder. A test usually fills the database, takes an archive with run() or packs one with
// BackupArchive::build, changes the live data, then calls restore() and checks the returned
// sentence, the row counts and the files left behind. Db, Prefs and Backup are shared singletons,
// so the order of steps matters: some tests close Db before reading its file's bytes, and later
// calls open it again. Tasks are finished with syncWait, except where two operations have to
// overlap. The BackupValues tests need no database: they check labels and the key derivation.
const QString kReadZip = QStringLiteral(R"(
import sys, zipfile, json
z = zipfile.ZipFile(sys.argv[1])
print(json.dumps({"names": z.namelist(),
                  "deflated": all(i.compress_type == zipfile.ZIP_DEFLATED for i in z.infolist()),
                  "manifest": json.loads(z.read("manifest.json")),
                  "settings": json.loads(z.read("settings.json"))}))
)");

// Decrypts a container the way any other till would: the key derived in
// Python, the cipher run by the openssl command. Writes the archive to argv[3].
const QString kDecrypt = QStringLiteral(R"(
import sys, hashlib, subprocess
data = open(sys.argv[1], "rb").read()
assert data[:4] == b"IVB1"
salt, iv = data[4:20], data[20:36]
key = sys.argv[2].encode() + salt
for _ in range(20000):
    key = hashlib.sha256(key).digest()
plain = subprocess.run(["openssl", "enc", "-d", "-aes-256-cbc", "-K", key.hex(), "-iv", iv.hex()],
                       input=data[36:], capture_output=True, check=True).stdout
open(sys.argv[3], "wb").write(plain)
)");

// Ordered JSON keeps the keys as the script printed them, which the manifest comparison needs.
// Text that is not JSON makes parse() throw, so a script that printed nothing fails the test here.
nlohmann::ordered_json jsonOf(const QString &text)
{
    return nlohmann::ordered_json::parse(text.toStdString());
}

// Both forms go through one loop, and the second round starts from what the first one restored: 3
// products, one unsent sale and the original shop name. A restore that lost any of these would
// also break the next round's manifest.
TEST_F(BackupTest, PlainAndEncryptedArchivesRoundTrip)
{
    addProducts(3);
    addSale();
    Prefs::instance().setString(QStringLiteral("shop_name"), QStringLiteral("Lanka Stores"));
    Prefs::instance().setStringList(QStringLiteral("user_abilities"), { QStringLiteral("pos.sell") });

    // The empty passphrase means a plain archive: its name ends in .zip, its bytes start with PK
    // and restore() gets nullopt. The other value gives an .ivb container, and restore() needs the
    // same passphrase.
    for (const QString &passphrase : { QString(), QStringLiteral("kottu & roti 2026") }) {
        SCOPED_TRACE(passphrase.toStdString());
        syncWait(Backup::instance().setPassphrase(passphrase));
        const BackupOutcome outcome = syncWait(Backup::instance().run());
        EXPECT_EQ(outcome.message,
            QStringLiteral("Saved to the app folder · No connection — the cloud copy did not go up"));

        // The stamp is the test clock's time, 2026-03-05 14:07:12. Both rounds share that second,
        // but the endings differ, so neither name needs a counter.
        const QString expectedName = passphrase.isEmpty()
            ? QStringLiteral("ilvara-backup-20260305-140712.zip")
            : QStringLiteral("ilvara-backup-20260305-140712.ivb");
        // By the second round the folder can hold both archives, so the file is looked up by name
        // and not taken from the front.
        const QList<QFileInfo> archives = syncWait(Backup::instance().localBackups());
        const auto found = std::find_if(archives.begin(), archives.end(),
            [&](const QFileInfo &file) { return file.fileName() == expectedName; });
        ASSERT_NE(found, archives.end());
        const QString path = found->absoluteFilePath();

        QString zipPath = path;
        if (!passphrase.isEmpty()) {
            EXPECT_TRUE(bytesOf(path).startsWith("IVB1"));
            zipPath = pathOf("decrypted.zip");
            python(kDecrypt, { path, passphrase, zipPath });
        } else {
            EXPECT_TRUE(bytesOf(path).startsWith("PK"));
        }
        const auto read = jsonOf(python(kReadZip, { zipPath }));
        // The lists are compared in order, so this also fixes the sequence of the entries in the
        // archive.
        EXPECT_EQ(read["names"], nlohmann::ordered_json({ "ilvara.db", "settings.json", "manifest.json" }));
        EXPECT_TRUE(read["deflated"].get<bool>());
        const auto &manifest = read["manifest"];
        // Comparing the dumped text checks the order of the keys and the kind of each number as
        // well: 3 would not match 3.0.
        EXPECT_EQ(manifest.dump(),
            nlohmann::ordered_json(
                { { "format", "IVB1" }, { "created_at", "2026-03-05T14:07:12.345" }, { "products", 3 },
                    { "unsynced_sales", 1 }, { "platform", "windows" } })
                .dump());
        EXPECT_EQ(read["settings"]["shop_name"], "Lanka Stores");
        EXPECT_EQ(read["settings"]["user_abilities"], nlohmann::ordered_json({ "pos.sell" }));
        // The passphrase is never part of the archive.
        EXPECT_FALSE(read["settings"].contains("backup_passphrase"));

        // Change everything, then restore: the archive's data comes back.
        addProducts(7, 100);
        Prefs::instance().setString(QStringLiteral("shop_name"), QStringLiteral("Changed"));
        Db::instance().handle().execute(QStringLiteral("DELETE FROM sales"));
        // The sales table was just emptied, so "existing sales history" can only describe sales
        // that came out of the archive.
        EXPECT_EQ(syncWait(Backup::instance().restore(
                      path, passphrase.isEmpty() ? std::nullopt : std::optional(passphrase))),
            QStringLiteral("Restored. 3 products, existing sales history."));
        // Ten products were live just before, 3 from the start and 7 added, so 3 shows that the
        // products were replaced and not merged.
        EXPECT_EQ(CatalogRepo::instance().productCount(), 3);
        EXPECT_EQ(SalesRepo::instance().unsyncedCount(), 1);
        EXPECT_EQ(Prefs::instance().getString(QStringLiteral("shop_name")), QStringLiteral("Lanka Stores"));
        // A finished restore leaves neither of its two side files next to the database.
        EXPECT_FALSE(QFileInfo::exists(Db::instance().path() + QStringLiteral(".before-restore")));
        EXPECT_FALSE(QFileInfo::exists(Db::instance().path() + QStringLiteral(".restore")));
    }
}

// Data, passphrase and clock are the same for both runs, so whatever differs between the
// containers comes from the salt and vector drawn for each backup.
TEST_F(BackupTest, TwoEncryptedBackupsOfTheSameDataDifferThroughout)
{
    addProducts(2);
    syncWait(Backup::instance().setPassphrase(QStringLiteral("same")));
    // Two runs in the same second: two files, the second with a counter.
    const QString folder = DocStore::instance().subFolder(QStringLiteral("Backups"));
    // The clock does not move between the runs, so the second finds its name taken and adds _2
    // instead of overwriting the first archive.
    EXPECT_EQ(syncWait(Backup::instance().run()).path,
        folder + QStringLiteral("/ilvara-backup-20260305-140712.ivb"));
    EXPECT_EQ(syncWait(Backup::instance().run()).path,
        folder + QStringLiteral("/ilvara-backup-20260305-140712_2.ivb"));
    const QByteArray first = bytesOf(folder + QStringLiteral("/ilvara-backup-20260305-140712.ivb"));
    const QByteArray second = bytesOf(folder + QStringLiteral("/ilvara-backup-20260305-140712_2.ivb"));
    // The slices below end at byte 52. On a shorter file mid() would return cut or empty pieces,
    // and a failed comparison would say nothing about the salt.
    ASSERT_GT(first.size(), 64);
    EXPECT_NE(first.mid(4, 16), second.mid(4, 16)); // salt
    EXPECT_NE(first.mid(20, 16), second.mid(20, 16)); // vector
    // The ciphertext starts at byte 36, after 4 bytes of mark, 16 of salt and 16 of vector. Its
    // first block depends on both the key and the vector, so it differs even for equal plain
    // bytes.
    EXPECT_NE(first.mid(36, 16), second.mid(36, 16));
}

// settings.json is optional in an archive: a restore without it replaces the database and touches
// no preference.
TEST_F(BackupTest, AnArchiveWithoutSettingsLeavesThePreferencesAlone)
{
    addProducts(1);
    sql::Connection &db = Db::instance().handle();
    const QString copy = pathOf("copy.db");
    // The copy is made through the open connection, because the live file alone may not hold the
    // latest writes yet.
    db.copyTo(copy);
    const QString archive = pathOf("no-settings.zip");
    ASSERT_TRUE(write(archive, BackupArchive::build({ { QStringLiteral("ilvara.db"), bytesOf(copy) } })));

    // Set after the archive was built, so a restore that reset the preferences to an earlier state
    // would lose this value.
    Prefs::instance().setString(QStringLiteral("shop_name"), QStringLiteral("Kept"));
    EXPECT_EQ(syncWait(Backup::instance().restore(archive)),
        QStringLiteral("Restored. 1 products, no sales history."));
    EXPECT_EQ(Prefs::instance().getString(QStringLiteral("shop_name")), QStringLiteral("Kept"));
}

// The database goes into an archive from its file, read as it is packed:
// under a name outside ASCII too, and a file that cannot be read stops the
// archive with the same sentence as any failure of the writer.
TEST_F(BackupTest, AnEntryReadFromItsFileIsPackedWhole)
{
    addProducts(2);
    const QString copy = pathOf(QStringLiteral("පිටපත.db"));
    Db::instance().handle().copyTo(copy);
    const QString archive = pathOf("from-file.zip");
    // The third field names the file to pack, and the bytes stay empty. The checks below prove
    // that the content came from that file.
    ASSERT_TRUE(
        write(archive, BackupArchive::build({ { QStringLiteral("ilvara.db"), QByteArray(), copy } })));
    const QString unpacked = pathOf("unpacked.db");
    // The limit of 1 GiB is far above the size of this small database, so the room check plays no
    // part here.
    EXPECT_TRUE(BackupArchive::unpack(bytesOf(archive), unpacked, qint64(1) << 30).hasDatabase);
    EXPECT_EQ(bytesOf(unpacked), bytesOf(copy));
    EXPECT_EQ(syncWait(Backup::instance().restore(archive)),
        QStringLiteral("Restored. 2 products, no sales history."));

    try {
        // The failure on the next line is reached only when build() returns. Without it, a build
        // that quietly packed nothing would pass the test.
        BackupArchive::build({ { QStringLiteral("ilvara.db"), QByteArray(), pathOf("missing.db") } });
        ADD_FAILURE() << "built";
    } catch (const UserError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Could not build the archive."));
    }
}

TEST_F(BackupTest, OnlyTheShopsSettingsAreRestoredByKindAndThePassphraseGoesToTheKeychain)
{
    const QString copy = pathOf("copy.db");
    // This test adds no products or sales: the database is there because a restore refuses an
    // archive without one, and the settings are what counts.
    Db::instance().handle().copyTo(copy);
    // Drive's addresses, client id and secret in an archive would send the
    // till's Google token wherever the archive says: they are not restored.
    const QByteArray settings = R"({"backup_auto": true, "printer_copies": 3, "ratio": 1.5,
        "shop_name": "Perera", "user_abilities": ["a", 2, false], "sms_signature": null,
        "currency": {"x": 1}, "backup_passphrase": "from-archive",
        "drive_token_url": "http://evil.example/token", "drive_api_url": "http://evil.example",
        "drive_upload_url": "http://evil.example/up", "drive_auth_url": "http://evil.example/auth",
        "drive_client_id": "theirs", "drive_client_secret": "s3cret"})";
    const QString archive = pathOf("with-settings.zip");
    ASSERT_TRUE(write(archive,
        BackupArchive::build({ { QStringLiteral("ilvara.db"), bytesOf(copy) },
            { QStringLiteral("settings.json"), settings } })));
    // The till's own value is set first, which tells a key that is skipped from one that is
    // overwritten or removed: "ours" has to survive an archive that says "theirs".
    Prefs::instance().setString(QStringLiteral("drive_client_id"), QStringLiteral("ours"));
    syncWait(Backup::instance().restore(archive));

    const Prefs &prefs = Prefs::instance();
    EXPECT_EQ(prefs.getBool(QStringLiteral("backup_auto")), true);
    // Booleans, whole numbers, strings and lists each come back as their own kind. The fraction
    // 1.5, the null and the object have no such kind and are left out, as the loop below checks.
    EXPECT_EQ(prefs.getInt(QStringLiteral("printer_copies")), 3);
    EXPECT_EQ(prefs.getString(QStringLiteral("shop_name")), QStringLiteral("Perera"));
    // List elements that are not strings are turned into text, so 2 becomes "2" and false becomes
    // "false".
    EXPECT_EQ(prefs.getStringList(QStringLiteral("user_abilities")),
        QStringList({ QStringLiteral("a"), QStringLiteral("2"), QStringLiteral("false") }));
    // Two groups must be absent: values of a kind that is not restored, and keys that are refused
    // whatever their value. The passphrase is among the second, since it may not end up in the
    // preferences.
    for (const char *absent : { "ratio", "sms_signature", "currency", "backup_passphrase", "drive_token_url",
             "drive_api_url", "drive_upload_url", "drive_auth_url", "drive_client_secret" })
        EXPECT_FALSE(prefs.contains(QString::fromLatin1(absent))) << absent;
    EXPECT_EQ(prefs.getString(QStringLiteral("drive_client_id")), QStringLiteral("ours"));
    // From here on the archive's passphrase is the one in force, so the backup made below is
    // encrypted with it and the restore after that has to pass it.
    EXPECT_EQ(syncWait(Backup::instance().passphrase()), QStringLiteral("from-archive"));

    // Nor does a backup carry them.
    Prefs::instance().setString(QStringLiteral("drive_client_secret"), QStringLiteral("s3cret"));
    const BackupOutcome outcome = syncWait(Backup::instance().run());
    ASSERT_TRUE(outcome.path.has_value());
    // The keys are removed before the restore, so a value found afterwards can only have come from
    // the archive. The shop name is the control: its return shows that settings were restored at
    // all.
    Prefs::instance().remove(QStringLiteral("drive_client_secret"));
    Prefs::instance().remove(QStringLiteral("drive_client_id"));
    Prefs::instance().remove(QStringLiteral("shop_name"));
    syncWait(Backup::instance().restore(*outcome.path, QStringLiteral("from-archive")));
    EXPECT_EQ(prefs.getString(QStringLiteral("shop_name")), QStringLiteral("Perera"));
    EXPECT_FALSE(prefs.contains(QStringLiteral("drive_client_secret")));
    EXPECT_FALSE(prefs.contains(QStringLiteral("drive_client_id")));
}

// Every damaged archive is refused with its sentence, and the live database is byte for byte as it was.
TEST_F(BackupTest, DamagedArchivesAreRefusedAndChangeNothing)
{
    // The cases run from the outside in: no file, a container that will not open, an archive that
    // will not read, and a database that is refused after unpacking.
    addProducts(2);
    addSale();
    syncWait(Backup::instance().setPassphrase(QStringLiteral("right")));
    syncWait(Backup::instance().run());
    const QString good = syncWait(Backup::instance().localBackups()).front().absoluteFilePath();
    const QByteArray container = bytesOf(good);
    // The stored passphrase is cleared once the container exists, which leaves each case with only
    // the passphrase it passes itself.
    syncWait(Backup::instance().setPassphrase(QString()));
    const QByteArray zip = BackupCrypto::decrypt(container, QStringLiteral("right"));

    const QString copy = pathOf("copy.db");
    Db::instance().handle().copyTo(copy);
    QByteArray damagedDb = bytesOf(copy);
    // Bytes 4096, 4193, 4290 and so on are changed, and XOR with a nonzero value always changes a
    // byte. The first 4096 bytes stay intact with the SQLite header, so the file still looks like
    // a database and only a check of its content can refuse it.
    for (qsizetype at = 4096; at < damagedDb.size(); at += 97)
        damagedDb[at] = char(damagedDb[at] ^ 0x5a);
    QByteArray flipped = container;
    // Byte 40 lies in the first cipher block, bytes 36 to 51. In CBC mode that garbles this block
    // and one bit of the next but leaves the padding at the end right, so decryption succeeds and
    // it is the archive reader that complains.
    flipped[40] = char(flipped[40] ^ 0x01);

    Db::instance().close(); // so the bytes compared below are all on disk
    // The reference for every case: the live file must equal these bytes after each refusal.
    const QByteArray before = bytesOf(Db::instance().path());

    // This prefix marks the archives that unpack but whose database is then refused. The other
    // cases stop earlier and show their sentence without it.
    const QString kPutBack = QStringLiteral("Restore failed and the old data was put back: ");
    struct Case {
        const char *name;
        QByteArray file; // empty: no file at all
        std::optional<QString> passphrase;
        // For an unreadable archive the expected text ends at the opening bracket, since the
        // detail after it belongs to the particular damage.
        QString message; // a prefix of the message
    };
    // Cutting 7 bytes leaves a ciphertext that is no multiple of 16, so it fails in decryption,
    // unlike the flipped byte. SQLite takes a file of zero bytes as a valid empty database, so
    // that case gets past the damage check and is refused because it is not a till's.
    const Case cases[] = {
        { "missing file", {}, std::nullopt, QStringLiteral("That file is not there.") },
        { "no passphrase", container, std::nullopt,
            QStringLiteral("This backup is encrypted — enter its passphrase.") },
        { "wrong passphrase", container, QStringLiteral("wrong"),
            QStringLiteral("Wrong passphrase, or the file is damaged.") },
        { "truncated container", container.left(container.size() - 7), QStringLiteral("right"),
            QStringLiteral("Wrong passphrase, or the file is damaged.") },
        { "flipped ciphertext byte", flipped, QStringLiteral("right"),
            QStringLiteral("That file is not a readable archive (") },
        { "not a zip", QByteArray("hello, this is not an archive at all"), std::nullopt,
            QStringLiteral("That file is not a readable archive (") },
        { "zip without ilvara.db", BackupArchive::build({ { QStringLiteral("other.txt"), "x" } }),
            std::nullopt, QStringLiteral("That archive has no database in it.") },
        { "not sqlite", BackupArchive::build({ { QStringLiteral("ilvara.db"), QByteArray(8192, 'z') } }),
            std::nullopt, kPutBack + QStringLiteral("the database in the archive is damaged.") },
        { "damaged sqlite", BackupArchive::build({ { QStringLiteral("ilvara.db"), damagedDb } }),
            std::nullopt, kPutBack + QStringLiteral("the database in the archive is damaged.") },
        { "empty sqlite", BackupArchive::build({ { QStringLiteral("ilvara.db"), QByteArray() } }),
            std::nullopt, kPutBack + QStringLiteral("the database in the archive is not a till database.") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = pathOf(QStringLiteral("case.ivb"));
        // All cases share one path, so the file of the previous case is removed before the next
        // begins.
        QFile::remove(path);
        // A null array means that no file is written. An array that is empty but not null would be
        // written as an empty file.
        if (!c.file.isNull()) {
            ASSERT_TRUE(write(path, c.file));
        }
        const QString message = failureOf(Backup::instance().restore(path, c.passphrase));
        EXPECT_TRUE(message.startsWith(c.message)) << message.toStdString();
        // The restore may have opened the database again. Closing it puts its bytes on disk and
        // lets SQLite clear its side files before the folder is listed.
        Db::instance().close();
        EXPECT_EQ(bytesOf(Db::instance().path()), before);
        // The database must be alone in its folder, so a refused restore leaves no unpacked or
        // set-aside copy.
        EXPECT_EQ(QDir(pathOf("data")).entryList(QDir::Files), QStringList { QStringLiteral("ilvara.db") });
    }
    // And the good archive still restores afterwards.
    EXPECT_EQ(syncWait(Backup::instance().restore(good, QStringLiteral("right"))),
        QStringLiteral("Restored. 2 products, existing sales history."));
}

// The limit applies to the unpacked size. The entry takes 4 MiB: 1 MiB of room refuses it and 8
// MiB accepts the very same archive.
TEST_F(BackupTest, AnEntryLargerThanTheRoomIsRefusedBeforeAnythingIsWritten)
{
    const QByteArray zeros(4 * 1024 * 1024, '\0');
    const QByteArray archive = BackupArchive::build({ { QStringLiteral("ilvara.db"), zeros } });
    EXPECT_LT(archive.size(), 64 * 1024); // it deflates to almost nothing: a small bomb
    const QString target = pathOf("unpacked.db");
    try {
        // The archive itself is under 64 KiB and would fit the 1 MiB easily, so only the size of
        // its entry can be the reason for the refusal.
        BackupArchive::unpack(archive, target, 1024 * 1024);
        ADD_FAILURE() << "unpacked";
    } catch (const UserError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("That archive is too large to restore on this computer."));
    }
    // The check comes before the target is created, so no partly written file has to be cleared
    // away.
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(BackupArchive::unpack(archive, target, 8 * 1024 * 1024).hasDatabase);
    EXPECT_EQ(QFileInfo(target).size(), zeros.size());
}

// An archive whose database cannot be upgraded fails after the switch: the old database is put back whole.
TEST_F(BackupTest, AFailureAfterTheSwitchPutsTheOldDatabaseBack)
{
    addProducts(4);
    const QString copy = pathOf("old-version.db");
    Db::instance().handle().copyTo(copy);
    {
        // Claims the first schema version but already holds a later table: its upgrade fails.
        auto old = sql::Connection::open(copy, false);
        // Only the version number changes and the tables stay as they are. The connection ends
        // with this block, before the archive is built from the file.
        old->setUserVersion(1);
    }
    const QString archive = pathOf("bad-upgrade.zip");
    ASSERT_TRUE(write(archive,
        BackupArchive::build({ { QStringLiteral("ilvara.db"), bytesOf(copy) },
            { QStringLiteral("settings.json"), R"({"backup_auto": true})" } })));
    // The live database now has 4 + 9 = 13 products against 4 in the archive, so the count below
    // tells which of the two is in place.
    addProducts(9, 50);

    const QString message = failureOf(Backup::instance().restore(archive));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Restore failed and the old data was put back: ")))
        << message.toStdString();
    EXPECT_EQ(CatalogRepo::instance().productCount(), 13);
    // The set-aside copy must be gone once the old database is back under its own name.
    EXPECT_FALSE(QFileInfo::exists(Db::instance().path() + QStringLiteral(".before-restore")));
    // Settings already written are not undone.
    EXPECT_EQ(Prefs::instance().getBool(QStringLiteral("backup_auto")), true);
}

// The test clock moves only when advance() is called, which is why the stored times can be
// compared for equality.
TEST_F(BackupTest, AutomaticBackupKeepsItsIntervalAndRecordsAFailedCloudCopy)
{
    Backup &backup = Backup::instance();
    syncWait(backup.maybeRunAutomatic());
    EXPECT_FALSE(backup.lastRun()) << "off by default";

    backup.setAuto(true);
    EXPECT_EQ(backup.intervalHours(), 24);
    // The first run after switching on is due at once, because no earlier run is recorded.
    syncWait(backup.maybeRunAutomatic());
    // A run whose cloud copy failed still counts as a run: its time is stored, and the next one
    // waits out the full interval.
    ASSERT_TRUE(backup.lastRun());
    EXPECT_EQ(*backup.lastRun(), Clock::now());
    // Offline and without Drive: saved here, recorded as failed.
    EXPECT_EQ(backup.lastOutcome(),
        QStringLiteral("failed: Saved to the app folder · No connection — the cloud copy did not go up"));

    const QDateTime first = *backup.lastRun();
    // The advances add up from the first run: 23 hours is short of the 24 hour interval and starts
    // nothing, 23 + 2 = 25 hours is past it.
    Clock::advance(std::chrono::hours(23));
    syncWait(backup.maybeRunAutomatic());
    EXPECT_EQ(*backup.lastRun(), first);
    Clock::advance(std::chrono::hours(2));
    syncWait(backup.maybeRunAutomatic());
    EXPECT_EQ(*backup.lastRun(), Clock::now());

    // An unreadable stored time counts as never.
    Prefs::instance().setString(QStringLiteral("backup_last_run"), QStringLiteral("yesterday"));
    EXPECT_FALSE(backup.lastRun());
}

TEST_F(BackupTest, ASecondRunWhileOneIsGoingIsTurnedAway)
{
    // The first run waits on the keychain for the passphrase; the second starts meanwhile.
    QCoro::Task<BackupOutcome> first = Backup::instance().run();
    // A QCoro task starts running when it is called and goes on until its first wait, so the flag
    // is already up before the event loop has turned.
    EXPECT_TRUE(Backup::instance().running());
    // The second call is answered with an ordinary outcome carrying a message, not with an
    // exception, so syncWait returns it normally.
    const BackupOutcome second = syncWait(Backup::instance().run());
    EXPECT_EQ(second.message, QStringLiteral("A backup is already running."));
    // The refused call must not disturb the first run, which still saves its archive. The task can
    // only be moved, hence std::move.
    EXPECT_TRUE(syncWait(std::move(first)).message.startsWith(QStringLiteral("Saved to")));
    // The flag has to drop when the run ends, or every later backup would be turned away.
    EXPECT_FALSE(Backup::instance().running());
}

// The till keeps selling while a backup copies the database: the archive is a
// whole database, and a restore of that very archive loses none of the sales.
TEST_F(BackupTest, SalesSavedDuringABackupAreKeptAndItsArchiveRestores)
{
    addProducts(3);
    {
        // Enough data that the copy takes many turns of the event loop.
        sql::Connection &db = Db::instance().handle();
        // One transaction around all the inserts spares a separate commit for each of the 6000
        // rows.
        sql::Transaction filling(db);
        // 2000 characters in each of 6000 rows come to about 12 MB to copy.
        const QString filler(2000, QLatin1Char('x'));
        for (int i = 0; i < 6000; ++i)
            db.execute(QStringLiteral("INSERT INTO kv (k, v) VALUES (?, ?)"),
                { QStringLiteral("filler-%1").arg(i), filler });
        filling.commit();
    }
    addSale();

    QCoro::Task<BackupOutcome> backup = Backup::instance().run();
    int savedMeanwhile = 0;
    // The backup advances only while events are processed, so each turn saves one sale and then
    // gives the loop up to 5 ms. Without processEvents() running() would stay true and this loop
    // would not end.
    while (Backup::instance().running()) {
        addSale();
        ++savedMeanwhile;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const BackupOutcome outcome = syncWait(std::move(backup));
    ASSERT_TRUE(outcome.path) << outcome.message.toStdString();
    // More than one sale means that the copy gave control back in between. A copy that blocked the
    // till would let at most one through.
    EXPECT_GT(savedMeanwhile, 1) << "sales were saved while the backup ran";
    const int64_t sales = SalesRepo::instance().unsyncedCount();
    // One sale was saved before the backup and one in each turn of the loop. None may be lost or
    // refused while the copy is going on.
    EXPECT_EQ(sales, 1 + savedMeanwhile);

    // The archive's database passes SQLite's own check (the restore checks
    // it); what it lacks of the sales made since is carried over.
    EXPECT_EQ(syncWait(Backup::instance().restore(*outcome.path)),
        QStringLiteral("Restored. 3 products, existing sales history."));
    // The archive may lack sales made after its copy passed them, so an equal count shows that
    // those were carried over and that none was doubled.
    EXPECT_EQ(SalesRepo::instance().unsyncedCount(), sales);
    // The filler rows show that the large part of the database also came through the interrupted
    // copy complete.
    EXPECT_EQ(Db::instance()
                  .handle()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM kv WHERE k LIKE 'filler-%'"))
                  .toLongLong(),
        6000);
}

// The files are written in the order January, March, February, while the expected list is March,
// February, January. The order therefore follows the stamps in the names, not the time of writing.
TEST_F(BackupTest, LocalBackupsAreTheArchivesNewestFirst)
{
    const QString folder = DocStore::instance().subFolder(QStringLiteral("Backups"));
    for (const char *name : { "ilvara-backup-20260101-0900.zip", "ilvara-backup-20260301-0900.IVB",
             "ilvara-backup-20260201-0900.ivb", "notes.txt" })
        ASSERT_TRUE(write(folder + QLatin1Char('/') + QString::fromUtf8(name), "x"));
    // A folder with an archive's name and the latest date would head the list if folders counted.
    // The upper-case .IVB above has to be accepted, and notes.txt left out.
    QDir(folder).mkdir(QStringLiteral("ilvara-backup-20270101-0000.zip"));
    QStringList names;
    for (const QFileInfo &file : syncWait(Backup::instance().localBackups()))
        names << file.fileName();
    EXPECT_EQ(names,
        QStringList({ QStringLiteral("ilvara-backup-20260301-0900.IVB"),
            QStringLiteral("ilvara-backup-20260201-0900.ivb"),
            QStringLiteral("ilvara-backup-20260101-0900.zip") }));
}

// A restore killed at any moment leaves the database whole: the old one or the archive's, never a mix.
// ILVARA_SOAK_RESTORE_KILLS sets how many times it is killed.
// An older backup restored over work that has not reached the server: the
// sales with their lines and every waiting request (a customer made offline,
// a queued message) are there once afterwards, also after a second restore,
// and each reaches the server once.
TEST_F(BackupTest, ARestoreCarriesWhatHasNotReachedTheServerAndItGoesOnce)
{
    DemoServerProcess server;
    addProducts(2);
    // This sale is in the archive and in the live database alike, so carrying the unsent work over
    // must not add it a second time.
    const Sale inBackup = SalesRepo::instance().save(sample_sales::ofLines(1));
    const BackupOutcome backup = syncWait(Backup::instance().run());
    ASSERT_TRUE(backup.path.has_value());
    // The network goes down before the later work is made, so that work exists only on this till
    // when the archive is restored.
    network->up = false;
    const Sale later = SalesRepo::instance().save(sample_sales::ofLines(3));
    Sync::instance().enqueue(QStringLiteral("customer"),
        { { "name", "Offline Person" }, { "phone", "0778888888" } }, QStringLiteral("customer-key"));
    Sync::instance().enqueue(QStringLiteral("sms"),
        { { "phone", "94771234567" }, { "message", "Thank you" }, { "ref", nullptr } },
        QStringLiteral("sms-key"));

    // The handle is fetched on each call, because a restore puts another database in place between
    // the counts.
    const auto count = [](const QString &sql, const QVariantList &args = {}) {
        return Db::instance().handle().scalar(sql, args).toLongLong();
    };
    // The second round restores the same archive over a database that already holds the carried
    // work, which shows that carrying it again adds nothing.
    for (int restore = 0; restore < 2; ++restore) {
        EXPECT_EQ(syncWait(Backup::instance().restore(*backup.path)),
            QStringLiteral("Restored. 2 products, existing sales history."));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sales")), 2);
        // The lines are found through the sale's offline uuid. All 3 must have come over and still
        // point at their own sale.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sale_items i JOIN sales s ON s.local_id = "
                                       "i.sale_local_id WHERE s.offline_uuid = ?"),
                      { later.offlineUuid }),
            3);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE kind = 'sale'")), 2);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE ref = 'customer-key'")), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE ref = 'sms-key'")), 1);
        // Two sales, the customer and the message make 4, so nothing else has slipped into the
        // queue.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM outbox")), 4);
    }

    network->up = true;
    // The till gets the server's address only now. Address, sign-in and then drain() is the order
    // in which the queue can be sent.
    AppConfig::setServer(server.address());
    syncWait(Session::instance().pinLogin(DemoServerProcess::pin()));
    syncWait(Sync::instance().drain());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM outbox")), 0);
    // The server's own database is read, so a request that the server stored twice would show even
    // with an empty queue here.
    const ServerSales stored = serverSales(server.databasePath());
    EXPECT_EQ(stored.duplicated, 0);
    EXPECT_EQ(stored.invoiceByUuid.count(inBackup.offlineUuid), 1u);
    EXPECT_EQ(stored.invoiceByUuid.count(later.offlineUuid), 1u);
    auto there = sql::Connection::open(server.databasePath(), false);
    EXPECT_EQ(
        there->scalar(QStringLiteral("SELECT COUNT(*) FROM customers WHERE phone = '0778888888'")).toInt(),
        1);
    EXPECT_EQ(there->scalar(QStringLiteral("SELECT COUNT(*) FROM sms_messages")).toInt(), 1);

    // Signed in and online, the waiting sale goes before the data is
    // replaced; a second restore meanwhile is turned away and changes nothing.
    const Sale waiting = SalesRepo::instance().save(sample_sales::ofLines(1));
    // The sync request is held for 800 ms, which keeps the first restore busy sending the waiting
    // sale while the second one is tried.
    server.setFaults({ { "paths", { "/pos/sync" } }, { "delay_ms", 800 } });
    auto first = Backup::instance().restore(*backup.path);
    EXPECT_EQ(failureOf(Backup::instance().restore(*backup.path)),
        QStringLiteral("A restore is already running. Wait for it to finish."));
    EXPECT_EQ(syncWait(std::move(first)), QStringLiteral("Restored. 2 products, existing sales history."));
    EXPECT_EQ(serverSales(server.databasePath()).invoiceByUuid.count(waiting.offlineUuid), 1u);
    // The sale was sent before the data was replaced, so the restored database must not queue it
    // again.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE ref = ?"), { waiting.offlineUuid }), 0);
    // Session is shared by the whole process, so the sign-in is ended before the next test.
    syncWait(Session::instance().logout());
}

// When the unsent work cannot be carried into the restored database, nothing
// is restored and the sentence says how many sales wait.
TEST_F(BackupTest, ARestoreThatCannotCarryUnsentSalesIsRefusedAndChangesNothing)
{
    addSale();
    addSale();
    const QString copy = pathOf("copy.db");
    Db::instance().handle().copyTo(copy);
    {
        auto damaged = sql::Connection::open(copy, false);
        // The archive's database gets no sales, so both live ones would have to be carried over,
        // and the trigger aborts each insert into that table. The carrying must therefore fail,
        // while the database itself is intact.
        damaged->execute(QStringLiteral("DELETE FROM sales"));
        damaged->executeScript(QStringLiteral(
            "CREATE TRIGGER no_sales BEFORE INSERT ON sales BEGIN SELECT RAISE(ABORT, 'no'); END;"));
    }
    const QString archive = pathOf("refusing.zip");
    ASSERT_TRUE(write(archive, BackupArchive::build({ { QStringLiteral("ilvara.db"), bytesOf(copy) } })));
    const QByteArray before = bytesOf(Db::instance().path());
    EXPECT_EQ(failureOf(Backup::instance().restore(archive)),
        QStringLiteral(
            "Nothing was restored: 2 sales on this till have not reached the server yet. Connect to "
            "the internet, tap the strip at the top to send them, then restore again."));
    // Both sales must still be waiting on the till, matching the 2 in the sentence.
    EXPECT_EQ(SalesRepo::instance().unsyncedCount(), 2);
    Db::instance().close();
    EXPECT_EQ(bytesOf(Db::instance().path()), before);
    EXPECT_FALSE(QFileInfo::exists(Db::instance().path() + QStringLiteral(".restore")));
}

TEST_F(BackupTest, ARestoreKilledAtAnyMomentLeavesTheOldOrTheNewDatabase)
{
    // The old database has 3 products and the new one 3 + 5 = 8, so the list of ids alone tells
    // which one is in place after a kill.
    addProducts(3);
    const QString live = Db::instance().path();
    const QString oldCopy = pathOf("old.db");
    Db::instance().handle().copyTo(oldCopy);
    addProducts(5, 10);
    const QString newCopy = pathOf("new.db");
    Db::instance().handle().copyTo(newCopy);
    const QString archive = pathOf("new.zip");
    ASSERT_TRUE(write(archive,
        BackupArchive::build({ { QStringLiteral("ilvara.db"), bytesOf(newCopy) },
            { QStringLiteral("settings.json"), R"({"restored": true})" } })));
    // From here on another process works on this file, so the connection of the test must not hold
    // it open.
    Db::instance().close();

    // Opening the file lets SQLite undo or finish what a killed process left behind. The integrity
    // check then proves the file whole before its ids are read.
    const auto productIds = [](const QString &path) {
        auto connection = sql::Connection::open(path, false);
        EXPECT_EQ(
            connection->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QList<qint64> ids;
        for (const sql::Row &row : connection->query(QStringLiteral("SELECT id FROM products ORDER BY id")))
            ids << row.value(QStringLiteral("id")).toLongLong();
        return ids;
    };
    // A sale of the old database that never reached the server.
    QString unsent;
    {
        // The repository is pointed at the old copy to add the sale there. The archive is already
        // built, so a restored database can have this sale only by carrying it over.
        Db::instance().setPath(oldCopy);
        unsent = SalesRepo::instance().save(sample_sales::ofLines(2)).offlineUuid;
        Db::instance().close();
    }
    // True only when the sale and its queue entry are there exactly once each. A sale without its
    // entry would never be sent, and a doubled one also fails.
    const auto unsentKept = [&unsent](const QString &path) {
        auto connection = sql::Connection::open(path, false);
        return connection
                   ->scalar(QStringLiteral("SELECT COUNT(*) FROM sales WHERE offline_uuid = ?"), { unsent })
                   .toInt()
            == 1
            && connection->scalar(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE ref = ?"), { unsent })
                   .toInt()
            == 1;
    };
    const QList<qint64> oldIds = productIds(oldCopy);
    const QList<qint64> newIds = productIds(newCopy);
    // With equal lists the rounds below could not tell the old database from the new.
    ASSERT_NE(oldIds, newIds);

    // How long an undisturbed restore takes, to spread the kills over it.
    const auto runChild = [&](int killAfterMs) {
        // Each round starts from the old database again. QFile::copy does not overwrite, so the
        // file of the last round has to go first.
        QFile::remove(live);
        EXPECT_TRUE(QFile::copy(oldCopy, live));
        QProcess child;
        child.start(QStringLiteral(CRASH_CHILD),
            { QStringLiteral("restore"), live, pathOf("child-prefs.json"), archive });
        // The child's first output is the starting signal. The timer starts after it, so the time
        // the process needs to come up does not blur the kill times.
        EXPECT_TRUE(child.waitForReadyRead(30000));
        QElapsedTimer timer;
        timer.start();
        // A negative value lets the child finish, which gives the undisturbed time.
        if (killAfterMs >= 0) {
            QTest::qWait(killAfterMs);
            child.kill();
        }
        child.waitForFinished(30000);
        return timer.elapsed();
    };
    // The floor of 20 ms keeps the range of kill times from shrinking to almost nothing on a fast
    // disk.
    const qint64 undisturbed = std::max<qint64>(20, runChild(-1));
    // The undisturbed run has to end with the new database and the carried sale. Otherwise the
    // rounds below could pass with a restore that never does anything.
    EXPECT_EQ(productIds(live), newIds);
    EXPECT_TRUE(unsentKept(live));

    const int kills = soakCount("ILVARA_SOAK_RESTORE_KILLS", 40);
    int oldSeen = 0;
    int newSeen = 0;
    for (int round = 0; round < kills; ++round) {
        // The range reaches a little past the measured time: for 20 ms the kill comes after 0 to
        // 29 ms, so some may hit a restore that has just finished.
        runChild(int(QRandomGenerator::global()->bounded(undisturbed + 10)));
        const QList<qint64> ids = productIds(live);
        EXPECT_TRUE(ids == oldIds || ids == newIds) << "round " << round;
        // The sale must be there whichever database is found, so it has to be carried over before
        // the new database takes its place.
        EXPECT_TRUE(unsentKept(live)) << "round " << round;
        oldSeen += ids == oldIds;
        newSeen += ids == newIds;
    }
    // Whatever is neither the old nor the new list is counted as damaged: of 40 kills, 25 old and
    // 15 new leave 0.
    std::printf("killed restore: %d kills, %d left the old database, %d the new one, damaged %d\n", kills,
        oldSeen, newSeen, kills - oldSeen - newSeen);
}

TEST(BackupValues, SizeLabels)
{
    // Kilobytes are rounded to the nearest whole number: 12 KB and 511 bytes gives 12, one byte
    // more is exactly 12.5 and gives 13. The unit is chosen before rounding, so 1048575 bytes
    // reads 1024 KB and not 1.0 MB.
    const std::pair<int64_t, const char *> cases[] = {
        { 0, "0 B" },
        { 900, "900 B" },
        { 1023, "1023 B" },
        { 1024, "1 KB" },
        { 12 * 1024 + 511, "12 KB" },
        { 12 * 1024 + 512, "13 KB" },
        { 1048575, "1024 KB" },
        { 1048576, "1.0 MB" },
        { 3565158, "3.4 MB" },
    };
    for (const auto &[bytes, label] : cases)
        EXPECT_EQ(ValueWords::sizeLabel(bytes), QString::fromUtf8(label)) << bytes;
}

TEST(BackupValues, TheKeyIsIteratedSha256OfPassphraseAndSalt)
{
    // Worked out independently: python3 -c "import hashlib; k=b'abc'+bytes(range(16)); ...20000 rounds"
    const QByteArray salt = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
    // The first round hashes 3 + 16 = 19 bytes, passphrase then salt. Each later round hashes the
    // 32 bytes of the one before, so order and count both change the key.
    QByteArray expected = QByteArray("abc") + salt;
    for (int i = 0; i < 20000; ++i)
        expected = QCryptographicHash::hash(expected, QCryptographicHash::Sha256);
    EXPECT_EQ(BackupCrypto::deriveKey(QStringLiteral("abc"), salt).toHex(), expected.toHex());
    // AES-256 takes a key of exactly 32 bytes, which is the length of one SHA-256 digest.
    EXPECT_EQ(BackupCrypto::deriveKey(QStringLiteral("abc"), salt).size(), 32);
}

} // namespace
