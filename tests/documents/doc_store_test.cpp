#include <QAbstractItemModelTester>
#include <QDirIterator>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>

#include "documents_fixture.h"
#include "features/files/files_model.h"
#include "repo/document_repo.h"
#include "support/file_size_limit.h"
#include "user_error.h"

namespace {

class DocStoreTest : public DocumentsTest {
protected:
    // A document made `age` seconds before `now`, with its file when `withFile`.
    void recordOld(const QString &kind, const QString &name, int64_t age, bool withFile = true)
    {
        // The folder comes from the store itself, so the file lands where a save of this kind
        // would put it. The open below needs that folder to exist already, as QFile does not
        // create directories.
        const QString path = QDir(DocStore::instance().subFolder(DocStore::folderFor(kind))).filePath(name);
        if (withFile) {
            QFile file(path);
            // A failed ASSERT in a helper returns from the helper only; the calling test is marked
            // as failed but runs on.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("old");
        }
        SavedDocument document;
        document.kind = kind;
        document.title = name;
        document.path = path;
        // The length of "old". It is recorded even when no file is written, so the record alone
        // looks the same in both cases.
        document.bytes = 3;
        document.createdAt = now.addSecs(-age);
        // Recorded directly and not through a save, which would set the creation time to the
        // present and make the age impossible to choose.
        DocumentRepo::instance().record(document);
    }

    // Sorted by title, so that a comparison tells which documents remain without depending on the
    // order the repository returns them in.
    QStringList titlesLeft()
    {
        QStringList titles;
        for (const SavedDocument &d : DocumentRepo::instance().all(std::nullopt, std::nullopt))
            titles << d.title;
        titles.sort();
        return titles;
    }

    // A fixed moment, which prune() takes as its argument. Ages are therefore exact to the second
    // however long the test runs.
    const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(10, 30));
    static constexpr int64_t kDay = 86400;
};

} // namespace

// The file name loses its reserved characters while the title, which is only shown and never used
// as a path, keeps its slash and colon.
TEST_F(DocStoreTest, CleansOnlyTheFileNameAndRecordsTheDocument)
{
    const SavedFile saved = DocStore::instance().save("%PDF-1.4 body", "A/B:C?.pdf", "receipt", "OFF-1 · Rs 5/6:7",
                                                      QStringLiteral("uuid-1"));

    // The slash, the colon and the question mark each turn into one dash: A/B:C?.pdf becomes
    // A-B-C-.pdf, and the slash makes no subfolder.
    EXPECT_EQ(saved.path, appFolder + "/Receipts/A-B-C-.pdf");
    EXPECT_FALSE(saved.publicPath.has_value());
    EXPECT_EQ(readAll(saved.path), "%PDF-1.4 body");

    const auto documents = DocumentRepo::instance().all();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0].kind, "receipt");
    EXPECT_EQ(documents[0].title, "OFF-1 · Rs 5/6:7");
    EXPECT_EQ(documents[0].ref, "uuid-1");
    EXPECT_EQ(documents[0].path, saved.path);
    // "%PDF-1.4" is 8 bytes, the space 1 and "body" 4, together 13.
    EXPECT_EQ(documents[0].bytes, 13);
    // The save reads the clock itself, so the time can only be checked within a tolerance, here
    // five seconds either way.
    EXPECT_LE(std::abs(documents[0].createdAt.secsTo(QDateTime::currentDateTime())), 5);
}

TEST(DocStoreSafe, ReplacesReservedCharactersAndLineFeedsOnly)
{
    // A line feed becomes a space where the other characters become dashes. Spaces, the middle
    // dot, brackets and Sinhala letters pass through, and a name of 304 characters is not
    // shortened.
    const std::pair<QString, QString> cases[] = {
        {"A/B:C?.pdf", "A-B-C-.pdf"},
        {"a\\b*c\"d<e>f|g", "a-b-c-d-e-f-g"},
        {"two\nlines.csv", "two lines.csv"},
        {"Sales 2026-03-01 · සීනි (1).pdf", "Sales 2026-03-01 · සීනි (1).pdf"},
        {QString(300, u'x') + ".pdf", QString(300, u'x') + ".pdf"},
    };
    for (const auto &[name, safe] : cases)
        EXPECT_EQ(DocStore::_safe(name), safe) << name.toStdString();
}

TEST_F(DocStoreTest, EachKindGoesToItsFolder)
{
    // The last two pairs show the fallback: a kind without a folder of its own, and an empty kind,
    // both go to Files.
    const std::pair<const char *, const char *> cases[] = {
        {"receipt", "Receipts"}, {"invoice", "Invoices"}, {"report", "Reports"},
        {"backup", "Backups"},   {"quotation", "Files"},  {"", "Files"},
    };
    for (const auto &[kind, folder] : cases) {
        const QString name = QStringLiteral("doc-%1.txt").arg(QString::fromLatin1(kind));
        const SavedFile saved = DocStore::instance().save("x", name, kind, "t");
        EXPECT_EQ(saved.path, appFolder + "/" + folder + "/" + name) << kind;
        EXPECT_TRUE(QFileInfo(saved.path).isFile()) << kind;
    }
}

// Two documents given one name (two exports in the same second) get a file
// each; deleting one in the Files tab leaves the other's file.
TEST_F(DocStoreTest, SavingTheSameNameAgainKeepsBothFilesAndDeletingOneLeavesTheOther)
{
    // The first file is far longer than the later ones, so a save that wrote over it would show in
    // its length as well as in its content.
    const SavedFile first = DocStore::instance().save(QByteArray(100000, 'a'), "day.pdf", "report", "first");
    const SavedFile second = DocStore::instance().save("short", "day.pdf", "report", "second");
    const SavedFile third = DocStore::instance().save("third", "day.pdf", "report", "third");
    EXPECT_EQ(first.path, appFolder + "/Reports/day.pdf");
    // The number goes before the extension and starts at 2, so the file keeps its type.
    EXPECT_EQ(second.path, appFolder + "/Reports/day_2.pdf");
    EXPECT_EQ(third.path, appFolder + "/Reports/day_3.pdf");
    EXPECT_EQ(readAll(first.path), QByteArray(100000, 'a'));
    EXPECT_EQ(readAll(second.path), "short");
    // Hidden files are listed too, since a temporary file with a leading dot would otherwise go
    // unnoticed.
    const QStringList files = QDir(appFolder + "/Reports").entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(
        files, (QStringList { "day.pdf", "day_2.pdf", "day_3.pdf" })); // no temporary file left beside them
    EXPECT_EQ(titlesLeft(), (QStringList { "first", "second", "third" }));

    FilesModel tab;
    tab.load();
    FileRows &shown = *tab.documents();
    // Removing a row moves the next one into its place, and the loop then steps past it. That does
    // no harm here because one row alone has this title; count() is read again on each turn, so
    // the loop still ends in range.
    for (int row = 0; row < shown.count(); ++row)
        if (shown.data(shown.index(row), FileRows::TitleRole).toString() == QLatin1String("first"))
            tab.remove(shown.keyAt(row).toLongLong());
    EXPECT_EQ(titlesLeft(), (QStringList { "second", "third" }));
    EXPECT_FALSE(QFileInfo::exists(first.path));
    EXPECT_EQ(readAll(second.path), "short");
    // The freed name is used again, and nobody else's file is touched.
    EXPECT_EQ(DocStore::instance().save("again", "day.pdf", "report", "again").path, first.path);
}

// The Files tab's rows under Qt's model tester: a reload with nothing new
// tells nothing, deleting the middle document removes its row alone, a new
// one comes in at the top, and the actions find their document by its key
// whatever moved since.
TEST_F(DocStoreTest, TheFilesTabTellsOnlyTheRowsThatChanged)
{
    // Recorded oldest first, the reverse of the order the tab must show, so the list cannot come
    // out right by insertion order alone.
    recordOld("receipt", "old.pdf", 3 * kDay);
    recordOld("receipt", "middle.pdf", 2 * kDay);
    recordOld("receipt", "new.pdf", kDay);
    FilesModel tab;
    tab.load();
    FileRows &rows = *tab.documents();
    // In Fatal mode a breach of the model rules ends the test program at once. The tester is
    // attached after the first load, so it watches the changes that follow.
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto titles = [&rows] {
        QStringList shown;
        for (int row = 0; row < rows.count(); ++row)
            shown << rows.data(rows.index(row), FileRows::TitleRole).toString();
        return shown;
    };
    ASSERT_EQ(titles(), (QStringList { "new.pdf", "middle.pdf", "old.pdf" }));
    // The key is taken before anything moves. The document is at row 2 now, at row 1 after the
    // deletion and at row 2 again after the insertion.
    const qint64 oldest = rows.keyAt(2).toLongLong();
    // The spies are never cleared, so each count below covers everything since this point.
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);

    tab.load();
    EXPECT_TRUE(removed.isEmpty() && inserted.isEmpty() && changed.isEmpty());

    tab.remove(rows.keyAt(1).toLongLong());
    EXPECT_EQ(titles(), (QStringList { "new.pdf", "old.pdf" }));
    ASSERT_EQ(removed.count(), 1);
    // The signal carries the parent, the first row and the last row. First and last are both 1,
    // which means the middle row alone went.
    EXPECT_EQ(removed.first()[1].toInt(), 1);
    EXPECT_EQ(removed.first()[2].toInt(), 1);

    // An age of 0 gives the creation time `now`, later than the other three, so the row belongs at
    // the top.
    recordOld("receipt", "newest.pdf", 0);
    tab.load();
    EXPECT_EQ(titles(), (QStringList { "newest.pdf", "new.pdf", "old.pdf" }));
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.first()[1].toInt(), 0);
    EXPECT_EQ(inserted.first()[2].toInt(), 0);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(reset.isEmpty());

    tab.open(oldest);
    // back() on an empty vector is undefined, so the test has to stop here if nothing was asked of
    // the platform.
    ASSERT_FALSE(sharing->calls.empty());
    EXPECT_EQ(sharing->calls.back().target, appFolder + "/Receipts/old.pdf");
}

TEST_F(DocStoreTest, AFailedSaveThrowsASentenceAndRecordsNothing)
{
    // A file where the kind's folder should be.
    ASSERT_TRUE(QDir().mkpath(appFolder));
    // A plain file holding the folder's name keeps the directory from being created, which makes
    // the save fail without touching permissions.
    QFile blocker(appFolder + "/Invoices");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        DocStore::instance().save("bytes", "inv.pdf", "invoice", "t");
        FAIL() << "saved into a file";
    } catch (const UserError &e) {
        // Only the closing full stop is checked, so the wording of this message can change freely.
        EXPECT_TRUE(e.message().endsWith('.')) << e.message().toStdString();
    }

    // A full disk: the file may not grow past 4 KiB (the database is opened
    // before, and only read while the limit holds).
    EXPECT_TRUE(DocumentRepo::instance().all().empty());
    {
        // The inner block bounds the life of the limit, so the checks after it run once the object
        // is gone.
        const FileSizeLimit full(4096);
        try {
            // 65,536 bytes against a limit of 4,096: the write is cut off part of the way, which
            // is how a full disk shows itself.
            DocStore::instance().save(QByteArray(64 * 1024, 'x'), "day.pdf", "report", "t");
            FAIL() << "saved past the limit";
        } catch (const UserError &e) {
            EXPECT_EQ(e.message(), "The disk is full: day.pdf was not saved. Free some space and try again.")
                << e.message().toStdString();
        }
    }
    EXPECT_EQ(
        QDir(appFolder + "/Reports").entryList(QDir::Files | QDir::Hidden), QStringList()); // nothing half
    EXPECT_TRUE(DocumentRepo::instance().all().empty());
}

TEST_F(DocStoreTest, TheAppFolderIsIlvaraInTheUsersDocumentsFolder)
{
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // Qt finds the Documents folder on Linux from the home directory and from user-dirs.dirs in
    // the configuration directory. Both are redirected, or the settings of whoever runs the test
    // would decide the result.
    qputenv("HOME", QFile::encodeName(pathOf("home")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(pathOf("home/.config")));
    // An empty folder makes the store fall back to its default, in place of the one the fixture
    // gave it.
    DocStore::instance().setAppFolder(QString());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = DocStore::instance().appFolder();
    const QString receipts = DocStore::instance().subFolder("Receipts");
    // The three answers are already held in variables, so the environment can be put back before
    // they are compared.
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);

    EXPECT_TRUE(documents.startsWith(pathOf("home")));
    EXPECT_EQ(folder, documents + "/Ilvara");
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QFileInfo(receipts).isDir());
}

TEST_F(DocStoreTest, PrunesDocumentsOf120DaysOrMoreButNeverBackups)
{
    // The limit is inclusive: a document of exactly 120 days goes, and one 60 seconds younger
    // stays.
    recordOld("receipt", "exactly-120-days.pdf", 120 * kDay);
    recordOld("receipt", "a-minute-younger.pdf", 120 * kDay - 60);
    recordOld("invoice", "old-invoice.pdf", 200 * kDay);
    // A record whose file is already gone is still removed and counted, so the missing file is not
    // an error.
    recordOld("report", "vanished-report.pdf", 130 * kDay, false);
    recordOld("backup", "old-backup.zip", 400 * kDay);
    recordOld("other", "old-export.txt", 400 * kDay);

    // The three are the receipt of exactly 120 days, the invoice and the report without a file.
    // The backup and the document of kind "other" stay, though both are 400 days old.
    EXPECT_EQ(DocStore::instance().prune(now), 3);

    EXPECT_EQ(titlesLeft(), (QStringList{"a-minute-younger.pdf", "old-backup.zip", "old-export.txt"}));
    EXPECT_FALSE(QFile::exists(appFolder + "/Receipts/exactly-120-days.pdf"));
    EXPECT_FALSE(QFile::exists(appFolder + "/Invoices/old-invoice.pdf"));
    EXPECT_TRUE(QFile::exists(appFolder + "/Receipts/a-minute-younger.pdf"));
    EXPECT_TRUE(QFile::exists(appFolder + "/Backups/old-backup.zip"));
    // The records went with the files, so a second run at the same moment finds nothing.
    EXPECT_EQ(DocStore::instance().prune(now), 0);
}

TEST_F(DocStoreTest, FolderBytesCountsRegularFilesOnly)
{
    DocStore::instance().save(QByteArray(1000, 'r'), "r.pdf", "receipt", "r");
    DocStore::instance().save(QByteArray(234, 'b'), "b.zip", "backup", "b");
    ASSERT_TRUE(QDir().mkpath(appFolder + "/Files/deeper/still"));
    // Hidden and two folders below Files, so the sum is right only if the walk goes down the tree
    // and includes names with a leading dot.
    QFile hidden(appFolder + "/Files/deeper/still/.hidden");
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    hidden.write(QByteArray(66, 'h'));
    hidden.close();
    // A link to a large file elsewhere is not ours to count.
    QFile outside(pathOf("outside.bin"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write(QByteArray(50000, 'o'));
    outside.close();
    ASSERT_TRUE(QFile::link(pathOf("outside.bin"), appFolder + "/Files/link.bin"));

    // 1,300 bytes in all. Following the link would add another 50,000.
    EXPECT_EQ(DocStore::instance().folderBytes(), 1000 + 234 + 66);
}

TEST_F(DocStoreTest, SharesAndOpensThroughThePlatform)
{
    const SavedFile saved = DocStore::instance().save("x", "r.pdf", "receipt", "r");
    DocStore::instance().share(saved.path, "Receipt", "Receipt OFF-1");
    DocStore::instance().open(saved.path);

    // Stops the test before calls[0] and calls[1] are read, which would be out of range with fewer
    // than two requests.
    ASSERT_EQ(sharing->calls.size(), 2u);
    EXPECT_EQ(sharing->calls[0].what, "share");
    EXPECT_EQ(sharing->calls[0].target, saved.path);
    EXPECT_EQ(sharing->calls[0].subject, "Receipt");
    EXPECT_EQ(sharing->calls[0].text, "Receipt OFF-1");
    EXPECT_EQ(sharing->calls[1].what, "open");
    EXPECT_EQ(sharing->calls[1].target, saved.path);
}

TEST_F(DocStoreTest, AFailedOpenCarriesThePlatformsMessageAndThePath)
{
    // The recording platform now refuses each request and gives this text as its error. It never
    // looks at the path, so the workbook need not exist.
    sharing->failWith = "No program on this computer opens this kind of file.";
    try {
        DocStore::instance().open(appFolder + "/Reports/x.xlsx");
        FAIL() << "open reported success";
    } catch (const UserError &e) {
        EXPECT_TRUE(e.message().contains(appFolder + "/Reports/x.xlsx")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(sharing->failWith)) << e.message().toStdString();
    }
    EXPECT_THROW(DocStore::instance().share(appFolder + "/Reports/x.xlsx"), UserError);
}

TEST_F(DocStoreTest, DownloadsAreNeverGrantedOnTheDesktop)
{
    EXPECT_FALSE(DocStore::instance().downloadsAccessGranted());
    EXPECT_FALSE(DocStore::instance().requestDownloadsAccess());
    EXPECT_FALSE(DocStore::instance().save("x", "r.pdf", "receipt", "r").publicPath.has_value());
}

// Uses the desktop implementation itself and needs neither store nor database, hence no fixture.
// The paths do not exist and the address has no scheme, so each request has to come back as false.
TEST(DesktopFileSharing, RefusesToOpenAFileThatIsNotThere)
{
    DesktopFileSharing sharing;
    EXPECT_FALSE(sharing.openFile("/nonexistent/ilvara/receipt.pdf"));
    EXPECT_FALSE(sharing.errorString().isEmpty());
    EXPECT_FALSE(sharing.shareFile("/nonexistent/ilvara/receipt.pdf", {}, {}));
    EXPECT_FALSE(sharing.openUrl(QUrl("no scheme at all")));
}
