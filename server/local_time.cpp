/*
 * Formats the current local time as fixed-width text, taking seconds and milliseconds from a
 * single clock reading.
 */
#include "local_time.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

std::tm localParts(std::time_t seconds)
{
    // Both variants fill this struct instead of one shared between threads.
    std::tm parts{};
#ifdef _WIN32
    localtime_s(&parts, &seconds);
#else
    localtime_r(&seconds, &parts);
#endif
    return parts;
}

} // namespace

std::string LocalTime::now()
{
    const auto clock = std::chrono::system_clock::now();
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock.time_since_epoch()).count() % 1000;
    const std::tm t = localParts(std::chrono::system_clock::to_time_t(clock));
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, int(millis));
    return text;
}

std::string LocalTime::today()
{
    // The first ten characters are the date: 2025-03-01T14:05:09.120 gives 2025-03-01.
    return now().substr(0, 10);
}
