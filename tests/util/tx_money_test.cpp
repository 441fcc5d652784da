/*
 * Checks money text both ways: an amount becomes the big Chinese digits of its whole fen, and a
 * price string with ￥ or ¥ and 元 is read back as a number.
 */
#include "util/tx_money.h"

#include <gtest/gtest.h>

TEST(TxMoney, SimpleReplaceToBigChs)
{
    struct Case { double money; const char* expected; };
    // Each amount is counted in fen before the digits are mapped, so 12.5 gives 1250 and four
    // digits, and a minus sign stays in front.
    const Case cases[] = {
        {12.5, "壹贰伍零"},
        {0, "零"},
        {0.01, "壹"},
        {1234567.89, "壹贰叁肆伍陆柒捌玖"},
        {100, "壹零零零零"},
        {-3.2, "-叁贰零"},
        {0.125, "壹贰"},          // 12.5 fen: halves to even
        {19.99, "壹玖玖玖"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TxMoney::SimpleReplace_ToBigChs(c.money), QString::fromUtf8(c.expected)) << c.money;
}

TEST(TxMoney, ChineseMoneyToFloat)
{
    struct Case { const char* s; double expected; };
    // The currency signs, 元 and 整 are cut off with the spaces; any other leftover text yields 0.
    const Case cases[] = {
        {"￥12.50元", 12.5},
        {"12.50元", 12.5},
        {"￥12.50", 12.5},
        {" ￥ 88 元整 ", 88},
        {"¥7", 7},
        {"12", 12},
        {"共12元", 0},             // "共12" is not a number
        {"abc", 0},
        {"", 0},
        {"1,200元", 0},
        {"-5元", -5},
        {"￥1.5元￥2", 1.5},       // "元" first, then "￥"
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(TxMoney::ChineseMoneyToFloat(QString::fromUtf8(c.s)), c.expected) << c.s;
}
