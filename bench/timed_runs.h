#pragma once

// Timing for the harnesses that time by hand: milliseconds since a start, the
// median, and one line of median, 95th percentile and worst case.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace timed
{

using Steady = std::chrono::steady_clock;

inline double msSince(Steady::time_point start)
{
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

inline double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

inline void report(const char *what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const auto at = [&](double share) { return times[size_t(share * double(times.size() - 1))]; };
    std::printf("%-40s n=%3zu  p50 %6.2f ms  p95 %6.2f ms  max %6.2f ms\n", what, times.size(), at(0.5),
        at(0.95), times.back());
}

} // namespace timed
