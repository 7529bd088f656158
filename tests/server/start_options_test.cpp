/*
 * Starts the demo server with various options, environment variables and data folders, and checks
 * its banner, its accounts and where it keeps its data. Accounts are tested by signing in, not
 * only by reading the banner. Several tests start a second server on the folder of the first to
 * see what was kept, and an inner block stops the first one before that. Options that are wrong
 * are run to the end of the process, as no server comes up to talk to.
 */
#include "demo_server.h"

#include <gtest/gtest.h>

namespace {

// Ends each line with a newline, so a text searched for has to stand within one line of the
// banner.
std::string joined(const std::vector<std::string> &lines)
{
    std::string text;
    for (const auto &line : lines)
        text += line + "\n";
    return text;
}

TEST(ServerStart, DemoDefaultsArePrintedOnlyWhileTheyAreInUse)
{
    ScratchDir dir;
    {
        DemoServer server(dir.path());
        EXPECT_NE(joined(server.banner()).find("Sign in as demo@ilvara.lk with the password demo1234, "
                                               "or with the cashier PIN 1234."),
                  std::string::npos)
            << joined(server.banner());
    }
    // A PIN set later replaces the demo one, which is then no longer shown.
    DemoServer server(dir.path(), {"--pin", "24680"});
    const std::string banner = joined(server.banner());
    // Password and PIN are judged separately: only the PIN was changed, so the demo password is
    // still shown.
    EXPECT_NE(banner.find("the password demo1234"), std::string::npos);
    EXPECT_NE(banner.find("the cashier PIN you set"), std::string::npos);
    // A PIN that was chosen is mentioned but never printed.
    EXPECT_EQ(banner.find("24680"), std::string::npos);
    EXPECT_NO_THROW(server.loginPin("24680"));
    // The new PIN took the place of the stored one; it was not added beside it.
    EXPECT_EQ(server.post("/pos/pin-login", {{"pin", "1234"}}).status, 422);
}

TEST(ServerStart, OptionsAndEnvironmentConfigureTheAccountsAndAreKept)
{
    ScratchDir dir;
    // The address has capitals to show that it is kept in lower case, as the banner and the
    // sign-in below have it. "--features=" gives an empty value, which must end as an empty list.
    const std::vector<std::string> options = {
        "--owner-email", "Owner@Hardware.lk", "--owner-password", "s3cret-Passw0rd",
        "--pin", "2222", "--business", "Lanka Hardware", "--retail-category", "hardware",
        "--features=", "--cashier-abilities", "sell"};
    // The name is given only here, so it shows that variables are read. The PIN is given here and
    // as an option, to see which one counts.
    const std::map<std::string, std::string> environment = {
        {"ILVARA_DEMO_NAME", "Ruwan Dissanayake"}, {"ILVARA_DEMO_PIN", "1111"}};
    {
        DemoServer server(dir.path(), options, environment);
        const std::string banner = joined(server.banner());
        EXPECT_NE(banner.find("Sign in as owner@hardware.lk with the password you set"), std::string::npos)
            << banner;
        EXPECT_EQ(banner.find("s3cret-Passw0rd"), std::string::npos);

        const std::string owner = server.loginOwner("owner@hardware.lk", "s3cret-Passw0rd");
        const Json me = server.get("/me", owner).json;
        EXPECT_EQ(me["name"], "Ruwan Dissanayake");
        EXPECT_EQ(me["business"], "Lanka Hardware");
        EXPECT_EQ(me["retail_category"], "hardware");
        EXPECT_EQ(me["features"], Json::array());

        // The option wins over the variable.
        const Json cashier = server.get("/me", server.loginPin("2222")).json;
        // The abilities belong to the cashier, so they are read with the token from the PIN and
        // not with the owner's.
        EXPECT_EQ(cashier["abilities"], Json::parse(R"(["sell"])"));
        EXPECT_EQ(server.post("/pos/pin-login", {{"pin", "1111"}}).status, 422);
        // The demo account does not exist beside the one that was set up.
        EXPECT_EQ(server.post("/login", {{"email", "demo@ilvara.lk"}, {"password", "demo1234"}}).status, 422);
    }
    // Started again without options, the stored accounts stay as they were.
    DemoServer again(dir.path());
    // The first server stopped at the end of the block above. This one gets neither options nor
    // variables, so what it knows comes from the data folder.
    const std::string owner = again.loginOwner("owner@hardware.lk", "s3cret-Passw0rd");
    EXPECT_EQ(again.get("/me", owner).json["business"], "Lanka Hardware");
    EXPECT_NO_THROW(again.loginPin("2222"));
}

TEST(ServerStart, DataGoesToThePerUserFolderWhenNoneIsGiven)
{
    ScratchDir home;
    // XDG_DATA_HOME is used as the parent folder directly, while below HOME the server adds
    // .local/share first.
    const struct {
        const char *variable;
        std::filesystem::path value;
        std::filesystem::path folder;
    } cases[] = {
        {"XDG_DATA_HOME", home.path() / "xdg", home.path() / "xdg" / "ilvara-demo-server"},
        {"HOME", home.path() / "user", home.path() / "user" / ".local" / "share" / "ilvara-demo-server"},
    };
    for (const auto &c : cases) {
        // The empty first argument names no data folder, which leaves the choice to the server.
        DemoServer server({}, {}, {{c.variable, c.value.string()}});
        EXPECT_NE(joined(server.banner()).find("Data folder: " + c.folder.string()), std::string::npos)
            << joined(server.banner());
        // The banner only tells the folder; the database file shows that it is really used.
        EXPECT_TRUE(std::filesystem::exists(c.folder / "demo-server.db")) << c.folder;
    }
}

TEST(ServerStart, BadOptionsStopWithAMessage)
{
    // Ports end at 65535, so 70000 is out of range. "--port" stands last with no value after it,
    // and "1.5" is a number but not a whole one.
    const std::vector<std::vector<std::string>> cases = {
        { "--pin", "12" },
        { "--pin", "12ab" },
        { "--port", "70000" },
        { "--owner-password", "short" },
        { "--owner-email", "not-an-address" },
        { "--nonsense" },
        { "--port" },
        { "--sign-in-pause", "0" },
        { "--sign-in-pause-max", "1.5" },
    };
    for (const auto &options : cases) {
        // These processes end by themselves, so the test waits for the exit code instead of
        // connecting.
        const auto run = DemoServer::runToEnd(options);
        EXPECT_EQ(run.exitCode, 2) << options[0];
        EXPECT_FALSE(run.output.empty()) << options[0];
        // The server has to stop before it reports that it takes connections.
        EXPECT_EQ(run.output.find("LISTENING"), std::string::npos);
    }
}

} // namespace
