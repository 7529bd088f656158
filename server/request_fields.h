#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// Reads text fields of a JSON request body and refuses bad ones with a 422
// that names the field.
class RequestFields {
public:
    explicit RequestFields(const nlohmann::ordered_json &body)
        : _body(body)
    {
    }

    // Absent, null or blank text is refused as missing. Surrounding blanks are
    // kept unless `trim` is set.
    std::string required(const std::string &key, size_t maxBytes, bool trim = false) const;
    // Absent or null gives nothing; any other non-text value is refused.
    std::optional<std::string> optional(const std::string &key, size_t maxBytes,
                                        bool trim = false) const;

    static std::string trimmed(const std::string &text);

private:
    const nlohmann::ordered_json &_body;
};
