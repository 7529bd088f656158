/*
 * Checks the preference store kept in a JSON file: typed values, removal, batches, and what
 * happens when the file is damaged, unreadable, impossible to write or left by a killed writer.
 * The tests share the Prefs singleton, which SetUp points at a file in a temporary folder. Opening
 * the same path again makes the store read from disk, so tests do that after a write to show that
 * the values reached the file and not only memory.
 */
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include "prefs.h"
#include "support/temp_dir.h"
#include "support/unreadable.h"
#include "user_error.h"

class PrefsStore : public TempDirTest {
protected:
    void SetUp() override { Prefs::instance().open(pathOf("prefs.json")); }
    Prefs &prefs = Prefs::instance();
};

TEST_F(PrefsStore, EveryTypeRoundTripsThroughTheFile)
{
    prefs.setBool("backup_auto", true);
    prefs.setInt("printer_port", 9100);
    // A double cannot hold this value exactly, so it survives only if integers are never passed
    // through floating point.
    prefs.setInt("big", INT64_MAX);
    prefs.setDouble("ratio", 3.0);
    prefs.setString("shop_name", "ලංකා Stores — தமிழ்");
    prefs.setStringList("user_features", {"pos", "crm_basic", ""});
    // An empty list has no element to tell its type by, yet its key must still be stored; it is
    // one of the seven entries counted below.
    prefs.setStringList("empty_list", {});

    prefs.open(pathOf("prefs.json"));
    EXPECT_EQ(prefs.getBool("backup_auto"), true);
    EXPECT_EQ(prefs.getInt("printer_port"), 9100);
    EXPECT_EQ(prefs.getInt("big"), INT64_MAX);
    EXPECT_EQ(prefs.getDouble("ratio"), 3.0);
    EXPECT_EQ(prefs.typeOf("ratio"), Prefs::Type::Double); // 3.0 stays a real
    EXPECT_EQ(prefs.getString("shop_name"), "ලංකා Stores — தமிழ்");
    EXPECT_EQ(prefs.getStringList("user_features"), QStringList({"pos", "crm_basic", ""}));
    EXPECT_EQ(prefs.getStringList("empty_list"), QStringList());

    const auto all = prefs.entries();
    EXPECT_EQ(all.size(), 7u);
    EXPECT_EQ(all.at("backup_auto"), Prefs::Type::Bool);
    EXPECT_EQ(all.at("printer_port"), Prefs::Type::Int);
    EXPECT_EQ(all.at("user_features"), Prefs::Type::StringList);
}

TEST_F(PrefsStore, ReadingAsTheWrongTypeGivesNothing)
{
    prefs.setString("printer_port", "9100");
    // Text is not converted, even when it holds a number. A wrong type and a missing key both give
    // an empty result, and intOr() then returns its fallback, here 7.
    EXPECT_EQ(prefs.getInt("printer_port"), std::nullopt);
    EXPECT_EQ(prefs.intOr("printer_port", 7), 7);
    EXPECT_EQ(prefs.getBool("missing"), std::nullopt);
    prefs.setInt("n", 2);
    EXPECT_EQ(prefs.getDouble("n"), 2.0); // an integer reads as a real too
}

TEST_F(PrefsStore, RemoveAndClear)
{
    prefs.setString("a", "1");
    prefs.setString("b", "2");
    prefs.remove("a");
    // Removing a key that does not exist must pass without an error.
    prefs.remove("not-there");
    prefs.open(pathOf("prefs.json"));
    EXPECT_FALSE(prefs.contains("a"));
    EXPECT_TRUE(prefs.contains("b"));
    prefs.clear();
    prefs.open(pathOf("prefs.json"));
    EXPECT_TRUE(prefs.entries().empty());
}

TEST_F(PrefsStore, ADamagedFileIsSetAsideAndTheStoreStartsEmpty)
{
    // Four kinds of damage: JSON that breaks off, an array where an object is needed, a nested
    // object as a value, and bytes that are no text. The last one needs its length given, because
    // it starts with a zero byte and would otherwise count as empty.
    for (const QByteArray &junk : {QByteArray("{\"lang\": \"si\", "), QByteArray("[1, 2]"),
                                   QByteArray("{\"x\": {\"nested\": 1}}"), QByteArray("\x00\xff\xfe", 3)}) {
        QFile file(pathOf("damaged.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(junk);
        file.close();

        prefs.open(pathOf("damaged.json"));
        EXPECT_TRUE(prefs.entries().empty());
        ASSERT_FALSE(prefs.setAsidePath().isEmpty());
        QFile aside(prefs.setAsidePath());
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), junk); // kept as it was
        // Removes the copy so that the next round does not start with the one from this round.
        aside.remove();

        prefs.setString("lang", "ta"); // and the store works again
        prefs.open(pathOf("damaged.json"));
        EXPECT_EQ(prefs.getString("lang"), "ta");
    }
}

TEST_F(PrefsStore, AnUnwritableFolderIsAClearError)
{
    // Folders cannot be created under /proc, not even by root, whom ordinary file permissions
    // would not stop. Opening the missing file is no error here; the failure comes with the first
    // write.
    prefs.open("/proc/ilvara-cannot-write-here/prefs.json");
    try {
        prefs.setString("lang", "si");
        FAIL() << "expected a UserError";
    } catch (const UserError &e) {
        EXPECT_TRUE(e.message().startsWith("The settings could not be saved")) << e.what();
    }
}

// A writer is killed at random moments while it rewrites the file; every time
// the file must still read back whole, holding the last write or the one before it.
TEST_F(PrefsStore, SurvivesAWriterKilledMidWrite)
{
    const QString file = pathOf("crash.json");
    for (int round = 0; round < 15; ++round) {
        QProcess child;
        child.start(QStringLiteral(CRASH_CHILD), {"prefs", file});
        ASSERT_TRUE(child.waitForStarted());
        // Kill it at a random moment once it is writing.
        ASSERT_TRUE(child.waitForReadyRead(30000)) << child.readAllStandardError().toStdString();
        // Serves as a pause of 5 to 104 ms, since the child is expected to be still writing when
        // the time runs out.
        child.waitForFinished(5 + QRandomGenerator::global()->bounded(100));
        child.kill();
        // The child must have ended before the file is opened, or it could still be changing it
        // during the check.
        child.waitForFinished();

        prefs.open(file);
        // An empty path means that the file was read whole and nothing had to be set aside.
        ASSERT_TRUE(prefs.setAsidePath().isEmpty()) << "damaged after round " << round;
        const auto a = prefs.getInt("a");
        const auto b = prefs.getInt("b");
        // A kill before the first write of "a" leaves nothing to compare. Otherwise b equals a or
        // is one ahead: with a = 7, b may be 7 or 8, the latter when the kill fell between the two
        // writes.
        if (a) {
            ASSERT_TRUE(b.has_value());
            EXPECT_TRUE(*b == *a || *b == *a + 1) << *a << " " << *b;
        }
    }
}

namespace
{

// Tries to open and then to write, and reports through its result, which the test compares with 0:
// 1 means the file opened, 2 that the error did not name the path, 3 that a write was accepted.
int openThenSet(const QString &path)
{
    Prefs &prefs = Prefs::instance();
    try {
        prefs.open(path);
        return 1; // the unreadable file must not open as an empty store
    } catch (const UserError &e) {
        if (!e.message().contains(path))
            return 2;
    }
    // A failed open() must block writing too; otherwise a store holding only "lang" would replace
    // the settings that could not be read.
    try {
        prefs.setString("lang", "ta");
        return 3; // and nothing may be written over it
    } catch (const UserError &) {
    }
    return 0;
}

} // namespace

TEST_F(PrefsStore, AFileThatCannotBeReadIsNeverWrittenOver)
{
    prefs.setString("server_url", "https://shop.example");
    prefs.setString("shop_type", "pharmacy");
    QFile file(pathOf("prefs.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    EXPECT_EQ(whereUnreadable(dir.path(), pathOf("prefs.json"), &openThenSet), 0);

    // Gives the owner read and write access again, so that the content can be compared whatever
    // permissions the file was left with.
    QFile::setPermissions(pathOf("prefs.json"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    prefs.open(pathOf("prefs.json"));
    EXPECT_EQ(prefs.getString("shop_type"), "pharmacy");
}

TEST_F(PrefsStore, ABatchWritesOnceOrNotAtAll)
{
    prefs.setString("user_name", "Nimal");
    {
        Prefs::Batch batch(prefs);
        prefs.setString("user_name", "Kamala");
        prefs.setString("user_role", "cashier");
        // Looks at the file itself, because the store could answer from memory.
        QFile onDisk(pathOf("prefs.json"));
        ASSERT_TRUE(onDisk.open(QIODevice::ReadOnly));
        EXPECT_FALSE(onDisk.readAll().contains("Kamala")); // nothing written yet
    }
    // Left without a commit: the old values are back.
    EXPECT_EQ(prefs.getString("user_name"), "Nimal");
    // The key was new in the batch, so undoing it must remove it, not leave it empty. The store is
    // not reopened first, which shows that the values in memory are rolled back as well.
    EXPECT_FALSE(prefs.contains("user_role"));

    {
        Prefs::Batch batch(prefs);
        prefs.setString("user_name", "Kamala");
        prefs.remove("user_name_old");
        prefs.setStringList("user_features", { "pos" });
        // Without this call the end of the block would undo all three changes, as in the first
        // half of the test.
        batch.commit();
    }
    prefs.open(pathOf("prefs.json"));
    EXPECT_EQ(prefs.getString("user_name"), "Kamala");
    EXPECT_EQ(prefs.getStringList("user_features"), QStringList({ "pos" }));
}
