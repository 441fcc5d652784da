/*
 * Checks that version text is read with the digits before the first point as the whole part and
 * all later digits, joined, as the fraction.
 */
#include "util/tx_version_string.h"

#include <QLocale>

#include <gtest/gtest.h>

TEST(TxVersionStringTest, DigitsBeforeFirstPointAreWholeRestIsFraction)
{
    struct Case { const char* text; double expected; };
    // Non-digits are skipped, so v1_2.3-b4 joins 12 and 34 into 12.34, and the full-width １ is not
    // taken as a digit.
    const Case cases[] = {
        {"1.0.5", 1.05}, {"1.0.0", 1.0}, {"1.0.12", 1.012}, {"V2.10", 2.1}, {"abc", 0},
        {"", 0}, {"...", 0}, {"12", 12}, {".5", 0.5}, {"v1_2.3-b4", 12.34}, {"１.2", 0.2},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TxVersionString::VersionStrToFloat(c.text), c.expected) << c.text;
}

TEST(TxVersionStringTest, IndependentOfTheUsersDecimalSeparator)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_DOUBLE_EQ(TxVersionString::VersionStrToFloat("1.0.12"), 1.012);
    QLocale::setDefault(saved);
}
