#pragma once

#include <QPointer>

#include "system_theme.h"

class QDBusPendingCallWatcher;
class QDBusVariant;

// The desktop portal's "color-scheme" (org.freedesktop.appearance), read at
// start without waiting and followed while the till runs. Where no portal
// answers, there is no preference and the palette decides.
class PortalSystemTheme : public SystemTheme
{
    Q_OBJECT
public:
    PortalSystemTheme();
    ~PortalSystemTheme() override;
    std::optional<bool> prefersDark() const override { return m_dark; }

    // The portal's value: 1 prefers dark, 2 prefers light, 0 no preference.
    static std::optional<bool> fromColorScheme(uint value);

public slots:
    // The portal's "SettingChanged" signal; the bus finds it by name.
    void settingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void _set(std::optional<bool> dark);

    std::optional<bool> m_dark;
    QPointer<QDBusPendingCallWatcher> m_read;
};
