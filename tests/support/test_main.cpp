#include <ctime>

#include <QGuiApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "app/app_services.h"
#include "desktop_platform.h"

int main(int argc, char **argv)
{
    // One time zone for every run, so dates and day ranges read alike anywhere.
    qputenv("TZ", "Asia/Colombo");
    tzset();
    // Keep every file the tests write away from a real user's data.
    QStandardPaths::setTestModeEnabled(true);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication::setApplicationName(QStringLiteral("Ilvara"));
    QGuiApplication app(argc, argv);
    registerDesktopPlatform();
    AppServices services(AppServices::Paths::standard());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
