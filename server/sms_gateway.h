#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>

class Database;
class FaultInjector;

// "/sms/send": records every message it is given. No message leaves the
// machine; a refusing gateway (--sms-refuse, or the sms_refuse fault) answers
// "ok": false with a reason and records the message as refused.
class SmsGateway {
public:
    SmsGateway(Database &db, FaultInjector &faults, bool refuseAll);

    nlohmann::ordered_json send(const nlohmann::ordered_json &body, int64_t userId);

private:
    Database &_db;
    FaultInjector &_faults;
    const bool _refuseAll;
};
