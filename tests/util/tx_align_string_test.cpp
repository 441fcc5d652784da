/*
 * Tests TxAlignString, which measures and pads text by ANSI width, counting each CJK character as
 * two. It also tests its printf-like Format, whose widths and precisions count in the same units.
 */
#include "util/tx_align_string.h"

#include <gtest/gtest.h>

TEST(TxAlignStringTest, AlignsByAnsiWidth)
{
    const QString total = QStringLiteral("合计");
    EXPECT_EQ(TxAlignString::GetAnsiLength(total), 4);
    EXPECT_EQ(TxAlignString::GetMaxLength({"abc", total, "12345"}), 5);
    EXPECT_EQ(TxAlignString::GetMaxLength({}), 0);

    struct Case { QString s; int width; int alignment; QString expected; };
    // Alignment 0 puts the blanks after the text, 1 puts them before, and 2 puts them on both
    // sides. A width no larger than the text leaves it unchanged.
    const Case cases[] = {
        {total, 6, 1, QStringLiteral("  合计")},
        {total, 6, 0, QStringLiteral("合计  ")},
        {total, 7, 2, QStringLiteral(" 合计  ")},   // odd gap: the extra blank goes after
        {total, 3, 0, total},
        {total, 3, 1, total},
        {total, 4, 2, total},
        {"ab", 5, 2, " ab  "},
        {"ab", 5, 3, "ab"},                           // unknown alignment: unchanged
        {"ab", 5, -1, "ab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TxAlignString::AlignString(c.s, c.width, c.alignment), c.expected)
            << c.s.toStdString() << " " << c.width << " " << c.alignment;
}

TEST(TxAlignStringTest, FormatCountsWidthsInAnsiBytes)
{
    struct Case { const char* format; QVariantList args; QString expected; };
    // Format also handles %d, %f and %n, which adds thousands separators, plus upper-case %X and
    // %x, and %g. A * takes the width from the arguments, and n: picks an explicit argument, after
    // which plain specs go on from n+1. Unlike FormatFloatSpec, plain %f gives two decimals, and
    // %.0f of 2.5 gives 3.
    const Case cases[] = {
        {"%-10s|", {QStringLiteral("合计金额")}, QStringLiteral("合计金额  |")},
        {"%10s|", {QStringLiteral("合计金额")}, QStringLiteral("  合计金额|")},
        {"%-5s   %s", {QStringLiteral("序号"), "x"}, QStringLiteral("序号    x")},
        {"%.3s|", {QStringLiteral("合计")}, QStringLiteral("合|")},   // never half a character
        {"[%5d][%-5d][%.3d]", {42, 42, 7}, "[   42][42   ][007]"},
        {"%d%%", {-5}, "-5%"},
        {"%8.2f|%.0f|%f", {3.14159, 2.5, 1.005}, "    3.14|3|1.00"},
        {"%n", {1234567.891}, "1,234,567.89"},
        {"%x|%.4X", {255, 255}, "FF|00FF"},
        {"%g", {0.1 + 0.2}, "0.3"},
        {"%*s|", {4, "a"}, "   a|"},
        {"%1:s %0:s %s", {"a", "b"}, "b a b"},
        {"%s and %s", {"one"}, "one and "},                          // missing argument
        {"%q stays", {1}, "%q stays"},                               // unknown type
        {"tail %-", {}, "tail %-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TxAlignString::Format(c.format, c.args), c.expected) << c.format;
}
