#include <QCoroTask>

#include <gtest/gtest.h>

#include "secure_store.h"
#include "user_error.h"

// Runs against the real keychain of the test session (gnome-keyring over D-Bus).
TEST(SecureStore, WritesReadsAndDeletesInTheKeychain)
{
    SecureStore &store = SecureStore::instance();
    const QString key = QStringLiteral("ilvara_test_token");
    try {
        QCoro::waitFor(store.remove(key));
        EXPECT_EQ(QCoro::waitFor(store.read(key)), std::nullopt);

        QCoro::waitFor(store.write(key, QStringLiteral("secret-1 ශ்")));
        EXPECT_EQ(QCoro::waitFor(store.read(key)), QStringLiteral("secret-1 ශ்"));

        QCoro::waitFor(store.write(key, QStringLiteral("secret-2")));
        EXPECT_EQ(QCoro::waitFor(store.read(key)), QStringLiteral("secret-2"));

        QCoro::waitFor(store.remove(key));
        EXPECT_EQ(QCoro::waitFor(store.read(key)), std::nullopt);
        QCoro::waitFor(store.remove(key)); // removing twice is fine
    } catch (const UserError &e) {
        FAIL() << "keychain: " << e.what();
    }
}
