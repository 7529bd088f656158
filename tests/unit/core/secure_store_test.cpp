/*
 * Walks one key through remove, write, overwrite and remove again, blocking on each asynchronous
 * call with syncWait, so every read sees the finished step before it.
 */
#include "sync_wait.h"

#include <gtest/gtest.h>

#include "secure_store.h"
#include "user_error.h"

// Runs against the real keychain of the test session (gnome-keyring over D-Bus).
TEST(SecureStore, WritesReadsAndDeletesInTheKeychain)
{
    SecureStore &store = SecureStore::instance();
    const QString key = QStringLiteral("ilvara_test_token");
    try {
        // Clears what an interrupted run may have left, since the keychain outlives the process.
        syncWait(store.remove(key));
        EXPECT_EQ(syncWait(store.read(key)), std::nullopt);

        syncWait(store.write(key, QStringLiteral("secret-1 ශ்")));
        EXPECT_EQ(syncWait(store.read(key)), QStringLiteral("secret-1 ශ்"));

        // A second write under the same key replaces the value.
        syncWait(store.write(key, QStringLiteral("secret-2")));
        EXPECT_EQ(syncWait(store.read(key)), QStringLiteral("secret-2"));

        syncWait(store.remove(key));
        EXPECT_EQ(syncWait(store.read(key)), std::nullopt);
        syncWait(store.remove(key)); // removing twice is fine
    } catch (const UserError &e) {
        FAIL() << "keychain: " << e.what();
    }
}
