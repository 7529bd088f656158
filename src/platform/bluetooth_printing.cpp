/*
 * Holds the one registered service. Register before first use, since instance aborts without one;
 * registering again destroys the previous service and leaves references to it dangling.
 */
#include "bluetooth_printing.h"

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
        qFatal("BluetoothPrinting was used before the platform services were registered.");
    return *current();
}

void BluetoothPrinting::setInstance(std::unique_ptr<BluetoothPrinting> service)
{
    current() = std::move(service);
}
