/*
 * Plays the desktop portal on the session bus and checks that PortalSystemTheme reads the colour
 * scheme when it starts, follows later SettingChanged signals, and passes the choice on to
 * IlvaraTheme. Answers arrive through the event loop, so each test waits for changed() before it
 * looks at prefersDark().
 */
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "app/ilvara_theme.h"
#include "portal_system_theme.h"

namespace
{

// The desktop portal's settings, as a desktop serves them on the session bus.
class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // 1 is dark and 2 is light; 0 and unknown numbers mean no preference.
    uint scheme = 0;

public slots:
    // Exported as a D-Bus method under its own name, so renaming the slot would break the call.
    QDBusVariant Read(const QString &group, const QString &key)
    {
        if (group != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme"))
            return QDBusVariant(QVariant(QString()));
        // A variant inside a variant, as the portal answers Read.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(scheme))));
    }
};

class SystemThemeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.isConnected()) << "the tests run in a session bus of their own";
        // The object goes up before the service name, so whoever sees the name already finds the
        // object behind it.
        ASSERT_TRUE(bus.registerObject(kPath, &portal, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService(kService));
    }
    void TearDown() override
    {
        bus.unregisterService(kService);
        bus.unregisterObject(kPath);
        // The theme is a singleton; a forced value would carry over into other tests.
        IlvaraTheme::instance().setForcedDark(std::nullopt);
    }
    void announce(uint scheme)
    {
        QDBusMessage changed
            = QDBusMessage::createSignal(kPath, "org.freedesktop.portal.Settings", "SettingChanged");
        // The signal carries its value in a single variant, unlike the nested one that Read
        // returns.
        changed << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
                << QVariant::fromValue(QDBusVariant(QVariant(scheme)));
        ASSERT_TRUE(bus.send(changed));
    }

    const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
    const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
    QDBusConnection bus = QDBusConnection::sessionBus();
    FakePortal portal;
};

} // namespace

TEST(PortalColorScheme, ReadsThePortalsValues)
{
    EXPECT_EQ(PortalSystemTheme::fromColorScheme(0), std::nullopt);
    EXPECT_EQ(PortalSystemTheme::fromColorScheme(1), true);
    EXPECT_EQ(PortalSystemTheme::fromColorScheme(2), false);
    EXPECT_EQ(PortalSystemTheme::fromColorScheme(7), std::nullopt);
}

TEST_F(SystemThemeTest, TheStartingSchemeIsReadWithoutWaiting)
{
    portal.scheme = 1;
    PortalSystemTheme theme;
    EXPECT_EQ(theme.prefersDark(), std::nullopt); // the answer comes later
    // Connecting after construction misses nothing, since the reply is only delivered once the
    // event loop runs inside wait().
    QSignalSpy changed(&theme, &SystemTheme::changed);
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(theme.prefersDark(), true);
}

// The till's colours take the desktop's choice before the palette's.
TEST_F(SystemThemeTest, TheTillTakesTheDesktopsChoice)
{
    for (const uint scheme : { 1u, 2u }) {
        portal.scheme = scheme;
        // Held by pointer because setInstance() takes ownership. The answer is awaited first, so
        // the theme handed over already knows its scheme.
        auto theme = std::make_unique<PortalSystemTheme>();
        QSignalSpy answered(theme.get(), &SystemTheme::changed);
        ASSERT_TRUE(answered.wait(5000));
        SystemTheme::setInstance(std::move(theme));
        IlvaraTheme::instance().setForcedDark(std::nullopt);
        EXPECT_EQ(IlvaraTheme::instance().dark(), scheme == 1);
    }
}

// A change on the desktop while the till runs is taken at once.
TEST_F(SystemThemeTest, AChangeOnTheDesktopIsFollowed)
{
    portal.scheme = 2;
    PortalSystemTheme theme;
    QSignalSpy changed(&theme, &SystemTheme::changed);
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(theme.prefersDark(), false);

    // portal.scheme stays at 2 here, so a result of true can only come from the value in the
    // signal.
    announce(1);
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(theme.prefersDark(), true);
    announce(0);
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(theme.prefersDark(), std::nullopt);
}

#include "system_theme_test.moc"
