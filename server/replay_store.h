#pragma once

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>

class Database;

// The first answer to every POST that carried an "Idempotency-Key" header,
// kept by path and key, so that a request sent again after a lost answer is
// answered the same way and its work is done once. A second request with a
// key whose first request is still being answered waits for that answer.
class ReplayStore
{
public:
    struct Answer {
        int status = 200;
        nlohmann::ordered_json body;
    };

    explicit ReplayStore(Database &db);

    // Takes the key for this request. When an answer is stored it is given
    // back and the key is not taken (call release all the same).
    std::optional<Answer> claim(const std::string &path, const std::string &key);
    // Keeps the answer when it says what was done (not a server failure or a
    // refused token), and lets the next request with the key go on.
    void finish(const std::string &path, const std::string &key, const std::optional<Answer> &answer);

private:
    std::optional<Answer> _stored(const std::string &path, const std::string &key);

    Database &_db;
    std::mutex _mutex;
    std::condition_variable _released;
    std::set<std::pair<std::string, std::string>> _inFlight;
};
