#pragma once

#include <string>

// Local wall-clock time as ISO 8601 text without a zone, the form the till uses.
class LocalTime {
public:
    static std::string now();   // 2025-03-01T14:05:09.120
    static std::string today(); // 2025-03-01
};
