#pragma once

// Fault injection for tests. Off unless the server is started with --faults;
// then POST /api/_faults switches it at run time.
//
// POST /api/_faults with a JSON object replaces the whole plan (keys left out
// are off) and answers {"plan": ..., "counters": ...}; GET shows the same;
// DELETE turns everything off. Every POST re-seeds the generator and zeroes
// the counters. Unknown keys and out-of-range values are refused with 422.
//
//   "paths": ["/pos/sync"]     API paths (without "/api") that the request
//                              faults below apply to; absent or empty: every
//                              path except /_faults itself
//   "delay_ms": 0..600000      hold a matched request this long, then handle it
//                              (a client that gave up meanwhile misses an answer
//                              to work that is done all the same)
//   "delay_rate": 0..1         share of matched requests delayed (default 1)
//   "fail_before_rate": 0..1   answer "fail_status" at once; nothing is done
//   "fail_after_rate": 0..1    do the work (sales are stored), then answer
//                              "fail_status" in place of the real answer
//   "drop_after_rate": 0..1    do the work, then close the connection without
//                              sending a byte (wins over fail_after)
//   "fail_status": 400..599    status of the injected failures (default 500)
//   "partial_rate": 0..1       POST /pos/sync: only the first k sales of the
//                              batch (k drawn from 0..n-1) are handled and
//                              answered; the others are neither stored nor named
//   "refuse_uuids": ["..."]    POST /pos/sync: these sales get "ok": false
//   "refuse_rate": 0..1        POST /pos/sync: share of new sales refused
//   "poison_uuids": ["..."]    POST /pos/sync: a batch holding any of these
//                              sales fails whole with "fail_status" and
//                              nothing of it is stored
//   "sms_refuse": true         POST /sms/send answers "ok": false
//   "seed": integer            seed of the generator behind every *_rate (default 1)
//
// For one request the draws come in this order, each only when its rate is
// above 0: delay, fail_before, fail_after, drop_after; then, inside /pos/sync,
// partial once per batch and refuse once per sale that is new and passes the
// checks. The same seed and the
// same order of requests therefore give the same faults. "paths" does not
// limit partial, refuse_* and sms_refuse. A sale stored earlier always gets
// its stored answer: refusals touch only sales the server has not stored.
//
// Counters: "requests" (matched), "delayed", "failed_before", "failed_after",
// "dropped", "partial", "refused", "poisoned", "sms_refused".

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <map>
#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

struct FaultDecision {
    int delayMs = 0;
    bool failBefore = false;
    bool failAfter = false;
    bool dropAfter = false;
    int failStatus = 500;
};

class FaultInjector {
public:
    explicit FaultInjector(bool controlEnabled);

    bool controlEnabled() const { return _controlEnabled; }

    nlohmann::ordered_json configure(const nlohmann::ordered_json &plan);
    nlohmann::ordered_json describe();

    FaultDecision decide(const std::string &apiPath);
    // How many sales of a batch of `size` to handle, when the batch is cut.
    std::optional<size_t> cut(size_t size);
    bool refuses(const std::string &offlineUuid);
    // The status a batch holding one of the poison sales fails with.
    std::optional<int> poisoned(const std::vector<std::string> &offlineUuids);
    bool smsRefuses();

    // Waits, but returns early when the server stops.
    void pause(int milliseconds);
    void shutdown();

private:
    struct Plan {
        std::vector<std::string> paths;
        int delayMs = 0;
        double delayRate = 1.0;
        double failBeforeRate = 0;
        double failAfterRate = 0;
        double dropAfterRate = 0;
        int failStatus = 500;
        double partialRate = 0;
        std::set<std::string> refuseUuids;
        double refuseRate = 0;
        std::set<std::string> poisonUuids;
        bool smsRefuse = false;
        uint64_t seed = 1;
    };

    bool _draw(double rate);
    nlohmann::ordered_json _describe() const;

    const bool _controlEnabled;
    std::mutex _mutex;
    Plan _plan;
    std::mt19937_64 _random{1};
    std::map<std::string, int64_t> _counters;
    std::condition_variable _wake;
    bool _stopping = false;
};
