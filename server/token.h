#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Random bearer tokens and one-time tickets: 256 bits from the system's secure
// generator, handed out as hex and stored only as their SHA-256.
class Token {
public:
    static std::string generate();
    static std::string digest(std::string_view text);

    static std::vector<unsigned char> randomBytes(size_t count);
    static std::string hex(const std::vector<unsigned char> &bytes);
    static std::string hex(const unsigned char *bytes, size_t count);
    static std::optional<std::vector<unsigned char>> unhex(std::string_view text);
};
