/*
 * Decides which deliberate failures a request meets and counts the ones it causes. A JSON object
 * is first turned into a complete plan, which then replaces the current one; later calls read that
 * plan, draw from one seeded generator and raise named counters. Plan, generator, counters and
 * stop flag share one mutex. Since the rates draw from the same generator, adding, removing or
 * reordering a draw changes which requests fail for a given seed.
 */
#include "fault_injector.h"

#include "api_error.h"

#include <algorithm>
#include <chrono>

using nlohmann::ordered_json;

namespace {

// The constructor zeroes these names and _describe reads them back in this order. A counter raised
// elsewhere under a name absent from this list would be counted but not reported.
const char *const kCounterNames[] = { "requests", "delayed", "failed_before", "failed_after", "dropped",
    "partial", "refused", "poisoned", "sms_refused" };

// Both ends are allowed: 0 turns a fault off and 1 makes it certain, because samples stay below 1.
double rateOf(const ordered_json &value, const std::string &key)
{
    if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > 1)
        throw ApiError::invalid(key, "The " + key + " value must be a number from 0 to 1.");
    return value.get<double>();
}

// A number written as 5.0 is refused because it parses as floating point. With low at 0, an
// unsigned value too big for int64_t, such as 2^64 - 1, converts to -1 and is refused too.
int64_t integerOf(const ordered_json &value, const std::string &key, int64_t low, int64_t high)
{
    if (!value.is_number_integer() || value.get<int64_t>() < low || value.get<int64_t>() > high)
        throw ApiError::invalid(key, "The " + key + " value must be a whole number from "
                                         + std::to_string(low) + " to " + std::to_string(high) + ".");
    return value.get<int64_t>();
}

std::vector<std::string> textsOf(const ordered_json &value, const std::string &key)
{
    if (!value.is_array())
        throw ApiError::invalid(key, "The " + key + " value must be a list of texts.");
    std::vector<std::string> texts;
    for (const auto &item : value) {
        if (!item.is_string())
            throw ApiError::invalid(key, "The " + key + " value must be a list of texts.");
        texts.push_back(item.get<std::string>());
    }
    return texts;
}

} // namespace

FaultInjector::FaultInjector(bool controlEnabled)
    : _controlEnabled(controlEnabled)
{
    for (const char *name : kCounterNames)
        _counters[name] = 0;
}

ordered_json FaultInjector::configure(const ordered_json &body)
{
    // The plan is built aside, so a bad key or value that throws halfway leaves the running plan,
    // generator and counters as they were.
    Plan plan;
    bool delayRateGiven = false;
    for (const auto &[key, value] : body.items()) {
        if (key == "paths")
            plan.paths = textsOf(value, key);
        else if (key == "delay_ms")
            plan.delayMs = int(integerOf(value, key, 0, 600000));
        else if (key == "delay_rate") {
            plan.delayRate = rateOf(value, key);
            delayRateGiven = true;
        } else if (key == "fail_before_rate")
            plan.failBeforeRate = rateOf(value, key);
        else if (key == "fail_after_rate")
            plan.failAfterRate = rateOf(value, key);
        else if (key == "drop_after_rate")
            plan.dropAfterRate = rateOf(value, key);
        else if (key == "fail_status")
            plan.failStatus = int(integerOf(value, key, 400, 599));
        else if (key == "partial_rate")
            plan.partialRate = rateOf(value, key);
        else if (key == "refuse_uuids") {
            const auto uuids = textsOf(value, key);
            plan.refuseUuids = {uuids.begin(), uuids.end()};
        } else if (key == "poison_uuids") {
            const auto uuids = textsOf(value, key);
            plan.poisonUuids = { uuids.begin(), uuids.end() };
        } else if (key == "refuse_rate")
            plan.refuseRate = rateOf(value, key);
        else if (key == "sms_refuse") {
            if (!value.is_boolean())
                throw ApiError::invalid(key, "The sms_refuse value must be true or false.");
            plan.smsRefuse = value.get<bool>();
        } else if (key == "seed")
            plan.seed = uint64_t(integerOf(value, key, 0, INT64_MAX));
        else
            throw ApiError::invalid(key, "There is no fault called \"" + key + "\".");
    }
    if (!delayRateGiven)
        plan.delayRate = 1.0;

    // Plan, seed and counters change under one lock, so no request can draw from the old generator
    // under the new plan.
    std::lock_guard guard(_mutex);
    _plan = std::move(plan);
    _random.seed(_plan.seed);
    for (auto &[name, count] : _counters)
        count = 0;
    return _describe();
}

ordered_json FaultInjector::describe()
{
    std::lock_guard guard(_mutex);
    return _describe();
}

// The caller must already hold _mutex. It is not recursive, so locking again here would deadlock
// configure and describe.
ordered_json FaultInjector::_describe() const
{
    ordered_json counters = ordered_json::object();
    for (const char *name : kCounterNames)
        counters[name] = _counters.at(name);
    return {
        { "plan",
            { { "paths", _plan.paths }, { "delay_ms", _plan.delayMs }, { "delay_rate", _plan.delayRate },
                { "fail_before_rate", _plan.failBeforeRate }, { "fail_after_rate", _plan.failAfterRate },
                { "drop_after_rate", _plan.dropAfterRate }, { "fail_status", _plan.failStatus },
                { "partial_rate", _plan.partialRate },
                { "refuse_uuids",
                    std::vector<std::string>(_plan.refuseUuids.begin(), _plan.refuseUuids.end()) },
                { "refuse_rate", _plan.refuseRate },
                { "poison_uuids",
                    std::vector<std::string>(_plan.poisonUuids.begin(), _plan.poisonUuids.end()) },
                { "sms_refuse", _plan.smsRefuse }, { "seed", _plan.seed } } },
        { "counters", counters },
    };
}

// The caller must hold _mutex, since each draw advances the shared generator.
bool FaultInjector::_draw(double rate)
{
    if (rate <= 0)
        return false;
    // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53. A rate
    // of 0.25 is hit when the shifted number is below 2^51.
    const double sample = double(_random() >> 11) * 0x1.0p-53; // [0, 1)
    return sample < rate;
}

FaultDecision FaultInjector::decide(const std::string &apiPath)
{
    FaultDecision decision;
    std::lock_guard guard(_mutex);
    // The control path stays reachable even when the plan fails everything, so the plan can still
    // be replaced.
    if (apiPath == "/_faults")
        return decision;
    if (!_plan.paths.empty()
        && std::find(_plan.paths.begin(), _plan.paths.end(), apiPath) == _plan.paths.end())
        return decision;
    ++_counters["requests"];
    decision.failStatus = _plan.failStatus;
    if (_plan.delayMs > 0 && _draw(_plan.delayRate)) {
        decision.delayMs = _plan.delayMs;
        ++_counters["delayed"];
    }
    // All three are drawn before one is chosen, so the numbers used depend on the rates and not on
    // the outcomes.
    decision.failBefore = _draw(_plan.failBeforeRate);
    decision.failAfter = _draw(_plan.failAfterRate);
    decision.dropAfter = _draw(_plan.dropAfterRate);
    // At most one of the three flags survives, in the order before, drop, after, and only the
    // survivor is counted. A delay can accompany any of them.
    if (decision.failBefore) {
        decision.failAfter = decision.dropAfter = false;
        ++_counters["failed_before"];
    } else if (decision.dropAfter) {
        decision.failAfter = false;
        ++_counters["dropped"];
    } else if (decision.failAfter) {
        ++_counters["failed_after"];
    }
    return decision;
}

std::optional<size_t> FaultInjector::cut(size_t size)
{
    std::lock_guard guard(_mutex);
    if (size == 0 || !_draw(_plan.partialRate))
        return std::nullopt;
    ++_counters["partial"];
    // The size check above prevents a remainder by zero. With 5 sales, a draw of 13 keeps 3; with
    // 1 sale, the result is 0.
    return size_t(_random() % size);
}

bool FaultInjector::refuses(const std::string &offlineUuid)
{
    std::lock_guard guard(_mutex);
    const bool listed = _plan.refuseUuids.count(offlineUuid) > 0;
    // Drawn even for a listed sale, so editing the list does not shift later draws.
    const bool drawn = _draw(_plan.refuseRate);
    if (listed || drawn)
        ++_counters["refused"];
    return listed || drawn;
}

std::optional<int> FaultInjector::poisoned(const std::vector<std::string> &offlineUuids)
{
    std::lock_guard guard(_mutex);
    for (const std::string &uuid : offlineUuids) {
        if (_plan.poisonUuids.count(uuid) > 0) {
            // Counted once per batch, at the first match, and without using the generator.
            ++_counters["poisoned"];
            return _plan.failStatus;
        }
    }
    return std::nullopt;
}

bool FaultInjector::smsRefuses()
{
    std::lock_guard guard(_mutex);
    if (_plan.smsRefuse)
        ++_counters["sms_refused"];
    return _plan.smsRefuse;
}

void FaultInjector::pause(int milliseconds)
{
    std::unique_lock lock(_mutex);
    // The wait releases the mutex, so other requests go on meanwhile. The predicate ignores
    // spurious wakeups and ends the wait at once if shutdown came first.
    _wake.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return _stopping; });
}

void FaultInjector::shutdown()
{
    {
        // Setting the flag under the mutex keeps a pause that has just tested it from missing the
        // notification.
        std::lock_guard guard(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
}
