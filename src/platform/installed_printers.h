#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "user_error.h"

// A failure of the system's print queues, with a sentence for the cashier.
class InstalledPrinterError : public UserError
{
public:
    using UserError::UserError;
};

// The printers installed in the operating system (the Windows spooler, CUPS
// elsewhere). Plain blocking calls on the caller's thread.
class InstalledPrinters {
public:
    virtual ~InstalledPrinters() = default;

    virtual QStringList installed() = 0;
    virtual std::optional<QString> defaultPrinter() = 0;
    // One raw job to the named printer; throws InstalledPrinterError.
    virtual void send(const QString &name, const QByteArray &bytes) = 0;

    // The registered implementation (the host registers the system's own).
    static InstalledPrinters &instance();
    static void setInstance(std::unique_ptr<InstalledPrinters> printers);
};
