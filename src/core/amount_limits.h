#pragma once

#include <cstdint>

#include <QString>

// What the till accepts as one amount or one quantity, and as a whole bill:
// far beyond any real sale, small enough that nothing can overflow 64-bit
// cents, and the same bounds the server holds a sale to.
namespace limits
{

inline constexpr int64_t kMaxCents = 100'000'000'000; // 1,000,000,000.00
inline constexpr double kMaxQty = 1'000'000;

// Each throws UserError with a sentence for the cashier when the value is
// out of bounds (negative amounts are bounded alike); `what` names it.
void checkAmount(int64_t cents);
void checkQty(double qty);

// Sums that never overflow: they stop at the largest value instead.
int64_t addSaturating(int64_t a, int64_t b);
// A real number of cents, rounded, kept within 64 bits (nothing for NaN).
int64_t roundToCents(double cents);

} // namespace limits
