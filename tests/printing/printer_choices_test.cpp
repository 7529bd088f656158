/*
 * Puts a fake list of installed printers behind the settings model and checks which signals the
 * model's rows emit. The fixture installs the fake before the test opens the model. The test then
 * chooses rows, edits the fake's names and refreshes. The dataChanged spy is cleared between
 * steps, so each check sees only its own step.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "features/printer/printer_settings_model.h"
#include "platform/installed_printers.h"
#include "printing_fixture.h"

// The printer screen's list of installed printers under Qt's model tester:
// choosing another redraws the two rows whose mark moved, and a printer
// uninstalled from the middle takes only its own row away.
namespace
{

struct ListedPrinters : InstalledPrinters {
    QStringList names;

    QStringList installed() override { return names; }
    std::optional<QString> defaultPrinter() override { return QStringLiteral("Back office"); }
    void send(const QString &, const QByteArray &) override { }
};

class PrinterChoicesTest : public PrefsTest
{
protected:
    void SetUp() override
    {
        PrefsTest::SetUp();
        auto fake = std::make_unique<ListedPrinters>();
        fake->names = { QStringLiteral("Counter"), QStringLiteral("Back office"), QStringLiteral("Kitchen") };
        // Taken before the move, which leaves fake empty. This pointer does not own the object; it
        // lets a test edit the names afterwards.
        printers = fake.get();
        InstalledPrinters::setInstance(std::move(fake));
    }
    void TearDown() override
    {
        InstalledPrinters::setInstance(nullptr);
        PrefsTest::TearDown();
    }

    ListedPrinters *printers = nullptr;
};

// Each dataChanged as its [first, last] rows.
std::vector<std::pair<int, int>> ranges(const QSignalSpy &changed)
{
    std::vector<std::pair<int, int>> told;
    for (const QList<QVariant> &arguments : changed)
        told.emplace_back(arguments[0].toModelIndex().row(), arguments[1].toModelIndex().row());
    return told;
}

} // namespace

TEST_F(PrinterChoicesTest, ChoosingAndUninstallingTouchOnlyTheirRows)
{
    PrinterSettingsModel settings;
    settings.open();
    PrinterChoices &rows = *settings.installedPrinters();
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(rows.count(), 3);
    EXPECT_EQ(rows.data(rows.index(1), PrinterChoices::SubtitleRole).toString(), "Windows default");
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);

    settings.chooseInstalled(2);
    // No row was marked before, so only row 2 is told.
    EXPECT_EQ(ranges(changed), (std::vector<std::pair<int, int>> { { 2, 2 } }));
    changed.clear();
    settings.chooseInstalled(0);
    // Moving the mark from row 2 to row 0 gives two single-row ranges, lower row first. One range
    // { 0, 2 } would redraw row 1 as well and fail here.
    EXPECT_EQ(ranges(changed), (std::vector<std::pair<int, int>> { { 0, 0 }, { 2, 2 } }));
    EXPECT_TRUE(rows.data(rows.index(0), PrinterChoices::ChosenRole).toBool());
    EXPECT_FALSE(rows.data(rows.index(2), PrinterChoices::ChosenRole).toBool());

    changed.clear();
    printers->names.removeAt(1);
    settings.refreshInstalled();
    ASSERT_EQ(removed.count(), 1);
    // rowsRemoved carries parent, first and last, so arguments 1 and 2 bound the removed rows:
    // here just row 1.
    EXPECT_EQ(removed.first()[1].toInt(), 1);
    EXPECT_EQ(removed.first()[2].toInt(), 1);
    EXPECT_TRUE(changed.isEmpty());
    // Kitchen moves up from row 2 to row 1.
    EXPECT_EQ(rows.keyAt(1).toString(), "Kitchen");
    EXPECT_TRUE(reset.isEmpty());
}
