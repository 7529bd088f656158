#pragma once

#include <memory>

#include "bluetooth_printing.h"

class QBluetoothSocket;

// Bluetooth printing over QtBluetooth: the serial port profile (RFCOMM) to
// the paired printer's address.
class QtBluetoothPrinting : public BluetoothPrinting {
public:
    QtBluetoothPrinting();
    ~QtBluetoothPrinting() override;

    QCoro::Task<bool> isOn() override;
    QCoro::Task<QList<BluetoothDevice>> pairedDevices() override;
    bool isConnected(const QString &mac) const override;
    QCoro::Task<bool> connectTo(QString mac) override;
    QCoro::Task<bool> write(QByteArray bytes) override;

private:
    std::unique_ptr<QBluetoothSocket> m_socket;
};
