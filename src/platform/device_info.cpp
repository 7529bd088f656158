/*
 * Keeps the single registered device description in a function-local static; asking for it before
 * `setInstance` has supplied one ends the program through `qFatal`.
 */
#include "device_info.h"

#include <QtGlobal>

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
        qFatal("DeviceInfo was used before the platform services were registered.");
    return *slot();
}

void DeviceInfo::setInstance(std::unique_ptr<DeviceInfo> info)
{
    slot() = std::move(info);
}
