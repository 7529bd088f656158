#pragma once

#include <memory>
#include <optional>
#include <stdexcept>

#include <QByteArray>
#include <QString>
#include <QStringList>

// A failure of the system's print queues, with a sentence for the cashier.
class InstalledPrinterError : public std::runtime_error {
public:
    explicit InstalledPrinterError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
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

    // The registered implementation; the system's own when none was registered.
    static InstalledPrinters &instance();
    static void setInstance(std::unique_ptr<InstalledPrinters> printers);
};
