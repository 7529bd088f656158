/*
 * Owns the registered theme; setting another, or null, destroys the previous one, and `current()`
 * may return null.
 */
#include "system_theme.h"

namespace
{

std::unique_ptr<SystemTheme> &slot()
{
    static std::unique_ptr<SystemTheme> current;
    return current;
}

} // namespace

SystemTheme *SystemTheme::current()
{
    return slot().get();
}

void SystemTheme::setInstance(std::unique_ptr<SystemTheme> theme)
{
    slot() = std::move(theme);
}
