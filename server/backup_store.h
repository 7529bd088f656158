#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>

class Database;

// "/backup/upload": keeps each uploaded backup as a file of its own under the
// data folder. The file name the device sent is recorded, never used as a path.
class BackupStore {
public:
    BackupStore(Database &db, std::filesystem::path folder);

    nlohmann::ordered_json store(const std::string &kind, const std::string &fileName,
                                 const std::string &content, int64_t userId);

private:
    Database &_db;
    std::filesystem::path _folder;
};
