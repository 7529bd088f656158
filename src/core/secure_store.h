#pragma once

#include <optional>

#include <QCoroTask>
#include <QHash>
#include <QString>

// Secrets (the sign-in token, the backup passphrase) in the system keychain
// under the service "Ilvara". When the keychain cannot be used (not installed,
// its service stopped, locked, access refused), the store holds secrets in
// memory only from then on, for as long as the till runs: the till keeps
// selling, and nothing secret is ever written anywhere else.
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

    // False once the keychain failed: secrets are then kept in memory only.
    bool available() const { return !m_memoryOnly; }
    // What the keychain said when it failed, for the log and for support.
    QString failure() const { return m_failure; }
    // Whether a read of `key` is an answer: always while the keychain works;
    // without it, only once the key was written or removed during this run.
    bool knows(const QString &key) const { return !m_memoryOnly || m_memory.contains(key); }

private:
    void _fallBackToMemory(const QString &reason);

    bool m_memoryOnly = false;
    QString m_failure;
    // Written and removed keys while the keychain cannot be used; a null text is a removed key.
    QHash<QString, QString> m_memory;
};
