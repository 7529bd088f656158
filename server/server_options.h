#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class OptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the server is started with: command-line options first, then the
// ILVARA_DEMO_* environment variables. Account values left unset keep what is
// stored; on the very first start the demo defaults fill the gaps.
struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8765;
    std::filesystem::path dataDir;

    std::optional<std::string> ownerEmail;
    std::optional<std::string> ownerPassword;
    std::optional<std::string> ownerName;
    std::optional<std::string> pin;
    std::optional<std::string> cashierName;
    std::optional<std::string> business;
    std::optional<std::string> businessType;
    std::optional<std::string> retailCategory;
    std::optional<std::vector<std::string>> features;
    std::optional<std::vector<std::string>> ownerAbilities;
    std::optional<std::vector<std::string>> cashierAbilities;

    // Seconds: the pause after too many wrong passwords or PINs, which doubles
    // with each further wrong one up to the longest.
    int signInPause = 30;
    int longestSignInPause = 900;

    bool faults = false;
    bool smsRefuse = false;
    bool verbose = false;
    bool help = false;

    using Environment = std::function<std::optional<std::string>(const std::string &name)>;
    static ServerOptions parse(const std::vector<std::string> &args, const Environment &environment);
    static std::string usage();
    static std::filesystem::path defaultDataDir(const Environment &environment);
};
