#pragma once

#include <memory>
#include <optional>

#include <QObject>

// The operating system's choice of light or dark apps: on Windows the
// personalisation setting, on Linux the desktop portal's colour scheme. The
// till's colours and the window's title bar both follow it.
class SystemTheme : public QObject
{
    Q_OBJECT
public:
    // The registered implementation, or null where none is (tools without
    // screens, tests): then the application palette decides.
    static SystemTheme *current();
    static void setInstance(std::unique_ptr<SystemTheme> theme);

    // True for dark, false for light, nothing when the system has no preference.
    virtual std::optional<bool> prefersDark() const = 0;

signals:
    void changed();
};
