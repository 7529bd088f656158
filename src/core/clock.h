#pragma once

#include <chrono>

#include <QDateTime>

// The one source of the time of day: held-bill ages, "n min ago", backup
// intervals and the day's range all ask it. Tests pin it to a moment and move
// it on by hand.
namespace Clock
{

QDateTime now();

void pin(const QDateTime &moment);
void advance(std::chrono::milliseconds by);
// Back to the system's time.
void unpin();

} // namespace Clock
