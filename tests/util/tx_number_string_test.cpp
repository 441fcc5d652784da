/*
 * Checks the detection of exponent notation and the grouping of a number's integer digits from the
 * right, with any separator and group size; the fixed three- and four-digit forms leave scientific
 * text as it is.
 */
#include "util/tx_number_string.h"

#include <gtest/gtest.h>

TEST(TxNumberString, IsScientificNumber)
{
    EXPECT_TRUE(TxNumberString::IsScientificNumber("1E15"));
    EXPECT_TRUE(TxNumberString::IsScientificNumber("1.5e-7"));
    EXPECT_FALSE(TxNumberString::IsScientificNumber("12345.67"));
    EXPECT_FALSE(TxNumberString::IsScientificNumber(""));
}

TEST(TxNumberString, SeparateByLenFromRight)
{
    struct Case { const char* s; int n; const char* sep; const char* expected; };
    // Only the integer digits are grouped: for -1234567.891 the digits 1234567 split as 1,234,567,
    // and the sign and .891 are put back around them; a group size of 0 groups nothing.
    const Case cases[] = {
        {"1234567", 3, ",", "1,234,567"},
        {"123456", 3, ",", "123,456"},
        {"12", 3, ",", "12"},
        {"", 3, ",", ""},
        {" -1234567.891 ", 3, ",", "-1,234,567.891"},
        {"1,234,567.5", 4, ",", "123,4567.5"},     // old separators are dropped first
        {"-123456", 3, ",", "-123,456"},           // no "-," in front
        {"123456789", 4, " ", "1 2345 6789"},
        {"1234.5678", 3, ",", "1,234.5678"},       // decimals are never grouped
        {"1234.", 3, ",", "1,234."},
        {"1234", 0, ",", "1234"},
        {"+1234", 3, ",", "+1,234"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TxNumberString::SeparateByLen_FromRight(c.s, c.n, c.sep), QString::fromLatin1(c.expected)) << c.s;
}

TEST(TxNumberString, Thousands)
{
    struct Case { const char* s; const char* three; const char* four; };
    // For 9876543210 in fours the digits split as 98, 7654 and 3210, and integer parts of three
    // digits or fewer, such as 999 or 0, get no separator.
    const Case cases[] = {
        {"1234567.89", "1,234,567.89", "123,4567.89"},
        {"-9876543210", "-9,876,543,210", "-98,7654,3210"},
        {"1.5E20", "1.5E20", "1.5E20"},            // scientific: unchanged
        {"2e-7", "2e-7", "2e-7"},
        {"999", "999", "999"},
        {"0.5", "0.5", "0.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TxNumberString::ToThousandsString3_2(c.s), QString::fromLatin1(c.three)) << c.s;
        EXPECT_EQ(TxNumberString::ToThousandsString4_2(c.s), QString::fromLatin1(c.four)) << c.s;
    }
}
