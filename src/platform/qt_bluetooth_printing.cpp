/*
 * Finds paired Bluetooth devices and carries print jobs to one of them over a single serial-port
 * connection kept in `m_socket`. `connectTo` replaces that socket; `write` and `askStatus` need it
 * connected and otherwise give up at once. `connectTo` and `write` sleep in SignalWait, whose true
 * result means the time limit ran out, and look at the socket's state again after each wake-up,
 * because a signal alone does not say whether things went well.
 */
#include "qt_bluetooth_printing.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QBluetoothSocket>
#include <QBluetoothUuid>

#include "i18n.h"
#include "services/printer_status.h"
#include "signal_wait.h"

namespace {

// How long a search for paired devices may take.
constexpr int discoveryLimitMs = 12000;
// Reaching the printer, and how long it may go without taking more of a job.
constexpr int connectLimitMs = 15000;
constexpr int stallLimitMs = 20000;

} // namespace

QtBluetoothPrinting::QtBluetoothPrinting() = default;
QtBluetoothPrinting::~QtBluetoothPrinting() = default;

QCoro::Task<bool> QtBluetoothPrinting::isOn()
{
    QBluetoothLocalDevice local;
    co_return local.isValid() && local.hostMode() != QBluetoothLocalDevice::HostPoweredOff;
}

QCoro::Task<QList<BluetoothDevice>> QtBluetoothPrinting::pairedDevices()
{
    QBluetoothLocalDevice local;
    if (!local.isValid())
        throw BluetoothError(t(QStringLiteral("This computer has no Bluetooth adapter.")));

    // The platform reports the devices it already knows, paired ones among them.
    QBluetoothDeviceDiscoveryAgent agent;
    agent.start(QBluetoothDeviceDiscoveryAgent::ClassicMethod);
    if (agent.error() != QBluetoothDeviceDiscoveryAgent::NoError)
        throw BluetoothError(agent.errorString());
    // A search cut off by the limit is not an error: the devices found until then are still used,
    // so the wait's result is dropped.
    if (agent.isActive())
        co_await SignalWait(&agent, discoveryLimitMs, &QBluetoothDeviceDiscoveryAgent::finished,
                            &QBluetoothDeviceDiscoveryAgent::errorOccurred, &QBluetoothDeviceDiscoveryAgent::canceled);
    agent.stop();

    QList<BluetoothDevice> devices;
    for (const QBluetoothDeviceInfo &info : agent.discoveredDevices()) {
        if (local.pairingStatus(info.address()) == QBluetoothLocalDevice::Unpaired)
            continue;
        devices.append({info.name(), info.address().toString()});
    }
    // An error counts only when nothing was found; with even one paired device in hand the list is
    // returned.
    if (devices.isEmpty() && agent.error() != QBluetoothDeviceDiscoveryAgent::NoError)
        throw BluetoothError(agent.errorString());
    co_return devices;
}

bool QtBluetoothPrinting::isConnected(const QString &mac) const
{
    return m_socket && m_socket->state() == QBluetoothSocket::SocketState::ConnectedState
        && m_socket->peerAddress() == QBluetoothAddress(mac);
}

QCoro::Task<bool> QtBluetoothPrinting::connectTo(QString mac)
{
    const QBluetoothAddress address(mac);
    if (address.isNull())
        co_return false;

    // Aborting closes the old connection, so a job still waiting on it wakes, sees the lost state
    // and returns false.
    if (m_socket)
        m_socket->abort();
    auto socket = std::make_shared<QBluetoothSocket>(QBluetoothServiceInfo::RfcommProtocol);
    m_socket = socket;
    socket->connectToService(address, QBluetoothUuid(QBluetoothUuid::ServiceClassUuid::SerialPort));
    // Connecting passes through several states, so one signal is not the end of it. The limit
    // starts anew with each wait: two stages of 10 seconds each succeed, although together they
    // exceed 15 seconds.
    while (socket->state() != QBluetoothSocket::SocketState::ConnectedState
        && socket->state() != QBluetoothSocket::SocketState::UnconnectedState) {
        if (co_await SignalWait(socket.get(), connectLimitMs, &QBluetoothSocket::stateChanged,
                &QBluetoothSocket::errorOccurred)) {
            socket->abort();
            co_return false;
        }
    }
    co_return socket->state() == QBluetoothSocket::SocketState::ConnectedState;
}

QCoro::Task<bool> QtBluetoothPrinting::write(QByteArray bytes)
{
    const std::shared_ptr<QBluetoothSocket> socket = m_socket;
    if (!socket || socket->state() != QBluetoothSocket::SocketState::ConnectedState)
        co_return false;
    if (socket->write(bytes) != bytes.size())
        co_return false;
    // Each signal restarts the limit: a job of 60 seconds goes through as long as some bytes leave
    // at least every 20 seconds.
    while (socket->bytesToWrite() > 0 && socket->state() == QBluetoothSocket::SocketState::ConnectedState) {
        if (co_await SignalWait(socket.get(), stallLimitMs, &QBluetoothSocket::bytesWritten,
                &QBluetoothSocket::stateChanged, &QBluetoothSocket::errorOccurred)) {
            // A printer that stopped reading: the next job starts on a fresh connection.
            socket->abort();
            co_return false;
        }
    }
    // The loop also ends when the connection drops, so an empty buffer counts as success only with
    // the socket still connected.
    co_return socket->bytesToWrite() == 0 && socket->state() == QBluetoothSocket::SocketState::ConnectedState;
}

QCoro::Task<std::optional<quint8>> QtBluetoothPrinting::askStatus(int n, int limitMs)
{
    const std::shared_ptr<QBluetoothSocket> socket = m_socket;
    if (!socket || socket->state() != QBluetoothSocket::SocketState::ConnectedState)
        co_return std::nullopt;
    co_return co_await PrinterStatus::askOver(socket.get(), n, limitMs);
}
