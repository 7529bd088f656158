/*
 * Turns a secret into a self-describing PBKDF2 string and checks a secret against one. make draws
 * a fresh salt and writes the iteration count and salt beside the hash. verify splits that string,
 * validates each part and repeats the derivation with the stored count and salt, so both sides
 * must agree on the order of the parts.
 */
#include "secret_hash.h"

#include "token.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <charconv>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kIterations = 600000;
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;

std::vector<unsigned char> derive(std::string_view secret, const std::vector<unsigned char> &salt,
                                  int iterations)
{
    std::vector<unsigned char> out(kHashBytes);
    if (PKCS5_PBKDF2_HMAC(secret.data(), int(secret.size()), salt.data(), int(salt.size()),
                          iterations, EVP_sha256(), int(out.size()), out.data())
        != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

// Keeps empty parts, so "a$$b" gives three. The parts are views into text and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

} // namespace

std::string SecretHash::make(std::string_view secret)
{
    const std::vector<unsigned char> salt = Token::randomBytes(kSaltBytes);
    return "pbkdf2_sha256$" + std::to_string(kIterations) + "$" + Token::hex(salt) + "$"
           + Token::hex(derive(secret, salt, kIterations));
}

bool SecretHash::verify(std::string_view secret, std::string_view stored)
{
    const auto parts = split(stored, '$');
    if (parts.size() != 4 || parts[0] != "pbkdf2_sha256")
        return false;
    int iterations = 0;
    const auto [end, error] =
        std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), iterations);
    // Comparing end rejects trailing characters, as in "600000x"; the upper bound caps the work
    // one stored string can demand.
    if (error != std::errc() || end != parts[1].data() + parts[1].size() || iterations < 1
        || iterations > 10'000'000)
        return false;
    const auto salt = Token::unhex(parts[2]);
    const auto expected = Token::unhex(parts[3]);
    if (!salt || !expected || expected->size() != kHashBytes)
        return false;
    const auto actual = derive(secret, *salt, iterations);
    // Takes the same time wherever the bytes differ. Both buffers hold kHashBytes here, as checked
    // above.
    return CRYPTO_memcmp(actual.data(), expected->data(), kHashBytes) == 0;
}
