#pragma once

#include <QPointer>

#include "system_theme.h"

class QDBusPendingCallWatcher;

// The desktop portal's "color-scheme" (org.freedesktop.appearance), read
// once at start without waiting. Where no portal answers, there is no
// preference and the palette decides. A change made while the till runs is
// taken at its next start.
class PortalSystemTheme : public SystemTheme
{
    Q_OBJECT
public:
    PortalSystemTheme();
    ~PortalSystemTheme() override;
    std::optional<bool> prefersDark() const override { return m_dark; }

    // The portal's value: 1 prefers dark, 2 prefers light, 0 no preference.
    static std::optional<bool> fromColorScheme(uint value);

private:
    void _set(std::optional<bool> dark);

    std::optional<bool> m_dark;
    QPointer<QDBusPendingCallWatcher> m_read;
};
