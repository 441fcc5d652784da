// The ledger's tool bars and trees show glyphs and tool-tips.

#include "red_packet_fixture.h"

#include "kiblets/006/form_red_packet_friend.h"
#include "kiblets/006/form_red_packet_in_out.h"
#include "support/glyph_checks.h"
#include "views/general_menu_tree.h"
#include "views/group_menu_tree.h"

class RedPacketLook : public TRedPacketFixture {};

TEST_F(RedPacketLook, ToolBarsAndTreesShowGlyphsAndToolTips)
{
    StartInOutForm();
    EXPECT_EQ(UndressedButtons(InOutForm), QStringList());
    ASSERT_GT(InOutForm->frmLeftTree->tv->topLevelItemCount(), 0);
    EXPECT_EQ(RowsWithoutGlyph(InOutForm->frmLeftTree->tv), QStringList());

    StartFriendForm();
    // The search bar too, as "查找" shows it.
    FriendForm->frmFriendGrid->pnlSearch->show();
    EXPECT_EQ(UndressedButtons(FriendForm), QStringList());
    ASSERT_GT(FriendForm->frmLeftTree->tv->topLevelItemCount(), 0);
    EXPECT_EQ(RowsWithoutGlyph(FriendForm->frmLeftTree->tv), QStringList());
}
