// The courier log's tool bar and tree show glyphs and tool-tips.

#include "wx_express_fixture.h"

#include "support/glyph_checks.h"
#include "views/general_menu_tree.h"

class WxExpressLook : public TWxExpressFixture {};

TEST_F(WxExpressLook, TheToolBarAndTheTreeShowGlyphsAndToolTips)
{
    StartForm();
    EXPECT_EQ(UndressedButtons(Form), QStringList());
    ASSERT_GT(Form->frmLeftTree->tv->topLevelItemCount(), 0);
    EXPECT_EQ(RowsWithoutGlyph(Form->frmLeftTree->tv), QStringList());
}
