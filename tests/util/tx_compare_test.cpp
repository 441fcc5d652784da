/*
 * Tests TxCompareASC, three-way comparators that return -1, 0 or 1 for ascending sorts. They cover
 * numbers, booleans with false first and plain strings. A string variant moves texts starting with
 * 其他 or 其它 to the end, and ids can be ordered by their place in a list.
 */
#include "util/tx_compare.h"

#include <gtest/gtest.h>

TEST(TxCompareTest, Numbers)
{
    EXPECT_EQ(TxCompareASC::CompareNumber(1, 2), -1);
    EXPECT_EQ(TxCompareASC::CompareNumber(2, 2), 0);
    EXPECT_EQ(TxCompareASC::CompareNumber(-1, -2), 1);
    EXPECT_EQ(TxCompareASC::CompareNumber_2(0u, 4000000000u), -1);
    EXPECT_EQ(TxCompareASC::CompareNumber_3(0.5, 0.25), 1);
    EXPECT_EQ(TxCompareASC::CompareNumber_3(0.5, 0.5), 0);
    EXPECT_EQ(TxCompareASC::CompareBoolean(false, true), -1);
    EXPECT_EQ(TxCompareASC::CompareBoolean(true, false), 1);
    EXPECT_EQ(TxCompareASC::CompareBoolean(true, true), 0);
}

TEST(TxCompareTest, StringsAndOtherToBottom)
{
    EXPECT_EQ(TxCompareASC::CompareStr("a", "b"), -1);
    EXPECT_EQ(TxCompareASC::CompareStr("b", "a"), 1);
    EXPECT_EQ(TxCompareASC::CompareStr("a", "a"), 0);
    // Plain CompareStr tells case apart, while the to-bottom variant ignores case for ordinary
    // texts.
    EXPECT_NE(TxCompareASC::CompareStr("a", "A"), 0);

    EXPECT_EQ(TxCompareASC::CompareStr_QitaToBottom(QStringLiteral("其他"), QStringLiteral("办公")), 1);
    EXPECT_EQ(TxCompareASC::CompareStr_QitaToBottom(QStringLiteral("办公"), QStringLiteral("其它杂项")), -1);
    EXPECT_EQ(TxCompareASC::CompareStr_QitaToBottom(QStringLiteral("zzz"), QStringLiteral("其他")), -1);
    EXPECT_EQ(TxCompareASC::CompareStr_QitaToBottom("abc", "ABC"), 0);
    EXPECT_EQ(TxCompareASC::CompareStr_QitaToBottom("b", "A"), 1);
    // Two "other" texts compare by the locale order.
    EXPECT_EQ(TxCompareASC::CompareStr_QitaToBottom(QStringLiteral("其它b"), QStringLiteral("其它A")), 1);
    EXPECT_EQ(TxCompareASC::CompareStr_QitaToBottom(QStringLiteral("其它a"), QStringLiteral("其它A")), 0);
}

TEST(TxCompareTest, IdsByIntegerList)
{
    // Listed ids come first in list order, so 5 sorts before 3. Unlisted ids follow and compare
    // equal to each other, and 0 comes after every other id.
    const QList<int> order = {5, 3};
    struct Case { int a, b, expected; };
    const Case cases[] = {
        {3, 5, 1}, {5, 3, -1}, {7, 5, 1}, {5, 7, -1}, {0, 7, 1}, {7, 0, -1},
        {0, 0, 0}, {3, 3, 0}, {7, 8, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TxCompareASC::CompareIDs_ByIntegerList(c.a, c.b, order), c.expected) << c.a << "," << c.b;
}
