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
