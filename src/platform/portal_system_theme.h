#pragma once

#include <QDBusVariant>

#include "system_theme.h"

// The desktop portal's "color-scheme" (org.freedesktop.appearance), read
// once without waiting and followed as it changes. Where no portal answers,
// there is no preference and the palette decides.
class PortalSystemTheme : public SystemTheme
{
    Q_OBJECT
public:
    PortalSystemTheme();
    std::optional<bool> prefersDark() const override { return m_dark; }

    // The portal's value: 1 prefers dark, 2 prefers light, 0 no preference.
    static std::optional<bool> fromColorScheme(uint value);

public slots:
    // The portal's "SettingChanged" signal (connected by name: it must be a public slot).
    void settingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void _set(std::optional<bool> dark);

    std::optional<bool> m_dark;
};
