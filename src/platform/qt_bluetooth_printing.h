#pragma once

#include <memory>

#include "bluetooth_printing.h"

class QBluetoothSocket;

// Bluetooth printing over QtBluetooth: the serial port profile (RFCOMM) to
// the paired printer's address. Every wait has a time limit, and a job keeps
// its own hold on the socket, so a new connection never pulls the socket
// from under a job still waiting on it.
class QtBluetoothPrinting : public BluetoothPrinting {
public:
    QtBluetoothPrinting();
    ~QtBluetoothPrinting() override;

    QCoro::Task<bool> isOn() override;
    QCoro::Task<QList<BluetoothDevice>> pairedDevices() override;
    bool isConnected(const QString &mac) const override;
    QCoro::Task<bool> connectTo(QString mac) override;
    QCoro::Task<bool> write(QByteArray bytes) override;
    QCoro::Task<std::optional<quint8>> askStatus(int n, int limitMs) override;

private:
    std::shared_ptr<QBluetoothSocket> m_socket;
};
