#pragma once

#include <cstdint>
#include <optional>

#include <QString>
#include <nlohmann/json_fwd.hpp>

#include "sqlite/row.h"

struct Customer {
    int64_t id = 0;
    QString name;
    std::optional<QString> phone;
    std::optional<QString> email;
    std::optional<QString> address;
    int64_t creditCents = 0; // store credit held for the customer
    int64_t dueCents = 0;    // what the customer owes the shop

    sql::Row toRow() const;
    static Customer fromRow(const sql::Row &row);
    static Customer fromJson(const nlohmann::ordered_json &json);
};
