#include "desktop_device_info.h"

#include <QSysInfo>

QString DesktopDeviceInfo::name() const
{
#ifdef Q_OS_WIN
    return QString(); // the Windows till is named by the fixed fallback
#else
    return QSysInfo::machineHostName();
#endif
}

QString DesktopDeviceInfo::nameModel() const
{
#ifdef Q_OS_WIN
    return QString();
#else
    return QSysInfo::prettyProductName();
#endif
}
