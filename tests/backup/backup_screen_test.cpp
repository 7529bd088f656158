#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "backup_fixture.h"
#include "features/backup/backup_page_model.h"
#include "i18n.h"

// The backup screen's archive list under Qt's model tester: a new archive
// comes in at the top while the oldest offered drops off the bottom, and a
// change of language redraws the rows in place; the list is never reset.
namespace
{

class BackupScreenTest : public BackupTest
{
protected:
    void TearDown() override
    {
        I18n::instance().setCode(QStringLiteral("en"));
        BackupTest::TearDown();
    }

    // An archive file stamped `days` days after the first of March.
    static void addArchive(int days)
    {
        const QDir folder(DocStore::instance().subFolder(QStringLiteral("Backups")));
        const QString name = QStringLiteral("ilvara-backup-")
            + Backup::stamp(QDateTime(QDate(2026, 3, 1), QTime(9, 30)).addDays(days))
            + QStringLiteral(".zip");
        ASSERT_TRUE(write(folder.filePath(name), "zip"));
    }
    static void load(BackupPageModel &model)
    {
        QSignalSpy loaded(&model, &BackupPageModel::changed);
        model.load();
        ASSERT_TRUE(loaded.wait(10000));
    }
};

} // namespace

TEST_F(BackupScreenTest, ArchiveRowsChangeOneByOne)
{
    for (int day = 0; day < 10; ++day)
        addArchive(day);
    BackupPageModel model;
    load(model);
    ArchiveRows &rows = *model.archives();
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(rows.count(), 10);
    const QString oldestName = rows.data(rows.index(9), ArchiveRows::NameRole).toString();
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);

    addArchive(10);
    load(model);
    EXPECT_EQ(model.archiveCount(), 11);
    ASSERT_EQ(rows.count(), 10);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.first()[1].toInt(), 9);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.first()[1].toInt(), 0);
    EXPECT_EQ(inserted.first()[2].toInt(), 0);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(rows.data(rows.index(0), ArchiveRows::NameRole).toString().contains("20260311"));
    EXPECT_NE(rows.data(rows.index(9), ArchiveRows::NameRole).toString(), oldestName);

    const QString english = rows.data(rows.index(3), ArchiveRows::QuestionRole).toString();
    I18n::instance().setCode(QStringLiteral("si"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first()[0].toModelIndex().row(), 0);
    EXPECT_EQ(changed.first()[1].toModelIndex().row(), 9);
    EXPECT_NE(rows.data(rows.index(3), ArchiveRows::QuestionRole).toString(), english);
    EXPECT_TRUE(reset.isEmpty());
}
