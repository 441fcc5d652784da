#include "views/tx_fonts.h"

#include <gtest/gtest.h>

TEST(SongFont, SimSunFirstWithAnInstalledFallback)
{
    const QFont f = TxFonts::SongPixels(12);
    EXPECT_EQ(f.families().value(0), QStringLiteral("SimSun"));
    EXPECT_TRUE(f.families().contains(QStringLiteral("WenQuanYi Micro Hei")));
    EXPECT_EQ(f.pixelSize(), 12);
    EXPECT_EQ(TxFonts::Song(9).pointSize(), 9);
}

// A heading or a large input grows whatever unit its base font is sized in; a pixel-sized font
// answers -1 for its point size, which once made such headings about 3 points tall.
TEST(SongFont, LargerGrowsInTheFontsOwnUnit)
{
    const QFont pixels = TxFonts::Larger(TxFonts::SongPixels(12), 4);
    EXPECT_EQ(pixels.pixelSize(), 18);
    const QFont points = TxFonts::Larger(TxFonts::Song(9), 4);
    EXPECT_EQ(points.pointSize(), 13);
}
