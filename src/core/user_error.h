#pragma once

#include <stdexcept>

#include <QString>

// A failure with a complete sentence for the user, shown as it is.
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
