#pragma once

#include "installed_printers.h"

// The print queues of the local CUPS server; a job goes to its queue as raw
// data, untouched by any filter.
class CupsPrinters : public InstalledPrinters {
public:
    QStringList installed() override;
    std::optional<QString> defaultPrinter() override;
    void send(const QString &name, const QByteArray &bytes) override;
};
