#include <memory>

#include <QGuiApplication>

#include "app/startup.h"
#include "bluetooth_printing.h"
#include "connectivity.h"
#include "device_info.h"
#include "file_sharing.h"
#include "installed_printers.h"
#include "qt_bluetooth_printing.h"

#ifdef Q_OS_WIN
#include "host_window_win.h"
#include "title_bar_theme_win.h"
#include "windows_installed_printers.h"
#else
#include "cups_printers.h"
#endif

namespace {

// The platform services the app library asks for, in this order: network
// connectivity, Bluetooth printing, sharing and URL opening, device
// information, the installed printers.
void registerPlatform()
{
    Connectivity::setInstance(std::make_unique<QtConnectivity>());
    BluetoothPrinting::setInstance(std::make_unique<QtBluetoothPrinting>());
    FileSharing::setInstance(std::make_unique<DesktopFileSharing>());
    DeviceInfo::setInstance(std::make_unique<DesktopDeviceInfo>());
#ifdef Q_OS_WIN
    InstalledPrinters::setInstance(std::make_unique<WindowsInstalledPrinters>());
#else
    InstalledPrinters::setInstance(std::make_unique<CupsPrinters>());
#endif
}

} // namespace

int main(int argc, char *argv[])
{
#ifdef Q_OS_WIN
    host::attachConsole();
    const host::ComApartment com;
#endif
    QGuiApplication::setApplicationName(QStringLiteral("Ilvara"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Ilvara"));
    // Logical pixels follow the monitor's scale exactly (150 % stays 1.5).
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QGuiApplication application(argc, argv);
#ifdef Q_OS_WIN
    TitleBarTheme titleBar;
    application.installNativeEventFilter(&titleBar);
#endif
    registerPlatform();
    return Startup::run(application);
}
