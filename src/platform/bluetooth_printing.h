#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QCoroTask>

#include "user_error.h"

// A device this computer is paired with.
struct BluetoothDevice {
    QString name;
    QString mac;

    bool operator==(const BluetoothDevice &) const = default;
};

// A failure of the Bluetooth system itself, with the platform's reason.
class BluetoothError : public UserError
{
public:
    using UserError::UserError;
};

// Talks to a Bluetooth receipt printer. One connection is kept open and
// reused by every job until it drops.
class BluetoothPrinting {
public:
    virtual ~BluetoothPrinting() = default;

    virtual QCoro::Task<bool> isOn() = 0;
    virtual QCoro::Task<QList<BluetoothDevice>> pairedDevices() = 0;
    // True while a connection to the device with this address is open.
    virtual bool isConnected(const QString &mac) const = 0;
    // False when the device could not be reached.
    virtual QCoro::Task<bool> connectTo(QString mac) = 0;
    // False when the device did not take every byte.
    virtual QCoro::Task<bool> write(QByteArray bytes) = 0;
    // Asks the printer's real-time status (DLE EOT n) over the open connection
    // and gives the status byte it answers within `limitMs`; nothing when it
    // does not answer. A service that cannot read answers nothing.
    virtual QCoro::Task<std::optional<quint8>> askStatus(int n, int limitMs)
    {
        Q_UNUSED(n)
        Q_UNUSED(limitMs)
        co_return std::nullopt;
    }

    // The registered implementation (the host registers the QtBluetooth one).
    static BluetoothPrinting &instance();
    static void setInstance(std::unique_ptr<BluetoothPrinting> service);
};
