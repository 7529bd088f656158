#pragma once

#include <optional>

// The Windows-only parts of the host that need no Qt.
namespace host {

// Started from a console (a command prompt, a script): attaches to it and
// opens standard input, output and error on it where the parent did not
// redirect them. Under a debugger without a parent console, opens a console
// of our own.
void attachConsole();

// COM for this thread as a single-threaded apartment, for as long as it lives.
class ComApartment {
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment &) = delete;
    ComApartment &operator=(const ComApartment &) = delete;

private:
    bool m_initialised = false;
};

// The user's "AppsUseLightTheme" setting; nullopt when it cannot be read.
std::optional<bool> appsUseLightTheme();

// Makes the title bar of a top-level window (an HWND) dark when apps use the
// dark theme and light otherwise; leaves it alone when the setting is unknown.
void applyTitleBarTheme(void *window);

} // namespace host
