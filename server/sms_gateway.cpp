/*
 * Validates a text message request, stores it with its outcome and answers in JSON. Invalid fields
 * throw before the database is touched, so they leave no row, while a refusal is stored like a
 * sent message.
 */
#include "sms_gateway.h"

#include "api_error.h"
#include "database.h"
#include "fault_injector.h"
#include "local_time.h"
#include "request_fields.h"

#include <algorithm>

using nlohmann::ordered_json;

namespace {

// Accepts 9 to 15 digits after an optional leading plus; spaces and dashes fail.
bool isPhoneNumber(const std::string &phone)
{
    const std::string digits = phone.size() > 0 && phone[0] == '+' ? phone.substr(1) : phone;
    return digits.size() >= 9 && digits.size() <= 15
           && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

SmsGateway::SmsGateway(Database &db, FaultInjector &faults, bool refuseAll)
    : _db(db)
    , _faults(faults)
    , _refuseAll(refuseAll)
{
}

ordered_json SmsGateway::send(const ordered_json &body, int64_t userId)
{
    const RequestFields fields(body);
    const std::string phone = fields.required("phone", 20, true);
    if (!isPhoneNumber(phone))
        throw ApiError::invalid("phone", "That is not a phone number we can text.");
    const std::string message = fields.required("message", 1600);
    const std::optional<std::string> ref = fields.optional("ref", 100);

    // Settled once, so the stored status and the answer agree.
    const bool refuse = _refuseAll || _faults.smsRefuses();
    // Held until return, so lastInsertId is read under the same lock as the insert.
    auto guard = _db.lock();
    _db.run("INSERT INTO sms_messages (user_id, phone, message, ref, status, created_at)"
            " VALUES (?, ?, ?, ?, ?, ?)",
            userId, phone, message, ref, refuse ? "refused" : "sent", LocalTime::now());
    if (refuse)
        return {{"ok", false}, {"message", "The SMS gateway refused the message."}};
    return {{"ok", true}, {"id", _db.lastInsertId()}, {"status", "sent"}};
}
