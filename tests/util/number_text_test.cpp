/*
 * Tests the number text helpers, which ignore locale. FloatToStrGeneral writes doubles with 15
 * significant digits. It uses an E exponent from 1E15 up and below 0.00001. TryStrToFloat,
 * TryStrToInt64 and TryStrToInt parse ASCII-only text, allow blanks at both ends and leave the
 * output alone on failure. FormatFixed and FormatFloatSpec round to a set number of decimals, with
 * exact ties going away from zero. The locale test changes the C numeric locale and Qt's default
 * locale for the whole process and puts both back before it ends.
 */
#include "util/number_text.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <limits>

TEST(NumberText, GeneralFormat)
{
    // Each row holds an input and its exact expected text; streaming c.value prints the failing
    // input.
    struct Case { double value; const char* expected; };
    // The rows fix the switch points. A 15-digit integer part stays fixed, while 1E15 with 16
    // digits goes scientific. 0.00001 is written fixed but 1E-6 is not. Trailing zeros and a
    // trailing point are dropped, negative zero prints as 0, and an exponent has no plus sign or
    // leading zeros. The 9.999999999999999e-6 row shows that rounding to 15 digits comes before
    // the notation is chosen: the value becomes 1.00000000000000E-5, which is in fixed range.
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1.0, "1"},
        {100.0, "100"},
        {-2.5, "-2.5"},
        {12.5, "12.5"},
        {0.1 + 0.2, "0.3"},                 // 15 digits hide the binary noise
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {123456.789, "123456.789"},
        {999999999999999.0, "999999999999999"},   // 15-digit integer part: still fixed
        {1e15, "1E15"},                            // 16 digits: scientific
        {-1e15, "-1E15"},
        {123456789012345678.0, "1.23456789012346E17"},
        {1e100, "1E100"},
        {0.00001, "0.00001"},                      // the smallest fixed magnitude
        {0.0000123, "0.0000123"},
        {-0.00001, "-0.00001"},
        {0.000001, "1E-6"},
        {1.5e-7, "1.5E-7"},
        {-1.5e-7, "-1.5E-7"},
        {9.999999999999999e-6, "0.00001"},         // rounds up into fixed notation
        {5e-324, "4.94065645841247E-324"},
        {0.1, "0.1"},
        {1234.5678, "1234.5678"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStrGeneral(c.value), QString::fromLatin1(c.expected)) << c.value;
    // Non-finite values come out as upper-case words, and infinity keeps its sign.
    EXPECT_EQ(FloatToStrGeneral(std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(FloatToStrGeneral(-std::numeric_limits<double>::infinity()), "-INF");
    EXPECT_EQ(FloatToStrGeneral(std::nan("")), "NAN");
}

TEST(NumberText, GeneralFormatIgnoresLocale)
{
    // Neither Qt's default locale nor the C library's numeric locale may change the texts.
    const std::string oldC = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");   // may be missing; then this part proves less
    // Under a German locale a locale-aware conversion would use a comma as the decimal point. The
    // "1.5" output and the rejection of "1,5" show that both directions bypass it.
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(FloatToStrGeneral(1.5), "1.5");
    double v = 0;
    EXPECT_TRUE(TryStrToFloat("1.5", v));
    EXPECT_DOUBLE_EQ(v, 1.5);
    EXPECT_FALSE(TryStrToFloat("1,5", v));
    // The test resets to the C locale, not to whatever default was there before. A failed EXPECT
    // does not leave the test, so these restoring lines still run.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, oldC.c_str());
}

TEST(NumberText, ParsesTypedNumbers)
{
    // Rows with valid false carry 0 only as filler, because the loop checks the -999 sentinel for
    // them instead.
    struct Case { const char* text; bool valid; double value; };
    // Accepted texts have one optional sign and digits with an optional point, as long as at least
    // one digit is present. An exponent is allowed if it has at least one digit. Blanks are
    // trimmed only at the ends. Rejected texts include thousands separators, comma decimals, hex,
    // the words inf and nan, currency signs and any inner blank. A magnitude beyond the double
    // range fails, while one too small to represent is accepted as 0.
    const Case cases[] = {
        {"5.", true, 5},
        {".", false, 0},
        {"1,000", false, 0},
        {" 12.5 ", true, 12.5},
        {"1e309", false, 0},              // too large for a double
        {"-1e309", false, 0},
        {"1e-400", true, 0},              // too small: zero
        {"12", true, 12},
        {"+12", true, 12},
        {"-12", true, -12},
        {".5", true, 0.5},
        {"-.5", true, -0.5},
        {"1.5e3", true, 1500},
        {"1.5E+3", true, 1500},
        {"15e-1", true, 1.5},
        {"\t7\r", true, 7},
        {"", false, 0},
        {"   ", false, 0},
        {"+", false, 0},
        {"-", false, 0},
        {"1e", false, 0},
        {"1e+", false, 0},
        {"e5", false, 0},
        {"1.2.3", false, 0},
        {"1 2", false, 0},
        {"- 5", false, 0},
        {"++5", false, 0},
        {"$5", false, 0},
        {"5元", false, 0},
        {"12abc", false, 0},
        {"0x10", false, 0},
        {"inf", false, 0},
        {"nan", false, 0},
        {"1,5", false, 0},
    };
    for (const auto& c : cases) {
        // -999 is a value no valid row produces, so any write on failure shows up.
        double v = -999;
        const bool ok = TryStrToFloat(QString::fromUtf8(c.text), v);
        EXPECT_EQ(ok, c.valid) << c.text;
        if (c.valid) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        } else {
            EXPECT_EQ(v, -999) << c.text;   // untouched on failure
        }
    }
    // Full-width digits, the ideographic space and a full-width currency sign all fail, so only
    // ASCII characters count as digits or as blanks to trim.
    double v = 0;
    EXPECT_FALSE(TryStrToFloat(QString::fromUtf8("１２"), v));     // full-width digits
    EXPECT_FALSE(TryStrToFloat(QString::fromUtf8("12　"), v));
    EXPECT_FALSE(TryStrToFloat(QString::fromUtf8("￥12"), v));
}

TEST(NumberText, ReadsBackWhatItWrites)
{
    // The values cover fixed and scientific output and both tiny and huge magnitudes.
    for (double x : {0.1, 1.0 / 3, 123456.789, -2.5e-9, 1e300, 12345678901234.5}) {
        double back = 0;
        ASSERT_TRUE(TryStrToFloat(FloatToStrGeneral(x), back)) << x;
        // A relative tolerance of 1e-14 suits 15 significant digits. 1/3 is written as
        // 0.333333333333333, about 3.3e-16 off, well inside the allowed 3.3e-15.
        EXPECT_NEAR(back, x, std::fabs(x) * 1e-14) << x;
    }
}

TEST(NumberText, Integers)
{
    struct Case { const char* text; bool valid; qint64 value; };
    // The qint64 limits are accepted exactly and one past the maximum fails. A decimal point or an
    // exponent is refused even when the value is whole, as with 1.0 and 1e3.
    const Case cases[] = {
        {"0", true, 0}, {" 42 ", true, 42}, {"-7", true, -7}, {"+7", true, 7},
        {"9223372036854775807", true, 9223372036854775807LL},
        {"-9223372036854775808", true, qint64(-9223372036854775807LL - 1)},
        {"9223372036854775808", false, 0},
        {"", false, 0}, {"-", false, 0}, {"1.0", false, 0}, {"1e3", false, 0}, {"12a", false, 0},
    };
    for (const auto& c : cases) {
        qint64 v = -1;
        EXPECT_EQ(TryStrToInt64(c.text, v), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    // The int variant keeps to the 32-bit range, so 2^31 fails and -2^31 succeeds. The expected
    // value is written -2147483647 - 1 because the literal 2147483648 does not fit an int before
    // negation.
    int i = 0;
    EXPECT_FALSE(TryStrToInt("2147483648", i));
    EXPECT_TRUE(TryStrToInt("-2147483648", i));
    EXPECT_EQ(i, -2147483647 - 1);
}

TEST(NumberText, FormatFixedBreaksExactTiesAwayFromZero)
{
    struct Case { double value; int decimals; const char* expected; };
    // A tie goes away from zero only when the double lies exactly halfway. 2.675, 1.005 and 9.995
    // are stored slightly below their decimal text, so they round down. Results are never negative
    // zero, and negative decimals count as 0. Large values print every integer digit without an
    // exponent, and 20 decimals show the stored binary value of 0.1.
    const Case cases[] = {
        {0.125, 2, "0.13"},       // exact tie: away from zero
        {-0.125, 2, "-0.13"},
        {0.375, 2, "0.38"},
        {2.675, 2, "2.67"},       // really 2.67499999...
        {1.005, 2, "1.00"},       // really 1.00499999...
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {0.5, 0, "1"},
        {1.5, 0, "2"},
        {12.5, 2, "12.50"},
        {0, 2, "0.00"},
        {-0.001, 2, "0.00"},      // no "-0.00"
        {-0.0, 1, "0.0"},
        {9.995, 2, "9.99"},       // 9.99499999...
        {9.9951, 2, "10.00"},     // carry into a new digit
        {999.9996, 3, "1000.000"},
        {1234567.891, 2, "1234567.89"},
        {1e20, 2, "100000000000000000000.00"},
        {0.1, 20, "0.10000000000000000555"},
        {3.14159, 4, "3.1416"},
        {7, -1, "7"},             // negative decimals count as 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.decimals), QString::fromLatin1(c.expected)) << c.value << " " << c.decimals;
    // Infinity gives INF as FloatToStrGeneral does, and the smallest subnormal rounds to zero.
    EXPECT_EQ(FormatFixed(std::numeric_limits<double>::infinity(), 2), "INF");
    EXPECT_EQ(FormatFixed(5e-324, 2), "0.00");
}

TEST(NumberText, FormatFloatSpec)
{
    struct Case { const char* spec; double value; const char* expected; };
    // A spec is used only when it makes up the whole string, in the form %[-][width][.prec]f. The
    // width pads with blanks on the left, or on the right after '-'. It is a minimum and never
    // cuts digits, as %2.2f of 123.456 shows. Plain %f gives six decimals, and %3.0f of 2.5 gives
    // 3, so ties go away from zero here too. With any text after the spec, the spec is ignored and
    // two decimals are used.
    const Case cases[] = {
        {"%.2f", 1.5, "1.50"},
        {"%.5f", 1.234567, "1.23457"},
        {"%6.2f", 1.5, "  1.50"},
        {"%-6.2fX", 1.5, "1.50"},   // not a spec: two decimals
        {"%-6.2f", 1.5, "1.50  "},
        {"%f", 1.5, "1.500000"},
        {"%3.0f", 2.5, "  3"},
        {"%2.2f", 123.456, "123.46"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloatSpec(c.spec, c.value), QString::fromLatin1(c.expected)) << c.spec;
}

TEST(NumberText, StrToFloatDefAndTheNumberTest)
{
    struct Case { const char* text; double def; double expected; bool isNumber; };
    // xStrToFloatDef returns the default whenever the text is not a number. The 1/2 and 2/1 rows
    // check that xIsValidNumber judges the text alone and does not compare the parsed result
    // against a default.
    const Case cases[] = {
        {"12.5", 0, 12.5, true},
        {"", 7, 7, false},
        {"abc", 7, 7, false},
        {" 3 ", 7, 3, true},
        {"1", 2, 1, true},       // a text equal to a default still counts as a number
        {"2", 1, 2, true},
        {"1,000", -1, -1, false},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(xStrToFloatDef(c.text, c.def), c.expected) << c.text;
        EXPECT_EQ(xIsValidNumber(c.text), c.isNumber) << c.text;
    }
}

TEST(NumberText, IsFloatString)
{
    struct Case { const char* text; bool expected; };
    // xIsFloatString is stricter than TryStrToFloat. It allows no plus sign, no blanks and no
    // exponent, and a minus must come first, yet "5." still passes.
    const Case cases[] = {
        {"12.5", true}, {"-3", true}, {"+3", false}, {" 3", false}, {"1e5", false}, {"", false},
        {"-", false}, {"1-2", false}, {"0.5", true}, {"5.", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xIsFloatString(c.text), c.expected) << c.text;
}

TEST(NumberText, StrToBoolDef)
{
    struct Case { const char* text; bool def; bool expected; };
    // 0 and F or False in any case read as false. -1, 1 and T or True in any case read as true,
    // with outer blanks trimmed. Anything else returns the default, including empty text, a
    // partial word like Tru, yes and 2.
    const Case cases[] = {
        {"0", true, false}, {"F", true, false}, {"f", true, false}, {"False", true, false},
        {"FALSE", true, false}, {"false", true, false},
        {"-1", false, true}, {"1", false, true}, {"T", false, true}, {"t", false, true},
        {"True", false, true}, {"tRuE", false, true}, {" True ", false, true},
        {"yes", false, false}, {"yes", true, true}, {"2", true, true}, {"", false, false},
        {"", true, true}, {"Tru", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xStrToBoolDef(c.text, c.def), c.expected) << c.text << " " << c.def;
    // xBoolToStr writes capitalised words, which xStrToBoolDef reads back.
    EXPECT_EQ(xBoolToStr(true), "True");
    EXPECT_EQ(xBoolToStr(false), "False");
}

TEST(NumberText, ZeroPadded)
{
    struct Case { qint64 n; int width; const char* expected; };
    // Zeros are put in front of the whole decimal text, sign included, so -5 at width 3 becomes
    // 0-5. Texts already at or above the width come back unchanged, and so does any text at width
    // 0.
    const Case cases[] = {
        {5, 3, "005"}, {123, 3, "123"}, {1234, 3, "1234"}, {0, 2, "00"}, {-5, 3, "0-5"}, {7, 0, "7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xIntToStrZeroPadded(c.n, c.width), QString::fromLatin1(c.expected)) << c.n;
}

TEST(NumberText, CharacterTests)
{
    // xIsDigitChar accepts only ASCII 0 to 9.
    EXPECT_TRUE(xIsDigitChar(QLatin1Char('0')));
    EXPECT_TRUE(xIsDigitChar(QLatin1Char('9')));
    EXPECT_FALSE(xIsDigitChar(QLatin1Char('.')));
    EXPECT_FALSE(xIsDigitChar(QChar(0xFF11)));  // full-width 1
    // xIsNumberChar adds the point and the minus to the digits, but not the plus or an exponent
    // letter.
    EXPECT_TRUE(xIsNumberChar(QLatin1Char('.')));
    EXPECT_TRUE(xIsNumberChar(QLatin1Char('-')));
    EXPECT_TRUE(xIsNumberChar(QLatin1Char('7')));
    EXPECT_FALSE(xIsNumberChar(QLatin1Char('+')));
    EXPECT_FALSE(xIsNumberChar(QLatin1Char('e')));

    struct Case { const char* text; bool digits; bool numberChars; };
    // Both whole-string tests are true for the empty string because no character fails.
    // xIsNumberCharsOnly checks each character only, so "-1.5" passes without being checked as a
    // well-formed number.
    const Case cases[] = {
        {"", true, true}, {"0123", true, true}, {"-1.5", false, true}, {"1 2", false, false}, {"1e5", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(xIsDigitsOnly(c.text), c.digits) << c.text;
        EXPECT_EQ(xIsNumberCharsOnly(c.text), c.numberChars) << c.text;
    }
}
