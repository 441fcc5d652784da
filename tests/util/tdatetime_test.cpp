/*
 * Tests TDateTime, a double that counts days from 0 at 1899-12-30 with the fraction as the time of
 * day, against QDateTime in both directions. It also tests TxClock, which can be pinned to a fixed
 * value.
 */
#include "util/tdatetime.h"

#include <gtest/gtest.h>

TEST(TDateTime, ConvertsBothWays)
{
    struct Case { TDateTime value; QDateTime expected; };
    // For negative values the integer part counts days back and the fraction still adds time
    // forward, so -1.25 is 1899-12-29 06:00.
    const Case cases[] = {
        {0.0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {25569.0, QDateTime(QDate(1970, 1, 1), QTime(0, 0))},
        {25569.5, QDateTime(QDate(1970, 1, 1), QTime(12, 0))},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
        {45356.75, QDateTime(QDate(2024, 3, 5), QTime(18, 0))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TDateTimeToQDateTime(c.value), c.expected) << c.value;
        EXPECT_DOUBLE_EQ(QDateTimeToTDateTime(c.expected), c.value) << c.value;
    }
}

TEST(TDateTime, AlmostMidnightRollsOver)
{
    // A value within rounding distance of the next day becomes the next midnight, not
    // 23:59:59.999.
    EXPECT_EQ(TDateTimeToQDateTime(1.9999999999), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
}

TEST(TDateTime, ClockCanBePinned)
{
    TxClock::SetFixedNow(45356.75);
    EXPECT_DOUBLE_EQ(TxClock::Now(), 45356.75);
    EXPECT_DOUBLE_EQ(TxClock::Today(), 45356.0);
    // The clock is released inside the test so that a pinned value cannot reach later tests.
    TxClock::ClearFixedNow();
    EXPECT_FALSE(TxClock::IsFixed());
    EXPECT_GT(TxClock::Now(), 45000.0);
}
