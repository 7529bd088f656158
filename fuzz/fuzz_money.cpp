// Money::parse on any text: never crashes, both overloads agree, and an
// amount the till accepts formats back to text that parses to the same amount.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include <QString>

#include "amount_limits.h"
#include "money.h"
#include "support/check.h"

namespace
{

// Every amount within the till's bounds survives format and parse, with and without a currency.
void checkRoundTrip(int64_t cents)
{
    if (cents > limits::kMaxCents || cents < -limits::kMaxCents)
        return;
    fuzzCheck(Money::parse(Money::format(cents)) == cents, "format then parse changed the amount");
    // A currency in front, with or without its dot, and the sign after it or before it.
    for (const QString &currency : { QStringLiteral("Rs"), QStringLiteral("Rs.") }) {
        fuzzCheck(Money::parse(Money::format(cents, currency)) == cents,
            "format with a currency then parse changed the amount");
        if (cents < 0)
            fuzzCheck(Money::parse(QLatin1Char('-') + Money::format(-cents, currency)) == cents,
                "a minus before the currency was not read as a sign");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const int64_t cents = Money::parse(text);
    checkRoundTrip(cents);

    // Valid UTF-8 reads the same through the QString overload.
    const QString unicode = QString::fromUtf8(text.data(), qsizetype(text.size()));
    if (unicode.toUtf8() == QByteArray(text.data(), qsizetype(text.size())))
        fuzzCheck(Money::parse(unicode) == cents, "the two overloads disagree");

    // The first eight bytes as an amount of cents.
    if (size >= 8) {
        int64_t raw = 0;
        std::memcpy(&raw, data, sizeof raw);
        checkRoundTrip(raw % (limits::kMaxCents + 1));
    }
    return 0;
}
