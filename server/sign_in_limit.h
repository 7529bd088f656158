#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// Counts wrong sign-ins by key and pauses a key that has had too many.
//
// A key is either one's own (a till, an e-mail address): a right sign-in
// clears it. Or it is shared (an account any till may guess at, a network
// address several people may sign in from): it allows more wrong attempts, so
// that one person's slips do not stop the others, and only time clears it, so
// that a right sign-in elsewhere gives a guesser no fresh tries.
//
// From the allowed number on (5 on one's own key, 10 on a shared one), every
// wrong attempt starts a pause: the first pause, doubled for each further
// wrong attempt, up to the longest. An attempt made during a pause is turned
// away before its secret is looked at. Each attempt counts as wrong from the
// moment it is let in, so attempts sent all at once cannot slip past the
// count. A key left alone for four longest pauses is forgotten.
class SignInLimit
{
public:
    using Clock = std::chrono::steady_clock;

    struct Pauses {
        std::chrono::seconds first { 30 };
        std::chrono::seconds longest { 900 };
    };

    enum class Kind { Own, Shared };
    struct Key {
        std::string name;
        Kind kind;
    };

    struct Attempt {
        std::vector<Key> keys;
        Clock::time_point at;
        // Whole seconds left of a pause when the attempt was turned away; 0 when
        // it was let in.
        int waitSeconds = 0;
        std::vector<Clock::time_point> lastBefore;
    };

    explicit SignInLimit(Pauses pauses);

    Attempt begin(std::vector<Key> keys);
    // The secret was right: own keys are cleared; shared ones no longer count it.
    void right(const Attempt &attempt);
    // The secret was wrong. Returns the whole seconds of the pause now running
    // on any of its keys, or 0.
    int wrong(const Attempt &attempt);

private:
    struct Record {
        int wrong = 0;
        Clock::time_point last;
    };

    Clock::duration _left(const Record &record, Kind kind, Clock::time_point now) const;
    bool _quiet(const Record &record, Clock::time_point now) const;

    Pauses _pauses;
    std::mutex _mutex;
    std::map<std::string, Record> _records;
};
