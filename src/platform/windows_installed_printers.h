#pragma once

#include "installed_printers.h"

// The printers installed in Windows, through the print spooler.
class WindowsInstalledPrinters : public InstalledPrinters {
public:
    QStringList installed() override;
    std::optional<QString> defaultPrinter() override;
    void send(const QString &name, const QByteArray &bytes) override;
};
