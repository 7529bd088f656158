#pragma once

#include <string>
#include <string_view>

// Passwords and PINs are kept as salted PBKDF2-HMAC-SHA256 hashes in the form
// "pbkdf2_sha256$<iterations>$<salt hex>$<hash hex>", so the cost can be raised
// later without breaking stored hashes.
class SecretHash {
public:
    static std::string make(std::string_view secret);
    static bool verify(std::string_view secret, std::string_view stored);
};
