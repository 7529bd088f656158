/*
 * Turns an archive into a passphrase-protected container and back. Encrypting draws a fresh salt
 * and vector, derives the key from passphrase and salt, and stores both values in front of the
 * ciphertext; decrypting cuts them out at the same offsets to derive the same key. One cipher
 * routine serves both directions and returns nothing on failure, leaving each caller to choose the
 * sentence shown.
 */
#include "backup_crypto.h"

#include <memory>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include "i18n.h"
#include "user_error.h"

namespace BackupCrypto
{

namespace
{

// This count is not stored in the container, so changing it would make existing containers
// impossible to decrypt.
constexpr int kRounds = 20000;
constexpr char kMagic[] = "IVB1";

struct CipherDeleter {
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter>;

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    // The buffer starts uninitialised, so anything but 1 must stop the backup before those bytes
    // serve as salt or vector.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), count) != 1)
        throw UserError(t(QStringLiteral("This computer could not make the random numbers a backup needs.")));
    return bytes;
}

const unsigned char *data(const QByteArray &bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.constData());
}

// AES-256-CBC with PKCS#7 one way or the other; nothing when OpenSSL refuses (a bad padding on the way back).
std::optional<QByteArray> crypt(
    bool encrypting, const QByteArray &input, const QByteArray &key, const QByteArray &iv)
{
    // OpenSSL receives bare pointers and cannot check lengths: the key must hold 32 bytes and the
    // vector 16.
    Cipher context(EVP_CIPHER_CTX_new());
    if (!context
        || EVP_CipherInit_ex(
               context.get(), EVP_aes_256_cbc(), nullptr, data(key), data(iv), encrypting ? 1 : 0)
            != 1)
        return std::nullopt;
    // Padding adds 1 to 16 bytes, so 16 spare bytes are enough. Encrypting 100 bytes gives 96 from
    // the update and 16 from the final call, 112 in all; 32 bytes become 48.
    QByteArray output(input.size() + 16, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(output.data());
    int written = 0;
    int last = 0;
    // EVP takes an int length: feed large archives in slices.
    constexpr qsizetype slice = 1 << 30;
    for (qsizetype at = 0; at < input.size(); at += slice) {
        const int length = int(std::min(slice, input.size() - at));
        int step = 0;
        if (EVP_CipherUpdate(context.get(), out + written, &step, data(input) + at, length) != 1)
            return std::nullopt;
        written += step;
    }
    if (EVP_CipherFinal_ex(context.get(), out + written, &last) != 1)
        return std::nullopt;
    output.truncate(written + last);
    return output;
}

} // namespace

bool isContainer(const QByteArray &bytes)
{
    // At least one byte must follow the header, which is why restore reads 37 bytes to decide.
    return bytes.size() > kHeaderBytes && bytes.startsWith(kMagic);
}

QByteArray deriveKey(const QString &passphrase, const QByteArray &salt)
{
    // Only the first round hashes the passphrase and salt; each later one hashes the previous
    // 32-byte digest. The last digest is exactly an AES-256 key.
    QByteArray digest = passphrase.toUtf8() + salt;
    unsigned char out[SHA256_DIGEST_LENGTH];
    for (int round = 0; round < kRounds; ++round) {
        SHA256(data(digest), size_t(digest.size()), out);
        digest = QByteArray(reinterpret_cast<const char *>(out), SHA256_DIGEST_LENGTH);
    }
    return digest;
}

QByteArray encrypt(const QByteArray &archive, const QString &passphrase)
{
    const QByteArray salt = randomBytes(16);
    const QByteArray iv = randomBytes(16);
    const std::optional<QByteArray> ciphertext = crypt(true, archive, deriveKey(passphrase, salt), iv);
    if (!ciphertext)
        throw UserError(t(QStringLiteral("The backup could not be encrypted.")));
    return QByteArray(kMagic) + salt + iv + *ciphertext;
}

QByteArray decrypt(const QByteArray &container, const QString &passphrase)
{
    if (!container.startsWith(kMagic) || container.size() < kHeaderBytes)
        throw UserError(t(QStringLiteral("That file is not an Ilvara backup.")));
    const QByteArray salt = container.mid(4, 16);
    const QByteArray iv = container.mid(20, 16);
    const QByteArray ciphertext = container.mid(kHeaderBytes);
    std::optional<QByteArray> archive;
    // Padded ciphertext is never empty and fills whole 16-byte blocks, so other lengths are
    // refused without deriving a key. A 148-byte container leaves 112 bytes, or 7 blocks, and goes
    // on; one of 140 leaves 104 and does not.
    if (!ciphertext.isEmpty() && ciphertext.size() % 16 == 0)
        archive = crypt(false, ciphertext, deriveKey(passphrase, salt), iv);
    if (!archive)
        throw UserError(t(QStringLiteral("Wrong passphrase, or the file is damaged.")));
    return *archive;
}

} // namespace BackupCrypto
