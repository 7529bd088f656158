#pragma once

#include <stdexcept>

#include <QString>

// Every printing failure, with a complete sentence for the cashier.
class PrinterException : public std::runtime_error {
public:
    explicit PrinterException(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
