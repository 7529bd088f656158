/*
 * Runs a command-line command and exits, or sets up the Qt application, registers the platform
 * services and hands control to Startup, whose result becomes the exit code.
 */
#include <memory>

#include <QGuiApplication>

#include "app/command_line.h"
#include "app/startup.h"
#include "desktop_platform.h"

#ifdef Q_OS_WIN
#include "host_window_win.h"
#include "title_bar_theme_win.h"
#endif

int main(int argc, char *argv[])
{
#ifdef Q_OS_WIN
    host::attachConsole();
    // Declared before the application, so the apartment is left only after the application is
    // destroyed.
    const host::ComApartment com;
#endif
    if (CommandLine::isCommand(argc, argv))
        return CommandLine::run(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Ilvara"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Ilvara"));
    // Logical pixels follow the monitor's scale exactly (150 % stays 1.5).
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QGuiApplication application(argc, argv);
    // Desktops match the window to the installed entry (its name and icon) by this.
    QGuiApplication::setDesktopFileName(QStringLiteral("lk.ilvara.Ilvara"));
    registerDesktopPlatform();
#ifdef Q_OS_WIN
    auto systemTheme = std::make_unique<RegistrySystemTheme>();
    // Takes its reference before the move; moving the pointer leaves the theme object where it is.
    TitleBarTheme titleBar(*systemTheme);
    SystemTheme::setInstance(std::move(systemTheme));
    application.installNativeEventFilter(&titleBar);
#endif
    return Startup::run(application);
}
