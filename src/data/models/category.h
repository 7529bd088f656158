/*
 * Declares the category record, with conversions to and from a database row and from JSON.
 */
#pragma once

#include <cstdint>

#include <QString>
#include <nlohmann/json_fwd.hpp>

#include "sqlite/row.h"

struct Category {
    int64_t id = 0;
    QString name;
    int64_t sort = 0;

    sql::Row toRow() const;
    static Category fromRow(const sql::Row &row);
    static Category fromJson(const nlohmann::ordered_json &json);
};
