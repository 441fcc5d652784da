/*
 * Tests TxCase, which maps small sets of inputs to integer codes for a switch. A sign maps to -1,
 * 0 or 1, and two conditions map to 0, 1, 10 or 11. Radio button states map to the index of the
 * last checked button, and list positions are counted from 0 or from 1.
 */
#include "util/tx_case.h"

#include <gtest/gtest.h>

TEST(TxCase, ThreeCasesBySign)
{
    EXPECT_EQ(TxCase::Get3Cases_Number(-5), -1);
    EXPECT_EQ(TxCase::Get3Cases_Number(0), 0);
    EXPECT_EQ(TxCase::Get3Cases_Number(7), 1);
    EXPECT_EQ(TxCase::Get3Cases_Number(qint64(1) << 40), 1);
    EXPECT_EQ(TxCase::Get3Cases_Number(-0.5), -1);
    EXPECT_EQ(TxCase::Get3Cases_Number(0.0), 0);
    EXPECT_EQ(TxCase::Get3Cases_Number(0.5), 1);
}

TEST(TxCase, FourCases)
{
    struct Case { bool a, b; int expected; };
    // The first condition is the tens digit and the second the units, so 11 means both hold.
    const Case cases[] = {{false, false, 0}, {false, true, 1}, {true, false, 10}, {true, true, 11}};
    int x = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(TxCase::Get4Cases_TwoBoolean(c.a, c.b), c.expected);
        const void* pa = c.a ? &x : nullptr;
        const void* pb = c.b ? &x : nullptr;
        // The pointer variants count non-null as true, and the string variant counts any non-empty
        // text as true, even a single blank.
        EXPECT_EQ(TxCase::Get4Cases_IsNil(pa, pb), c.expected);
        EXPECT_EQ(TxCase::Get4Cases_TwoPointer(pa, pb), c.expected);
        EXPECT_EQ(TxCase::Get4Cases_TwoValidPointer(pa, pb), c.expected);
        EXPECT_EQ(TxCase::Get4Cases_TwoString_EmptyOrNot(c.a ? "x" : "", c.b ? " " : ""), c.expected);
    }
    // GetNNCases_NN joins its two digits as tens and units.
    EXPECT_EQ(TxCase::GetNNCases_NN(3, 4), 34);
    EXPECT_EQ(TxCase::GetNNCases_NN(0, 1), 1);
    EXPECT_EQ(TxCase::GetNNCases_NN(1, 0), 10);
}

TEST(TxCase, RadioButtons)
{
    struct Case { bool r1, r2, r3; int two, three; };
    const Case cases[] = {
        {false, false, false, 0, 0}, {true, false, false, 1, 1}, {false, true, false, 2, 2},
        {false, false, true, 0, 3}, {true, true, false, 2, 2}, {true, true, true, 2, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TxCase::GetRadioButtonsCases(c.r1, c.r2), c.two);
        EXPECT_EQ(TxCase::GetRadioButtonsCases_2(c.r1, c.r2, c.r3), c.three);
    }
}

TEST(TxCase, IndexOf)
{
    const QList<qint64> numbers{5, 7, 9, 7};
    // With duplicates the first match wins. The 0-based form gives -1 for a missing value and the
    // 1-based form gives 0, and string matching is case-sensitive.
    EXPECT_EQ(TxCase::IndexOf_012345(7, numbers), 1);
    EXPECT_EQ(TxCase::IndexOf_012345(5, numbers), 0);
    EXPECT_EQ(TxCase::IndexOf_012345(4, numbers), -1);
    EXPECT_EQ(TxCase::IndexOf_123456(7, numbers), 2);
    EXPECT_EQ(TxCase::IndexOf_123456(4, numbers), 0);
    const QStringList words{"a", "b", "c"};
    EXPECT_EQ(TxCase::IndexOf_012345("c", words), 2);
    EXPECT_EQ(TxCase::IndexOf_012345("C", words), -1);
    EXPECT_EQ(TxCase::IndexOf_123456("a", words), 1);
    EXPECT_EQ(TxCase::IndexOf_123456("z", words), 0);
}
