#include "device_info.h"

#include <QSysInfo>

namespace {

std::unique_ptr<DeviceInfo> &slot()
{
    static std::unique_ptr<DeviceInfo> current;
    return current;
}

} // namespace

DeviceInfo &DeviceInfo::instance()
{
    if (!slot())
        slot() = std::make_unique<DesktopDeviceInfo>();
    return *slot();
}

void DeviceInfo::setInstance(std::unique_ptr<DeviceInfo> info)
{
    slot() = std::move(info);
}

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
