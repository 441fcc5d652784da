// Tab 1 and the gift dialog: this year's gifts, the sums, the remembered occasion and day, the
// amount refused when it is no whole number, the record windows.

#include "red_packet_fixture.h"

#include "kiblets/006/db_combo_box.h"
#include "kiblets/006/dlg_business_records_006.h"
#include "kiblets/006/dlg_red_packet_friend.h"
#include "kiblets/006/dlg_red_packet_in_out.h"
#include "util/tx_date_time.h"
#include "views/db_date_time_picker.h"
#include "views/db_edit.h"
#include "views/db_id_combo_box.h"
#include "views/general_menu_tree.h"
#include "views/menu_tree.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

// Drives the gift tab: a tree of date ranges and the gift grid with its received and given sums.
class RedPacketGifts : public TRedPacketFixture {
protected:
    TFrameRedPacketInOutGrid* Grid() const { return InOutForm->frmGrid; }
    QList<int> Listed() const { return IDs(Grid(), "InOutID"); }
    void ClickNode(QAction* AItem)
    {
        // Finds the tree node built for the menu action, makes it current and runs its action, as
        // a click on it does.
        QTreeWidgetItem* node = TxMenuTree::FindNode_ByMenuItem(InOutForm->frmLeftTree->tv, AItem);
        ASSERT_NE(node, nullptr);
        InOutForm->frmLeftTree->tv->setCurrentItem(node);
        InOutForm->frmLeftTree->DoAction_BySelecedNode();
        Settle(Grid());
    }
    // Adds a gift through the dialog as the user does; answers the new identifier.
    int AddThroughDialog(bool AIsIn, const std::function<void(TDlgRedPacketInOut*)>& AWork)
    {
        WhenModal([AWork](QWidget* w) {
            auto* dlg = qobject_cast<TDlgRedPacketInOut*>(w);
            ASSERT_NE(dlg, nullptr);
            AWork(dlg);
            // If AWork leaves the dialog open, for instance after a refused amount, Cancel closes
            // it so that Sub_AddRecord returns.
            if (dlg->isVisible())
                dlg->btnCancel->click();
        });
        return Grid()->Sub_AddRecord(AIsIn);
    }
};

TEST_F(RedPacketGifts, TheTabOpensOnThisYearsGiftsWithBothSums)
{
    StartInOutForm();
    QTreeWidgetItem* current = InOutForm->frmLeftTree->tv->currentItem();
    ASSERT_NE(current, nullptr);
    // The tab opens on the this-year node; with no gifts, both sums are 0.
    EXPECT_EQ(current->text(0), QStringLiteral("今年"));
    EXPECT_TRUE(Grid()->QueryRedPacketIn->Active());
    EXPECT_EQ(Listed(), QList<int>());
    EXPECT_EQ(Grid()->SumIn(), 0);
    EXPECT_EQ(Grid()->SumOut(), 0);
    QStringList columns;
    for (const TField* f : Grid()->QueryRedPacketIn->VisibleFields())
        columns << f->DisplayLabel();
    // Seven visible columns: received and given each have their own occasion and amount columns,
    // followed by day and remark.
    EXPECT_EQ(columns, (QStringList{"亲友姓名", "收红包事项", "收红包金额", "发红包事项", "发红包金额", "时间", "备注"}));
    // Unlike the friend grid, this grid hides its search button.
    EXPECT_TRUE(Grid()->btnBaseSearch->isHidden());
}

TEST_F(RedPacketGifts, ReceivedAndGivenSitInTheirOwnColumnsAndAreSummedByRange)
{
    AddFriend(1, 1, "张三");
    AddFriend(2, 5, "李四");
    ReloadFriends();
    AddGift(1, 1, true, "结婚", 600, EncodeDate(2024, 1, 1));
    AddGift(2, 2, false, "满月", 200, EncodeDate(2024, 5, 10));
    AddGift(3, 9, true, "生日", QVariant(), EncodeDate(2024, 3, 1));   // no amount, a friend no longer there
    AddGift(4, 1, false, "乔迁", 500, EncodeDateTime(2023, 12, 31, 0, 0, 0));
    AddGift(5, 0, true, "", 1000, EncodeDate(2022, 6, 1));
    StartInOutForm();
    // This year holds gifts 1, 3 and 2. Gift 4 falls on the last day of the year before, and gift
    // 5 is earlier still.
    EXPECT_EQ(Listed(), (QList<int>{1, 3, 2}));   // by day
    // Friend 9 is not in the cache, so gift 3 shows no name.
    EXPECT_EQ(Column(Grid(), "Calc_FriendName"), (QStringList{"张三", "", "李四"}));
    EXPECT_EQ(Column(Grid(), "Calc_InReason"), (QStringList{"结婚", "生日", ""}));
    // A row fills only the columns of its own direction, so the received gifts leave the given
    // amount empty.
    EXPECT_EQ(Column(Grid(), "Calc_OutMoney"), (QStringList{"", "", "200"}));
    EXPECT_EQ(Column(Grid(), "BusinessDateTime"), (QStringList{"2024-01-01", "2024-03-01", "2024-05-10"}));
    // Gift 3 has no amount, so the received sum is gift 1's 600 alone.
    EXPECT_EQ(Grid()->SumIn(), 600);
    EXPECT_EQ(Grid()->SumOut(), 200);
    // The cursor ends on the last row.
    EXPECT_EQ(Grid()->GetCurrentInOutID(), 2);

    struct Case {
        QAction* item;
        QList<int> ids;
        double in, out;
    };
    // Worked sums for all days: received 600 plus gift 5's 1000 makes 1600, and given 200 plus
    // gift 4's 500 makes 700. The year before has only gift 4.
    const std::vector<Case> cases = {
        {InOutForm->menuInDateTime_PreYear, {4}, 0, 500},
        {InOutForm->menuInDateTime_AllDays, {5, 4, 1, 3, 2}, 1600, 700},
        {InOutForm->menuInDateTime_ThisYear, {1, 3, 2}, 600, 200},
        {InOutForm->menuAllDays, {5, 4, 1, 3, 2}, 1600, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->objectName().toStdString());
        ClickNode(c.item);
        EXPECT_EQ(Listed(), c.ids);
        EXPECT_EQ(Grid()->SumIn(), c.in);
        EXPECT_EQ(Grid()->SumOut(), c.out);
    }
    // "其它时段" starts at this year; cancelled, nothing happens.
    TDateTime proposed = 0;
    bool confirm = false;
    // Replaces the date-range dialog: it records the proposed start, sets a range across the turn
    // of the year, and confirms only when confirm is true.
    TxDateTime::SetDateRangeDialog([&](TDateTime& S, TDateTime& E, QString&) {
        proposed = S;
        S = EncodeDate(2023, 12, 31);
        E = EncodeDate(2024, 1, 2);
        return confirm;
    });
    EXPECT_FALSE(Grid()->LoadRecords_ByDateRangeMenuItem(InOutForm->menuInDateTime_OtherDays));
    EXPECT_DOUBLE_EQ(proposed, EncodeDate(2024, 1, 1));
    // The list still shows all days, as the last case left it.
    EXPECT_EQ(Listed(), (QList<int>{5, 4, 1, 3, 2}));
    confirm = true;
    EXPECT_TRUE(Grid()->LoadRecords_ByDateRangeMenuItem(InOutForm->menuInDateTime_OtherDays));
    Settle(Grid());
    // The range ends before gift 3's day, so only gifts 4 and 1 fall in it.
    EXPECT_EQ(Listed(), (QList<int>{4, 1}));
    // Clears the replacement so that no later case sees it.
    TxDateTime::SetDateRangeDialog({});
    // A sender that is no menu item, or a name without a range, changes nothing.
    EXPECT_FALSE(Grid()->LoadRecords_ByDateRangeMenuItem(Grid()->btnAddIn));
    EXPECT_FALSE(Grid()->LoadRecords_ByDateRangeMenuItem(InOutForm->menuAllDays));
    EXPECT_EQ(Listed(), (QList<int>{4, 1}));
}

TEST_F(RedPacketGifts, TheNextGiftIsProposedWithTheDayAndOccasionOfTheLastSaved)
{
    AddFriend(3, 1, "王五");
    AddFriend(4, 2, "赵六");
    ReloadFriends();
    StartInOutForm();

    // The first gift after start-up: today, no occasion, the cache's first friend.
    QString caption, moneyLabel, dateLabel, reason;
    TDateTime day = 0;
    int friendShown = -1;
    QStringList moneyItems;
    // Types the occasion, picks 600 from the amount list and moves the day back one with
    // btnYesterday.
    int id = AddThroughDialog(true, [&](TDlgRedPacketInOut* dlg) {
        caption = dlg->windowTitle();
        moneyLabel = dlg->lblMoney->text();
        dateLabel = dlg->lblDate->text();
        reason = dlg->cboReason->currentText();
        day = dlg->FDateTimePicker->Value();
        friendShown = dlg->cboFriendName->SelectedID();
        for (int i = 0; i < dlg->cboMoney->count(); ++i)
            moneyItems << dlg->cboMoney->itemText(i);
        TypeKeys(dlg->cboReason->lineEdit(), QStringLiteral("结婚"));
        dlg->cboMoney->setCurrentIndex(dlg->cboMoney->findText(QStringLiteral("600")));
        dlg->btnYesterday->click();
        dlg->btnOK->click();
    });
    EXPECT_EQ(caption, QStringLiteral("收红包"));
    EXPECT_EQ(moneyLabel, QStringLiteral("接收红包金额"));
    EXPECT_EQ(dateLabel, QStringLiteral("接收红包时间"));
    EXPECT_TRUE(reason.isEmpty());
    // Day0 carries a time of day, but the proposed day is its midnight.
    EXPECT_DOUBLE_EQ(day, EncodeDate(2024, 5, 10));
    EXPECT_EQ(friendShown, 3);
    EXPECT_EQ(moneyItems, (QStringList{"", "0", "", "100", "200", "500", "", "600", "800", "1000", "", "1200", "1500",
                                       "2000"}));
    ASSERT_EQ(id, 1);
    TStoredGift g = StoredGift(1);
    EXPECT_EQ(g.FriendID, 3);
    EXPECT_EQ(g.IsIn, 1);
    EXPECT_EQ(g.Reason, QStringLiteral("结婚"));
    EXPECT_EQ(g.Money.toInt(), 600);
    EXPECT_DOUBLE_EQ(g.Day, EncodeDate(2024, 5, 9));   // at 00:00
    EXPECT_EQ(Listed(), (QList<int>{1}));
    EXPECT_EQ(Grid()->GetCurrentInOutID(), 1);

    // A gift given: proposed with the last day and occasion; its list offers only given occasions.
    QStringList reasons;
    id = AddThroughDialog(false, [&](TDlgRedPacketInOut* dlg) {
        caption = dlg->windowTitle();
        moneyLabel = dlg->lblMoney->text();
        dateLabel = dlg->lblDate->text();
        reason = dlg->cboReason->currentText();
        day = dlg->FDateTimePicker->Value();
        friendShown = dlg->cboFriendName->SelectedID();
        for (int i = 0; i < dlg->cboReason->count(); ++i)
            reasons << dlg->cboReason->itemText(i);
        // setCurrentIndex alone emits no activated signal, so it is emitted by hand, as a user's
        // pick would emit it.
        dlg->cboFriendName->setCurrentIndex(dlg->cboFriendName->IndexOfID(4));
        Q_EMIT dlg->cboFriendName->activated(dlg->cboFriendName->currentIndex());
        dlg->cboReason->setEditText(QStringLiteral("乔迁"));
        dlg->cboMoney->setEditText(QString());   // no amount at all
        dlg->btnToday->click();
        dlg->btnOK->click();
    });
    EXPECT_EQ(caption, QStringLiteral("发红包"));
    EXPECT_EQ(moneyLabel, QStringLiteral("发送红包金额"));
    EXPECT_EQ(dateLabel, QStringLiteral("发送红包时间"));
    // No gift has been given yet, so the given occasion list is empty, while the proposed occasion
    // still comes from the received gift.
    EXPECT_EQ(reason, QStringLiteral("结婚"));
    EXPECT_DOUBLE_EQ(day, EncodeDate(2024, 5, 9));
    EXPECT_EQ(friendShown, 3);   // the current row's friend
    EXPECT_TRUE(reasons.isEmpty());
    ASSERT_EQ(id, 2);
    g = StoredGift(2);
    EXPECT_EQ(g.FriendID, 4);
    EXPECT_EQ(g.IsIn, 0);
    // The empty amount adds nothing to the given sum below.
    EXPECT_FALSE(g.Money.isValid() && !g.Money.isNull());   // stored empty
    EXPECT_DOUBLE_EQ(g.Day, EncodeDate(2024, 5, 10));     // "今天" at 00:00
    EXPECT_EQ(Listed(), (QList<int>{1, 2}));
    EXPECT_EQ(Grid()->SumIn(), 600);
    EXPECT_EQ(Grid()->SumOut(), 0);

    // Received again: the occasions of money received only.
    reasons.clear();
    AddThroughDialog(true, [&](TDlgRedPacketInOut* dlg) {
        for (int i = 0; i < dlg->cboReason->count(); ++i)
            reasons << dlg->cboReason->itemText(i);
        // The helper cancels this dialog, so nothing is stored; the proposed occasion is that of
        // gift 2, the last one saved.
        reason = dlg->cboReason->currentText();
    });
    EXPECT_EQ(reasons, (QStringList{"结婚"}));
    EXPECT_EQ(reason, QStringLiteral("乔迁"));
}

TEST_F(RedPacketGifts, AnAmountThatIsNoWholeNumberIsRefusedAndTheDialogStays)
{
    StartInOutForm();
    // Each value is refused on its own. The prompt history is cleared every round, so exactly one
    // message is expected.
    for (const char* typed : {"12.5", "abc", "100元"}) {
        SCOPED_TRACE(typed);
        FPrompt.Prompt.History.clear();
        TDlgRedPacketInOut dlg;
        // Built and shown directly, not through the grid.
        ASSERT_TRUE(dlg.Init_ForAdd(0, QString(), true));
        dlg.show();
        TypeKeys(dlg.cboReason->lineEdit(), QStringLiteral("生日"));
        dlg.cboMoney->setEditText(QString::fromUtf8(typed));
        dlg.btnOK->click();
        EXPECT_TRUE(dlg.isVisible());
        ASSERT_EQ(Messages().size(), 1);
        EXPECT_TRUE(Messages()[0].startsWith(QStringLiteral("红包金额必须是整数：")));
        EXPECT_TRUE(Messages()[0].contains(QString::fromUtf8(typed)));
        // The refused text stays in the amount box so the user can correct it.
        EXPECT_EQ(dlg.cboMoney->currentText(), QString::fromUtf8(typed));
        EXPECT_EQ(Count(QStringLiteral("T_006_REDPACKET_INOUT")), 0);
        // The day and occasion are remembered all the same.
        EXPECT_EQ(RedPacketMemory->LastInOutReason, QStringLiteral("生日"));
        EXPECT_DOUBLE_EQ(RedPacketMemory->LastBusinessDate, EncodeDate(2024, 5, 10));
        // Put right, it saves; without friends the gift has none.
        dlg.cboMoney->setEditText(QStringLiteral("88"));
        dlg.btnOK->click();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(StoredGift(dlg.FResultInOutID).Money.toInt(), 88);
        EXPECT_EQ(StoredGift(dlg.FResultInOutID).FriendID, 0);
        // Clears the table so the next round starts with no rows.
        Exec(QStringLiteral("delete from T_006_REDPACKET_INOUT"));
    }
}

TEST_F(RedPacketGifts, AModifiedGiftKeepsItsDirectionAndTheListStaysOnIt)
{
    AddFriend(1, 1, "甲");
    ReloadFriends();
    AddGift(1, 1, false, "满月", 200, EncodeDate(2024, 2, 1));
    AddGift(2, 1, true, "结婚", 600, EncodeDate(2024, 3, 1));
    StartInOutForm();
    // The first row is gift 1, a given gift on the earlier day.
    Grid()->QueryRedPacketIn->First();
    QString caption, label;
    WhenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<TDlgRedPacketInOut*>(w);
        ASSERT_NE(dlg, nullptr);
        caption = dlg->windowTitle();
        label = dlg->lblMoney->text();
        dlg->cboMoney->setEditText(QStringLiteral("300"));
        dlg->btnOK->click();
    });
    EXPECT_TRUE(Grid()->Sub_ModifyRecord());
    EXPECT_EQ(caption, QStringLiteral("修改"));
    EXPECT_EQ(label, QStringLiteral("发送红包金额"));
    EXPECT_EQ(StoredGift(1).Money.toInt(), 300);
    // Only the amount changed: the gift stays given, the cursor stays on it, and the given sum
    // becomes 300 in place of 200.
    EXPECT_EQ(StoredGift(1).IsIn, 0);
    EXPECT_EQ(Grid()->GetCurrentInOutID(), 1);
    EXPECT_EQ(Grid()->SumOut(), 300);
    // The day and occasion of a modified gift are proposed next.
    EXPECT_EQ(RedPacketMemory->LastInOutReason, QStringLiteral("满月"));
    EXPECT_DOUBLE_EQ(RedPacketMemory->LastBusinessDate, EncodeDate(2024, 2, 1));
}

// A gift whose friend is not in the friend list (deleted, or none) keeps its friend when it is
// modified: the drop-down shows no friend, and only a friend the user picks replaces it.
TEST_F(RedPacketGifts, AModifiedGiftKeepsAFriendTheListDoesNotHave)
{
    AddFriend(1, 1, "甲");
    ReloadFriends();
    AddGift(1, 9, false, "满月", 200, EncodeDate(2024, 2, 1));   // friend 9 was deleted
    AddGift(2, 0, false, "结婚", 300, EncodeDate(2024, 3, 1));   // no friend
    StartInOutForm();
    // For both gifts the drop-down has no current item, and only the amount is changed.
    for (const int id : {1, 2}) {
        ASSERT_TRUE(Grid()->QueryRedPacketIn->Locate(QStringLiteral("InOutID"), id));
        int shown = 0;
        WhenModal([&](QWidget* w) {
            auto* dlg = qobject_cast<TDlgRedPacketInOut*>(w);
            ASSERT_NE(dlg, nullptr);
            shown = dlg->cboFriendName->currentIndex();
            dlg->cboMoney->setEditText(QStringLiteral("400"));
            dlg->btnOK->click();
        });
        EXPECT_TRUE(Grid()->Sub_ModifyRecord());
        EXPECT_EQ(shown, -1) << id;
        EXPECT_EQ(StoredGift(id).Money.toInt(), 400) << id;
    }
    EXPECT_EQ(StoredGift(1).FriendID, 9);
    EXPECT_EQ(StoredGift(2).FriendID, 0);

    // A friend picked in the drop-down is the gift's friend from then on.
    ASSERT_TRUE(Grid()->QueryRedPacketIn->Locate(QStringLiteral("InOutID"), 1));
    WhenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<TDlgRedPacketInOut*>(w);
        ASSERT_NE(dlg, nullptr);
        // Picking the first entry, friend 1, and emitting activated as a user's choice does
        // replaces friend 9.
        dlg->cboFriendName->setCurrentIndex(0);
        Q_EMIT dlg->cboFriendName->activated(0);
        dlg->btnOK->click();
    });
    EXPECT_TRUE(Grid()->Sub_ModifyRecord());
    EXPECT_EQ(StoredGift(1).FriendID, 1);
}

TEST_F(RedPacketGifts, TheMenuNamesTheRowsFriendAndOccasionAndOpensTheirRecordWindows)
{
    AddFriend(1, 1, "甲");
    ReloadFriends();
    AddGift(1, 1, true, "结婚", 600, EncodeDate(2024, 2, 1));
    AddGift(2, 1, false, "结婚", 100, EncodeDate(2024, 3, 1));
    AddGift(3, 0, true, "结婚", 300, EncodeDate(2024, 4, 1));
    StartInOutForm();
    // The first row is gift 1, friend 1's received gift.
    Grid()->QueryRedPacketIn->First();
    // Opening the menu fills the view items with the current row's friend and occasion.
    Grid()->PopupMenuRightPopup();
    EXPECT_EQ(Grid()->popRight_ViewByFriend->text(), QStringLiteral("查看红包记录 <亲友：甲>"));
    EXPECT_EQ(Grid()->popRight_ViewByReason->text(), QStringLiteral("查看红包记录 <事项：结婚>"));
    EXPECT_TRUE(Grid()->popRight_Delete->isEnabled());
    QStringList items;
    // Texts are cut to six characters so both view items read the same, and a separator shows as
    // "-".
    for (QAction* a : Grid()->PopupMenuRight->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text().left(6));
    EXPECT_EQ(items, (QStringList{"收红包", "发红包", "修改", "删除", "-", "查看红包记录", "查看红包记录", "-", "刷新"}));

    struct Window {
        QString caption, tab;
        QList<int> ids;
        bool addHidden;
    } byFriend, byReason;
    // Registers a handler for the next modal records window. It reads the window's caption, first
    // tab, rows and buttons, then closes it.
    auto look = [](Window& AInto) {
        WhenModal([&AInto](QWidget* w) {
            auto* dlg = qobject_cast<TDlgBusinessRecords*>(w);
            ASSERT_NE(dlg, nullptr);
            AInto.caption = dlg->windowTitle();
            AInto.tab = dlg->FPageControl->tabText(0);
            auto* grid = dlg->findChild<TFrameRedPacketInOutGrid*>();
            ASSERT_NE(grid, nullptr);
            AInto.ids = IDs(grid, "InOutID");
            AInto.addHidden = grid->btnAddIn->isHidden() && !grid->btnBaseRefresh->isHidden();
            dlg->btnClose->click();
        });
    };
    // Each handler is registered before the action that opens its window.
    look(byFriend);
    Grid()->popRight_ViewByFriend->trigger();
    look(byReason);
    Grid()->popRight_ViewByReason->trigger();
    EXPECT_EQ(byFriend.caption, QStringLiteral("查看红包记录 - 亲友：甲"));
    EXPECT_EQ(byFriend.tab, QStringLiteral("红包记录"));
    // By friend: gifts 1 and 2, in both directions. The window's grid hides the add button but
    // keeps refresh.
    EXPECT_EQ(byFriend.ids, (QList<int>{1, 2}));
    EXPECT_TRUE(byFriend.addHidden);
    EXPECT_EQ(byReason.caption, QStringLiteral("查看红包记录 - 事项：结婚"));
    // Gift 2 has the same occasion but was given, so only gifts 1 and 3 are listed.
    EXPECT_EQ(byReason.ids, (QList<int>{1, 3}));   // received only

    // Without rows the items are off and say so.
    InOutForm->menuInDateTime_PreYear->trigger();
    // The year before has no gifts, so the list is empty when the menu opens.
    Grid()->PopupMenuRightPopup();
    EXPECT_EQ(Grid()->popRight_ViewByFriend->text(), QStringLiteral("查看红包记录"));
    EXPECT_FALSE(Grid()->popRight_ViewByReason->isEnabled());
    EXPECT_FALSE(Grid()->popRight_Modify->isEnabled());
    // Adding stays possible without rows.
    EXPECT_TRUE(Grid()->popRight_AddIn->isEnabled());
}

TEST_F(RedPacketGifts, DeletingAGiftAsksAndRemovesOnlyThatRow)
{
    AddGift(1, 0, true, "a", 1, EncodeDate(2024, 2, 1));
    AddGift(2, 0, true, "b", 2, EncodeDate(2024, 3, 1));
    StartInOutForm();
    // The cursor is on gift 2, the last row: No keeps it and Yes deletes it.
    FPrompt.Prompt.Answers = {MsgAnswer::No, MsgAnswer::Yes};
    EXPECT_FALSE(Grid()->Sub_DeleteRecord());
    EXPECT_TRUE(Grid()->Sub_DeleteRecord());
    EXPECT_EQ(Messages(), (QStringList{"真的要删除选中的记录吗？", "真的要删除选中的记录吗？"}));
    EXPECT_EQ(FPrompt.Prompt.History[0].caption, QStringLiteral("删除确认"));
    EXPECT_EQ(FPrompt.Prompt.History[0].flags, MsgFlags::IconQuestion | MsgFlags::YesNo);
    EXPECT_FALSE(StoredGift(2).Found);
    EXPECT_TRUE(StoredGift(1).Found);
    // Only gift 1's amount, 1, is left in the received sum.
    EXPECT_EQ(Grid()->SumIn(), 1);
}
