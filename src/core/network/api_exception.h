#pragma once

#include "user_error.h"

// Every server failure: a sentence for the user, whether the server was
// reached at all (`offline` true when no answer came), and the HTTP status
// when it answered (0 otherwise).
class ApiException : public UserError
{
public:
    ApiException(const QString &message, bool offline, int status = 0)
        : UserError(message)
        , m_offline(offline)
        , m_status(status)
    {
    }
    bool offline() const { return m_offline; }
    int status() const { return m_status; }
    // The server no longer accepts the token: somebody must sign in again.
    bool signInNeeded() const { return m_status == 401; }

private:
    bool m_offline;
    int m_status;
};
