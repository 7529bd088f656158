#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

// A refusal the till shows as it is: an HTTP status with a body that carries
// "message" and, for field validation, "errors" (field name -> messages).
class ApiError : public std::runtime_error {
public:
    ApiError(int httpStatus, const std::string &message)
        : std::runtime_error(message)
        , status(httpStatus)
        , body({{"message", message}})
    {
    }

    static ApiError invalid(const std::string &field, const std::string &message)
    {
        ApiError error(422, message);
        error.body["errors"] = {{field, {message}}};
        return error;
    }

    int status;
    nlohmann::ordered_json body;
    // Sent as "Retry-After" when above 0.
    int retryAfterSeconds = 0;
};
