#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include "app/app_icon.h"
#include "app/startup.h"
#include "e2e_fixture.h"
#include "secure_store.h"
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

// The program itself, started as a cashier starts it, in each state it can
// be left in: it reaches its first screen and stays up, and the keychain is
// read once that screen is drawn when the screen did not need it.
class ProgramStartTest : public E2eTest
{
protected:
    QString preferencesPath() { return pathOf("start/config/Ilvara/preferences.json"); }

    // The "signed_in" the program's preference file holds; null while unset or unread.
    QJsonValue signedInOnFile()
    {
        QFile file(preferencesPath());
        if (!file.open(QIODevice::ReadOnly))
            return QJsonValue();
        return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("signed_in"));
    }
};

TEST_F(ProgramStartTest, EachStartReachesItsScreenAndReadsTheKeychainWhenItShould)
{
    struct Case {
        const char *till;
        QByteArray preferences; // empty: none yet
        bool tokenInKeychain;
        bool signedInAfter;
    };
    const Case cases[] = {
        { "a fresh computer (the setup)", {}, false, false },
        // The file missed the token: the reading after the first frame finds it and mends the file.
        { "a till the file says is signed out", R"({"shop_type": "retail", "signed_in": false})", true,
            true },
        { "a till left signed in (the home screen)", R"({"shop_type": "retail", "signed_in": true})", true,
            true },
        // The home screen comes first; the reading after it finds no token and signs out.
        { "a till left signed in whose keychain lost the token",
            R"({"shop_type": "retail", "signed_in": true})", false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.till);
        ASSERT_TRUE(QDir(pathOf("start")).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(preferencesPath()).path()));
        if (!c.preferences.isEmpty()) {
            QFile file(preferencesPath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // No server answers there: the signed-in work fails at once.
            QByteArray text = c.preferences;
            text.replace("}", R"(, "server_url": "http://127.0.0.1:9"})");
            file.write(text);
        }
        if (c.tokenInKeychain)
            wait(SecureStore::instance().write(QStringLiteral("token"), QStringLiteral("a-token")));
        else
            wait(SecureStore::instance().remove(QStringLiteral("token")));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), pathOf("start/config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), pathOf("start/data"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(ILVARA_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted(10000));

        const QString database = pathOf("start/data/Ilvara/databases/ilvara.db");
        const QDeadlineTimer deadline(30000);
        while ((signedInOnFile() != QJsonValue(c.signedInAfter) || !QFile::exists(database))
            && !deadline.hasExpired() && program.state() == QProcess::Running)
            QThread::msleep(50);
        EXPECT_EQ(signedInOnFile(), QJsonValue(c.signedInAfter));
        EXPECT_TRUE(QFile::exists(database));
        // Still up a moment later: the work after the first frame did not stop it.
        EXPECT_FALSE(program.waitForFinished(1500)) << program.readAllStandardError().toStdString();
        program.kill();
        program.waitForFinished(10000);
    }
    wait(SecureStore::instance().remove(QStringLiteral("token")));
}
