#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <QString>
#include <nlohmann/json_fwd.hpp>

// Amounts of money are signed 64-bit counts of cents everywhere. Money turns
// them into text ("#,##0.00" with the currency symbol in front), reads what a
// cashier typed, converts real numbers and rounds cash to whole units.
class Money {
public:
    // "#,##0.00"; with a currency, that symbol and a blank in front. The
    // caller says which currency (AppConfig::formatMoney uses the till's own).
    static QString format(int64_t cents, const QString &currency = QString());
    static int64_t parse(std::string_view text);
    static int64_t parse(const QString &text);
    static int64_t toCents(double units);
    static int64_t toCents(int64_t units);
    static int64_t toCents(int units) { return toCents(int64_t(units)); }
    static int64_t roundCash(int64_t cents);

    // Coercions for numbers that the server may send as JSON numbers or as
    // text. A null value counts as absent.
    static double _num(const nlohmann::ordered_json &value);
    static std::optional<int64_t> _int(const nlohmann::ordered_json &value);
    static int64_t _cents(const nlohmann::ordered_json &value);
};
