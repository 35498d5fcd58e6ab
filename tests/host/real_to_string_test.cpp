/*
 * Pins down the exact text that RealToString and LongToString produce. A table fixes chosen cases
 * for padding, rounding, sign and special values. Random floats then check that the default form
 * reads back to the same value.
 */
#include "ge_string.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

namespace {
// One call and its expected text. vvk is the least number of digits before the point, filled up
// with fill and not counting the sign; nnk is the exact number after it. For example, 3.5 with 3
// and 2 gives "003.50". An nnk of -1 asks for the shortest form that reads back.
struct Row {
    Real v;
    LONG vvk, nnk;
    UWORD fill;
    const char* expected;
};

// The forms the module uses, then the rounding, padding, sign and special-value rules.
const Row kRows[] = {
    {2, -1, -1, '0', "2"},
    {3.75f, -1, -1, '0', "3.75"},
    {0.0004f, -1, -1, '0', "0.0004"},
    {0, -1, -1, '0', "0"},
    {9e18f, -1, -1, '0', "9000000000000000000"},
    {42, 6, 0, '0', "000042"},
    {500000, 6, 0, '0', "500000"},
    {0, 6, 0, '0', "000000"},
    {5, 2, 0, '0', "05"},
    {25, 2, 0, '0', "25"},
    {100, 2, 0, '0', "100"},
    {12.3456f, -1, 3, '0', "12.346"},
    {12.7001f, -1, 1, '0', "12.7"},
    {15.5801f, -1, 1, '0', "15.6"},
    // vvk is a minimum, not a cap
    {999999.6f, 6, 0, '0', "1000000"},
    // halves round away from zero, judged on the exact value of the float
    {0.5f, -1, 0, '0', "1"},
    {2.5f, -1, 0, '0', "3"},
    {-2.5f, -1, 0, '0', "-3"},
    {0.125f, -1, 2, '0', "0.13"},
    {-0.125f, -1, 2, '0', "-0.13"},
    {1.005f, -1, 2, '0', "1.00"}, // the float lies just below 1.005
    {0.4f, -1, 0, '0', "0"},
    {9.96f, -1, 1, '0', "10.0"},
    // padding and sign
    {-5, 3, 0, '0', "-005"},
    {3.5f, 3, 2, '0', "003.50"},
    {42, 6, 0, ' ', "    42"},
    {0.5f, 0, -1, '0', "0.5"},
    {-0.0f, -1, -1, '0', "0"},
    {-0.0f, 3, 0, '0', "000"},
    {-0.0004f, -1, 3, '0', "0.000"},
    {-0.4f, -1, 0, '0', "0"},
    // shortest form that reads back, fixed notation
    {0.1f, -1, -1, '0', "0.1"},
    {1e-5f, -1, -1, '0', "0.00001"},
    {-1234.5f, -1, -1, '0', "-1234.5"},
    {16777216.0f, -1, -1, '0', "16777216"},
    {3.4028235e38f, -1, -1, '0', "340282350000000000000000000000000000000"},
    {std::numeric_limits<Real>::infinity(), -1, -1, '0', "inf"},
    {-std::numeric_limits<Real>::infinity(), 6, 0, '0', "-inf"},
    {std::numeric_limits<Real>::quiet_NaN(), 2, 3, '0', "nan"},
};

TEST(RealToString, Table) {
    for (const Row& row : kRows)
        EXPECT_EQ(RealToString(row.v, row.vvk, row.nnk, FALSE, row.fill).Std(), row.expected)
            << "v=" << row.v << " vvk=" << row.vvk << " nnk=" << row.nnk;
}

TEST(RealToString, DefaultFormReadsBackWithoutExponentOrTrailingZeros) {
    std::mt19937 rng(1234);
    // The exponent is drawn evenly instead of the value, so tiny and huge numbers are equally
    // common; an even spread of values would hardly ever produce small ones.
    std::uniform_real_distribution<double> exponent(-12, 12);
    for (int i = 0; i < 5000; ++i) {
        Real v = Real((rng() & 1 ? -1 : 1) * std::pow(10.0, exponent(rng)));
        std::string s = RealToString(v).Std();
        EXPECT_EQ(std::strtof(s.c_str(), nullptr), v) << s;
        EXPECT_EQ(s.find_first_of("eE"), std::string::npos) << s;
        // A final zero is wrong only after a decimal point: whole numbers such as 500000 may end
        // in zeros.
        if (s.find('.') != std::string::npos) {
            EXPECT_NE(s.back(), '0') << s;
            EXPECT_NE(s.back(), '.') << s;
        }
    }
}

TEST(LongToString, Decimal) {
    EXPECT_EQ(LongToString(550).Std(), "550");
    EXPECT_EQ(LongToString(-3).Std(), "-3");
    // The smallest LONG has no positive counterpart in 32 bits, so a conversion that negates first
    // would overflow here.
    EXPECT_EQ(LongToString(std::numeric_limits<LONG>::min()).Std(), "-2147483648");
}
} // namespace
