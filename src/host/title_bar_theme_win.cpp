/*
 * Reads the light or dark setting for the till's theme and watches native window messages, so that
 * title bars and theme are updated from the same change.
 */
#include "title_bar_theme_win.h"

#include <QByteArray>

#include <windows.h>

#include "host_window_win.h"

std::optional<bool> RegistrySystemTheme::prefersDark() const
{
    const std::optional<bool> light = host::appsUseLightTheme();
    if (!light)
        return std::nullopt;
    return !*light;
}

bool TitleBarTheme::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != QByteArray("windows_generic_MSG"))
        return false;
    const MSG *msg = static_cast<const MSG *>(message);
    const bool shown = msg->message == WM_SHOWWINDOW && msg->wParam;
    // WM_SETTINGCHANGE covers many settings and may carry no name, so lParam is checked for null
    // before it is compared.
    const bool themeChanged = msg->message == WM_DWMCOLORIZATIONCOLORCHANGED
        || (msg->message == WM_SETTINGCHANGE && msg->lParam
            && lstrcmpW(reinterpret_cast<LPCWSTR>(msg->lParam), L"ImmersiveColorSet") == 0);
    // Windows for which GetParent returns a window are skipped.
    if ((shown || themeChanged) && !GetParent(msg->hwnd))
        host::applyTitleBarTheme(msg->hwnd);
    if (themeChanged)
        m_theme.settingChanged();
    return false; // Qt handles every message as usual
}
