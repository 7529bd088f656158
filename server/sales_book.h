#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

class Database;
class FaultInjector;

// "/pos/sync": every sale of a batch is checked and stored on its own, in its
// own transaction, with the next invoice number, its stock decrements and, on
// credit, the customer's new balance. A sale's offline_uuid is its identity:
// sent again, it gets the answer it got the first time and is not stored twice.
class SalesBook {
public:
    SalesBook(Database &db, FaultInjector &faults);

    nlohmann::ordered_json sync(const nlohmann::ordered_json &body, int64_t userId);
    // "today_count", "today_sales", "profit", "credit" in cents, from the stored sales.
    nlohmann::ordered_json dashboard();

    static std::string invoiceNumber(int64_t sequence);

private:
    nlohmann::ordered_json _record(const nlohmann::ordered_json &sale, int64_t userId);

    Database &_db;
    FaultInjector &_faults;
};
