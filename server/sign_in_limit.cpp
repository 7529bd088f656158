/*
 * Slows down guessing by counting attempts per key under one mutex. begin either turns an attempt
 * away or counts it as wrong in advance on each of its keys; the caller then checks the secret and
 * passes the same Attempt to right, which takes the count back, or to wrong, which restarts the
 * pause.
 */
#include "sign_in_limit.h"

#include <algorithm>

namespace
{

constexpr int kOwnAllowed = 5;
constexpr int kSharedAllowed = 10;
constexpr int kQuietPauses = 4;
// Past this many keys, every quiet one is dropped at the next attempt.
constexpr size_t kSweepAbove = 4096;

int allowed(SignInLimit::Kind kind)
{
    return kind == SignInLimit::Kind::Own ? kOwnAllowed : kSharedAllowed;
}

// Rounds up, so a pause with a fraction of a second left does not read as 0, which means let in.
int wholeSeconds(SignInLimit::Clock::duration duration)
{
    return int(std::chrono::ceil<std::chrono::seconds>(duration).count());
}

} // namespace

SignInLimit::SignInLimit(Pauses pauses)
    : _pauses(pauses)
{
    // A first pause of zero would never grow by doubling; longest is then raised to at least
    // first.
    _pauses.first = std::max(_pauses.first, std::chrono::seconds(1));
    _pauses.longest = std::max(_pauses.longest, _pauses.first);
}

SignInLimit::Clock::duration SignInLimit::_left(const Record &record, Kind kind, Clock::time_point now) const
{
    // With pauses of 30 and 900, an own key at 5 wrong waits 30 seconds, at 6 waits 60, and at 10
    // the doubled 960 is cut to 900. Stopping at the longest keeps a high count from overflowing.
    const int over = record.wrong - allowed(kind);
    if (over < 0)
        return Clock::duration::zero();
    std::chrono::seconds pause = _pauses.first;
    for (int i = 0; i < over && pause < _pauses.longest; ++i)
        pause *= 2;
    pause = std::min(pause, _pauses.longest);
    return std::max(Clock::duration::zero(), record.last + pause - now);
}

bool SignInLimit::_quiet(const Record &record, Clock::time_point now) const
{
    return now - record.last > kQuietPauses * _pauses.longest;
}

SignInLimit::Attempt SignInLimit::begin(std::vector<Key> keys)
{
    std::lock_guard lock(_mutex);
    const Clock::time_point now = Clock::now();
    if (_records.size() > kSweepAbove)
        std::erase_if(_records, [&](const auto &entry) { return _quiet(entry.second, now); });

    Attempt attempt;
    attempt.keys = std::move(keys);
    attempt.at = now;
    Clock::duration wait = Clock::duration::zero();
    for (const Key &key : attempt.keys) {
        const auto it = _records.find(key.name);
        if (it == _records.end())
            continue;
        if (_quiet(it->second, now))
            _records.erase(it);
        else
            wait = std::max(wait, _left(it->second, key.kind, now));
    }
    if (wait > Clock::duration::zero()) {
        attempt.waitSeconds = wholeSeconds(wait);
        return attempt;
    }
    // Reached only when no key is pausing, so a rejected attempt neither counts nor lengthens a
    // pause.
    for (const Key &key : attempt.keys) {
        Record &record = _records[key.name];
        attempt.lastBefore.push_back(record.last);
        ++record.wrong;
        record.last = now;
    }
    return attempt;
}

void SignInLimit::right(const Attempt &attempt)
{
    if (attempt.waitSeconds > 0)
        return;
    std::lock_guard lock(_mutex);
    for (size_t i = 0; i < attempt.keys.size(); ++i) {
        const auto it = _records.find(attempt.keys[i].name);
        if (it == _records.end())
            continue;
        Record &record = it->second;
        // The old time returns only if no later attempt has changed it.
        if (attempt.keys[i].kind == Kind::Own || --record.wrong <= 0)
            _records.erase(it);
        else if (record.last == attempt.at)
            record.last = attempt.lastBefore[i];
    }
}

int SignInLimit::wrong(const Attempt &attempt)
{
    std::lock_guard lock(_mutex);
    // The pause runs from the wrong answer, not from when the check began.
    const Clock::time_point now = Clock::now();
    Clock::duration wait = Clock::duration::zero();
    for (const Key &key : attempt.keys) {
        const auto it = _records.find(key.name);
        if (it == _records.end())
            continue;
        it->second.last = std::max(it->second.last, now);
        wait = std::max(wait, _left(it->second, key.kind, now));
    }
    return wholeSeconds(wait);
}
