/*
 * Checks the money-to-words routines against worked examples. It covers Chinese capital-figure
 * amounts from a double, yi/wan and comma grouping of number strings, English "SAY ... ONLY"
 * wording under three decimal styles, and the currency list with its line parsing. It also covers
 * the converter that cleans typed text, refuses bad amounts and builds the lines a form shows.
 * Each table row pairs one input with the exact text expected, and the input is streamed into the
 * failure message, so a changed wording shows up as a single named row.
 */
#include "kiblets/002/say_money.h"
#include "util/tx_money.h"
#include "util/tx_number_string.h"

#include <gtest/gtest.h>

#include <ostream>

// Lets gtest print a QString in a failure message as quoted UTF-8 text, so leading or trailing
// blanks in an unequal result stay visible.
static inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// One row of the Chinese table: the amount as a double and the expected UTF-8 text.
struct TChsCase {
    double Amount;
    const char* Expected;
};

TEST(MoneyToBigChs, WorkedExamples)
{
    // The rows cover zero, fen alone (no 元 and no 整), jiao alone (ends in 整), zeros inside the
    // number read once as 零, the wan and yi units with empty groups between them, and the largest
    // amount the converter accepts.
    const TChsCase cases[] = {
        {0, "零元整"},
        {0.05, "伍分"},
        {0.5, "伍角整"},
        {10, "壹拾元整"},
        {10.05, "壹拾元零伍分"},
        {100.5, "壹佰元伍角整"},
        {105, "壹佰零伍元整"},
        {1001.01, "壹仟零壹元零壹分"},
        {1234.56, "壹仟贰佰叁拾肆元伍角陆分"},
        {10000, "壹万元整"},
        {110000, "壹拾壹万元整"},
        {1000000, "壹佰万元整"},
        {60000000.08, "陆仟万元零捌分"},
        {100000000, "壹亿元整"},
        {100010000, "壹亿零壹万元整"},
        {999999999999.99, "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        // Scaled on the exact binary value: never a fen lost to 1234.56 * 100 = 123455.99...
        {0.29, "贰角玖分"},
        {4.35, "肆元叁角伍分"},
        {1.005, "壹元整"},          // stored just below 1.005
        {100.125, "壹佰元壹角叁分"},  // an exact tie goes away from zero
        {-12.5, "负壹拾贰元伍角整"},
    };
    // Streaming the amount names the failing row, because the table is checked in one loop.
    for (const TChsCase& c : cases)
        EXPECT_EQ(TxMoney::MoneyToBigChs(c.Amount), QString::fromUtf8(c.Expected)) << c.Amount;
}

// Sweeps all 100 fen values over several whole parts, so a rounding slip on any two-decimal amount
// is caught, not just on hand-picked ones.
TEST(MoneyToBigChs, EveryCentOfSomeAmountsKeepsItsDigits)
{
    // Amounts typed with two decimals always come back with the same fen.
    for (int whole : {0, 1, 19, 1234, 98765432}) {
        for (int fen = 0; fen < 100; ++fen) {
            // The amount is parsed from text such as "19.07" (the fen padded to two digits: 7
            // gives "07"), so the double is the one a typed amount yields, with no extra error
            // from an arithmetic expression like whole + fen / 100.0.
            const double amount = QStringLiteral("%1.%2").arg(whole).arg(fen, 2, 10, QLatin1Char('0')).toDouble();
            const QString text = TxMoney::MoneyToBigChs(amount);
            // Splits the fen into its two digits: fen 37 gives jiao 3 and f 7.
            const int jiao = fen / 10, f = fen % 10;
            // Indexed by digit value, so digits[3] is 叁. It is static so it is built only once for
            // the whole sweep.
            static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
            // A nonzero last digit must close the text with that digit and 分. With only the jiao
            // set, the text must close with the digit and 角整. Fen 0 has no ending to check here.
            if (f != 0) {
                EXPECT_TRUE(text.endsWith(QString(digits[f]) + QStringLiteral("分")))
                    << amount << " " << qPrintable(text);
            } else if (jiao != 0) {
                EXPECT_TRUE(text.endsWith(QString(digits[jiao]) + QStringLiteral("角整"))) << amount;
            }
        }
    }
}

// Each row feeds one string to both grouping functions: the yi/wan form with the given unit
// separators, and the comma form.
TEST(ThousandsGrouping, YiWanAndCommas)
{
    // In is the input string, YiWan the yi/wan form expected, and Commas the comma form expected.
    const struct {
        const char* In;
        const char* YiWan;
        const char* Commas;
    } cases[] = {
        {"123456789.5", "1亿 2345万 6789.5", "123,456,789.5"},
        {"12345", "1万 2345", "12,345"},
        {"1234", "1234", "1,234"},
        {"-100000000", "-1亿 0000万 0000", "-100,000,000"},
        {"1,234.50", "1234.50", "1,234.50"},
    };
    // The "-100000000" row shows that empty groups in the yi/wan form are written as 0000 and the
    // sign is kept. The "1,234.50" row shows that commas in the input are dropped before
    // regrouping and that the decimals are kept as typed.
    for (const auto& c : cases) {
        EXPECT_EQ(TxNumberString::ToThousandsString_Yi_Wan(QString::fromUtf8(c.In), QStringLiteral("亿 "),
                                                           QStringLiteral("万 ")),
                  QString::fromUtf8(c.YiWan));
        EXPECT_EQ(TxNumberString::ToThousandsString3_2(QString::fromUtf8(c.In)), QString::fromUtf8(c.Commas));
    }
    // Input in exponent form is handed back unchanged by the comma grouping.
    EXPECT_EQ(TxNumberString::ToThousandsString3_2(QStringLiteral("1e5")), QStringLiteral("1e5"));
}

// One English row: the amount as text, the decimal style tag, and the expected wording.
struct TEnglishCase {
    const char* Amount;
    TPointTag Tag;
    const char* Expected;
};

TEST(SayMoneyEnglish, WorkedExamplesAndMends)
{
    const QString usd = QStringLiteral("US DOLLARS");
    // The spelled-out integer part of 1234567, shared by the three rows below so only the decimal
    // wording differs. Groups are joined by commas with no blank.
    const char* const millions = "SAY US DOLLARS ONE MILLION,TWO HUNDRED AND THIRTY-FOUR THOUSAND,FIVE HUNDRED AND "
                                 "SIXTY-SEVEN";
    // ptCENTS spells the cents as a number after "AND CENTS", ptPOINT reads each decimal digit
    // after POINT, and ptPercent gives the cents in words followed by the n/100 fraction.
    const TEnglishCase cases[] = {
        {"1234567.89", ptCENTS, "AND CENTS EIGHTY-NINE ONLY"},
        {"1234567.89", ptPOINT, "POINT EIGHT NINE ONLY"},
        {"1234567.89", ptPercent, "AND EIGHTY-NINE 89/100 ONLY"},
    };
    for (const TEnglishCase& c : cases) {
        EXPECT_EQ(TxSayMoneyString::GetSayMoneyString_ByS(QString::fromUtf8(c.Amount), usd, c.Tag),
                  QString::fromUtf8(millions) + QLatin1Char(' ') + QString::fromUtf8(c.Expected));
    }
    // For the string "100.125", CENTS reads TWELVE from the first two decimals, while the Chinese
    // routine gives 叁分 for the double 100.125. Percent keeps the third decimal as 12.5/100. In
    // "21000001" the empty thousands group is left out. In "1,005.07" the comma typed in the
    // amount is accepted.
    const TEnglishCase whole[] = {
        {"0.5", ptCENTS, "SAY US DOLLARS AND CENTS FIFTY ONLY"},
        {"100", ptCENTS, "SAY US DOLLARS ONE HUNDRED ONLY"},
        {"100.125", ptCENTS, "SAY US DOLLARS ONE HUNDRED AND CENTS TWELVE ONLY"},
        {"100.125", ptPOINT, "SAY US DOLLARS ONE HUNDRED POINT ONE TWO FIVE ONLY"},
        {"100.125", ptPercent, "SAY US DOLLARS ONE HUNDRED AND TWELVE 12.5/100 ONLY"},
        {"100.5", ptPercent, "SAY US DOLLARS ONE HUNDRED AND FIFTY 50/100 ONLY"},
        {"21000001", ptCENTS, "SAY US DOLLARS TWENTY-ONE MILLION,ONE ONLY"},
        {"1000000000000", ptCENTS, "SAY US DOLLARS ONE TRILLION ONLY"},
        {"1,005.07", ptCENTS, "SAY US DOLLARS ONE THOUSAND,FIVE AND CENTS SEVEN ONLY"},
        // Mends: nothing at all is still an amount; no decimals, no POINT.
        {"0", ptCENTS, "SAY US DOLLARS ZERO ONLY"},
        {"0", ptPOINT, "SAY US DOLLARS ZERO ONLY"},
        {"0.00", ptCENTS, "SAY US DOLLARS ZERO ONLY"},
        {"100", ptPOINT, "SAY US DOLLARS ONE HUNDRED ONLY"},
        {"100.", ptPOINT, "SAY US DOLLARS ONE HUNDRED ONLY"},
        {"0.5", ptPOINT, "SAY US DOLLARS ZERO POINT FIVE ONLY"},
    };
    // The message names the amount and the tag, since the same amount appears under several tags.
    for (const TEnglishCase& c : whole)
        EXPECT_EQ(TxSayMoneyString::GetSayMoneyString_ByS(QString::fromUtf8(c.Amount), usd, c.Tag),
                  QString::fromUtf8(c.Expected))
            << c.Amount << " tag " << c.Tag;
    // 0.1 + 0.2 as a double is slightly above 0.3. The double entry point still reads thirty
    // cents, not twenty-nine or thirty-one.
    EXPECT_EQ(TxSayMoneyString::GetSayMoneyString_ByDouble(usd, ptCENTS, 0.1 + 0.2),
              QStringLiteral("SAY US DOLLARS AND CENTS THIRTY ONLY"));
}

TEST(SayMoneyCurrencies, ListAndLineRules)
{
    // InitList fills the four built-in currencies in a fixed order: US dollars first, yen third
    // and Hong Kong dollars last.
    TSayMoneyCurrencyList list;
    list.InitList();
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Items(0)->ChsName, QStringLiteral("美元"));
    EXPECT_EQ(list.Items(2)->CurrencyName, QStringLiteral("JAPANESE YEN"));
    EXPECT_EQ(list.Items(3)->CurrencyName, QStringLiteral("HONG KONG DOLLARS"));

    TSayMoneyCurrencyList other;
    // AddOne splits a "Chinese / English" line at the slash and trims both names, and the "?"
    // after the Chinese name is dropped. A doubled slash is still accepted, while a line with no
    // slash or with three parts is refused and not added.
    EXPECT_TRUE(other.AddOne(QStringLiteral(" 英镑? / POUNDS ")));
    EXPECT_TRUE(other.AddOne(QStringLiteral("瑞郎//SWISS FRANCS")));
    EXPECT_FALSE(other.AddOne(QStringLiteral("只有一个")));
    EXPECT_FALSE(other.AddOne(QStringLiteral("a/b/c")));
    ASSERT_EQ(other.Count(), 2);
    EXPECT_EQ(other.Items(0)->ChsName, QStringLiteral("英镑"));
    EXPECT_EQ(other.Items(0)->CurrencyName, QStringLiteral("POUNDS"));
}

// Builds a fresh currency list on each call, so no case sees another case's list. Only the memo
// lines are returned. The site text is passed through into the guide shown for empty input.
QStringList Convert(const QString& ATyped, bool AComma = true)
{
    TSayMoneyCurrencyList list;
    list.InitList();
    return TSayMoneyConverter::Convert(ATyped, list, AComma, QStringLiteral("http://site/")).MemoLines;
}

TEST(SayMoneyConverter, CleaningAndRefusals)
{
    // Cleaning drops the blanks and the comma and turns the ideographic full stop into an ASCII
    // point.
    EXPECT_EQ(TSayMoneyConverter::GetCorrectionAmountString(QStringLiteral(" 1,234。5 ")), QStringLiteral("1234.5"));
    // Full-width digits and the full-width comma are turned into ASCII, but the full-width full
    // stop "．" is left as it is.
    EXPECT_EQ(TSayMoneyConverter::GetCorrectionAmountString(QStringLiteral("１２，３４５．６")),
              QStringLiteral("12345．6"));
    EXPECT_EQ(TSayMoneyConverter::GetCorrectionAmountString(QStringLiteral("０.５")), QStringLiteral("0.5"));

    // Exponent forms, an inner blank and a negative sign are refused with their own messages.
    // "0000000000001" is refused as too large although its value is 1, so the limit is applied to
    // the digits typed before the point.
    const struct {
        const char* Typed;
        const char* Message;
    } refusals[] = {
        {"abc", "无效的金额数字！"},
        {"1e3", "无效的金额数字！"},
        {"2E2", "无效的金额数字！"},
        {"12 34", "无效的金额数字！"},
        {"-5", "不能为负数，请重新输入！"},
        {"1000000000000", "数字过大，无法转换！"},
        {"0000000000001", "数字过大，无法转换！"},
        {"1000000000000.5", "数字过大，无法转换！"},
    };
    // Each refusal gets its own list. A refusal must clear Valid and leave exactly one memo line,
    // the message.
    for (const auto& r : refusals) {
        TSayMoneyCurrencyList list;
        list.InitList();
        const TSayMoneyResult result =
            TSayMoneyConverter::Convert(QString::fromUtf8(r.Typed), list, true, QStringLiteral("http://site/"));
        EXPECT_FALSE(result.Valid) << r.Typed;
        EXPECT_EQ(result.MemoLines, QStringList{QString::fromUtf8(r.Message)}) << r.Typed;
    }
    // Blank input is not refused: it yields the fourteen-line guide, whose twelfth line carries
    // the site text given to Convert.
    const QStringList guide = Convert(QStringLiteral("  "));
    ASSERT_EQ(guide.size(), 14);
    EXPECT_EQ(guide.at(1), QStringLiteral("请输入小写金额，软件将自动输出大写金额"));
    EXPECT_EQ(guide.at(11), QStringLiteral("Zanbu官方网址：http://site/"));
}

TEST(SayMoneyConverter, WhatTheFormShows)
{
    TSayMoneyCurrencyList list;
    list.InitList();
    const QString site = QStringLiteral("http://site/");

    // Full-width zero and five with an ASCII point clean to 0.5. A fractional amount opens the
    // memo with a currency title followed by its three formats.
    TSayMoneyResult half = TSayMoneyConverter::Convert(QStringLiteral("０.５"), list, true, site);
    ASSERT_TRUE(half.Valid);
    EXPECT_EQ(half.Chinese, QStringLiteral("伍角整"));
    EXPECT_EQ(half.MemoLines.at(0), QStringLiteral("美元(三种格式)"));
    EXPECT_EQ(half.MemoLines.at(1), QStringLiteral("SAY US DOLLARS AND CENTS FIFTY ONLY"));

    // For the cleaned "1,234。5" the Chinese line carries the cleaned amount in brackets. The memo
    // opens with the comma-grouped line and a blank line before the currencies.
    TSayMoneyResult cleaned = TSayMoneyConverter::Convert(QStringLiteral("1,234。5"), list, true, site);
    EXPECT_EQ(cleaned.Chinese, QStringLiteral("壹仟贰佰叁拾肆元伍角整  （1234.5）"));
    EXPECT_EQ(cleaned.MemoLines.at(0), QStringLiteral("千位分隔：1,234.5"));
    EXPECT_EQ(cleaned.MemoLines.at(1), QString());

    // A whole amount gives one line per currency, each followed by a blank line, plus one trailing
    // blank line: nine lines in all.
    const QStringList hundred = Convert(QStringLiteral("100"));
    EXPECT_EQ(hundred, (QStringList{QStringLiteral("美元：SAY US DOLLARS ONE HUNDRED ONLY"), QString(),
                                    QStringLiteral("欧元：SAY EUROS ONE HUNDRED ONLY"), QString(),
                                    QStringLiteral("日元：SAY JAPANESE YEN ONE HUNDRED ONLY"), QString(),
                                    QStringLiteral("港币：SAY HONG KONG DOLLARS ONE HUNDRED ONLY"), QString(),
                                    QString()}));
    // Any decimal part, even ".0", switches to the three-format block: four currencies of five
    // lines each plus one trailing line, 21 in all.
    for (const char* typed : {"100.5", "100.0"}) {
        const QStringList lines = Convert(QString::fromUtf8(typed));
        EXPECT_EQ(lines.at(0), QStringLiteral("美元(三种格式)")) << typed;
        EXPECT_EQ(lines.size(), 4 * 5 + 1) << typed;
    }
    // With three decimals the CENTS line reads the first two, and a line starting with 注意 appears
    // third from the end.
    const QStringList fraction = Convert(QStringLiteral("100.125"));
    EXPECT_EQ(fraction.at(1), QStringLiteral("SAY US DOLLARS ONE HUNDRED AND CENTS TWELVE ONLY"));
    EXPECT_TRUE(fraction.at(fraction.size() - 3).startsWith(QStringLiteral("注意：")));

    // Without the comma option the groups are separated by blanks.
    const QStringList blanks = Convert(QStringLiteral("1234567"), false);
    // The grouping line still uses commas. Only the English wording swaps the commas between
    // groups for blanks.
    EXPECT_EQ(blanks.at(0), QStringLiteral("千位分隔：1,234,567"));
    EXPECT_EQ(blanks.at(2),
              QStringLiteral("美元：SAY US DOLLARS ONE MILLION TWO HUNDRED AND THIRTY-FOUR THOUSAND FIVE HUNDRED AND "
                             "SIXTY-SEVEN ONLY"));
    // For the largest amount the bracket holds the yi/wan grouped form rather than the plain
    // cleaned number.
    EXPECT_EQ(TSayMoneyConverter::Convert(QStringLiteral("999999999999.99"), list, true, site).Chinese,
              QStringLiteral("玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分  （9999亿 9999万 9999.99）"));
}

} // namespace
