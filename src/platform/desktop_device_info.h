#pragma once

#include "device_info.h"

// The desktop: no maker or model; the host name and the OS name.
class DesktopDeviceInfo : public DeviceInfo
{
public:
    QString maker() const override { return QString(); }
    QString model() const override { return QString(); }
    QString name() const override;
    QString nameModel() const override;
};
