/*
 * Looks up text fields in a JSON body, with required built on optional so that both share the type
 * and length checks.
 */
#include "request_fields.h"

#include "api_error.h"

std::string RequestFields::required(const std::string &key, size_t maxBytes, bool trim) const
{
    const auto value = optional(key, maxBytes, trim);
    // The test uses a trimmed copy, so the value returned keeps its blanks.
    if (!value || trimmed(*value).empty())
        throw ApiError::invalid(key, "The " + key + " field is required.");
    return *value;
}

std::optional<std::string> RequestFields::optional(const std::string &key, size_t maxBytes,
                                                   bool trim) const
{
    const auto it = _body.find(key);
    if (it == _body.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw ApiError::invalid(key, "The " + key + " field must be text.");
    std::string value = it->get<std::string>();
    if (trim)
        value = trimmed(value);
    // Counts bytes, after any trimming.
    if (value.size() > maxBytes)
        throw ApiError::invalid(key, "The " + key + " field may not be longer than "
                                         + std::to_string(maxBytes) + " characters.");
    return value;
}

std::string RequestFields::trimmed(const std::string &text)
{
    const char *blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    // Without this return, substr would throw on npos for blank text.
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(blanks);
    // For "  ab " first is 2 and last is 3, giving substr(2, 2).
    return text.substr(first, last - first + 1);
}
