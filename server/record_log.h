#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

class Database;

// "/attendance" and "/quotations": kept as the till sent them.
class RecordLog {
public:
    explicit RecordLog(Database &db);

    nlohmann::ordered_json add(const std::string &kind, const nlohmann::ordered_json &body,
                               int64_t userId);

private:
    Database &_db;
};
