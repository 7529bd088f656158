#pragma once

#include <exception>
#include <stdexcept>

#include <QString>

// A failure with a complete sentence for the user, shown as it is. Every error
// a cashier may read derives from it (ApiException, PrinterException, …).
class UserError : public std::runtime_error {
public:
    explicit UserError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The sentence to show for any caught failure: a UserError's own sentence,
// otherwise a general one that never names a type.
QString userMessage(const std::exception &error);
QString userMessage(std::exception_ptr error);
