/*
 * Supplies random tokens, SHA-256 digests and hex conversion in both directions. The functions
 * keep no state, and a failing OpenSSL call throws, so no caller goes on with unfilled bytes.
 */
#include "token.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

std::string Token::generate()
{
    return hex(randomBytes(32));
}

// Uses no salt: equal text gives an equal digest, so a stored digest can be found by lookup.
std::string Token::digest(std::string_view text)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), out, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return hex(out, length);
}

std::vector<unsigned char> Token::randomBytes(size_t count)
{
    std::vector<unsigned char> bytes(count);
    if (RAND_bytes(bytes.data(), int(bytes.size())) != 1)
        throw std::runtime_error("The secure random generator failed");
    return bytes;
}

std::string Token::hex(const std::vector<unsigned char> &bytes)
{
    return hex(bytes.data(), bytes.size());
}

std::string Token::hex(const unsigned char *bytes, size_t count)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        // High half first: byte 175 is 10 * 16 + 15 and becomes "af".
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 0x0f]);
    }
    return text;
}

// Accepts both letter cases, though hex writes lower case. Odd length or one bad character rejects
// the whole text; empty text gives an empty vector, not nullopt.
std::optional<std::vector<unsigned char>> Token::unhex(std::string_view text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    const auto value = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::vector<unsigned char> bytes;
    bytes.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = value(text[i]);
        const int low = value(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return bytes;
}
