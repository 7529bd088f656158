#include "installed_printers.h"

#ifdef Q_OS_WIN
#include "windows_installed_printers.h"
#else
#include "cups_printers.h"
#endif

namespace {

std::unique_ptr<InstalledPrinters> &current()
{
    static std::unique_ptr<InstalledPrinters> printers;
    return printers;
}

} // namespace

InstalledPrinters &InstalledPrinters::instance()
{
    if (!current()) {
#ifdef Q_OS_WIN
        current() = std::make_unique<WindowsInstalledPrinters>();
#else
        current() = std::make_unique<CupsPrinters>();
#endif
    }
    return *current();
}

void InstalledPrinters::setInstance(std::unique_ptr<InstalledPrinters> printers)
{
    current() = std::move(printers);
}
