/*
 * Gives access to the one registered set of system printers; it must be set before the first
 * `instance()` call, which otherwise ends in `qFatal`.
 */
#include "installed_printers.h"

namespace {

std::unique_ptr<InstalledPrinters> &current()
{
    static std::unique_ptr<InstalledPrinters> printers;
    return printers;
}

} // namespace

InstalledPrinters &InstalledPrinters::instance()
{
    if (!current())
        qFatal("InstalledPrinters was used before the platform services were registered.");
    return *current();
}

void InstalledPrinters::setInstance(std::unique_ptr<InstalledPrinters> printers)
{
    current() = std::move(printers);
}
