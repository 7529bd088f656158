#pragma once

#include <QtGlobal>

// Where a service registers itself when start-up (or a test) makes it. The
// service's instance() reads the slot and never creates anything, so no
// getter opens a database or a keychain as a side effect.
template <class T> class ServiceSlot
{
public:
    void set(T *service) { m_service = service; }
    void clear(T *service)
    {
        if (m_service == service)
            m_service = nullptr;
    }
    T &get(const char *name) const
    {
        if (!m_service)
            qFatal("%s was used before start-up made it.", name);
        return *m_service;
    }
    bool isSet() const { return m_service != nullptr; }

private:
    T *m_service = nullptr;
};
