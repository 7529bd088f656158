#include "bluetooth_printing.h"

#include "qt_bluetooth_printing.h"

namespace {

std::unique_ptr<BluetoothPrinting> &current()
{
    static std::unique_ptr<BluetoothPrinting> service;
    return service;
}

} // namespace

BluetoothPrinting &BluetoothPrinting::instance()
{
    if (!current())
        current() = std::make_unique<QtBluetoothPrinting>();
    return *current();
}

void BluetoothPrinting::setInstance(std::unique_ptr<BluetoothPrinting> service)
{
    current() = std::move(service);
}
