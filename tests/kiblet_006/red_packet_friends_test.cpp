// Tab 2 and the friend dialog: friends by group, the gifts of the friend under the cursor, the
// friend search, adding, modifying and deleting friends.

#include "red_packet_fixture.h"

#include "kiblets/006/db_combo_box.h"
#include "kiblets/006/dlg_red_packet_friend.h"
#include "kiblets/006/dlg_red_packet_in_out.h"
#include "views/db_edit.h"
#include "views/db_id_combo_box.h"
#include "views/db_memo.h"
#include "views/group_combo_box.h"
#include "views/group_menu_tree.h"
#include "views/group_store.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

// Drives the friend tab: the friend grid, the gift grid that follows the current friend, and the
// group tree.
class RedPacketFriends_ : public TRedPacketFixture {
protected:
    TFrameRedPacketFriendGrid* Friends() const { return FriendForm->frmFriendGrid; }
    TFrameRedPacketInOutGrid* Gifts() const { return FriendForm->frmInOutGrid; }
    void ClickRow(int ARow)
    {
        // Making the row current with row selection does what a click does. The friend grid
        // settles first, then the gift grid, which reloads for the new current friend.
        QAbstractItemModel* model = Friends()->FGrid->model();
        Friends()->FGrid->selectionModel()->setCurrentIndex(
            model->index(ARow, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Settle(Friends());
        Settle(Gifts());
    }
    void ClickGroup(int AGroupID)
    {
        // Selects the node for the group and runs its action, as a click on the tree does.
        FriendForm->frmLeftTree->SetSelectedGroupID(AGroupID);
        FriendForm->frmLeftTree->DoAction_BySelecedNode();
        Settle(Friends());
        Settle(Gifts());
    }
    int AddFriendThroughDialog(const std::function<void(TDlgRedPacketFriend*)>& AWork)
    {
        // The handler runs when the friend dialog opens modally. If AWork leaves the dialog open,
        // for instance after refused input, Cancel closes it so that Sub_AddRecord can return.
        WhenModal([AWork](QWidget* w) {
            auto* dlg = qobject_cast<TDlgRedPacketFriend*>(w);
            ASSERT_NE(dlg, nullptr);
            AWork(dlg);
            if (dlg->isVisible())
                dlg->btnCancel->click();
        });
        const int id = Friends()->Sub_AddRecord();
        Settle(Friends());
        Settle(Gifts());
        return id;
    }
};

TEST_F(RedPacketFriends_, AFreshLedgerShowsTheEightGroupsAndNoFriends)
{
    StartFriendForm();
    // The all-friends node has the eight default groups as its children, and none of them has
    // groups under it.
    QTreeWidgetItem* all = FriendForm->frmLeftTree->GroupAllNode();
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->text(0), QStringLiteral("全部亲朋好友"));
    QStringList groups;
    for (int i = 0; i < all->childCount(); ++i) {
        groups << all->child(i)->text(0);
        EXPECT_EQ(all->child(i)->childCount(), 0);
    }
    EXPECT_EQ(groups, (QStringList{"男方亲戚", "男方同学", "男方同事", "男方朋友", "女方亲戚", "女方同学", "女方同事", "女方朋友"}));
    // The tree opens on its first top-level node, and both lists are open even though they are
    // empty.
    EXPECT_EQ(FriendForm->frmLeftTree->tv->currentItem(), FriendForm->frmLeftTree->tv->topLevelItem(0));
    EXPECT_TRUE(Friends()->QueryFriend->Active());
    EXPECT_EQ(IDs(Friends(), "FriendID"), QList<int>());
    // With no friend the lower list is empty.
    EXPECT_TRUE(Gifts()->QueryRedPacketIn->Active());
    EXPECT_EQ(IDs(Gifts(), "InOutID"), QList<int>());
    // The search button shows on this tab, unlike on the gift tab's grid.
    EXPECT_FALSE(Friends()->btnBaseSearch->isHidden());
    EXPECT_EQ(FriendForm->FPageControl->tabText(0), QStringLiteral("红包记录"));
}

TEST_F(RedPacketFriends_, TheGiftsBelowFollowTheFriendUnderTheCursor)
{
    AddFriend(1, 1, "张三");
    AddFriend(2, 5, "李四");
    AddFriend(3, 5, "王五");
    ReloadFriends();
    AddGift(1, 1, true, "结婚", 600, EncodeDate(2024, 1, 1));
    AddGift(2, 2, false, "满月", 200, EncodeDate(2024, 2, 1));
    AddGift(3, 1, false, "乔迁", 300, EncodeDate(2023, 2, 1));
    StartFriendForm();
    // In name order; the last one is current and its gifts are below.
    EXPECT_EQ(Column(Friends(), "FriendName"), (QStringList{"张三", "李四", "王五"}));
    EXPECT_EQ(Column(Friends(), "Calc_GroupName"), (QStringList{"男方亲戚", "女方亲戚", "女方亲戚"}));
    EXPECT_EQ(Friends()->GetCurrentFriendID(), 3);
    EXPECT_EQ(IDs(Gifts(), "InOutID"), QList<int>());
    ClickRow(0);
    // Friend 1 has gift 3, on the earlier day, and then gift 1. The sums count 600 received and
    // 300 given.
    EXPECT_EQ(IDs(Gifts(), "InOutID"), (QList<int>{3, 1}));
    EXPECT_EQ(Gifts()->SumIn(), 600);
    EXPECT_EQ(Gifts()->SumOut(), 300);
    ClickRow(1);
    // Friend 2 has only the given gift 2.
    EXPECT_EQ(IDs(Gifts(), "InOutID"), (QList<int>{2}));

    // A group lists its friends only.
    ClickGroup(5);
    // Group 5 holds friends 2 and 3. Group 2 holds none, so both lists go empty.
    EXPECT_EQ(IDs(Friends(), "FriendID"), (QList<int>{2, 3}));
    ClickGroup(2);
    EXPECT_EQ(IDs(Friends(), "FriendID"), QList<int>());
    EXPECT_EQ(IDs(Gifts(), "InOutID"), QList<int>());

    // "收红包" below proposes the friend selected above.
    ClickGroup(1);
    int proposed = -1;
    WhenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<TDlgRedPacketInOut*>(w);
        ASSERT_NE(dlg, nullptr);
        proposed = dlg->cboFriendName->SelectedID();
        dlg->cboMoney->setEditText(QStringLiteral("66"));
        dlg->btnOK->click();
    });
    const int id = Gifts()->Sub_AddRecord(true);
    EXPECT_EQ(proposed, 1);
    // Three gifts were seeded, so the new one gets identifier 4 and is listed after friend 1's two
    // others.
    EXPECT_EQ(id, 4);
    EXPECT_EQ(StoredGift(4).FriendID, 1);
    EXPECT_EQ(IDs(Gifts(), "InOutID"), (QList<int>{3, 1, 4}));
}

TEST_F(RedPacketFriends_, TheSearchBarFindsFriendsInEveryGroup)
{
    AddFriend(1, 1, "张三", "北京");
    AddFriend(2, 5, "李四", "", "", "折扣50%");
    AddFriend(3, 8, "王五", "", "5000");
    StartFriendForm();
    ClickGroup(1);
    Friends()->btnBaseSearch->click();
    EXPECT_FALSE(Friends()->pnlSearch->isHidden());
    struct Case {
        QString key;
        QList<int> ids;
    };
    // "50%" finds the same two friends as "50", through the remark and the phone. Spaces around a
    // key are dropped, and an empty key lists everyone. Each search covers all groups even though
    // group 1 is shown.
    for (const Case& c : std::vector<Case>{{"50%", {2, 3}}, {"50", {2, 3}}, {"  北京 ", {1}}, {"", {1, 2, 3}}}) {
        SCOPED_TRACE(c.key.toStdString());
        Friends()->cboKey->setEditText(c.key);
        Friends()->btnSearchOK->click();
        Settle(Friends());
        EXPECT_EQ(IDs(Friends(), "FriendID"), c.ids);
        EXPECT_EQ(Friends()->FLastWhere.F_Type, wtNoneOrOther);
    }
}

TEST_F(RedPacketFriends_, AddingAFriendProposesTheShownGroupThenTheLastOneUsed)
{
    StartFriendForm();
    ClickGroup(6);
    QString caption;
    int proposed = -1;
    int id = AddFriendThroughDialog([&](TDlgRedPacketFriend* dlg) {
        caption = dlg->windowTitle();
        // The shown group, 6, is proposed, and the name editor has the focus; the user then moves
        // the friend to group 7.
        proposed = dlg->frmGroupComboBox->CurrentGroupID();
        EXPECT_TRUE(dlg->EditFriendName->hasFocus());
        TypeKeys(dlg->EditFriendName, QStringLiteral("钱七"));
        TypeKeys(dlg->EditFriendPhoneNumbers, QStringLiteral("139"));
        dlg->frmGroupComboBox->SetCurrentGroupID(7);
        dlg->btnOK->click();
    });
    EXPECT_EQ(caption, QStringLiteral("添加亲友"));
    EXPECT_EQ(proposed, 6);
    ASSERT_EQ(id, 1);
    // The group chosen in the dialog is stored, not the one proposed. No address was typed, so
    // none is stored.
    EXPECT_EQ(Scalar("select GROUPID from T_006_REDPACKET_FRIEND where FRIENDID=1").toInt(), 7);
    EXPECT_EQ(Scalar("select FRIENDADDRESS from T_006_REDPACKET_FRIEND where FRIENDID=1").toString(), QString());
    EXPECT_EQ(RedPacketFriends->GetFriendName_ByFriendID(1), QStringLiteral("钱七"));
    // The dialog remembers group 7 as the last one used.
    EXPECT_EQ(RedPacketMemory->LastFriendGroupID, 7);

    // From the all-friends list the current friend's group is proposed; the dialog's own
    // proposal without any group is the last one used.
    FriendForm->menuGroupAll->trigger();
    Settle(Friends());
    proposed = -1;
    AddFriendThroughDialog([&](TDlgRedPacketFriend* dlg) { proposed = dlg->frmGroupComboBox->CurrentGroupID(); });
    // Friend 1 is the only row in the all-friends list and sits in group 7, so 7 is proposed.
    EXPECT_EQ(proposed, 7);
    TDlgRedPacketFriend dlg;
    // Init_ForAdd(0) passes no group, so the dialog falls back to the remembered group.
    ASSERT_TRUE(dlg.Init_ForAdd(0));
    EXPECT_EQ(dlg.frmGroupComboBox->CurrentGroupID(), 7);
    RedPacketMemory->LastFriendGroupID = 99;   // a group that is gone: the first one
    TDlgRedPacketFriend again;
    ASSERT_TRUE(again.Init_ForAdd(0));
    EXPECT_EQ(again.frmGroupComboBox->CurrentGroupID(), 1);
}

TEST_F(RedPacketFriends_, ModifyingAFriendRenamesItEverywhere)
{
    AddFriend(1, 2, "孙八");
    ReloadFriends();
    AddGift(1, 1, true, "结婚", 600, EncodeDate(2024, 1, 1));
    StartFriendForm();
    QString caption;
    int shownGroup = -1;
    WhenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<TDlgRedPacketFriend*>(w);
        ASSERT_NE(dlg, nullptr);
        caption = dlg->windowTitle();
        shownGroup = dlg->frmGroupComboBox->CurrentGroupID();
        dlg->EditFriendName->selectAll();
        // Selecting all first makes the typed name replace the old one instead of joining it.
        TypeKeys(dlg->EditFriendName, QStringLiteral("孙小八"));
        TypeKeys(dlg->MemoRemark, QStringLiteral("表哥"));
        dlg->btnOK->click();
    });
    EXPECT_TRUE(Friends()->Sub_ModifyRecord());
    EXPECT_EQ(caption, QStringLiteral("修改"));
    EXPECT_EQ(shownGroup, 2);
    EXPECT_EQ(Column(Friends(), "FriendName"), (QStringList{"孙小八"}));
    EXPECT_EQ(Scalar("select REMARK from T_006_REDPACKET_FRIEND where FRIENDID=1").toString(), QStringLiteral("表哥"));
    // The new name reaches the grid, the table and the friend cache, and after settling the gift
    // rows show it too.
    EXPECT_EQ(RedPacketFriends->GetFriendName_ByFriendID(1), QStringLiteral("孙小八"));
    Settle(Friends());
    Settle(Gifts());
    EXPECT_EQ(Column(Gifts(), "Calc_FriendName"), (QStringList{"孙小八"}));

    // A remark the column cannot hold is refused, not cut short.
    TDlgRedPacketFriend dlg;
    ASSERT_TRUE(dlg.Init_ForModify(1));
    dlg.show();
    dlg.MemoRemark->selectAll();
    // 501 characters: the message reports the count, the dialog stays open and the stored remark
    // keeps its earlier value.
    TypeKeys(dlg.MemoRemark, QString(501, u'x'));
    dlg.btnOK->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(Scalar("select REMARK from T_006_REDPACKET_FRIEND where FRIENDID=1").toString(), QStringLiteral("表哥"));
    ASSERT_FALSE(Messages().isEmpty());
    EXPECT_TRUE(Messages().last().startsWith(QStringLiteral("备注太长（501个字")));
}

TEST_F(RedPacketFriends_, ADeletedFriendsGiftsStayAndItsIdentifierIsNotGivenAgain)
{
    AddFriend(1, 1, "张三");
    AddFriend(2, 1, "李四");
    AddFriend(3, 1, "周九");
    ReloadFriends();
    AddGift(1, 3, true, "结婚", 600, EncodeDate(2024, 1, 1));
    AddGift(2, 3, false, "满月", 100, EncodeDate(2024, 2, 1));
    StartFriendForm();
    ASSERT_EQ(IDs(Friends(), "FriendID"), (QList<int>{3, 1, 2}));   // by name: 周, 张, 李
    ClickRow(0);
    // The first delete is answered No and returns false; the second is answered Yes and removes
    // friend 3.
    FPrompt.Prompt.Answers = {MsgAnswer::No, MsgAnswer::Yes};
    EXPECT_FALSE(Friends()->Sub_DeleteRecord());
    EXPECT_TRUE(Friends()->Sub_DeleteRecord());
    // The question names the friend and counts its two gifts.
    EXPECT_EQ(Messages()[0], QStringLiteral("真的要删除记录<周九>吗？\r\n\r\n该亲友有2条红包记录，删除亲友后这些红包记录仍然保留，"
                                            "但不再显示亲友姓名。"));
    EXPECT_EQ(FPrompt.Prompt.History[0].caption, QStringLiteral("删除确认"));
    EXPECT_EQ(Count(QStringLiteral("T_006_REDPACKET_FRIEND")), 2);
    // Two friends are left, and both gifts of the deleted friend are kept.
    EXPECT_EQ(Count(QStringLiteral("T_006_REDPACKET_INOUT")), 2);
    // The name still shows while the cache holds the friend, and is gone after the next reading.
    StartInOutForm();
    EXPECT_EQ(Column(InOutForm->frmGrid, "Calc_FriendName"), (QStringList{"周九", "周九"}));
    ReloadFriends();
    InOutForm->frmGrid->RefreshAllRecords_Reopen();
    EXPECT_EQ(Column(InOutForm->frmGrid, "Calc_FriendName"), (QStringList{"", ""}));

    // A friend without gifts is asked about plainly; the next friend gets 4, not 3.
    ASSERT_TRUE(Friends()->QueryFriend->Locate(QStringLiteral("FriendID"), 2));
    EXPECT_TRUE(Friends()->Sub_DeleteRecord());
    EXPECT_EQ(Messages().last(), QStringLiteral("真的要删除记录<李四>吗？"));
    const int id = AddFriendThroughDialog([](TDlgRedPacketFriend* dlg) {
        TypeKeys(dlg->EditFriendName, QStringLiteral("新朋友"));
        dlg->btnOK->click();
    });
    EXPECT_EQ(id, 4);
    // A friend whose name is empty is asked about without one.
    AddFriend(5, 1, QString());
    Friends()->RefreshAllRecords_LocateNew(5);
    Friends()->QueryFriend->First();
    ASSERT_EQ(Friends()->GetCurrentFriendID(), 5);   // the empty name sorts first
    FPrompt.Prompt.Answers = {MsgAnswer::No};
    // Answered No, so friend 5 stays; only the question's text is checked.
    Friends()->Sub_DeleteRecord();
    EXPECT_EQ(Messages().last(), QStringLiteral("真的要删除选中的记录吗？"));
}

TEST_F(RedPacketFriends_, TheGiftDialogCanAddAFriendOnTheWay)
{
    StartInOutForm();
    int shownAfter = -1;
    // This handler is registered before the gift dialog opens. The inner one is registered before
    // btnNewFriend is clicked, so it catches the friend dialog the button opens over the gift
    // dialog.
    WhenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<TDlgRedPacketInOut*>(w);
        ASSERT_NE(dlg, nullptr);
        // No friend exists yet, so the friend drop-down is empty.
        EXPECT_EQ(dlg->cboFriendName->count(), 0);
        WhenModal([](QWidget* w2) {
            auto* friendDlg = qobject_cast<TDlgRedPacketFriend*>(w2);
            ASSERT_NE(friendDlg, nullptr);
            EXPECT_EQ(friendDlg->windowTitle(), QStringLiteral("添加亲友"));
            TypeKeys(friendDlg->EditFriendName, QStringLiteral("吴十"));
            friendDlg->btnOK->click();
        });
        dlg->btnNewFriend->click();
        // On return, the new friend, identifier 1, is selected in the gift dialog.
        shownAfter = dlg->cboFriendName->SelectedID();
        dlg->cboMoney->setEditText(QStringLiteral("200"));
        dlg->btnOK->click();
    });
    const int gift = InOutForm->frmGrid->Sub_AddRecord(false);
    EXPECT_EQ(shownAfter, 1);
    ASSERT_EQ(gift, 1);
    EXPECT_EQ(StoredGift(1).FriendID, 1);
    // Gift 1 is stored with that friend, and the grid shows the friend's name.
    EXPECT_EQ(Column(InOutForm->frmGrid, "Calc_FriendName"), (QStringList{"吴十"}));
}

TEST_F(RedPacketFriends_, GroupsFollowTheNotepadsRulesForFriends)
{
    AddFriend(1, 3, "甲");
    AddFriend(2, 3, "乙");
    AddFriend(3, 20, "丙");   // in a group deleted long ago
    ReloadFriends();
    StartFriendForm();
    ClickGroup(3);
    EXPECT_EQ(IDs(Friends(), "FriendID"), (QList<int>{2, 1}));
    FPrompt.Prompt.Answers = {MsgAnswer::Yes};
    FriendForm->frmLeftTree->popGroup_DeleteGroupClick();
    ASSERT_FALSE(Messages().isEmpty());
    // The question is checked for the category's name and for a 2; group 3 has two friends.
    EXPECT_TRUE(Messages()[0].contains(QStringLiteral("亲朋好友"))) << qPrintable(Messages()[0]);
    EXPECT_TRUE(Messages()[0].contains(u'2')) << qPrintable(Messages()[0]);
    // Seven of the eight groups remain, and all three friends are kept.
    EXPECT_EQ(Count(QStringLiteral("T_006_GROUP")), 7);
    EXPECT_EQ(Count(QStringLiteral("T_006_REDPACKET_FRIEND")), 3);
    // Those friends are now under "全部亲朋好友" only, without a group name.
    FriendForm->menuGroupAll->trigger();
    Settle(Friends());
    // Friends 1 and 2 lost their group, and friend 3's group 20 does not exist, so no row has a
    // group name.
    EXPECT_EQ(Column(Friends(), "Calc_GroupName"), (QStringList{"", "", ""}));
    // A new group's identifier is above every one friends still carry.
    TGroup group;
    group.GroupName = QStringLiteral("同乡");
    group.CategoryID = 1;
    TDbError error;
    ASSERT_TRUE(TGroupStore(AnyDB).Insert(group, QStringLiteral("t_006_RedPacket_Friend"), &error))
        << qPrintable(error.Text);
    // Friend 3 still carries group 20, the highest one, so the new group gets 21.
    EXPECT_EQ(group.GroupID, 21);
}
