#pragma once

#include <stdexcept>

#include <QString>

// Every server failure: a sentence for the user, and whether the server was
// reached at all (`offline` true when no answer came).
class ApiException : public std::runtime_error {
public:
    ApiException(const QString &message, bool offline)
        : std::runtime_error(message.toStdString()), m_message(message), m_offline(offline)
    {
    }
    const QString &message() const { return m_message; }
    bool offline() const { return m_offline; }

private:
    QString m_message;
    bool m_offline;
};
