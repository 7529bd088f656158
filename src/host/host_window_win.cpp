#include "host_window_win.h"

#include <cstdio>
#include <iostream>

#include <windows.h>
#include <dwmapi.h>
#include <io.h>
#include <objbase.h>

#ifndef DWMWA_USE_IMMERSIVE_DARK_MODE
#define DWMWA_USE_IMMERSIVE_DARK_MODE 20
#endif

namespace host {

namespace
{

// A program built for the Windows subsystem starts with its standard streams
// bound to nothing. A stream the parent redirected (to a file or a pipe) is
// kept; one bound to nothing is opened on the console now attached.
void bindToConsole(FILE *stream, DWORD which, const char *device, const char *mode)
{
    const HANDLE handle = GetStdHandle(which);
    const bool redirected = handle != nullptr && handle != INVALID_HANDLE_VALUE
        && GetFileType(handle) != FILE_TYPE_UNKNOWN && GetFileType(handle) != FILE_TYPE_CHAR;
    if (redirected && _fileno(stream) >= 0)
        return;
    FILE *reopened = nullptr;
    if (freopen_s(&reopened, device, mode, stream) != 0)
        return;
    setvbuf(stream, nullptr, stream == stdin ? _IOFBF : _IONBF, 0);
}

} // namespace

void attachConsole()
{
    // From a command prompt or a script: print there, so that --help,
    // --version, backup and restore are seen and their exit codes reach the
    // script. Under a debugger without one: a console of our own.
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!IsDebuggerPresent() || !AllocConsole())
            return;
    }
    bindToConsole(stdin, STD_INPUT_HANDLE, "CONIN$", "r");
    bindToConsole(stdout, STD_OUTPUT_HANDLE, "CONOUT$", "w");
    bindToConsole(stderr, STD_ERROR_HANDLE, "CONOUT$", "w");
    std::ios::sync_with_stdio();
    std::cout.clear();
    std::cerr.clear();
    std::cin.clear();
}

ComApartment::ComApartment()
{
    m_initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

ComApartment::~ComApartment()
{
    if (m_initialised)
        CoUninitialize();
}

std::optional<bool> appsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                                        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return value != 0;
}

void applyTitleBarTheme(void *window)
{
    const std::optional<bool> light = appsUseLightTheme();
    if (!light || !window)
        return;
    const BOOL dark = *light ? FALSE : TRUE;
    DwmSetWindowAttribute(static_cast<HWND>(window), DWMWA_USE_IMMERSIVE_DARK_MODE, &dark, sizeof(dark));
}

} // namespace host
