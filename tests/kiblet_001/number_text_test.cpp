/*
 * Tests the number parsing, statistics and text tools of the sum calculator. TMemoStat reads one
 * number per line, allowing // comments, and keeps the count, the sum and the lines it could not
 * read; TNumberList adds minimum, maximum, mean, trimmed and spread figures over the same kind of
 * text; TMyUtils sorts, groups and aligns text line by line.
 */
#include "kiblets/001/number_list.h"
#include "kiblets/001/sum_text_utils.h"
#include "util/number_text.h"

#include <gtest/gtest.h>

#include <ostream>

// Lets gtest print QString values as quoted UTF-8 in failure messages instead of raw bytes.
static inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Joins the lines with bare LF, so n lines give n-1 separators and no trailing newline.
QString Lines(std::initializer_list<const char*> ALines)
{
    QStringList list;
    for (const char* line : ALines)
        list << QString::fromUtf8(line);
    return list.join(QLatin1Char('\n'));
}

TEST(MemoStat, ParsesOneNumberPerLineWithComments)
{
    // Each line is read on its own: text after the first // is a comment, a line that is blank or
    // only a comment is neither a number nor an error, and anything else must be a single plain
    // decimal with optional sign, fraction and exponent. Thousands separators, full-width digits,
    // units, currency signs, two numbers, a doubled sign or point, a fraction and an exponent
    // beyond the double range are all errors.
    const struct {
        const char* Line;
        bool Number;     // counts as a number
        bool Error;      // counts as an error line
        double Value;
    } cases[] = {
        {"120 // rent", true, false, 120},
        {"12 // x // y", true, false, 12},
        {"//note", false, false, 0},
        {"   ", false, false, 0},
        {"\t-3.5\t", true, false, -3.5},
        {"+7", true, false, 7},
        {".5", true, false, 0.5},
        {"5.", true, false, 5},
        {"1e3", true, false, 1000},
        {"2E-2", true, false, 0.02},
        {"1,000", false, true, 0},
        {"１２", false, true, 0},
        {"12元", false, true, 0},
        {"$5", false, true, 0},
        {"1 2", false, true, 0},
        {"1..2", false, true, 0},
        {"--1", false, true, 0},
        {"1e999", false, true, 0},
        {"abc // 5", false, true, 0},
        {"1/2", false, true, 0},
    };
    for (const auto& c : cases) {
        // A fresh TMemoStat for every case, so no count carries over from an earlier line.
        TMemoStat stat;
        stat.Stat_ByMemoText(QString::fromUtf8(c.Line));
        EXPECT_EQ(stat.GetNumberCount(), c.Number ? 1 : 0) << c.Line;
        EXPECT_EQ(stat.GetIsExistError(), c.Error) << c.Line;
        if (c.Number) {
            EXPECT_DOUBLE_EQ(stat.GetSumValue(), c.Value) << c.Line;
        }
    }
}

TEST(MemoStat, SumsCountsAndNamesTheErrorLines)
{
    TMemoStat stat;
    // CR LF, bare LF and a lone CR all end a line; "x" and "y" are the unreadable ones.
    stat.Stat_ByMemoText(QStringLiteral("x\r\n0.1\r\ny\n0.2\r"));
    EXPECT_EQ(stat.GetNumberCount(), 2);
    // FloatToStrGeneral shows 0.1 + 0.2 as "0.3", hiding the binary rounding the raw double
    // carries.
    EXPECT_EQ(FloatToStrGeneral(stat.GetSumValue()), QStringLiteral("0.3"));
    // Error line indexes are zero-based and joined with the Chinese enumeration comma; the forms
    // show them one-based.
    EXPECT_EQ(stat.FErrorList.GetLineIndexs(), QStringLiteral("1、3"));
    EXPECT_EQ(stat.FErrorList.Items(1)->FLineString, QStringLiteral("y"));
    EXPECT_EQ(stat.FNumberList.Items(0)->LineString, QStringLiteral("0.1"));

    TMemoStat empty;
    empty.Stat_ByMemoText(QString());
    EXPECT_EQ(empty.GetNumberCount(), 0);
    EXPECT_EQ(empty.GetSumValue(), 0);
    EXPECT_FALSE(empty.GetIsExistError());
}

TEST(NumberList, Statistics)
{
    TNumberList list;
    // Sum 40 over 8 values gives mean 5; the squared deviations add to 32, and 32 / 8 = 4 is the
    // variance, with deviation 2. Dropping one minimum (2) and one maximum (9) leaves 29 over 6
    // values.
    list.DoStat_ByMemoText(Lines({"2", "4", "4", "4", "5", "5", "7", "9"}));
    EXPECT_DOUBLE_EQ(list.GetSumValue(), 40);
    EXPECT_DOUBLE_EQ(list.GetMaxValue(), 9);
    EXPECT_DOUBLE_EQ(list.GetMinValue(), 2);
    EXPECT_DOUBLE_EQ(list.GetAvgValue(), 5);
    EXPECT_DOUBLE_EQ(list.GetSumValue_ExcludeMinMax(), 29);
    EXPECT_DOUBLE_EQ(list.GetAvgValue_ExcludeMinMax(), 29.0 / 6);
    EXPECT_DOUBLE_EQ(list.GetFC_Variance(), 4);
    EXPECT_DOUBLE_EQ(list.GetFC_StandardDeviation(), 2);

    TNumberList two;
    two.DoStat_ByMemoText(Lines({"-1", "8"}));
    // With two values, removing the minimum and maximum leaves nothing, and both trimmed figures
    // come out as 0 instead of a division by zero.
    EXPECT_EQ(two.GetSumValue_ExcludeMinMax(), 0);
    EXPECT_EQ(two.GetAvgValue_ExcludeMinMax(), 0);
    EXPECT_DOUBLE_EQ(two.GetMinValue(), -1);
    TNumberList none;
    // Text with no valid number gives 0 for the mean and the deviation and reports the error.
    none.DoStat_ByMemoText(QStringLiteral("a"));
    EXPECT_EQ(none.GetAvgValue(), 0);
    EXPECT_EQ(none.GetFC_StandardDeviation(), 0);
    EXPECT_TRUE(none.GetHasError());
}

TEST(SumText, Sorting)
{
    // Lines that are not numbers are dropped and comments cut off; each kept line keeps its own
    // spelling, so "1e1" and "10" both survive as written. The result is joined with LF and drops
    // empty lines.
    const struct {
        const char* Text;
        bool Ascending;
        const char* Expected;
    } cases[] = {
        {"3\nx\n1 // a\n2", true, "1\n2\n3"},
        {"3\nx\n1 // a\n2", false, "3\n2\n1"},
        // Equal values keep the order the exchanges leave them in, as the classic sort does.
        {"  -1.5 \n10\n1e1\n\n-2", true, "-2\n-1.5\n1e1\n10"},
        {"", true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TMyUtils::GetText_Sorted(QString::fromUtf8(c.Text), c.Ascending), QString::fromUtf8(c.Expected))
            << c.Text;
}

TEST(SumText, Grouping)
{
    // Empty input lines are removed, and after each complete group of N lines two empty lines are
    // inserted, also after the last group when it is full, as the case of four lines by two shows.
    // N of 0 or 1 inserts no gap and only removes the empty lines.
    const struct {
        const char* Text;
        int N;
        const char* Expected;
    } cases[] = {
        {"1\n2\n3\n4\n5", 2, "1\n2\n\n\n3\n4\n\n\n5"},
        {"1\n2\n3\n4", 2, "1\n2\n\n\n3\n4\n\n"},
        {"1\n\n2\n \n3", 3, "1\n2\n\n\n3"},   // the blank line counts, the empty one does not
        {"1\n\n\n2\n3", 0, "1\n2\n3"},
        {"1\n\n2", 1, "1\n2"},
        {"a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk", 10, "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\n\n\nk"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TMyUtils::GetText_GroupN(QString::fromUtf8(c.Text), c.N), QString::fromUtf8(c.Expected))
            << c.Text << " by " << c.N;
}

TEST(SumText, AlignmentCountsChineseAsTwoColumns)
{
    // Lines are trimmed, trailing empty lines dropped, and each line gets a two-space indent.
    // Right alignment pads to the widest line, counting a Chinese character as two columns: "房租
    // 3000" is 2×2 + 1 + 4 = 9 columns and "1.5" is 3, so "1.5" gets 6 spaces more than the
    // indent, 8 in all.
    const struct {
        const char* Text;
        const char* Left;
        const char* Right;
    } cases[] = {
        {"一二\n123", "  一二\n  123", "  一二\n   123"},
        {" 1 \n\n22?\n", "  1\n\n  22?", "   1\n\n  22"},
        {"房租 3000\n1.5", "  房租 3000\n  1.5", "  房租 3000\n        1.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TMyUtils::GetText_AlignLeft(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Left)) << c.Text;
        EXPECT_EQ(TMyUtils::GetText_AlignRight(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Right)) << c.Text;
    }
    // The toolbar's button toggles: right first, then left.
    const QString text = QStringLiteral("一二\n123");
    // The toggle right-aligns text that is not yet right-aligned and left-aligns text that already
    // is.
    const QString right = TMyUtils::GetText_AlignToggle(text);
    EXPECT_EQ(right, QStringLiteral("  一二\n   123"));
    EXPECT_EQ(TMyUtils::GetText_AlignToggle(right), QStringLiteral("  一二\n  123"));
}

} // namespace
