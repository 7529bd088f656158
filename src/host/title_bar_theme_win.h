#pragma once

#include <QAbstractNativeEventFilter>

#include "system_theme.h"

// The user's Windows setting for apps, light or dark ("AppsUseLightTheme"):
// the till's colours follow it, because Qt 6.4 keeps the palette light there.
class RegistrySystemTheme : public SystemTheme
{
public:
    std::optional<bool> prefersDark() const override;
    // Windows said the setting changed.
    void settingChanged() { emit changed(); }
};

// Keeps the title bars of our windows dark or light with the same setting,
// when a window is shown and whenever the setting changes, and tells the
// till's theme, so the title bar and the till always agree.
class TitleBarTheme : public QAbstractNativeEventFilter {
public:
    explicit TitleBarTheme(RegistrySystemTheme &theme)
        : m_theme(theme)
    {
    }
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    RegistrySystemTheme &m_theme;
};
