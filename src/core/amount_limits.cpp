/*
 * Keeps money and quantities within range: the checks refuse input past the till's limits with a
 * UserError, while the arithmetic helpers clamp and never throw.
 */
#include "amount_limits.h"

#include <cmath>
#include <limits>

#include "i18n.h"
#include "user_error.h"

namespace limits
{

void checkAmount(int64_t cents)
{
    if (cents > kMaxCents || cents < -kMaxCents)
        throw UserError(
            t(QStringLiteral("That amount is too large: the till takes at most 1,000,000,000.00.")));
}

void checkQty(double qty)
{
    // NaN compares false with everything, so the size test alone would let it through.
    if (!std::isfinite(qty) || std::fabs(qty) > kMaxQty)
        throw UserError(t(QStringLiteral("That quantity is too large: the till takes at most 1,000,000.")));
}

int64_t addSaturating(int64_t a, int64_t b)
{
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    // A sum overflows only when both operands share a sign, so b alone tells which end was passed.
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int64_t roundToCents(double cents)
{
    if (std::isnan(cents))
        return 0;
    // 2^63 is exactly representable; anything at or past it would be undefined to convert.
    constexpr double kEdge = 9223372036854775808.0;
    if (cents >= kEdge)
        return std::numeric_limits<int64_t>::max();
    if (cents <= -kEdge)
        return std::numeric_limits<int64_t>::min();
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return int64_t(std::round(cents));
}

} // namespace limits
