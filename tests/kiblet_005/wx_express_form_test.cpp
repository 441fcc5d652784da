// The courier log's tab: listings by date range, the tree, deleting, the other-courier menu.

#include "wx_express_fixture.h"

#include "util/tx_date_time.h"
#include "views/general_menu_tree.h"
#include "views/menu_tree.h"
#include "support/test_waits.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>

class WxExpressForm : public TWxExpressFixture {
protected:
    // Selects the tree node bound to the action and runs it the way the tree does for a selected
    // node. The ASSERT only leaves this helper, so the calling test goes on after a missing node.
    void ClickNode(QAction* AItem)
    {
        QTreeWidgetItem* node = TxMenuTree::FindNode_ByMenuItem(Form->frmLeftTree->tv, AItem);
        ASSERT_NE(node, nullptr) << qPrintable(AItem->objectName());
        Form->frmLeftTree->tv->setCurrentItem(node);
        Form->frmLeftTree->DoAction_BySelecedNode();
        // The list closes for a moment and fills again.
        EXPECT_TRUE(WaitFor([this] { return !Form->frmGrid->IsReloadPending(); }));
    }
};

TEST_F(WxExpressForm, EachDateRangeListsItsParcelsInLoggingOrder)
{
    const TDateTime today = EncodeDate(2024, 5, 10);
    // 0.275 of a day is 6 h 36 min. Row 3 is 1/1440 day, one minute, before midnight. Row 8 is a
    // day ahead, so it belongs to this month but not to today.
    AddTrack(1, 1, "SF1", "a", today + 0.275);                               // today 06:36
    AddTrack(2, 2, "DP2", "b", today);                                       // today 00:00
    AddTrack(3, 1, "SF3", "c", today - 1.0 / 1440);                          // yesterday 23:59
    AddTrack(4, 1, "SF4", "d", EncodeDate(2024, 5, 1));                      // first of ten days
    AddTrack(5, 2, "DP5", "e", EncodeDateTime(2024, 4, 30, 23, 59, 0));      // last month
    AddTrack(6, 1, "SF6", "f", EncodeDate(2024, 4, 1));
    AddTrack(7, 1, "SF7", "g", EncodeDateTime(2024, 3, 31, 23, 59, 0));
    AddTrack(8, 1, "SF8", "h", today + 1);                                   // tomorrow
    StartForm();

    // The tab opens on today's parcels, the last one current.
    EXPECT_EQ(ListedIDs(), (QList<int>{1, 2}));
    // After each listing the last row listed is current, which is why every case below compares
    // with ids.last().
    EXPECT_EQ(Grid->GetCurrentTrackID(), 2);
    QTreeWidgetItem* current = Form->frmLeftTree->tv->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->text(0), QStringLiteral("今天"));
    // "前天" is not offered.
    EXPECT_EQ(TxMenuTree::FindNode_ByMenuItem(Form->frmLeftTree->tv, Form->menuTrack_Yesterday2), nullptr);

    struct Case {
        QAction* item;
        QList<int> ids;
    };
    // All cases run in order on one open form, each click reloading the grid. Today comes back
    // after all records to show the list narrowing again.
    const std::vector<Case> cases = {
        {Form->menuTrack_Yesterday, {3}},
        {Form->menuTrack_10Days, {1, 2, 3, 4}},
        {Form->menuTrack_30Days, {1, 2, 3, 4, 5}},
        {Form->menuTrack_ThisMonth, {1, 2, 3, 4, 8}},
        {Form->menuTrack_PreMonth, {5, 6}},
        {Form->menuTrackAllRecords, {1, 2, 3, 4, 5, 6, 7, 8}},
        {Form->menuTrack_Today, {1, 2}},
        {Form->menuTrackAll, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->objectName().toStdString());
        ClickNode(c.item);
        EXPECT_EQ(ListedIDs(), c.ids);
        EXPECT_EQ(Grid->GetCurrentTrackID(), c.ids.last());
    }

    // "其它时段" asks for a range; cancelling leaves the list as it is.
    TDateTime askedStart = 0;
    bool answer = false;
    // The hook replaces the dialog. S arrives holding the start date the form proposes, which is
    // checked below. Returning false acts as cancel.
    TxDateTime::SetDateRangeDialog([&](TDateTime& S, TDateTime& E, QString&) {
        askedStart = S;
        S = EncodeDate(2024, 3, 31);
        E = EncodeDate(2024, 4, 2);
        return answer;
    });
    ClickNode(Form->menuTrack_OtherDays);
    EXPECT_DOUBLE_EQ(askedStart, EncodeDate(2024, 1, 1));
    // Cancelling keeps the eight rows left by the all-records case just before.
    EXPECT_EQ(ListedIDs(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    answer = true;
    ClickNode(Form->menuTrack_OtherDays);
    // Row 7, one minute before the start day ends, and row 6 both fall within the chosen days.
    EXPECT_EQ(ListedIDs(), (QList<int>{6, 7}));
    // Clears the hook so the real dialog is used again.
    TxDateTime::SetDateRangeDialog({});
}

TEST_F(WxExpressForm, TheGridShowsTheCourierTheReceiverOnOneLineAndTheDay)
{
    // Row 1 is one day before the pinned day, so it gets the extra day label. Row 2 is three days
    // back with courier 9, which has no name, so it shows only the date and an empty courier.
    AddTrack(1, 1, "SF1234567890123", "张三\r\n北京市\r\n13800000000", Day0 - 1, "易碎");
    AddTrack(2, 9, "X", "a", Day0 - 3);
    StartForm();
    // Triggering the action directly skips ClickNode's wait, so the next line waits for the reload
    // itself.
    Form->menuTrackAllRecords->trigger();
    TDataSet* ds = Grid->QueryTrack;
    ASSERT_TRUE(WaitFor([this] { return !Grid->IsReloadPending(); }));   // the list's pause
    ASSERT_EQ(ds->RecordCount(), 2);
    auto text = [ds](int ARow, const char* AField) {
        return ds->DisplayTextAt(ARow, ds->FindField(QLatin1String(AField)));
    };
    EXPECT_EQ(text(0, "Calc_CreationDateTime"), QStringLiteral("2024-05-09(昨天)"));
    EXPECT_EQ(text(0, "Calc_ReceiverAddress"), QStringLiteral("张三，北京市，13800000000"));
    EXPECT_EQ(text(0, "Calc_CompanyName"), QStringLiteral("顺丰快递"));
    EXPECT_EQ(text(1, "Calc_CreationDateTime"), QStringLiteral("2024-05-07"));
    EXPECT_EQ(text(1, "Calc_CompanyName"), QString());
    QStringList columns;
    // Visible fields come back in column order, so this checks both the labels and their sequence.
    for (const TField* f : ds->VisibleFields())
        columns << f->DisplayLabel();
    EXPECT_EQ(columns, (QStringList{QStringLiteral("寄件时间"), QStringLiteral("收件人地址"), QStringLiteral("快递公司"),
                                    QStringLiteral("快递单号"), QStringLiteral("备注")}));
}

TEST_F(WxExpressForm, DeletingAsksWithTheParcelAndDeletesOnlyOnYes)
{
    AddTrack(1, 1, "SF1", "甲\r\n乙", Day0);
    AddTrack(2, 2, "DP2", "丙", Day0);
    StartForm();
    ASSERT_EQ(Grid->GetCurrentTrackID(), 2);
    // Answers are used in order: the first delete is refused, the second accepted.
    FPrompt.Prompt.Answers = {MsgAnswer::No, MsgAnswer::Yes};
    EXPECT_FALSE(Grid->Sub_DeleteRecord());
    EXPECT_EQ(Count(QStringLiteral("T_005_WXEXPRESS_TRACK")), 2);
    ASSERT_EQ(FPrompt.Prompt.History.size(), 1u);
    EXPECT_EQ(FPrompt.Prompt.History[0].text,
              QStringLiteral("真的要删除当前微信填单记录吗？\r\n\r\n德邦快递：DP2\r\n收件地址：丙"));
    EXPECT_EQ(FPrompt.Prompt.History[0].caption, QStringLiteral("删除确认"));
    EXPECT_EQ(FPrompt.Prompt.History[0].flags, MsgFlags::IconWarning | MsgFlags::YesNo);
    EXPECT_TRUE(Grid->Sub_DeleteRecord());
    EXPECT_FALSE(Stored(2).Found);
    EXPECT_TRUE(Stored(1).Found);
    EXPECT_EQ(ListedIDs(), (QList<int>{1}));
    // Focus returns to the grid, unless the offscreen window leaves no widget focused at all.
    EXPECT_TRUE(Grid->FGrid->hasFocus() || !QApplication::focusWidget());

    // An empty list asks nothing.
    Form->menuTrack_PreMonth->trigger();
    EXPECT_FALSE(Grid->Sub_DeleteRecord());
    EXPECT_EQ(FPrompt.Prompt.History.size(), 2u);
}

TEST_F(WxExpressForm, OtherCouriersOfferNothingToChoose)
{
    StartForm();
    const QList<QAction*> items = Grid->PopupMenuOther->actions();
    ASSERT_EQ(items.size(), 1);
    // With no other couriers, the popup holds only a disabled placeholder.
    EXPECT_EQ(items[0]->text(), QStringLiteral("暂无其它快递，请联系Zanbu添加"));
    EXPECT_FALSE(items[0]->isEnabled());
    QStringList buttons;
    for (QToolButton* b : Grid->pnlBasicToolBar->findChildren<QToolButton*>())
        if (!b->isHidden())
            buttons << b->text();
    for (const char* caption : {"顺丰微信填单", "德邦微信填单", "其它快递", "重复寄件", "查看", "修改", "删除", "刷新"})
        EXPECT_TRUE(buttons.contains(QString::fromUtf8(caption))) << caption;
}
