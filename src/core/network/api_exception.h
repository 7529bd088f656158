#pragma once

#include <QtGlobal>

#include "user_error.h"

// Every server failure: a sentence for the user, whether the server was
// reached at all (`offline` true when no answer came), the HTTP status when it
// answered (0 otherwise), and which of the client's tokens the request carried
// (so that a late refusal of an old token says nothing about a newer one).
class ApiException : public UserError
{
public:
    ApiException(const QString &message, bool offline, int status = 0, quint64 tokenGeneration = 0)
        : UserError(message)
        , m_offline(offline)
        , m_status(status)
        , m_tokenGeneration(tokenGeneration)
    {
    }
    bool offline() const { return m_offline; }
    int status() const { return m_status; }
    // The server no longer accepts the token: somebody must sign in again.
    bool signInNeeded() const { return m_status == 401; }
    quint64 tokenGeneration() const { return m_tokenGeneration; }

private:
    bool m_offline;
    int m_status;
    quint64 m_tokenGeneration;
};
