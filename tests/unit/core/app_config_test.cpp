/*
 * Checks how a typed server address is cleaned up, and how the address, business name and currency
 * pass between AppConfig and the preference store. The first two tests need no stored settings.
 * The fixture test first points the shared Prefs singleton at a file in a temporary folder,
 * because AppConfig::load() takes its values from there.
 */
#include <gtest/gtest.h>

#include "app_config.h"
#include "money.h"
#include "prefs.h"
#include "support/temp_dir.h"

TEST(AppConfig, NormalisesWhatTheUserTyped)
{
    const QString fallback = AppConfig::defaultServer();
    const std::pair<QString, QString> cases[] = {
        {"", fallback},
        {"   ", fallback},
        {"shop.example.com/", "https://shop.example.com"},
        {"  shop.example.com//  ", "https://shop.example.com"},
        {"10.0.0.5", "http://10.0.0.5"},
        {"10.0.0.5:8080///", "http://10.0.0.5:8080"},
        {"10.0.0.5:8080/pos", "http://10.0.0.5:8080/pos"},
        {"localhost:8000", "http://localhost:8000"},
        {"http://shop.lk/", "http://shop.lk"},
        {"https://shop.lk/api", "https://shop.lk/api"},
        {"HTTPS://shop.lk", "https://HTTPS://shop.lk"},
        {"1000.0.0.5", "https://1000.0.0.5"},
    };
    for (const auto &[typed, expected] : cases)
        EXPECT_EQ(AppConfig::_normalise(typed), expected) << typed.toStdString();
}

TEST(AppConfig, DefaultServerIsAnHttpsAddressWithoutTrailingSlash)
{
    const QString server = AppConfig::defaultServer();
    // A plain http default is accepted only on the loopback address.
    EXPECT_TRUE(server.startsWith("https://") || server.startsWith("http://127.0.0.1")) << server.toStdString();
    EXPECT_FALSE(server.endsWith('/'));
}

class AppConfigStore : public TempDirTest {};

TEST_F(AppConfigStore, LoadsDefaultsAndKeepsWhatIsSet)
{
    Prefs::instance().open(pathOf("prefs.json"));
    AppConfig::load();
    EXPECT_EQ(AppConfig::server(), AppConfig::defaultServer());
    EXPECT_EQ(AppConfig::businessName(), "Ilvara");
    EXPECT_EQ(AppConfig::currency(), "Rs.");
    EXPECT_EQ(AppConfig::formatMoney(1250).toStdString(), "Rs. 12.50");

    AppConfig::setServer(" shop.example.lk/api/ ");
    AppConfig::setBusiness("Lanka Stores");
    // The typed text is trimmed, given https and loses its last slash; apiBase() then adds "/api"
    // to whatever path is there, hence "/api/api".
    EXPECT_EQ(AppConfig::apiBase(), "https://shop.example.lk/api/api");
    EXPECT_EQ(Prefs::instance().getString("server_url"), "https://shop.example.lk/api");

    // A stored value is taken as it was stored, without normalising.
    Prefs::instance().setString("server_url", "http://raw.example/");
    Prefs::instance().setString("currency", "LKR");
    AppConfig::load();
    EXPECT_EQ(AppConfig::server(), "http://raw.example/");
    EXPECT_EQ(AppConfig::businessName(), "Lanka Stores");
    EXPECT_EQ(AppConfig::formatMoney(-5).toStdString(), "LKR -0.05");

    // Without the stored key load() falls back to the default, so "LKR" does not stay in AppConfig
    // for later tests in the same process.
    Prefs::instance().remove("currency");
    AppConfig::load();
}
