#pragma once

#include <optional>

#include <QString>
#include <QCoroTask>

// Secrets (the sign-in token, the backup passphrase) in the system keychain
// under the service "Ilvara". A keychain failure throws UserError; there is no
// fallback to a plain file.
class SecureStore {
public:
    // Made once by start-up; tests make their own. instance() is that object.
    SecureStore();
    ~SecureStore();
    static SecureStore &instance();

    // The stored text, or nothing when the key has no entry.
    QCoro::Task<std::optional<QString>> read(const QString &key);
    QCoro::Task<> write(const QString &key, const QString &value);
    // Deleting a key that has no entry is not an error.
    QCoro::Task<> remove(const QString &key);

    static QString service();
};
