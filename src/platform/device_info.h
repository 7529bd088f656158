#pragma once

#include <memory>

#include <QString>

// What the device says about itself, for the device name sent at sign-in.
class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;
    static DeviceInfo &instance();
    static void setInstance(std::unique_ptr<DeviceInfo> info);

    // Phone-style maker and model; empty where the platform has none.
    virtual QString maker() const = 0;
    virtual QString model() const = 0;
    // A device name with its model (a desktop: the host name and the OS).
    virtual QString name() const = 0;
    virtual QString nameModel() const = 0;
};
