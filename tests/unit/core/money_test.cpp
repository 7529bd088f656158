/*
 * Checks the conversions between amounts in whole cents, text, floating-point units and JSON
 * values. Formatting and parsing are covered by tables that pair an input with its result and
 * print the input when a row fails. The JSON tests show that the type of a value, not only its
 * content, decides how it is read.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "money.h"

using Json = nlohmann::ordered_json;

TEST(Money, FormatsWithGroupingAndTwoDecimals)
{
    // The sign must survive when the whole part is zero, as in -5 giving "-0.05". INT64_MIN has no
    // positive counterpart in int64_t, so simply negating it to get at the digits would overflow.
    const std::pair<int64_t, const char *> cases[] = {
        {0, "0.00"},           {5, "0.05"},
        {-5, "-0.05"},         {-250, "-2.50"},
        {123450, "1,234.50"},  {100000, "1,000.00"},
        {99999, "999.99"},     {123456789, "1,234,567.89"},
        {-123456789, "-1,234,567.89"},
        {INT64_MAX, "92,233,720,368,547,758.07"},
        {INT64_MIN, "-92,233,720,368,547,758.08"},
    };
    for (const auto &[cents, text] : cases)
        EXPECT_EQ(Money::format(cents).toStdString(), text) << cents;
}

TEST(Money, FormatPutsTheCurrencySymbolAndABlankInFront)
{
    EXPECT_EQ(Money::format(0, "Rs.").toStdString(), "Rs. 0.00");
    EXPECT_EQ(Money::format(123456789, "Rs.").toStdString(), "Rs. 1,234,567.89");
    EXPECT_EQ(Money::format(-250, "Rs.").toStdString(), "Rs. -2.50");
}

// A minus counts only in front of the first digit, before or after the currency: "-Rs 5" is
// negative, "5-" is not. Text without digits and numbers too large to hold both give 0.
TEST(Money, ParsesWhatACashierTypes)
{
    // Commas are dropped, so "1,5" is 15 units. A dot before exactly three digits groups
    // thousands: "1.500" gives 150000 cents but "1.50" gives 150. With several dots the last is
    // the decimal point, so "1.2.3" reads as 12.3 and gives 1230.
    const std::pair<const char *, int64_t> cases[] = {
        { "1,234.50", 123450 },
        { "Rs. 1,234.50", 123450 },
        { "1.234", 123400 },
        { "1.2.3", 1230 },
        { "12.", 1200 },
        { ".5", 50 },
        { "0.005", 500 },
        { "   -12.5", -1250 },
        { "5-", 500 },
        { "abc", 0 },
        { "", 0 },
        { "-", 0 },
        { ".", 0 },
        { "1,5", 1500 },
        { "1.5", 150 },
        { "1.50", 150 },
        { "1.500", 150000 },
        { "0.29", 29 },
        { "1,000,000.01", 100000001 },
        { "Rs.-5", -500 },
        { "Rs -5.00", -500 },
        { "Rs. -5", -500 },
        { "-Rs 5", -500 },
        { "- Rs. 1,234.50", -123450 },
        { "Rs. 5", 500 }, // the currency's dot is no decimal point
        { "Rs.5.00", 500 },
        { "Rs. 5-", 500 }, // a minus after the digits is not a sign
        { "99999999999999999999999999", 0 },
    };
    for (const auto &[text, cents] : cases)
        EXPECT_EQ(Money::parse(std::string_view(text)), cents) << '"' << text << '"';
}

TEST(Money, ParseAcceptsQStringWithUnicode)
{
    EXPECT_EQ(Money::parse(QStringLiteral("රු. 1,250.75")), 125075);
}

TEST(Money, ToCentsRoundsHalvesAwayFromZero)
{
    EXPECT_EQ(Money::toCents(12.5), 1250);
    EXPECT_EQ(Money::toCents(0.005), 1);
    EXPECT_EQ(Money::toCents(-0.005), -1);
    // 1.1 has no exact binary form, so the product with 100 has to be rounded, not cut off.
    EXPECT_EQ(Money::toCents(1.1), 110);
    // A whole number passed here counts units, not cents.
    EXPECT_EQ(Money::toCents(int64_t(7)), 700);
    EXPECT_EQ(Money::toCents(1e300), 0); // not an amount
}

TEST(Money, RoundCashToWholeUnits)
{
    // Rounds to the nearest 100 cents with halves away from zero: 12350 goes up to 12400, 12349
    // down to 12300, and -250 to -300.
    const std::pair<int64_t, int64_t> cases[] = {
        {12350, 12400}, {12349, 12300}, {250, 300}, {-250, -300},
        {50, 100},      {-50, -100},    {49, 0},    {12300, 12300},
        {0, 0},         {-149, -100},   {-151, -200},
    };
    for (const auto &[cents, rounded] : cases)
        EXPECT_EQ(Money::roundCash(cents), rounded) << cents;
}

TEST(Money, CentsCoercionTakesIntegersAsCentsAndTheRestAsUnits)
{
    // A JSON integer is already in cents, while a real or a text is in units: 150 stays 150, but
    // 150.0 and "150" become 15000. Writing an amount as the other number type thus changes it a
    // hundredfold.
    EXPECT_EQ(Money::_cents(Json(150)), 150);
    EXPECT_EQ(Money::_cents(Json(150.0)), 15000);
    EXPECT_EQ(Money::_cents(Json("150")), 15000);
    EXPECT_EQ(Money::_cents(Json("12.50")), 1250);
    EXPECT_EQ(Money::_cents(Json(12.5)), 1250);
    EXPECT_EQ(Money::_cents(Json()), 0);
    EXPECT_EQ(Money::_cents(Json(true)), 0);
    // The JSON library keeps unsigned integers as a type of their own, so they need checking apart
    // from signed ones.
    EXPECT_EQ(Money::_cents(Json(uint64_t(42))), 42);
}

TEST(Money, IntCoercionOnlyAcceptsWholeNumbers)
{
    EXPECT_EQ(Money::_int(Json("12")), 12);
    EXPECT_EQ(Money::_int(Json(" -7 ")), -7);
    EXPECT_EQ(Money::_int(Json(12)), 12);
    // An empty result tells "no whole number" apart from a real 0. The type counts, not the value:
    // 3.0 and "12.0" are refused although both are whole.
    EXPECT_EQ(Money::_int(Json("x")), std::nullopt);
    EXPECT_EQ(Money::_int(Json(12.5)), std::nullopt);
    EXPECT_EQ(Money::_int(Json(3.0)), std::nullopt);
    EXPECT_EQ(Money::_int(Json()), std::nullopt);
    EXPECT_EQ(Money::_int(Json("12.0")), std::nullopt);
}

TEST(Money, NumCoercionReadsNumbersAndNumericText)
{
    EXPECT_DOUBLE_EQ(Money::_num(Json()), 0.0);
    EXPECT_DOUBLE_EQ(Money::_num(Json(3)), 3.0);
    EXPECT_DOUBLE_EQ(Money::_num(Json(2.75)), 2.75);
    EXPECT_DOUBLE_EQ(Money::_num(Json("2.75")), 2.75);
    EXPECT_DOUBLE_EQ(Money::_num(Json("1e2")), 100.0);
    // Anything that is not a number or numeric text gives 0.0, so the caller cannot tell it from a
    // real zero.
    EXPECT_DOUBLE_EQ(Money::_num(Json("abc")), 0.0);
    EXPECT_DOUBLE_EQ(Money::_num(Json(false)), 0.0);
    EXPECT_DOUBLE_EQ(Money::_num(Json::array({ 1 })), 0.0);
}
