#include "money.h"

#include <charconv>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// Largest amount in whole units whose cents still fit in 64 bits.
constexpr double kMaxUnits = 9.0e16;

// Reads a whole text as a real number; white space around it is allowed.
std::optional<double> readReal(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return std::nullopt;
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<int64_t> readInteger(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return std::nullopt;
    int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

// The text a JSON value turns into: strings as they are, the rest as JSON.
std::string textOf(const nlohmann::ordered_json &value)
{
    if (value.is_string())
        return value.get_ref<const std::string &>();
    return value.dump();
}

} // namespace

QString Money::format(int64_t cents, const QString &currency)
{
    // Built by hand so the output never depends on a locale: "," groups,
    // "." before exactly two decimals.
    const bool negative = cents < 0;
    uint64_t magnitude = negative ? uint64_t(0) - uint64_t(cents) : uint64_t(cents);
    const unsigned fraction = unsigned(magnitude % 100);
    uint64_t whole = magnitude / 100;

    char buffer[40];
    char *p = buffer + sizeof buffer;
    *--p = char('0' + fraction % 10);
    *--p = char('0' + fraction / 10);
    *--p = '.';
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0)
            *--p = ',';
        *--p = char('0' + whole % 10);
        whole /= 10;
        ++digits;
    } while (whole > 0);
    if (negative)
        *--p = '-';

    const QString number = QString::fromLatin1(p, int(buffer + sizeof buffer - p));
    if (currency.isEmpty())
        return number;
    return currency + QLatin1Char(' ') + number;
}

int64_t Money::parse(std::string_view text)
{
    // Before the first digit stand the currency and the sign, in either order
    // ("-Rs 5", "Rs -5.00", "Rs. -5"): a minus there makes the amount negative,
    // and a dot there belongs to the currency unless a digit follows it (".5").
    bool negative = false;
    bool seenDigit = false;
    std::string kept;
    kept.reserve(text.size());
    size_t lastDot = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            seenDigit = true;
            kept.push_back(c);
        } else if (c == '.') {
            const bool digitFollows = i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9';
            if (!seenDigit && !digitFollows)
                continue;
            lastDot = kept.size();
            kept.push_back(c);
        } else if (c == '-' && !seenDigit && kept.empty()) {
            negative = true;
        }
    }
    if (kept.empty())
        return 0;

    std::string number;
    number.reserve(kept.size());
    const size_t after = lastDot == std::string::npos ? 0 : kept.size() - lastDot - 1;
    if (lastDot != std::string::npos && (after == 1 || after == 2)) {
        // The last dot is the decimal point; earlier dots were separators.
        for (size_t i = 0; i < lastDot; ++i)
            if (kept[i] != '.')
                number.push_back(kept[i]);
        number.append(kept, lastDot, std::string::npos);
    } else {
        for (char c : kept)
            if (c != '.')
                number.push_back(c);
    }

    const auto value = readReal(number);
    // Too many digits to be an amount reads as nothing, like any other text
    // that is not a number.
    if (!value || *value > kMaxUnits)
        return 0;
    return toCents(negative ? -*value : *value);
}

int64_t Money::parse(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return parse(std::string_view(utf8.constData(), size_t(utf8.size())));
}

int64_t Money::toCents(double units)
{
    const double cents = std::round(units * 100.0);
    if (!std::isfinite(cents) || std::fabs(cents) > kMaxUnits * 100.0)
        return 0;
    return int64_t(cents);
}

int64_t Money::toCents(int64_t units)
{
    return units * 100;
}

int64_t Money::roundCash(int64_t cents)
{
    // Halves away from zero, in integers so large amounts stay exact.
    int64_t whole = cents / 100;
    const int64_t rest = cents % 100;
    if (rest >= 50)
        ++whole;
    else if (rest <= -50)
        --whole;
    return whole * 100;
}

double Money::_num(const nlohmann::ordered_json &value)
{
    if (value.is_null())
        return 0.0;
    if (value.is_number())
        return value.get<double>();
    return readReal(textOf(value)).value_or(0.0);
}

std::optional<int64_t> Money::_int(const nlohmann::ordered_json &value)
{
    if (value.is_null())
        return std::nullopt;
    if (value.is_number_integer()) {
        if (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(INT64_MAX))
            return std::nullopt;
        return value.get<int64_t>();
    }
    return readInteger(textOf(value));
}

int64_t Money::_cents(const nlohmann::ordered_json &value)
{
    if (value.is_null())
        return 0;
    if (value.is_number_integer())
        return _int(value).value_or(0);
    if (value.is_number_float())
        return Money::toCents(value.get<double>());
    return Money::parse(textOf(value));
}
