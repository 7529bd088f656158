/*
 * Builds the server's start-up settings from command-line arguments and an environment lookup
 * passed in by the caller. parse walks the arguments first and remembers which table entries were
 * given, then asks the environment for the rest, and last picks a default data folder if none was
 * set. Both sources go through assign, so a value meets the same checks wherever it came from. A
 * bad value or an unknown option ends parsing with an OptionError whose text names the source.
 */
#include "server_options.h"

#include <algorithm>
#include <charconv>

namespace {

enum class Field {
    Host,
    Port,
    Data,
    OwnerEmail,
    OwnerPassword,
    OwnerName,
    Pin,
    CashierName,
    Business,
    BusinessType,
    RetailCategory,
    Features,
    OwnerAbilities,
    CashierAbilities,
    SignInPause,
    LongestSignInPause,
};

// Ties an option's spelling and its environment variable to the field that assign fills.
struct ValueOption {
    const char *name;
    const char *environment; // nullptr: command line only
    Field field;
};

// A new option that takes a value needs a row here, a Field enumerator and a case in assign. Flags
// without a value are matched in parse instead and have no row.
constexpr ValueOption kValueOptions[] = {
    { "--host", nullptr, Field::Host },
    { "--port", nullptr, Field::Port },
    { "--data", "ILVARA_DEMO_DATA", Field::Data },
    { "--owner-email", "ILVARA_DEMO_EMAIL", Field::OwnerEmail },
    { "--owner-password", "ILVARA_DEMO_PASSWORD", Field::OwnerPassword },
    { "--owner-name", "ILVARA_DEMO_NAME", Field::OwnerName },
    { "--pin", "ILVARA_DEMO_PIN", Field::Pin },
    { "--cashier-name", "ILVARA_DEMO_CASHIER", Field::CashierName },
    { "--business", "ILVARA_DEMO_BUSINESS", Field::Business },
    { "--business-type", "ILVARA_DEMO_BUSINESS_TYPE", Field::BusinessType },
    { "--retail-category", "ILVARA_DEMO_RETAIL_CATEGORY", Field::RetailCategory },
    { "--features", "ILVARA_DEMO_FEATURES", Field::Features },
    { "--owner-abilities", nullptr, Field::OwnerAbilities },
    { "--cashier-abilities", nullptr, Field::CashierAbilities },
    { "--sign-in-pause", nullptr, Field::SignInPause },
    { "--sign-in-pause-max", nullptr, Field::LongestSignInPause },
};

// Splits at commas, trims spaces around each item and drops empty ones: "a, b,,c" gives a, b and
// c. Spaces inside an item stay.
std::vector<std::string> commaList(const std::string &text)
{
    std::vector<std::string> items;
    size_t start = 0;
    // The <= lets the last item through and still ends the loop: for "a,b" start goes 0, 2, then
    // 4, which is past the size of 3. Empty text takes one round and adds nothing.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        std::string item = text.substr(start, end - start);
        // For an item of spaces only, the search gives npos and the whole item is erased. The next
        // line then finds npos as well, and npos + 1 wraps to 0, which is a valid position in an
        // empty string.
        item.erase(0, item.find_first_not_of(' '));
        item.erase(item.find_last_not_of(' ') + 1);
        if (!item.empty())
            items.push_back(item);
        start = end + 1;
    }
    return items;
}

bool allDigits(const std::string &text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads the whole text as a number, so "90s" is refused because parsing stops before the end. The
// range check also keeps 0 and negative numbers out of the pause settings.
int seconds(const std::string &value, const std::string &from)
{
    int number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size() || number < 1 || number > 86400)
        throw OptionError(from + " must be a number of seconds from 1 to 86400.");
    return number;
}

// Checks one value and stores it. The from argument is the option or variable name and is used
// only in error texts, so the user sees which source to correct. Fields without a check accept an
// empty string, which still counts as set.
void assign(ServerOptions &options, Field field, const std::string &value, const std::string &from)
{
    switch (field) {
    case Field::Host:
        if (value.empty())
            throw OptionError(from + " needs an address.");
        options.host = value;
        break;
    case Field::Port: {
        // from_chars takes a minus sign but no leading plus or space, so "-1" parses and is caught
        // by the range check, while "+80" fails to parse. Port 0 is allowed.
        int port = -1;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
        if (error != std::errc() || end != value.data() + value.size() || port < 0 || port > 65535)
            throw OptionError(from + " must be a port number from 0 to 65535.");
        options.port = port;
        break;
    }
    case Field::Data:
        if (value.empty())
            throw OptionError(from + " needs a folder.");
        options.dataDir = value;
        break;
    case Field::OwnerEmail:
        if (value.find('@') == std::string::npos || value.size() > 254)
            throw OptionError(from + " must be an e-mail address.");
        options.ownerEmail = value;
        break;
    case Field::OwnerPassword:
        if (value.size() < 8 || value.size() > 128)
            throw OptionError(from + " must have 8 to 128 characters.");
        options.ownerPassword = value;
        break;
    case Field::Pin:
        if (!allDigits(value) || value.size() < 4 || value.size() > 8)
            throw OptionError(from + " must be 4 to 8 digits.");
        options.pin = value;
        break;
    case Field::OwnerName:
        options.ownerName = value;
        break;
    case Field::CashierName:
        options.cashierName = value;
        break;
    case Field::Business:
        options.business = value;
        break;
    case Field::BusinessType:
        options.businessType = value;
        break;
    case Field::RetailCategory:
        options.retailCategory = value;
        break;
    case Field::Features:
        // An empty value stores an empty list, which differs from leaving the optional unset. A
        // repeated option replaces the earlier list instead of adding to it.
        options.features = commaList(value);
        break;
    case Field::OwnerAbilities:
        options.ownerAbilities = commaList(value);
        break;
    case Field::CashierAbilities:
        options.cashierAbilities = commaList(value);
        break;
    case Field::SignInPause:
        options.signInPause = seconds(value, from);
        break;
    case Field::LongestSignInPause:
        options.longestSignInPause = seconds(value, from);
        break;
    }
}

} // namespace

ServerOptions ServerOptions::parse(const std::vector<std::string> &args, const Environment &environment)
{
    ServerOptions options;
    // Runs parallel to kValueOptions: entry i tells whether row i was set on the command line.
    std::vector<bool> given(std::size(kValueOptions), false);

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        // Parsing goes on after a help request, so a bad option later in the line still throws.
        // Flags must match the whole argument; "--faults=1" falls through to the table search and
        // is refused as unknown.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        if (arg == "--faults") {
            options.faults = true;
            continue;
        }
        if (arg == "--sms-refuse") {
            options.smsRefuse = true;
            continue;
        }
        if (arg == "--verbose") {
            options.verbose = true;
            continue;
        }
        // Only the first equals sign separates, so "--business=A=B" gives the value "A=B". Without
        // one, equals is npos and substr returns the whole argument as the name.
        const size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const auto option = std::find_if(std::begin(kValueOptions), std::end(kValueOptions),
                                         [&](const ValueOption &o) { return name == o.name; });
        if (option == std::end(kValueOptions))
            throw OptionError("Unknown option " + name + ". Try --help.");
        std::string value;
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else {
            if (i + 1 >= args.size())
                throw OptionError(name + " needs a value.");
            // The next argument is the value whatever it looks like, and the increment keeps the
            // loop from reading it again as an option.
            value = args[++i];
        }
        assign(options, option->field, value, name);
        given[size_t(option - std::begin(kValueOptions))] = true;
    }

    for (size_t i = 0; i < std::size(kValueOptions); ++i) {
        const ValueOption &option = kValueOptions[i];
        // Skipping given options here is what makes the command line win. Their variables are not
        // even read, so a malformed one cannot stop the start when the option overrides it.
        if (given[i] || !option.environment)
            continue;
        // A variable that is set but empty is still passed on, and assign decides: an empty
        // features list is accepted, an empty data folder throws.
        if (const auto value = environment(option.environment))
            assign(options, option.field, *value, option.environment);
    }

    // Empty here means neither source named a folder, since assign refuses an empty one.
    if (options.dataDir.empty())
        options.dataDir = defaultDataDir(environment);
    return options;
}

// Takes the first base folder whose variable is set and not empty. On Windows LOCALAPPDATA is
// tried first, but the later choices still apply there. The current folder is the last resort. The
// path is only composed, not created.
std::filesystem::path ServerOptions::defaultDataDir(const Environment &environment)
{
    const std::string folder = "ilvara-demo-server";
#ifdef _WIN32
    if (const auto local = environment("LOCALAPPDATA"); local && !local->empty())
        return std::filesystem::path(*local) / folder;
#endif
    if (const auto xdg = environment("XDG_DATA_HOME"); xdg && !xdg->empty())
        return std::filesystem::path(*xdg) / folder;
    if (const auto home = environment("HOME"); home && !home->empty())
        return std::filesystem::path(*home) / ".local" / "share" / folder;
    return std::filesystem::current_path() / folder;
}

std::string ServerOptions::usage()
{
    return R"(Usage: ilvara-demo-server [options]

A demo business server for the Ilvara till: plain HTTP/JSON under /api.

  --host ADDRESS            address to listen on (default 127.0.0.1)
  --port N                  port (default 8765; 0 picks a free one)
  --data DIR                folder for its data (default: the per-user data
                            folder + ilvara-demo-server)       [ILVARA_DEMO_DATA]
  --owner-email EMAIL       the owner's sign-in e-mail          [ILVARA_DEMO_EMAIL]
  --owner-password TEXT     the owner's password, 8+ characters [ILVARA_DEMO_PASSWORD]
  --owner-name NAME         the owner's name                    [ILVARA_DEMO_NAME]
  --pin DIGITS              the cashier's PIN, 4 to 8 digits    [ILVARA_DEMO_PIN]
  --cashier-name NAME       the cashier's name                  [ILVARA_DEMO_CASHIER]
  --business NAME           the business name in /me            [ILVARA_DEMO_BUSINESS]
  --business-type TYPE      business_type in /me                [ILVARA_DEMO_BUSINESS_TYPE]
  --retail-category NAME    retail_category in /me              [ILVARA_DEMO_RETAIL_CATEGORY]
  --features A,B,...        features in /me (empty: none)       [ILVARA_DEMO_FEATURES]
  --owner-abilities A,B     abilities of the owner in /me
  --cashier-abilities A,B   abilities of the cashier in /me
  --sign-in-pause SECONDS   the pause after too many wrong passwords or PINs,
                            doubled for each further wrong one (default 30)
  --sign-in-pause-max SECONDS
                            the longest such pause (default 900)
  --sms-refuse              the SMS gateway refuses every message
  --faults                  enable the test-only fault switch POST /api/_faults
  --verbose                 log every request (method, path, status) to stderr
  --help                    this text

Options win over the environment. Account values that are not given keep what
is stored; on the first start the demo defaults fill the gaps and are printed.
The first line printed is "LISTENING http://HOST:PORT".
)";
}
