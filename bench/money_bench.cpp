// Money::parse and Money::format throughput: a till formats thousands of
// amounts on every screen, so each call should stay well under a microsecond.
#include <benchmark/benchmark.h>

#include <QString>

#include "money.h"

// Times turning cents into text and text into amounts, one call per iteration; the library
// supplies main and picks the iteration counts.
static void BM_MoneyFormat(benchmark::State &state)
{
    int64_t cents = 123456789;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Money::format(cents, QStringLiteral("Rs.")));
        // Changing the amount keeps the loop from formatting one constant over and over.
        cents += 7;
    }
}
BENCHMARK(BM_MoneyFormat);

static void BM_MoneyFormatNoSymbol(benchmark::State &state)
{
    int64_t cents = 1250;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Money::format(cents, QStringLiteral("Rs.")));
        cents += 7;
    }
}
BENCHMARK(BM_MoneyFormatNoSymbol);

static void BM_MoneyParse(benchmark::State &state)
{
    const std::string_view texts[] = {"Rs. 1,234.50", "12.5", "1.234", "  -99.99", "abc"};
    size_t i = 0;
    for (auto _ : state) {
        // Takes the texts in turn, so the result is an average over all five, including one
        // without digits. The 5 must match the array's length.
        benchmark::DoNotOptimize(Money::parse(texts[i++ % 5]));
    }
}
BENCHMARK(BM_MoneyParse);

static void BM_MoneyParseQString(benchmark::State &state)
{
    const QString text = QStringLiteral("Rs. 1,234.50");
    for (auto _ : state)
        benchmark::DoNotOptimize(Money::parse(text));
}
BENCHMARK(BM_MoneyParseQString);

BENCHMARK_MAIN();
