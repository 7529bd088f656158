#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>

class Database;

// The catalogue and the customers as the till downloads them. Amounts are
// written in the form each row's amount_form names (integer cents, a real
// number of rupees or a decimal string), and a few keys take their other
// accepted names, so every reading rule of the till is met by real data.
class Catalogue {
public:
    explicit Catalogue(Database &db);

    nlohmann::ordered_json products();
    nlohmann::ordered_json categories();
    nlohmann::ordered_json customers();
    // POST /customers: {"name", "phone"}. The same name and phone sent again
    // (an offline till retrying) gives the customer made the first time.
    nlohmann::ordered_json addCustomer(const nlohmann::ordered_json &body, int &status);

    // Amount in the given form: "cents" -> 1250, "units" -> 12.5, "text" -> "12.50".
    static nlohmann::ordered_json amount(int64_t cents, const std::string &form);

private:
    nlohmann::ordered_json _customer(int64_t id);

    Database &_db;
};
