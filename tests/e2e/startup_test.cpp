/*
 * Checks what the user meets when the till starts. A settings file that cannot be read must stop
 * the start, name that file and leave its content as it was. The failure window must speak three
 * languages, and the application icon must offer its sizes without scaling. The first test runs
 * its checks through a callback that reports by number, while the others look at returned values
 * directly.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "app/app_icon.h"
#include "app/startup.h"
#include "support/temp_dir.h"
#include "support/unreadable.h"

namespace
{

// Gives 0 when the start failed as it should, and a different number for each check that did not
// hold, so the number in a failed comparison names the check.
int startWithSettingsAt(const QString &preferences)
{
    const QString database = QFileInfo(preferences).dir().filePath(QStringLiteral("ilvara.db"));
    const auto failure = Startup::load({ preferences, database });
    if (!failure)
        return 1; // the till must not start on settings it could not read
    if (failure->file != preferences)
        return 2;
    if (failure->what.isEmpty() || failure->what.contains(QLatin1String("Error")))
        return 3;
    return 0;
}

} // namespace

class StartupTest : public TempDirTest
{
};

TEST_F(StartupTest, ASettingsFileThatCannotBeReadStopsTheStartAndIsKept)
{
    const QString path = pathOf("preferences.json");
    const QByteArray settings = R"({"shop_type": "pharmacy", "server_url": "https://shop.example"})";
    {
        // The inner block closes the file, so the settings are written out before the start tries
        // to read them.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(settings);
    }
    EXPECT_EQ(whereUnreadable(dir.path(), path, &startWithSettingsAt), 0);

    // Gives the owner access again, so that the content can be compared.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), settings);
}

// Shown before the language may be known: the window's own sentences come in
// English, Sinhala and Tamil; what failed comes as it was told.
TEST(StartupFailureWindow, SaysItsSentencesInAllThreeLanguages)
{
    const QVariantMap shown
        = Startup::failureProperties({ QStringLiteral("Disk full."), QStringLiteral("/x/ilvara.db") });
    EXPECT_EQ(shown.value("what").toString(), "Disk full.");
    EXPECT_EQ(shown.value("file").toString(), "/x/ilvara.db");
    EXPECT_EQ(shown.value("heading").toString(),
        QStringLiteral("Ilvara could not start.\nIlvara ආරම්භ කළ නොහැකි විය.\nIlvara ஐத் தொடங்க முடியவில்லை."));
    // One line for each language.
    EXPECT_EQ(shown.value("fileNote").toString().split('\n').size(), 3);
    EXPECT_EQ(shown.value("closeText").toString(), QStringLiteral("Close · වසන්න · மூடு"));
}

TEST(AppIcon, EverySizeComesFromTheResources)
{
    const QIcon icon = appIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int size : { 16, 24, 32, 48, 64, 128, 256 }) {
        SCOPED_TRACE(size);
        // Drawn at that size, not scaled from another.
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
        EXPECT_EQ(icon.pixmap(size).size(), QSize(size, size));
    }
}
