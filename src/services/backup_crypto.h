#pragma once

#include <QByteArray>
#include <QString>

// The encrypted backup container: "IVB1", a 16-byte salt, a 16-byte
// initialisation vector, then the archive under AES-256-CBC with PKCS#7
// padding. The key is SHA-256 applied 20,000 times to the passphrase's UTF-8
// bytes followed by the salt. Salt and vector are new for every container.
namespace BackupCrypto
{

constexpr int kHeaderBytes = 36;

// Whether the bytes look like a container: longer than its header and starting with "IVB1".
bool isContainer(const QByteArray &bytes);

QByteArray deriveKey(const QString &passphrase, const QByteArray &salt);
QByteArray encrypt(const QByteArray &archive, const QString &passphrase);
// The archive inside the container. Throws UserError with "That file is not
// an Ilvara backup." or "Wrong passphrase, or the file is damaged.".
QByteArray decrypt(const QByteArray &container, const QString &passphrase);

} // namespace BackupCrypto
