/*
 * Drives the group dialog, its static entry points, the group picker frame and the move-to-group
 * menu builder against the fixture's notepad database, where groups 1 to 4 exist at the start.
 * Dialogs are used in one of two ways. Directly, a test prepares the dialog, shows it, sets the
 * name and clicks OK. Through the modal entry points, WhenModal hands the next modal dialog to a
 * callback that fills it in before the blocking call returns. Prompts go to the fixture's scripted
 * prompt, so texts, captions and flags are checked after each click, and group notices are
 * observed through recorders added to GroupNotices.
 */
#include "group_fixture.h"

#include "views/dlg_group.h"
#include "views/group_combo_box.h"
#include "views/group_move_menu.h"
#include "views/group_order.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

// Records what the group views are told.
class TNoticeRecorder : public IGroupNotice {
public:
    // Each notice is kept as a short text in arrival order, so a whole sequence such as add 5
    // followed by refresh is checked with one list comparison.
    QStringList Heard;
    void DoNotice_AddGroup(int AGroupID) override { Heard << QStringLiteral("add %1").arg(AGroupID); }
    void DoNotice_DeleteGroup(int AGroupID) override { Heard << QStringLiteral("delete %1").arg(AGroupID); }
    void DoNotice_RefreshAllGroups() override { Heard << QStringLiteral("refresh"); }
};

// Types a name into the running group dialog and confirms it.
void ConfirmName(const QString& AName)
{
    // The callback is queued before the entry point opens its modal dialog, so ConfirmName is
    // called just before that call; the ASSERT inside the lambda only leaves the lambda, not the
    // test.
    WhenModal([AName](QWidget* w) {
        auto* dlg = qobject_cast<TDlgGroup*>(w);
        ASSERT_NE(dlg, nullptr);
        dlg->edtGroupName->setText(AName);
        dlg->btnOK->click();
    });
}

} // namespace

using GroupDialog = TGroupFixture;

TEST_F(GroupDialog, CaptionsAndParentNameByMode)
{
    // The second argument is the parent group: 0 makes a first-level add with the parent-name
    // field hidden, while 2 shows group 2's name in that field and marks the caption as a
    // second-level add.
    TDlgGroup add;
    add.PrepareForAdd(1, 0);
    EXPECT_EQ(add.windowTitle(), QStringLiteral("增加记事文档分组"));
    EXPECT_TRUE(add.edtParentGroupName->isHidden());
    EXPECT_EQ(add.edtGroupName->maxLength(), 50);
    EXPECT_TRUE(add.edtParentGroupName->isReadOnly());
    EXPECT_EQ(add.lblNote->text(), QStringLiteral("注：分组名称不能重复"));

    TDlgGroup add2;
    add2.PrepareForAdd(1, 2);
    EXPECT_EQ(add2.windowTitle(), QStringLiteral("增加记事文档分组（二级分组）"));
    EXPECT_FALSE(add2.edtParentGroupName->isHidden());
    EXPECT_EQ(add2.edtParentGroupName->text(), QStringLiteral("个人日记"));

    TDlgGroup modify;
    // PrepareForModify fills the name from the cached group and puts its identifier in the
    // caption; for an identifier the cache lacks, 42, it returns false, and Show_ForModify returns
    // false as well.
    ASSERT_TRUE(modify.PrepareForModify(3));
    EXPECT_EQ(modify.windowTitle(), QStringLiteral("修改记事文档分组 (分组编号：3)"));
    EXPECT_EQ(modify.edtGroupName->text(), QStringLiteral("技术文档"));
    EXPECT_TRUE(modify.edtParentGroupName->isHidden());
    EXPECT_TRUE(modify.IsModifying());

    TDlgGroup unknown;
    EXPECT_FALSE(unknown.PrepareForModify(42));
    EXPECT_FALSE(TDlgGroup_UI::Show_ForModify(nullptr, 42));
}

TEST_F(GroupDialog, OkRefusesEmptyAndDuplicateNames)
{
    // Group 5, named Linux, sits under parent 3, so the duplicate check runs inside that parent.
    AddGroupRow(5, QStringLiteral("Linux"), 3);
    ASSERT_TRUE(Groups->LoadRecords_All());
    TDlgGroup dlg;
    dlg.PrepareForAdd(1, 3);
    dlg.show();

    // A name of only blanks and a tab is trimmed back into the field as empty and refused with a
    // stop icon, leaving the dialog open.
    dlg.edtGroupName->setText(QStringLiteral("  \t "));
    dlg.btnOK->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.edtGroupName->text(), QString());
    EXPECT_EQ(MessageTexts().last(), QStringLiteral("分组名称不能为空！"));
    EXPECT_EQ(FPrompt.Prompt.History.back().flags, MsgFlags::IconStop);

    // The trimmed name linux equals Linux under the same parent when case is ignored, so it is
    // refused; the table still holds 5 rows, the four defaults and group 5, so nothing was
    // written.
    dlg.edtGroupName->setText(QStringLiteral(" linux "));
    dlg.btnOK->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.edtGroupName->text(), QStringLiteral("linux"));
    EXPECT_EQ(MessageTexts().last(),
              QStringLiteral("系统中已经存在分组名称<linux>，不能重复，请输入其它分组名称！"));
    EXPECT_EQ(FPrompt.Prompt.History.back().caption, QStringLiteral("名称重复"));
    EXPECT_EQ(Count(QStringLiteral("T_007_GROUP")), 5);

    // The same name under another parent is a different group.
    dlg.edtGroupName->setText(QStringLiteral("技术文档"));
    dlg.btnOK->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The new group takes 6, the next identifier after group 5, and the cache holds it with parent
    // 3.
    EXPECT_EQ(dlg.FResultGroupID, 6);
    const TGroup* added = Groups->Find_ByGroupID(6);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->ParentGroupID, 3);
    EXPECT_EQ(added->GroupName, QStringLiteral("技术文档"));
}

TEST_F(GroupDialog, RenameMayKeepItsOwnNameInAnotherCase)
{
    AddGroupRow(5, QStringLiteral("docs"), 0);
    ASSERT_TRUE(Groups->LoadRecords_All());
    TDlgGroup dlg;
    ASSERT_TRUE(dlg.PrepareForModify(5));
    dlg.show();
    // Group 1 already has this name at the top level, where group 5 also sits, so the rename is
    // refused.
    dlg.edtGroupName->setText(QStringLiteral("公司文档"));
    dlg.btnOK->click();
    EXPECT_TRUE(dlg.isVisible());
    // DOCS differs from group 5's own name only in letter case; the check leaves the group itself
    // out, so this passes and is stored exactly as typed.
    dlg.edtGroupName->setText(QStringLiteral("DOCS"));
    dlg.btnOK->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(Scalar(QStringLiteral("select GROUPNAME from T_007_GROUP where GROUPID=5")).toString(),
              QStringLiteral("DOCS"));
}

TEST_F(GroupDialog, FailedWritesAreReportedAndTheDialogStaysOpen)
{
    // The check constraint makes the database reject any insert or update that sets the name bad,
    // which drives both write paths into their failure branch.
    Exec(QStringLiteral("alter table T_007_GROUP add constraint CK_NOT_BAD check (GROUPNAME <> 'bad')"));
    TDlgGroup add;
    add.PrepareForAdd(1, 0);
    add.show();
    add.edtGroupName->setText(QStringLiteral("bad"));
    add.btnOK->click();
    EXPECT_TRUE(add.isVisible());
    // Only the start of the message is fixed; the streamed text shows the whole message when the
    // check fails.
    EXPECT_TRUE(MessageTexts().last().startsWith(QStringLiteral("添加分组失败，请重试！")))
        << qPrintable(MessageTexts().last());
    EXPECT_FALSE(Groups->IsExist_ByGroupName(1, QStringLiteral("bad"), 0));

    TDlgGroup rename;
    ASSERT_TRUE(rename.PrepareForModify(2));
    rename.show();
    rename.edtGroupName->setText(QStringLiteral("bad"));
    rename.btnOK->click();
    EXPECT_TRUE(rename.isVisible());
    EXPECT_TRUE(MessageTexts().last().startsWith(QStringLiteral("修改分组失败，请重试！")));
    EXPECT_EQ(Groups->GetGroupName_ByGroupID(2), QStringLiteral("个人日记"));

    // A row deleted behind the cache is no rename either.
    Exec(QStringLiteral("delete from T_007_GROUP where GROUPID=4"));
    TDlgGroup gone;
    // The cache still holds group 4, so the dialog prepares, but the update changes no row and
    // counts as a failure.
    ASSERT_TRUE(gone.PrepareForModify(4));
    gone.show();
    gone.edtGroupName->setText(QStringLiteral("新名字"));
    gone.btnOK->click();
    EXPECT_TRUE(gone.isVisible());
    EXPECT_EQ(Groups->GetGroupName_ByGroupID(4), QStringLiteral("运营文档"));
}

TEST_F(GroupDialog, EntryPointsTellEveryGroupView)
{
    TNoticeRecorder first;
    TNoticeRecorder second;
    GroupNotices->Add(&first);
    GroupNotices->Add(&second);

    ConfirmName(QStringLiteral("新分组"));
    // Show_ForAdd returns the new identifier, 5 here, a rename returns true, and a cancelled add
    // returns 0.
    EXPECT_EQ(TDlgGroup_UI::Show_ForAdd(nullptr, 1), 5);
    ConfirmName(QStringLiteral("改过的"));
    EXPECT_TRUE(TDlgGroup_UI::Show_ForModify(nullptr, 5));
    WhenModal([](QWidget* w) { qobject_cast<TDlgGroup*>(w)->btnCancel->click(); });
    EXPECT_EQ(TDlgGroup_UI::Show_ForAdd(nullptr, 1, 2), 0);

    // An add is announced for its group while a rename comes as a refresh of all groups; the
    // cancelled dialog sends nothing, and both recorders hear the same sequence.
    EXPECT_EQ(first.Heard, (QStringList{QStringLiteral("add 5"), QStringLiteral("refresh")}));
    EXPECT_EQ(second.Heard, first.Heard);
    // TryRemoveItem reports whether the view was registered, so a second removal of the same
    // recorder returns false.
    EXPECT_TRUE(GroupNotices->TryRemoveItem(&first));
    EXPECT_FALSE(GroupNotices->TryRemoveItem(&first));
    // Both recorders live on the stack, so they are taken out of GroupNotices before the test
    // ends.
    GroupNotices->TryRemoveItem(&second);
}

TEST_F(GroupDialog, PickerListsGroupsInDisplayOrderAndAddsNewOnes)
{
    AddGroupRow(5, QStringLiteral("子一"), 3);
    AddGroupRow(6, QStringLiteral("子二"), 1);
    // Group 5 sits under 3 and group 6 under 1, and the stored order lists 3, its child 5, then 1.
    ASSERT_TRUE(TGroupOrderUtils::SaveGroupOrderText_MergePart(QStringLiteral("3,5,1")));
    TFrameGroupComboBox picker;
    picker.SetCategoryID(1);
    QStringList items;
    for (int i = 0; i < picker.cbo->count(); ++i)
        items << picker.cbo->itemText(i);
    // Unlisted groups land where the exchange sort leaves them: 4 before 2.
    EXPECT_EQ(items, (QStringList{QStringLiteral("技术文档"), QStringLiteral("  子一"), QStringLiteral("公司文档"),
                                  QStringLiteral("  子二"), QStringLiteral("运营文档"), QStringLiteral("个人日记")}));
    // Children show with two leading spaces under their first-level group; the first item, group
    // 3, is current, and an unknown identifier such as 77 leaves the selection where it was.
    EXPECT_EQ(picker.CurrentGroupID(), 3);
    EXPECT_EQ(picker.cbo->maxVisibleItems(), 20);
    picker.SetCurrentGroupID(6);
    EXPECT_EQ(picker.CurrentGroupID(), 6);
    picker.SetCurrentGroupID(77);
    EXPECT_EQ(picker.CurrentGroupID(), 6);

    // A second-level group goes under the first-level group of the selection.
    ConfirmName(QStringLiteral("子三"));
    // With group 6 selected, whose first-level group is 1, the new group 7 is created under 1 and
    // becomes the selection; the first-level action instead makes group 8 with parent 0.
    picker.actNewGroup2->trigger();
    EXPECT_EQ(picker.CurrentGroupID(), 7);
    EXPECT_EQ(picker.cbo->currentText(), QStringLiteral("  子三"));
    EXPECT_EQ(Groups->Find_ByGroupID(7)->ParentGroupID, 1);

    ConfirmName(QStringLiteral("顶层"));
    picker.actNewGroup1->trigger();
    EXPECT_EQ(picker.CurrentGroupID(), 8);
    EXPECT_EQ(Groups->Find_ByGroupID(8)->ParentGroupID, 0);
}

TEST_F(GroupDialog, PickerPlacedBesideItsLabel)
{
    QWidget form;
    form.resize(400, 200);
    auto* label = new QLabel(QStringLiteral("分组："), &form);
    label->setGeometry(10, 50, 40, 12);
    auto* edit = new QLineEdit(&form);
    edit->setGeometry(60, 80, 150, 20);

    // The picker becomes a child of the label's parent and starts at the edit's x; its top of 45
    // fits a 22-high frame centred on the label, whose middle is 50 + 12 / 2 = 56, and 56 - 11 =
    // 45. The combo takes the edit's width, 150, unless a width such as 90 is passed, and the
    // frame adds the gap and the button.
    TFrameGroupComboBox* picker = TFrameGroupComboBoxFactory::CreateAt(label, edit);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->parentWidget(), &form);
    const int frameWidth = 150 + TFrameGroupComboBox::ButtonGap + TFrameGroupComboBox::ButtonWidth;
    EXPECT_EQ(picker->geometry(), QRect(60, 45, frameWidth, 22));
    EXPECT_EQ(picker->ComboWidth(), 150);
    EXPECT_EQ(picker->btnNewGroup->text(), QStringLiteral("新建分组"));

    TFrameGroupComboBox* narrow = TFrameGroupComboBoxFactory::CreateAt(label, edit, 90);
    EXPECT_EQ(narrow->x(), 60);
    EXPECT_EQ(narrow->ComboWidth(), 90);
}

TEST_F(GroupDialog, MoveMenuListsGroupsWithTheCurrentOneChecked)
{
    AddGroupRow(5, QStringLiteral("子一"), 2);
    QMenu menu;
    // A stale item is put in the menu first, and the captions below show that building removes it.
    menu.addAction(QStringLiteral("旧的"));
    QList<int> clicked;
    TGroupMoveMenuHelper::BuildSubItems(1, &menu, 5, [&](QAction* AItem) { clicked << AItem->data().toInt(); });
    QStringList captions;
    int checked = 0;
    for (QAction* a : menu.actions()) {
        captions << a->text();
        if (a->isChecked())
            checked = a->data().toInt();
    }
    // With no stored order the groups follow GROUPID with each child after its parent, indented by
    // three spaces here rather than the picker's two; the item passed as current, 5, is checked.
    EXPECT_EQ(captions, (QStringList{QStringLiteral("公司文档"), QStringLiteral("个人日记"), QStringLiteral("   子一"),
                                     QStringLiteral("技术文档"), QStringLiteral("运营文档")}));
    EXPECT_EQ(checked, 5);
    QList<int> heard;
    QObject::connect(&menu, &QMenu::triggered, [&](QAction* a) { heard << a->data().toInt(); });
    // Index 3 is group 3: triggering it calls the callback with the item's data, emits the menu's
    // triggered signal and moves the check mark off group 5's item.
    menu.actions().at(3)->trigger();
    EXPECT_EQ(clicked, (QList<int>{3}));
    EXPECT_EQ(heard, (QList<int>{3}));
    EXPECT_TRUE(menu.actions().at(3)->isChecked());
    EXPECT_FALSE(menu.actions().at(2)->isChecked());

    // Rebuilding replaces the items.
    TGroupMoveMenuHelper::BuildSubItems(1, &menu, 0);
    // Built again with no current group, the menu has the same five items, not ten.
    EXPECT_EQ(menu.actions().size(), 5);
}
