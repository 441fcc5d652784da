#include "util/tx_math_string.h"

#include <gtest/gtest.h>

TEST(TxMathString, GetWidthHeight)
{
    struct Case { const char* s; bool found; int width; int height; };
    const Case cases[] = {
        {"600x500", true, 600, 500},
        {"800 * 600", true, 800, 600},
        {"800X600", true, 800, 600},
        {"1024,768", true, 1024, 768},
        {" 320 x 240 ", true, 320, 240},
        {"600", false, 0, 0},
        {"", false, 0, 0},
        {"axb", true, 0, 0},              // split at the first "x": "a" and "b" are not numbers
        {"600x", true, 600, 0},
        {"10*20x30", true, 0, 30},       // "x" is tried before "*": "10*20" is not a number
        {"10,20*30", true, 0, 30},       // "*" before ","
        {"12.5x3", true, 0, 3},
    };
    for (const auto& c : cases) {
        int w = -1, h = -1;
        EXPECT_EQ(TxMathString::GetWidthHeight(c.s, w, h), c.found) << c.s;
        EXPECT_EQ(w, c.width) << c.s;
        EXPECT_EQ(h, c.height) << c.s;
    }
}
