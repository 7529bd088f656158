#include "desktop_platform.h"

#include <memory>

#include <QCoreApplication>

#include "bluetooth_printing.h"
#include "desktop_device_info.h"
#include "file_sharing.h"
#include "installed_printers.h"
#include "qt_bluetooth_printing.h"
#include "qt_connectivity.h"

#ifdef Q_OS_WIN
#include "windows_installed_printers.h"
#else
#include "cups_printers.h"
#include "portal_system_theme.h"
#endif

void registerDesktopPlatform()
{
    Connectivity::setInstance(std::make_unique<QtConnectivity>());
    BluetoothPrinting::setInstance(std::make_unique<QtBluetoothPrinting>());
    FileSharing::setInstance(std::make_unique<DesktopFileSharing>());
    DeviceInfo::setInstance(std::make_unique<DesktopDeviceInfo>());
#ifdef Q_OS_WIN
    InstalledPrinters::setInstance(std::make_unique<WindowsInstalledPrinters>());
#else
    InstalledPrinters::setInstance(std::make_unique<CupsPrinters>());
    // On Windows the host registers the personalisation setting's reader.
    SystemTheme::setInstance(std::make_unique<PortalSystemTheme>());
    // Gone while the application and its bus connection still are, so its
    // read never outlives them.
    qAddPostRoutine([] { SystemTheme::setInstance(nullptr); });
#endif
}
