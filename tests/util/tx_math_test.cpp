/*
 * Table-driven tests for TxMath covering rounding to decimals and units, division, comparisons,
 * digit counts, money deduction, bit packing, hexadecimal text, rectangle geometry, random picks
 * and unit conversion. Most tests put inputs and expected outputs in a local Case array and loop
 * over it, streaming the inputs into each failure message so a failing row can be identified.
 * Several rows expect results that plain floating-point arithmetic on the same values would not
 * give, such as 0.3 / 0.1 giving 2.9999999999999996, so the functions have to absorb tiny
 * representation errors. Random functions are checked for range over many draws.
 */
#include "util/tx_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

// ---- whole numbers and decimals ----

TEST(TxMath, RoundBankHalvesToEven)
{
    struct Case { double r; qint64 expected; };
    // Exact halves go to the nearest even whole number for both signs: 2.5 gives 2, 3.5 gives 4
    // and -2.5 gives -2. Values off the half round normally, so 2.6 gives 3.
    const Case cases[] = {
        {2.5, 2}, {3.5, 4}, {0.5, 0}, {1.5, 2}, {-2.5, -2}, {-3.5, -4}, {2.4, 2}, {2.6, 3}, {-2.6, -3}, {0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TxMath::RoundBank(c.r), c.expected) << c.r;
}

TEST(TxMath, RoundClassicTruncatesNegatives)
{
    struct Case { double r; qint64 expected; };
    // Positive values round half up, so 2.5 gives 3. Negative values are cut toward zero whatever
    // their fraction, so -2.7 gives -2 and -0.5 gives 0.
    const Case cases[] = {
        {0.5, 1}, {2.5, 3}, {2.4, 2}, {2.7, 3}, {3.0, 3},
        {-2.7, -2}, {-2.5, -2}, {-0.5, 0}, {-2.2, -2},   // the documented quirk
    };
    for (const auto& c : cases)
        EXPECT_EQ(TxMath::RoundClassic(c.r), c.expected) << c.r;
}

TEST(TxMath, RoundToDecimals)
{
    // Storing a function pointer lets one table cover all five decimal levels.
    struct Case { double (*fn)(double); const char* name; double v; double expected; };
    // Each RoundN keeps as many decimals as its name has zeros and rounds an exact binary half to
    // even. Decimals that only look like halves, such as 0.35 and 2.675, are stored slightly below
    // the half and round down. For example, 0.000015625 is 1.5625 units of the fifth decimal,
    // which rounds to 2, giving 0.00002.
    const Case cases[] = {
        {TxMath::Round0, "Round0", 0.25, 0.2},            // exact half: to even
        {TxMath::Round0, "Round0", 0.75, 0.8},
        {TxMath::Round0, "Round0", 0.35, 0.3},            // 0.35 is 0.34999...
        {TxMath::Round0, "Round0", 1.26, 1.3},
        {TxMath::Round00, "Round00", 0.125, 0.12},
        {TxMath::Round00, "Round00", 0.375, 0.38},
        {TxMath::Round00, "Round00", 2.675, 2.67},        // 2.67499...
        {TxMath::Round00, "Round00", 1.2345, 1.23},
        {TxMath::Round00, "Round00", -1.256, -1.26},
        {TxMath::Round000, "Round000", 1.23456, 1.235},
        {TxMath::Round000, "Round000", -1.23456, -1.235},
        {TxMath::Round000, "Round000", 0.0625, 0.062},    // exact half: to even
        {TxMath::Round0000, "Round0000", 1.23456, 1.2346},
        {TxMath::Round0000, "Round0000", 0.03125, 0.0312},
        {TxMath::Round00000, "Round00000", 3.141592653, 3.14159},
        {TxMath::Round00000, "Round00000", 0.000015625, 0.00002},  // 1.5625 -> 2
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.fn(c.v), c.expected) << c.name << "(" << c.v << ")";
}

TEST(TxMath, CeilAndTruncInt)
{
    struct Case { double v; qint64 expected; };
    const Case cases[] = {{1.1, 2}, {-1.1, -1}, {2.0, 2}, {0.0, 0}, {-0.5, 0}};
    // RoundUp and CeilUp both behave as ceilings: 1.1 gives 2, -1.1 gives -1 and -0.5 gives 0.
    for (const auto& c : cases) {
        EXPECT_EQ(TxMath::RoundUp(c.v), c.expected) << c.v;
        EXPECT_EQ(TxMath::CeilUp(c.v), c.expected) << c.v;
    }
    // TruncIntN zeroes the last N digits toward zero: 1234 becomes 1230, 1200 and 1000, -1234
    // becomes -1230, and 99 under TruncInt00 becomes 0.
    EXPECT_EQ(TxMath::TruncInt0(1234), 1230);
    EXPECT_EQ(TxMath::TruncInt00(1234), 1200);
    EXPECT_EQ(TxMath::TruncInt000(1234), 1000);
    EXPECT_EQ(TxMath::TruncInt0000(12345), 10000);
    EXPECT_EQ(TxMath::TruncInt0(-1234), -1230);
    EXPECT_EQ(TxMath::TruncInt00(99), 0);
}

// ---- to a unit ----

struct UnitCase { double v; double unit; double expected; };

TEST(TxMath, TruncEx)
{
    // TruncEx cuts down to a whole multiple of unit: 10.49 by 0.5 is 20.98 units, cut to 20,
    // giving 10. The 0.3 and 0.7 rows require quotients just below a whole number to count as that
    // number. A unit of zero or less returns the value unchanged.
    const UnitCase cases[] = {
        {10.49, 0.5, 10}, {10.5, 0.5, 10.5}, {12.34, 0.1, 12.3}, {1.99, 1, 1}, {2.675, 0.01, 2.67},
        {0.3, 0.1, 0.3},     // literally 0.2: 0.3 / 0.1 is 2.9999999999999996
        {0.7, 0.1, 0.7},     // literally 0.6
        {-5, 0.5, -5}, {0, 0.5, 0}, {5, 0, 5}, {5, -1, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TxMath::TruncEx(c.v, c.unit), c.expected) << c.v << " / " << c.unit;
}

TEST(TxMath, CarryUp)
{
    // CarryUp raises a value to the next multiple: 7 by 5 is 1.4 units, raised to 2, giving 10.
    // Exact multiples stay where they are, including 1.1 by 0.1, whose quotient lands a hair above
    // 11. A unit of zero or less returns the value unchanged.
    const UnitCase cases[] = {
        {10.01, 0.5, 10.5}, {10, 0.5, 10}, {1.11, 0.1, 1.2}, {7, 5, 10}, {0, 0.5, 0},
        {1.1, 0.1, 1.1},     // literally 1.2: 1.1 / 0.1 is 11.000000000000002
        {0.3, 0.1, 0.3},
        {2.01, 0.01, 2.01},
        {-3, 0.5, -3}, {5, 0, 5}, {5, -0.5, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TxMath::CarryUp(c.v, c.unit), c.expected) << c.v << " / " << c.unit;
}

TEST(TxMath, ModByAndLessBy)
{
    struct Case { double total; double unit; double mod; double less; };
    // ModBy is the remainder past the last multiple and LessBy is the gap to the next one: 10.3 by
    // 0.5 has 0.3 over and lacks 0.2. A unit of 0 gives 0 for both. For -7 by 5, the fraction -0.4
    // keeps its sign, so ModBy is -2 and LessBy is 5 x 1.4 = 7.
    const Case cases[] = {
        {10.3, 0.5, 0.3, 0.2},
        {10, 0.5, 0, 0},
        {7, 5, 2, 3},
        {7, 0, 0, 0},
        {0.3, 0.1, 0, 0},    // a multiple, even though 0.3 / 0.1 is not quite 3
        {1.1, 0.1, 0, 0},
        {12.34, 0.1, 0.04, 0.06},
        {-7, 5, -2, 7},      // Frac keeps the sign: unit x (1 - (-0.4))
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(TxMath::ModBy(c.total, c.unit), c.mod, 1e-12) << c.total << " mod " << c.unit;
        EXPECT_NEAR(TxMath::LessBy(c.total, c.unit), c.less, 1e-12) << c.total << " less " << c.unit;
    }
    // These exact checks, with no tolerance, require 0.3 to be a whole multiple of 0.1 with a
    // remainder of exactly zero.
    EXPECT_EQ(TxMath::ModBy(0.3, 0.1), 0.0);
    EXPECT_EQ(TxMath::LessBy(0.3, 0.1), 0.0);
}

TEST(TxMath, RoundByUnitFloatAndRoundEx)
{
    struct Case { double v; double unit; double point; double byUnit; double ex; };
    // Both functions round to a multiple of unit and go up when the remainder reaches point: 10.3
    // by 0.5 leaves 0.3, which reaches 0.25, giving 10.5. With a point of 0, any remainder rounds
    // up. RoundEx returns v untouched when v <= 0, point < 0 or unit <= point, where
    // RoundByUnit_Float still rounds (for example -10.3 gives -10). A unit of 0 gives 0 from
    // RoundByUnit_Float.
    const Case cases[] = {
        {10.3, 0.5, 0.25, 10.5, 10.5},   // remainder 0.3 >= 0.25
        {10.2, 0.5, 0.25, 10, 10},
        {12.34, 0.1, 0.05, 12.3, 12.3},
        {12.35, 0.1, 0.05, 12.4, 12.4},  // remainder 0.0499999999999990 counts as reaching 0.05
        {10, 0.5, 0, 10, 10},            // no remainder: never up
        {10.1, 0.5, 0, 10.5, 10.5},
        {0.3, 0.1, 0.05, 0.3, 0.3},
        {-10.3, 0.5, 0.25, -10, -10.3},  // RoundEx leaves v <= 0 alone
        {7, 0, 1, 0, 7},
        {10.3, 0.5, -0.1, 10.5, 10.3},   // RoundEx: point < 0
        {10.3, 0.5, 0.5, 10, 10.3},      // RoundEx: unit <= point
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TxMath::RoundByUnit_Float(c.v, c.unit, c.point), c.byUnit) << c.v << " " << c.unit << " " << c.point;
        EXPECT_EQ(TxMath::RoundEx(c.v, c.unit, c.point), c.ex) << c.v << " " << c.unit << " " << c.point;
    }
}

TEST(TxMath, RoundByUnitInt)
{
    struct Case { qint64 n, unit, point, expected; };
    // 1234 by 100 leaves 34, below 50, giving 1200; 1250 leaves 50, which reaches the point,
    // giving 1300. A point of 0 rounds any remainder up, so 1201 gives 1300. A unit of 0 gives 0,
    // and -1250 gives -1200.
    const Case cases[] = {
        {1234, 100, 50, 1200}, {1250, 100, 50, 1300}, {1200, 100, 0, 1200}, {1201, 100, 0, 1300}, {5, 0, 1, 0},
        {-1250, 100, 50, -1200},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TxMath::RoundByUnit_Int(c.n, c.unit, c.point), c.expected) << c.n;
}

TEST(TxMath, RoundMoneyBy45)
{
    struct Case { double money, minMoney, minMoney45, expected; };
    // Money is rounded to a multiple of minMoney and goes up only when the remainder exceeds
    // minMoney45: 12.35 by 0.1 leaves 0.05, above 0.04, giving 12.4, while 12.34 leaves exactly
    // 0.04 and stays at 12.3. With 0.5 and 0.24, 12.75 leaves 0.25 and rises to 13.0. A minMoney
    // of 0 returns the money unchanged.
    const Case cases[] = {
        {12.35, 0.1, 0.04, 12.4}, {12.34, 0.1, 0.04, 12.3}, {12.3, 0.1, 0.04, 12.3}, {12.4, 0.1, 0.04, 12.4},
        {12.345, 0.1, 0.04, 12.4},
        {12.75, 0.5, 0.24, 13.0}, {12.74, 0.5, 0.24, 12.5},
        {7.77, 0, 0.04, 7.77},
        {0.3, 0.1, 0.1, 0.3},     // literally 0.2: Trunc(0.3 x 100) is 29
        {1.15, 0.1, 0.04, 1.2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TxMath::RoundMoneyBy45(c.money, c.minMoney, c.minMoney45), c.expected) << c.money;
}

// ---- division ----

TEST(TxMath, Division)
{
    // The third argument of Divide is the result for a zero divisor; Divide_Zero and Divide_Safely
    // return 0 in that case.
    EXPECT_EQ(TxMath::Divide(1, 0, 9), 9);
    EXPECT_EQ(TxMath::Divide(1, 4, 9), 0.25);
    EXPECT_EQ(TxMath::Divide_Zero(1, 0), 0);
    EXPECT_EQ(TxMath::Divide_Safely(1, 0), 0);
    EXPECT_EQ(TxMath::Divide_Safely(1, 2), 0.5);

    struct Case { double x, y; qint64 round, trunc, up; };
    // DivideRound rounds halves to even (5/2 gives 2, 7/2 gives 4, -7/2 gives -4). DivideTrunc
    // cuts toward zero, and both "up" forms take the ceiling, so -3.5 gives -3. A zero divisor
    // gives 0 from all four.
    const Case cases[] = {
        {5, 2, 2, 2, 3}, {7, 2, 4, 3, 4}, {6, 2, 3, 3, 3}, {-7, 2, -4, -3, -3}, {1, 0, 0, 0, 0},
        {1.1, 0.1, 11, 11, 11},   // literally trunc 11 but ceil 12
        {0.3, 0.1, 3, 3, 3},      // literally trunc 2
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TxMath::DivideRound(c.x, c.y), c.round) << c.x << "/" << c.y;
        EXPECT_EQ(TxMath::DivideTrunc(c.x, c.y), c.trunc) << c.x << "/" << c.y;
        EXPECT_EQ(TxMath::DivideUpInt(c.x, c.y), c.up) << c.x << "/" << c.y;
        EXPECT_EQ(TxMath::DivideRoundUp(c.x, c.y), c.up) << c.x << "/" << c.y;
    }
}

TEST(TxMath, DivideRoundByBoundary)
{
    struct Case { double a, b, boundary; qint64 expected; };
    // The whole quotient rises by one when the remainder past it is greater than boundary: 10/4
    // leaves 2, which is not above 2 (result 2) but is above 1.9 (result 3). A boundary of 0
    // rounds any remainder up, so 10/3 gives 4, while 9/3 stays 3. A divisor of 0 gives 0.
    const Case cases[] = {
        {10, 3, 0.5, 4}, {10, 4, 2, 2}, {10, 4, 1.9, 3}, {10, 0, 1, 0}, {9, 3, 0, 3}, {10, 3, 0, 4},
        {1.35, 0.1, 0.05, 13},   // remainder equal to the boundary is not greater
    };
    for (const auto& c : cases)
        EXPECT_EQ(TxMath::DivideRound_ByBoundary(c.a, c.b, c.boundary), c.expected) << c.a << "/" << c.b;
}

TEST(TxMath, ReserveRootFactorial)
{
    // ReserveSafely returns the reciprocal, or 0 for zero. RootOf(x, n) takes the nth root and
    // gives 0 for n = 0. Factorial gives 0 for negative input and 1 for zero; 20! still matches
    // exactly because its odd part is far below 2^53.
    EXPECT_EQ(TxMath::ReserveSafely(0), 0);
    EXPECT_EQ(TxMath::ReserveSafely(4), 0.25);
    EXPECT_EQ(TxMath::RootOf(9, 2), 3);
    EXPECT_NEAR(TxMath::RootOf(27, 3), 3, 1e-12);
    EXPECT_NEAR(TxMath::RootOf(16, 4), 2, 1e-12);
    EXPECT_EQ(TxMath::RootOf(5, 0), 0);
    struct Case { int x; double expected; };
    const Case cases[] = {{-1, 0}, {0, 1}, {1, 1}, {5, 120}, {10, 3628800}, {20, 2432902008176640000.0}};
    for (const auto& c : cases)
        EXPECT_EQ(TxMath::Factorial(c.x), c.expected) << c.x;
}

// ---- comparison and ranges ----

TEST(TxMath, CompareAndSign)
{
    // CompareNumber returns 1, 0 or -1 for double input and for qint64 values beyond 32 bits.
    // GetNumberSign uses no tolerance, so 1e-300 still counts as positive.
    EXPECT_EQ(TxMath::CompareNumber(3, 2), 1);
    EXPECT_EQ(TxMath::CompareNumber(2, 2), 0);
    EXPECT_EQ(TxMath::CompareNumber(1, 2), -1);
    EXPECT_EQ(TxMath::CompareNumber(qint64(5000000000), qint64(4000000000)), 1);
    EXPECT_EQ(TxMath::CompareNumber(0.2, 0.1), 1);
    EXPECT_EQ(TxMath::CompareNumber(0.1, 0.1), 0);
    EXPECT_EQ(TxMath::CompareNumber(-0.1, 0.1), -1);
    EXPECT_EQ(TxMath::GetSign_3(2.5, 1.5), 1);
    EXPECT_EQ(TxMath::GetSign_3(1.5, 2.5), -1);
    EXPECT_EQ(TxMath::GetSign_3(1.5, 1.5), 0);
    EXPECT_EQ(TxMath::GetSign(-5), -1);
    EXPECT_EQ(TxMath::GetSign(0), 0);
    EXPECT_EQ(TxMath::GetSign(7), 1);
    EXPECT_EQ(TxMath::GetNumberSign(-0.1), -1);
    EXPECT_EQ(TxMath::GetNumberSign(0.0), 0);
    EXPECT_EQ(TxMath::GetNumberSign(1e-300), 1);
}

TEST(TxMath, IsSameFloat)
{
    struct Case { double d1, d2; int rateOrDigits; bool expected; };
    // A third argument below 10 is a count of decimals and is turned into the rate 10^n; 10 or
    // more is used as the rate itself. Both values are scaled by the rate, rounded half to even
    // and then compared: 1.234 and 1.236 at two decimals give 123 and 124, so they differ.
    const Case cases[] = {
        {1.234, 1.2349, 2, true},
        {1.234, 1.236, 2, false},
        {1.234, 1.236, 100, false},   // a rate of 10 or more is used as it is
        {1.234, 1.236, 10, true},     // 12.34 and 12.36 both round to 12
        {0.125, 0.12, 2, true},       // 12.5 rounds to even: 12
        {0.1 + 0.2, 0.3, 5, true},
        {1.5, 2.4, 0, true},          // 10^0: whole numbers, 2 and 2
    };
    for (const auto& c : cases)
        EXPECT_EQ(TxMath::IsSameFloat(c.d1, c.d2, c.rateOrDigits), c.expected) << c.d1 << " " << c.d2;
    // IsSameMoney2 compares at two decimals and IsSameMoney5 at five: 1.000001 and 1.000004 both
    // scale to 100000, while 1.00001 and 1.00002 give 100001 and 100002.
    EXPECT_TRUE(TxMath::IsSameMoney2(0.1 + 0.2, 0.3));
    EXPECT_FALSE(TxMath::IsSameMoney2(0.30, 0.31));
    EXPECT_TRUE(TxMath::IsSameMoney5(1.000001, 1.000004));
    EXPECT_FALSE(TxMath::IsSameMoney5(1.00001, 1.00002));
}

TEST(TxMath, IsIntegerAndRanges)
{
    EXPECT_TRUE(TxMath::IsInteger(3.0));
    EXPECT_TRUE(TxMath::IsInteger(-2.0));
    EXPECT_FALSE(TxMath::IsInteger(3.5));

    struct Case { double d, min, max; bool eqMin, eqMax, expected; };
    // eqMin and eqMax decide whether each bound counts as inside. Is_Min_Middle_Max takes the same
    // values with the tested number in the middle, and every row must agree for both functions.
    const Case cases[] = {
        {5, 0, 10, false, false, true}, {0, 0, 10, false, false, false}, {0, 0, 10, true, false, true},
        {10, 0, 10, true, false, false}, {10, 0, 10, false, true, true}, {11, 0, 10, true, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TxMath::IsInMinMax(c.d, c.min, c.max, c.eqMin, c.eqMax), c.expected) << c.d;
        EXPECT_EQ(TxMath::Is_Min_Middle_Max(c.min, c.d, c.max, c.eqMin, c.eqMax), c.expected) << c.d;
    }
}

TEST(TxMath, IsInRangeString)
{
    struct Case { double d; const char* range; bool expected; };
    // A square bracket makes a bound inclusive, while a parenthesis or no bracket makes it
    // exclusive, so "0,10" excludes 0. Spaces around the parts are ignored, text without a comma
    // is never in range, and a bound that is not a number reads as 0.
    const Case cases[] = {
        {10, "[0,10)", false}, {0, "[0,10)", true}, {9.99, "[0,10)", true}, {-0.01, "[0,10)", false},
        {10, "[0,10]", true}, {0, "(0,10]", false}, {5, "0,10", true}, {0, "0,10", false},
        {5, "[0;10]", false},           // no ","
        {5, "[a,10]", true},            // "a" reads as 0
        {-1, "[a,10]", false},
        {3, " [ 1 , 5 ] ", true},
        {1, " [ 1 , 5 ] ", true},
        {2.5, "[1.5,2.5]", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TxMath::IsInRangeString(c.d, c.range), c.expected) << c.d << " in " << c.range;
}

TEST(TxMath, LimiteInRangeAndMinZero)
{
    // Values are clamped into the range for int, qint64 and double. Min_Zero returns the smaller
    // value, or 0 when either value is negative.
    EXPECT_EQ(TxMath::LimiteInRange(5, 0, 10), 5);
    EXPECT_EQ(TxMath::LimiteInRange(-5, 0, 10), 0);
    EXPECT_EQ(TxMath::LimiteInRange(15, 0, 10), 10);
    EXPECT_EQ(TxMath::LimiteInRange(qint64(1) << 40, qint64(0), qint64(10)), 10);
    EXPECT_EQ(TxMath::LimiteInRange(1.5, 2.0, 3.0), 2.0);
    EXPECT_EQ(TxMath::LimiteInRange(3.5, 2.0, 3.0), 3.0);
    EXPECT_EQ(TxMath::Min_Zero(3, 5), 3);
    EXPECT_EQ(TxMath::Min_Zero(5, 3), 3);
    EXPECT_EQ(TxMath::Min_Zero(-1, 5), 0);
    EXPECT_EQ(TxMath::Min_Zero(5, -1), 0);
}

// ---- digits and format texts ----

TEST(TxMath, GetFloatDigitCount)
{
    struct Case { double f; int expected; };
    // Decimals after the point are counted, with 9 as the most these rows allow: 1/3 and 1e-13
    // both give 9, whole numbers give 0, and the sign is ignored. Rows such as 1.15 and 0.1 + 0.2
    // must report the decimals of their written form despite binary error.
    const Case cases[] = {
        {0.25, 2}, {1.0 / 3, 9}, {0, 0}, {5, 0}, {0.1, 1}, {-2.5, 1}, {0.12345678, 8},
        {0.123456789, 9}, {12.5, 1}, {1e-13, 9},
        {1.15, 2},         // literally 3: 1.15 x 100 is 114.99999999999999
        {1.005, 3},        // literally 9
        {0.1 + 0.2, 1},    // literally 9
    };
    for (const auto& c : cases)
        EXPECT_EQ(TxMath::GetFloatDigitCount(c.f), c.expected) << c.f;
}

TEST(TxMath, FormatTexts)
{
    struct Case { double f; const char* expected; };
    // The format uses between two and five decimals, following the value's own decimal count: 1.5
    // and 2 still get %.2f, and 1.234567 is held to %.5f.
    const Case cases[] = {{1.5, "%.2f"}, {1.234567, "%.5f"}, {1.234, "%.3f"}, {2, "%.2f"}, {0.1234, "%.4f"}};
    for (const auto& c : cases)
        EXPECT_EQ(TxMath::GetFloatFormatString_2_5(c.f), QString::fromLatin1(c.expected)) << c.f;

    // The width is the longest whole part across the list, sign included, plus three for the point
    // and two decimals: 123 gives 6, -1234 gives 8 and 42 gives 5. An empty list gives plain %.2f,
    // and -0.5 counts only its "0", which gives 4.
    EXPECT_EQ(TxMath::GetFloatFormat_x_2f({}), "%.2f");
    EXPECT_EQ(TxMath::GetFloatFormat_x_2f({1.5, 123.4}), "%6.2f");
    EXPECT_EQ(TxMath::GetFloatFormat_x_2f({-1234.5, 3}), "%8.2f");   // "-1234" is 5 characters
    EXPECT_EQ(TxMath::GetFloatFormat_x_2f({-0.5, 2}), "%4.2f");      // no "-0"
    EXPECT_EQ(TxMath::GetFloatFormat_x_2f({42}), "%5.2f");
}

TEST(TxMath, DigitCounts)
{
    struct Case { qint64 n; int len; };
    // The sign is not counted, and the most negative qint64 must still count 19 digits even though
    // no positive qint64 holds its magnitude.
    const Case cases[] = {{0, 1}, {9, 1}, {10, 2}, {-12345, 5}, {std::numeric_limits<qint64>::min(), 19}};
    for (const auto& c : cases)
        EXPECT_EQ(TxMath::GetNumberLen_Int(c.n), c.len) << c.n;
    // The result is the larger of the given length and the length of the value's truncated whole
    // part with its sign: -12 counts 3 and 12.9 counts 2. For -0.5 the whole part is 0, which
    // counts 1.
    EXPECT_EQ(TxMath::MaxLength(2, 12345), 5);
    EXPECT_EQ(TxMath::MaxLength(8, 12), 8);
    EXPECT_EQ(TxMath::MaxLength(0, -12), 3);
    EXPECT_EQ(TxMath::MaxLength(0, 12.9), 2);
    EXPECT_EQ(TxMath::MaxLength(0, -0.5), 1);
    EXPECT_EQ(TxMath::MaxLength(0, -12.5), 3);

    struct Pick { qint64 n; int i; int expected; };
    // Digits are counted from the right starting at 1: 1234 gives 4, then 3. A zero digit and a
    // position beyond the number both give 0, and negative numbers use their magnitude, so -47
    // gives 7, then 4.
    const Pick picks[] = {{1234, 1, 4}, {1234, 2, 3}, {1234, 3, 0}, {5, 2, 0}, {-47, 1, 7}, {-47, 2, 4}};
    for (const auto& p : picks)
        EXPECT_EQ(TxMath::PickOneDigit_Right(p.n, p.i), p.expected) << p.n << " " << p.i;
}

// ---- money deduction ----

TEST(TxMath, DeductBothWays)
{
    using Fn = double (*)(double&, double&);
    // Five deduction forms share one table; the two lambdas wrap the void forms and return the
    // drop in the first argument as the amount taken.
    const Fn fns[] = {TxMath::DeductFromBalance, TxMath::DeductMoney, TxMath::DeductFromRemain_ReturnDeducted,
                      [](double& a, double& b) { double a0 = a; TxMath::DeductFromRemain(a, b); return a0 - a; },
                      [](double& a, double& b) { double a0 = a; TxMath::DeductAsMinMoney(a, b); return a0 - a; }};
    struct Case { double balance, fee, taken, balanceAfter, feeAfter; };
    // Each form takes the smaller of balance and fee from both when both are positive: 20 against
    // 30 takes 20 and leaves 0 and 10. A zero or negative side takes nothing and changes neither
    // value.
    const Case cases[] = {
        {100, 30, 30, 70, 0}, {20, 30, 20, 0, 10}, {0, 30, 0, 0, 30}, {100, -5, 0, 100, -5}, {-1, 5, 0, -1, 5},
    };
    for (const Fn fn : fns) {
        for (const auto& c : cases) {
            double balance = c.balance;
            double fee = c.fee;
            EXPECT_EQ(fn(balance, fee), c.taken) << c.balance << " " << c.fee;
            EXPECT_EQ(balance, c.balanceAfter);
            EXPECT_EQ(fee, c.feeAfter);
        }
    }
}

TEST(TxMath, DeductAllowNegative)
{
    struct Case { double remain, current, remainAfter, currentAfter; };
    // A negative current is added to remain and then set to 0, so 100 and -5 give 105 and 0.
    // Otherwise the smaller value is taken from both, and a remain of 0 takes nothing.
    const Case cases[] = {{100, -5, 105, 0}, {0, 5, 0, 5}, {10, 30, 0, 20}, {30, 10, 20, 0}};
    for (const auto& c : cases) {
        double r = c.remain;
        double cur = c.current;
        TxMath::DeductFromRemain_AllowNegative(r, cur);
        EXPECT_EQ(r, c.remainAfter) << c.remain << " " << c.current;
        EXPECT_EQ(cur, c.currentAfter) << c.remain << " " << c.current;
    }
}

TEST(TxMath, DeductToZero)
{
    struct Case { double a, b, expected; };
    // The amount is min(a, b), or 0 when either value is not positive. The _var forms also
    // subtract it from both arguments; the qint64 cast turns the 2.5 row into 2 and 2.
    const Case cases[] = {{5, 3, 3}, {3, 5, 3}, {0, 5, 0}, {5, -1, 0}, {2.5, 2.5, 2.5}};
    for (const auto& c : cases) {
        EXPECT_EQ(TxMath::DeductToZero(c.a, c.b), c.expected);
        EXPECT_EQ(TxMath::DeductToZero(qint64(c.a), qint64(c.b)), qint64(c.expected));
        double a = c.a, b = c.b;
        EXPECT_EQ(TxMath::DeductToZero_var(a, b), c.expected);
        EXPECT_EQ(a, c.a - c.expected);
        EXPECT_EQ(b, c.b - c.expected);
        qint64 ia = qint64(c.a), ib = qint64(c.b);
        const qint64 taken = TxMath::DeductToZero_var(ia, ib);
        EXPECT_EQ(ia, qint64(c.a) - taken);
        EXPECT_EQ(ib, qint64(c.b) - taken);
    }
}

TEST(TxMath, ZeroSubtract)
{
    struct Case { double a, b, z, result, taken; };
    // Without z, a - b is applied only when b fits into a, so 3 against 10 keeps 3 and takes 0,
    // and 10 against 10 leaves 0. A nonzero z holds part of b back: 10 and 3 with z = 1 take 2 and
    // leave 8, while 10 and 1 take nothing. Negative inputs take nothing. _Distinct reports the
    // amount taken through an out argument; _Var subtracts it from both arguments and returns it.
    const Case cases[] = {
        {10, 3, 0, 7, 3}, {3, 10, 0, 3, 0}, {10, 0, 0, 10, 0}, {0, 0, 0, 0, 0}, {10, 10, 0, 0, 10},
        {10, 3, 1, 8, 2}, {10, 1, 1, 10, 0}, {1, 1, 1, 1, 0}, {-1, -5, 0, -1, 0},
    };
    for (const auto& c : cases) {
        if (c.z == 0) {
            EXPECT_EQ(TxMath::ZeroSubtract(c.a, c.b), c.result) << c.a << " " << c.b;
            EXPECT_EQ(TxMath::ZeroSubtract(qint64(c.a), qint64(c.b)), qint64(c.result));
        }
        EXPECT_EQ(TxMath::ZeroSubtract_2(c.a, c.b, c.z), c.result) << c.a << " " << c.b << " " << c.z;
        EXPECT_EQ(TxMath::ZeroSubtract_2(qint64(c.a), qint64(c.b), qint64(c.z)), qint64(c.result));
        double taken = -1;
        EXPECT_EQ(TxMath::ZeroSubtract_Distinct(c.a, c.b, taken, c.z), c.result);
        EXPECT_EQ(taken, c.taken);
        qint64 itaken = -1;
        EXPECT_EQ(TxMath::ZeroSubtract_Distinct(qint64(c.a), qint64(c.b), itaken, qint64(c.z)), qint64(c.result));
        EXPECT_EQ(itaken, qint64(c.taken));
        double a = c.a, b = c.b;
        EXPECT_EQ(TxMath::ZeroSubtract_Var(a, b, c.z), c.taken);
        EXPECT_EQ(a, c.result);
        EXPECT_EQ(b, c.b - c.taken);
        qint64 ia = qint64(c.a), ib = qint64(c.b);
        EXPECT_EQ(TxMath::ZeroSubtract_Var(ia, ib, qint64(c.z)), qint64(c.taken));
        EXPECT_EQ(ia, qint64(c.result));
        EXPECT_EQ(ib, qint64(c.b - c.taken));
    }
}

// ---- bits and hexadecimal ----

TEST(TxMath, Bits)
{
    // The low part comes first: MakeWord(0x34, 0x12) gives 0x1234, and MakeDword_2 takes its four
    // bytes lowest first.
    EXPECT_EQ(TxMath::MakeWord(0x34, 0x12), 0x1234);
    EXPECT_EQ(TxMath::MakeDword(0x5678, 0x1234), 0x12345678u);
    EXPECT_EQ(TxMath::MakeDword_2(0x78, 0x56, 0x34, 0x12), 0x12345678u);
    EXPECT_EQ(TxMath::LowByteOfWord(0x1234), 0x34);
    EXPECT_EQ(TxMath::HighByteOfWord(0x1234), 0x12);
    quint8 lo = 0, hi = 0;
    TxMath::WordTo2Byte(0xABCD, lo, hi);
    EXPECT_EQ(lo, 0xCD);
    EXPECT_EQ(hi, 0xAB);

    struct Rot { quint32 d; int n; quint32 rol; quint32 ror; };
    // Bits pushed out at one end come back at the other: rotating 0x80000001 left by 1 moves the
    // top bit to bit 0, giving 3. The loop also checks that ROR undoes ROL for every row.
    const Rot rots[] = {
        {0x80000001u, 1, 0x00000003u, 0xC0000000u},
        {0x12345678u, 8, 0x34567812u, 0x78123456u},
        {0x12345678u, 4, 0x23456781u, 0x81234567u},
        {0x00000001u, 31, 0x80000000u, 0x00000002u},
    };
    for (const auto& r : rots) {
        EXPECT_EQ(TxMath::ROL(r.d, r.n), r.rol) << std::hex << r.d << " " << r.n;
        EXPECT_EQ(TxMath::ROR(r.d, r.n), r.ror) << std::hex << r.d << " " << r.n;
        EXPECT_EQ(TxMath::ROR(TxMath::ROL(r.d, r.n), r.n), r.d);
    }
}

TEST(TxMath, Hex)
{
    EXPECT_EQ(TxMath::ByteToHexString(0xAB), "AB");
    EXPECT_EQ(TxMath::ByteToHexString(0x0F), "0F");
    EXPECT_EQ(TxMath::WordToHexString(0x1F), "001F");
    EXPECT_EQ(TxMath::DwordToHexString(0xDEADBEEF), "DEADBEEF");
    EXPECT_EQ(TxMath::DwordToHexString(0x1), "00000001");

    struct Case { const char* s; qint64 hex; qint64 hex2; };
    // Both functions accept upper and lower case and give 0 for an invalid character, empty text,
    // a 0x or $ prefix, or a minus sign. They differ on surrounding spaces, which the first
    // ignores (" 1F " gives 31) and the second rejects. FFFFFFFF must give 4294967295, which does
    // not fit in a 32-bit int.
    const Case cases[] = {
        {"1F", 31, 31}, {"1G", 0, 0}, {"ff", 255, 255}, {"abc", 2748, 2748}, {"", 0, 0}, {"G", 0, 0},
        {"FFFFFFFF", 4294967295LL, 4294967295LL}, {" 1F ", 31, 0}, {"0x1F", 0, 0}, {"$1F", 0, 0}, {"-1", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TxMath::HexStringToInt(c.s), c.hex) << c.s;
        EXPECT_EQ(TxMath::HexStringToInt2(c.s), c.hex2) << c.s;
    }
}

// ---- geometry ----

TEST(TxMath, Rectangles)
{
    // MakeRect takes left, top, right and bottom, so width is right - left; centers can be
    // fractional (2.5 for 0 to 5). A Wect holds left, top, width and height.
    const TRect r = TxMath::MakeRect(10, 20, 110, 70);
    EXPECT_EQ(TxMath::WidthOfRect(r), 100);
    EXPECT_EQ(TxMath::HeightOfRect(r), 50);
    EXPECT_EQ(TxMath::CenterPointOfRect(r), TxMath::MakePoint(60, 45));
    EXPECT_EQ(TxMath::CenterX_OfRect(TxMath::MakeRect(0, 0, 5, 3)), 2.5);
    EXPECT_EQ(TxMath::CenterY_OfRect(TxMath::MakeRect(0, 0, 5, 3)), 1.5);
    EXPECT_EQ(TxMath::MakeRectByWH(10, 20, 100, 50), r);
    EXPECT_EQ(TxMath::RectToWect(r), TxMath::MakeWect(10, 20, 100, 50));
    EXPECT_EQ(TxMath::WectToRect(TxMath::MakeWect(10, 20, 100, 50)), r);
    EXPECT_TRUE(TxMath::SameRect(r, TxMath::MakeRect(10, 20, 110, 70)));
    EXPECT_FALSE(TxMath::SameRect(r, TxMath::MakeRect(10, 20, 110, 71)));
    EXPECT_TRUE(TxMath::SamePoint({1, 2}, {1, 2}));
    EXPECT_FALSE(TxMath::SamePoint({1, 2}, {2, 1}));
    // Each x coordinate is scaled by the first rate and each y coordinate by the second: 10 and 21
    // times 1.5 give 15 and 31.5, which becomes 32, and 10 and 30 times 0.5 give 5 and 15.
    EXPECT_EQ(TxMath::OffsetRect_ByRate(TxMath::MakeRect(10, 10, 21, 30), 1.5, 0.5), TxMath::MakeRect(15, 5, 32, 15));

    struct In { TPoint p; bool inside; };
    // Left and top are inclusive while right and bottom are exclusive, so (109, 69) is inside and
    // (110, 50) is outside.
    const In ins[] = {{{10, 20}, true}, {{109, 69}, true}, {{110, 50}, false}, {{50, 70}, false}, {{9, 30}, false}};
    for (const auto& c : ins)
        EXPECT_EQ(TxMath::PointInRect(c.p, r), c.inside) << c.p.X << "," << c.p.Y;
    EXPECT_TRUE(TxMath::RectInRect(TxMath::MakeRect(20, 30, 100, 60), r));
    EXPECT_FALSE(TxMath::RectInRect(r, r));   // the bottom-right corner lies outside (exclusive)
    EXPECT_FALSE(TxMath::RectInRect(TxMath::MakeRect(0, 30, 100, 60), r));

    // Both produce a square around the same center: _Max uses the longer side, so 10 by 4 grows to
    // 10 by 10 with top -3, and _Min uses the shorter side, so it shrinks to 4 by 4 with left 3.
    EXPECT_EQ(TxMath::RectToRightRect_Max(TxMath::MakeRect(0, 0, 10, 4)), TxMath::MakeRect(0, -3, 10, 7));
    EXPECT_EQ(TxMath::RectToRightRect_Min(TxMath::MakeRect(0, 0, 10, 4)), TxMath::MakeRect(3, 0, 7, 4));
    EXPECT_EQ(TxMath::RectToRightRect_Min(TxMath::MakeRect(0, 0, 4, 10)), TxMath::MakeRect(0, 3, 4, 7));
    EXPECT_EQ(TxMath::GetRectString(r), "Left=10 Top=20\r\nRight=110 Bottom=70\r\nWidth=100 Height=50");
}

TEST(TxMath, Distances)
{
    // For a list of points, the segment lengths are summed (5 + 6 = 11), and a single point gives
    // 0. The rounded form turns 1.41 into 1 and 2.83 into 3.
    EXPECT_EQ(TxMath::DistanceOfPoints({0, 0}, {3, 4}), 5);
    EXPECT_EQ(TxMath::DistanceOfPoints(QList<TPoint>{{0, 0}, {3, 4}, {3, 10}}), 11);
    EXPECT_EQ(TxMath::DistanceOfPoints(QList<TPoint>{{1, 1}}), 0);
    EXPECT_EQ(TxMath::DistanceRoundOfPoints({0, 0}, {1, 1}), 1);
    EXPECT_EQ(TxMath::DistanceRoundOfPoints({0, 0}, {2, 2}), 3);
    // MidPoint returns the point at the given distance along the line between the two points: 5
    // along the 10-long line from the origin to (6, 8) gives (3, 4). Identical points return that
    // point.
    EXPECT_EQ(TxMath::MidPoint({0, 0}, {6, 8}, 5), TxMath::MakePoint(3, 4));
    EXPECT_EQ(TxMath::MidPoint({1, 1}, {1, 1}, 5), TxMath::MakePoint(1, 1));
    // The point moves by the step toward the target and stops there. With a jitter of 2, repeated
    // draws must stay within 2 of (3, 0) on each axis.
    EXPECT_EQ(TxMath::GetMovingPoint({0, 0}, {10, 0}, 3, 0), TxMath::MakePoint(3, 0));
    EXPECT_EQ(TxMath::GetMovingPoint({0, 0}, {10, 0}, 20, 0), TxMath::MakePoint(10, 0));   // no overshoot
    for (int i = 0; i < 100; ++i) {
        const TPoint p = TxMath::GetMovingPoint({0, 0}, {10, 0}, 3, 2);
        EXPECT_GE(p.X, 1);
        EXPECT_LE(p.X, 5);
        EXPECT_GE(p.Y, -2);
        EXPECT_LE(p.Y, 2);
    }
}

TEST(TxMath, RandomRanges)
{
    // The upper bound is exclusive: draws from 0 to 3 give only 0, 1 and 2, and all three must
    // appear in 300 draws. Equal bounds return that value, and a reversed range gives 0.
    // RandomIntByRadius stays within center ± radius, bounds included.
    EXPECT_EQ(TxMath::RandomIntByRange(5, 5), 5);
    EXPECT_EQ(TxMath::RandomIntByRange(5, 4), 0);
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        const int v = TxMath::RandomIntByRange(0, 3);
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 2);
        seen.insert(v);
        const int w = TxMath::RandomIntByRadius(10, 2);
        EXPECT_GE(w, 8);
        EXPECT_LE(w, 12);
    }
    EXPECT_EQ(seen.size(), 3u);

    // Because right and bottom are exclusive, points on the boundary use the last inside column
    // and row, 14 and 29.
    const TRect r = TxMath::MakeRect(10, 20, 15, 30);
    for (int i = 0; i < 200; ++i) {
        EXPECT_TRUE(TxMath::PointInRect(TxMath::RandomPointInRect(r), r));
        const TPoint b = TxMath::RandomPointAtBoundary(r);
        EXPECT_TRUE(TxMath::PointInRect(b, r));
        EXPECT_TRUE(b.X == 10 || b.X == 14 || b.Y == 20 || b.Y == 29) << b.X << "," << b.Y;
    }
}

// ---- units ----

TEST(TxMath, Units)
{
    // One inch is 2.54 cm or 25.4 mm. Pixel counts come from dots per inch, so 1 cm at 96 is
    // 37.795 pixels, rounded to 38, and a dpi of 0 gives 0 mm. The screen forms use 96 per inch.
    EXPECT_DOUBLE_EQ(TxMath::cmToInch(2.54), 1);
    EXPECT_DOUBLE_EQ(TxMath::InchTo_cm(1), 2.54);
    EXPECT_DOUBLE_EQ(TxMath::InchTo_mm(1), 25.4);
    EXPECT_DOUBLE_EQ(TxMath::mmToInch(25.4), 1);
    EXPECT_EQ(TxMath::cmToPixel(96, 2.54), 96);
    EXPECT_EQ(TxMath::cmToPixel(96, 1), 38);        // 37.795...
    EXPECT_EQ(TxMath::mmToPixel(300, 25.4), 300);
    EXPECT_DOUBLE_EQ(TxMath::PixelTo_cm(96, 96), 2.54);
    EXPECT_DOUBLE_EQ(TxMath::PixelTo_mm(96, 48), 12.7);
    EXPECT_EQ(TxMath::PixelTo_mm(0, 48), 0);

    EXPECT_EQ(TxMath::cmToScreenPixel(2.54), 96);
    EXPECT_EQ(TxMath::mmToScreenPixel(25.4), 96);
    EXPECT_DOUBLE_EQ(TxMath::ScreenPixelTo_cm(96), 2.54);
    EXPECT_DOUBLE_EQ(TxMath::ScreenPixelTo_mm(48), 12.7);
}
