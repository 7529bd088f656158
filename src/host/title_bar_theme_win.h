#pragma once

#include <QAbstractNativeEventFilter>

// Keeps the title bars of our windows dark or light with the user's Windows
// setting: when a window is shown and whenever the setting changes.
class TitleBarTheme : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
};
