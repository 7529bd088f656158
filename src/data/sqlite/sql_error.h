#pragma once

#include <stdexcept>

#include <QString>

namespace sql {

// A failed SQLite call: SQLite's own message with its codes.
class Error : public std::runtime_error {
public:
    Error(int code, int extendedCode, const QString &message)
        : std::runtime_error(message.toStdString()), m_code(code), m_extendedCode(extendedCode),
          m_message(message)
    {
    }
    int code() const { return m_code; }
    int extendedCode() const { return m_extendedCode; }
    const QString &message() const { return m_message; }
    // The disk, or the database's page limit, has no room left (SQLITE_FULL).
    bool diskFull() const { return m_code == 13; }

private:
    int m_code;
    int m_extendedCode;
    QString m_message;
};

} // namespace sql
