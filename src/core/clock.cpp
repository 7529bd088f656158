/*
 * Answers with the pinned moment while one is set, otherwise with the system's time.
 */
#include "clock.h"

#include <optional>

namespace
{

std::optional<QDateTime> &pinned()
{
    static std::optional<QDateTime> moment;
    return moment;
}

} // namespace

namespace Clock
{

QDateTime now()
{
    return pinned() ? *pinned() : QDateTime::currentDateTime();
}

void pin(const QDateTime &moment)
{
    pinned() = moment;
}

void advance(std::chrono::milliseconds by)
{
    // With nothing pinned, this stops the clock at the present moment plus `by`.
    pinned() = now().addMSecs(by.count());
}

void unpin()
{
    pinned().reset();
}

} // namespace Clock
