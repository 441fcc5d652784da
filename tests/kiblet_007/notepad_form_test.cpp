/*
 * Tests drive the notepad's main form as a user would, on top of TNotepadFixture. Each test seeds
 * rows with AddNote, calls StartForm, then clicks rows, types keys, triggers menu actions and
 * answers modal dialogs through WhenModal or the scripted prompt's queued answers. It then reads
 * the result back from the database with Stored and from the list with ListedIDs. Because the
 * clock is pinned with TxClock::SetFixedNow, update time stamps can be compared exactly against
 * offsets of Day0. Settle follows anything that moves the current row, since the pane only catches
 * up with the list after its after-scroll delay.
 */
#include "notepad_fixture.h"

#include "kiblets/007/dlg_007_article.h"
#include "kiblets/007/dlg_007_article_property.h"
#include "kiblets/007/dm_007.h"
#include "views/db_edit.h"
#include "views/db_memo.h"
#include "views/note_text.h"
#include "views/group_combo_box.h"
#include "views/hint_panel.h"

#include <QAction>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>

namespace {

// Matches on the action's integer data rather than its caption, e.g. flag 2 or group 3;
// separators, hidden items and items without data are skipped, and nullptr means no visible item
// carries that value.
QAction* ItemWithData(QMenu* AMenu, int AData)
{
    for (QAction* a : AMenu->actions())
        if (!a->isSeparator() && a->isVisible() && a->data().isValid() && a->data().toInt() == AData)
            return a;
    return nullptr;
}

// Converts the editor's text to the stored form, so expectations can be written with the
// database's "\r\n" line ends, as in "正文\r\n第二行".
QString EditorText(QPlainTextEdit* AEditor)
{
    return TxNoteText::ToStoredText(TxNoteText::EditorText(AEditor));
}

} // namespace

// An empty subclass, so that every test here runs on a fresh fixture under one suite name.
class NotepadForm : public TNotepadFixture {};

TEST_F(NotepadForm, FirstStartShowsTheFourGroupsAnEmptyListAndAReadOnlyEmptyPane)
{
    StartForm();
    QTreeWidgetItem* all = Form->frmLeftTree->GroupAllNode();
    ASSERT_NE(all, nullptr);
    QStringList groups;
    for (int i = 0; i < all->childCount(); ++i)
        groups << all->child(i)->text(0);
    // The four default groups must appear under the all-groups node in this order.
    EXPECT_EQ(groups, (QStringList{QStringLiteral("公司文档"), QStringLiteral("个人日记"), QStringLiteral("技术文档"),
                                   QStringLiteral("运营文档")}));
    QTreeWidget* tv = Form->frmLeftTree->tv;
    // The fixed nodes are checked by position: seven top-level items, with the deleted-notes node
    // last at index 6.
    ASSERT_EQ(tv->topLevelItemCount(), 7);
    EXPECT_EQ(tv->topLevelItem(6)->text(0), QStringLiteral("最近删除"));
    EXPECT_EQ(tv->topLevelItem(2)->text(0), QStringLiteral("全部文档"));
    EXPECT_EQ(tv->topLevelItem(2)->childCount(), 1);   // "最近更新" only
    EXPECT_EQ(tv->topLevelItem(4)->childCount(), 3);

    EXPECT_TRUE(List()->Active());
    EXPECT_EQ(List()->RecordCount(), 0);
    EXPECT_TRUE(Pane->EditTitle->isReadOnly());
    EXPECT_TRUE(Pane->FRichEdit->isReadOnly());
    EXPECT_TRUE(Pane->EditTitle->text().isEmpty());
    EXPECT_TRUE(Pane->FRichEdit->toPlainText().isEmpty());

    // Nothing can be typed, and the buttons that need a note do nothing.
    TypeInto(Pane->FRichEdit, QStringLiteral("x"));
    TypeInto(Pane->EditTitle, QStringLiteral("x"));
    // Each of these buttons acts on a current note; with none, the clicks must raise no message
    // and write no row.
    for (QToolButton* b : {Pane->btnFlagMaster, Pane->btnModifyMaster, Pane->btnSave, Pane->btnCancelModify,
                           Pane->btnInsertWords, Grid->btnDelete, Grid->btnModify, Grid->btnTopBar_Property, Grid->btnFlag})
        b->click();
    Pane->btnBaseCopyAll->click();
    ProcessEventsFor(50);
    EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Messages().join(u'|'));
    EXPECT_EQ(Count(QStringLiteral("T_007_ARTICLE")), 0);
    EXPECT_TRUE(Pane->FRichEdit->toPlainText().isEmpty());
    // Runs the right menu's popup handler directly, so that its enabled states are computed as
    // when the menu opens.
    Grid->PopupMenuRightPopup();
    EXPECT_FALSE(Grid->popRight_MoveTo->isEnabled());

    // A window 600 pixels high gives the editor 356.
    EXPECT_EQ(TQuilletMainForm::MemoHeightForFormHeight(600), 356);
    EXPECT_EQ(TQuilletMainForm::MemoHeightForFormHeight(601), 356);   // 300.5 rounds to even
    // The form fills the host's height of 600, so its memo layout gets the height that
    // MemoHeightForFormHeight(600) returns.
    EXPECT_EQ(Form->height(), 600);
    EXPECT_EQ(Form->layoutMemo->height(), 356);
}

TEST_F(NotepadForm, AddTypeAndLeaveWritesTheNoteWithANewTimeStampWhichFlagAndMoveKeep)
{
    AddNote(1, 1, QStringLiteral("旧笔记"), QStringLiteral("old"));
    StartForm();
    EXPECT_EQ(Pane->EditTitle->text(), QStringLiteral("旧笔记"));

    // One hour after Day0, i.e. 10:00; the new note's creation and update stamps must both equal
    // it.
    const TDateTime addedAt = Day0 + 1.0 / 24;
    TxClock::SetFixedNow(addedAt);
    int proposedGroup = -1;
    QString caption;
    // WhenModal answers the dialog while it is modal, so the lambda has finished before
    // Sub_AddRecord returns.
    WhenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<TDlg007Article*>(w);
        ASSERT_NE(dlg, nullptr);
        caption = dlg->windowTitle();
        proposedGroup = dlg->frmGroupComboBox->CurrentGroupID();
        TypeInto(dlg->EditTitle, QStringLiteral("新笔记"));
        dlg->btnOK->click();
    });
    // Returns the new note's ID; with note 1 already stored, the new one is expected to get 2.
    const int id = Grid->Sub_AddRecord();
    EXPECT_EQ(caption, QStringLiteral("创建新文档"));
    EXPECT_EQ(proposedGroup, 1);   // the all-notes list proposes the current note's group
    ASSERT_EQ(id, 2);
    EXPECT_EQ(CurrentID(), 2);
    TStoredNote added = Stored(2);
    EXPECT_EQ(added.Title, QStringLiteral("新笔记"));
    EXPECT_EQ(added.GroupID, 1);
    EXPECT_DOUBLE_EQ(added.Creation, addedAt);
    EXPECT_DOUBLE_EQ(added.Update, addedAt);
    Settle();
    EXPECT_EQ(Pane->EditTitle->text(), QStringLiteral("新笔记"));
    EXPECT_FALSE(Pane->FRichEdit->isReadOnly());

    const TDateTime typedAt = Day0 + 2.0 / 24;
    TxClock::SetFixedNow(typedAt);
    // The "\n" is sent as Return, and it is stored as "\r\n" when the row is left.
    TypeInto(Pane->FRichEdit, QStringLiteral("第一行\n第二行"));
    EXPECT_EQ(List()->State(), dsEdit);
    EXPECT_TRUE(Stored(2).Content.isEmpty());   // nothing is written while typing
    // Leaving the row is what writes the pending edit, stamped with typedAt (Day0 + 2 h).
    ClickRow(RowOf(1));
    EXPECT_EQ(CurrentID(), 1);
    TStoredNote typed = Stored(2);
    EXPECT_EQ(typed.Content, QStringLiteral("第一行\r\n第二行"));
    EXPECT_DOUBLE_EQ(typed.Update, typedAt);
    EXPECT_DOUBLE_EQ(Stored(1).Update, Day0 - 5);   // only the edited note
    Settle();
    EXPECT_EQ(EditorText(Pane->FRichEdit), QStringLiteral("old"));
    // No undo can bring the last note's typing into this one.
    EXPECT_FALSE(Pane->FRichEdit->document()->isUndoAvailable());
    EXPECT_FALSE(Pane->EditTitle->isUndoAvailable());

    // Flag it from the pane's "标记": the flag is written, the time stamp stays.
    ClickRow(RowOf(2));
    Settle();
    // The clock moves to +3 h so that any new time stamp from flagging would show; the check below
    // expects typedAt to remain.
    TxClock::SetFixedNow(Day0 + 3.0 / 24);
    Pane->btnFlagMaster->click();
    // The item whose data is 2 writes flag 2, and it must start unchecked.
    QAction* todo = ItemWithData(Grid->PopupMenuFlags, 2);
    ASSERT_NE(todo, nullptr);
    EXPECT_FALSE(todo->isChecked());
    todo->trigger();
    Grid->PopupMenuFlags->hide();
    EXPECT_EQ(Stored(2).Flag, 2);
    EXPECT_DOUBLE_EQ(Stored(2).Update, typedAt);
    // The flag menu is opened again to see that the checked item follows the stored flag: 2 is
    // checked and 0 is not.
    Grid->Sub_PopupMenu_Flags(Grid->btnFlag);
    EXPECT_TRUE(ItemWithData(Grid->PopupMenuFlags, 2)->isChecked());
    EXPECT_FALSE(ItemWithData(Grid->PopupMenuFlags, 0)->isChecked());
    Grid->PopupMenuFlags->hide();

    // Move it with the right menu's "移动到": written at once, still listed, time stamp kept.
    Grid->PopupMenuRightPopup();
    EXPECT_TRUE(Grid->popRight_MoveTo->isEnabled());
    QAction* group3 = ItemWithData(Grid->pmRightMoveTo, 3);
    ASSERT_NE(group3, nullptr);
    // The note's current group, 1, is shown checked before the move.
    EXPECT_TRUE(ItemWithData(Grid->pmRightMoveTo, 1)->isChecked());
    group3->trigger();
    EXPECT_EQ(Stored(2).GroupID, 3);
    EXPECT_DOUBLE_EQ(Stored(2).Update, typedAt);
    // The all-notes list is not filtered by group, so both notes stay listed after the move.
    EXPECT_EQ(ListedIDs(), (QList<int>{1, 2}));
    EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Messages().join(u'|'));
}

TEST_F(NotepadForm, CancelModifyRestoresTheStoredNoteAndItsTimeStamp)
{
    AddNote(1, 1, QStringLiteral("标题"), QStringLiteral("正文\r\n第二行"));
    StartForm();
    TypeInto(Pane->EditTitle, QStringLiteral("改"));
    TypeInto(Pane->FRichEdit, QStringLiteral("改"));
    EXPECT_EQ(List()->State(), dsEdit);
    // The next choice prompt is answered with its first choice.
    FPrompt.Prompt.ChoiceAnswers = {0};   // "放弃修改"
    Pane->btnCancelModify->click();
    EXPECT_EQ(List()->State(), dsBrowse);
    EXPECT_EQ(Pane->EditTitle->text(), QStringLiteral("标题"));
    EXPECT_EQ(EditorText(Pane->FRichEdit), QStringLiteral("正文\r\n第二行"));
    // A manual refresh reads the row back, so the checks below see what is stored rather than what
    // the pane still shows.
    Grid->RefreshAllRecords_Manual();
    Settle();
    const TStoredNote n = Stored(1);
    EXPECT_EQ(n.Title, QStringLiteral("标题"));
    EXPECT_EQ(n.Content, QStringLiteral("正文\r\n第二行"));
    // Day0 - 5 is AddNote's default update stamp; cancelling must not replace it.
    EXPECT_DOUBLE_EQ(n.Update, Day0 - 5);
}

TEST_F(NotepadForm, RedisplayingTheSameNoteLeavesTheCaretWhereItWas)
{
    AddNote(1, 1, QStringLiteral("标题"), QStringLiteral("第一行\r\n第二行\r\n第三行"));
    StartForm();
    QTextCursor c = Pane->FRichEdit->textCursor();
    c.setPosition(5);
    Pane->FRichEdit->setTextCursor(c);
    // Changing the current note's flag makes the list show the same row again; the caret must stay
    // at position 5 and the list must not enter edit.
    EXPECT_TRUE(Grid->SetCurrentFlag(1, false));
    Settle();
    EXPECT_EQ(Pane->FRichEdit->textCursor().position(), 5);
    EXPECT_EQ(List()->State(), dsBrowse);
    EXPECT_DOUBLE_EQ(Stored(1).Update, Day0 - 5);   // a redisplay is no edit
}

TEST_F(NotepadForm, SearchFindsTheWholePhraseInTitleOrContentAcrossAllGroups)
{
    AddNote(1, 1, QStringLiteral("Alpha report"), QStringLiteral("x"));
    AddNote(2, 2, QStringLiteral("b"), QStringLiteral("contains ALPHA inside"));
    AddNote(3, 3, QStringLiteral("100% sure"), QString());
    AddNote(4, 4, QStringLiteral("a_c"), QStringLiteral("y"));
    AddNote(5, 1, QStringLiteral("axc"), QStringLiteral("alp ha"));
    const QString longPhrase = QString(300, u'z');
    AddNote(6, 2, QStringLiteral("long"), QStringLiteral("before ") + longPhrase + QStringLiteral(" after"));
    StartForm();
    ClickGroup(1);
    // The list starts filtered to group 1, yet the search below must reach every group, as the
    // check on FLastWhere's group 0 confirms.
    ASSERT_EQ(ListedIDs(), (QList<int>{1, 5}));

    struct Case {
        QString key;
        QList<int> found;
    };
    // "alpha" ignores case, finding note 1 by its title and note 2 by "ALPHA" in its content; note
    // 3 has no content but is still found by its title.
    const Case cases[] = {
        {QStringLiteral("alpha"), {1, 2}},
        {QStringLiteral("  ALPHA  "), {1, 2}},
        {QStringLiteral("alp ha"), {5}},             // one phrase, not words
        {QStringLiteral("%"), {1, 2, 3, 4, 5, 6}},   // reduces to an empty pattern
        {QStringLiteral("a_c"), {4, 5}},             // "_" stands for any one character
        {QStringLiteral("100%"), {3}},
        {longPhrase, {6}},                           // longer than a title holds
        {QString(20000, u'q'), {}},                  // longer than any text parameter
        {QStringLiteral("nothing like it"), {}},
        {QStringLiteral("   "), {1, 2, 3, 4, 5, 6}},   // empty: every note
    };
    for (const auto& c : cases) {
        Grid->cboKey->setEditText(c.key);
        Grid->btnSearchOK->click();
        // Without the index the search runs away from the window; its answer replaces the list.
        ASSERT_TRUE(WaitFor([this] { return !Grid->IsSearching(); }));
        // The key is cut to 20 characters in the failure text, so the long cases stay readable.
        EXPECT_EQ(ListedIDs(), c.found) << qPrintable(c.key.left(20));
        EXPECT_EQ(Grid->FLastWhere.GetGroupID(), 0);
    }
    ProcessEventsFor(20);
    EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Messages().join(u'|'));

    // After a search the new note goes into the current note's group.
    Grid->cboKey->setEditText(QStringLiteral("100"));
    Grid->btnSearchOK->click();
    ASSERT_TRUE(WaitFor([this] { return !Grid->IsSearching(); }));
    int proposed = -1;
    WhenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<TDlg007Article*>(w);
        proposed = dlg->frmGroupComboBox->CurrentGroupID();
        dlg->btnCancel->click();
    });
    // Cancelling the dialog makes Sub_AddRecord return 0, and nothing is added.
    EXPECT_EQ(Grid->Sub_AddRecord(), 0);
    EXPECT_EQ(proposed, 3);
}

TEST_F(NotepadForm, AFirstLevelGroupListsItsChildrensNotes)
{
    // Group 5 is added under group 1, so group 1's list must also include group 5's notes.
    AddGroupRow(5, QStringLiteral("子组"), 1);
    AddNote(1, 1, QStringLiteral("一"));
    AddNote(2, 5, QStringLiteral("子"));
    AddNote(3, 2, QStringLiteral("二"));
    AddNote(4, 9, QStringLiteral("孤儿"));   // its group was deleted
    StartForm();
    EXPECT_EQ(ListedIDs(), (QList<int>{1, 2, 3, 4}));
    // AddNote gives each note the creation stamp Day0 - 10 + ID/1000, so note 4, at +0.004 day, is
    // the newest.
    EXPECT_EQ(CurrentID(), 4);   // the newest note is current
    ClickGroup(1);
    // Group 1 lists its own note 1 and its child's note 2; note 3 in group 2 and the orphan in
    // group 9 are left out.
    EXPECT_EQ(ListedIDs(), (QList<int>{1, 2}));
    EXPECT_EQ(Grid->FLastWhere.GetGroupID(), 1);
    // A group renamed anywhere shows its new name in the list at once.
    EXPECT_EQ(List()->FieldByName(QStringLiteral("Calc_GroupName"))->AsString(), QStringLiteral("子组"));
    // The renamed group is changed in the shared group list and announced; the calculated field of
    // the current row, note 2, must follow without the list being reloaded.
    Groups->Find_ByGroupID(5)->GroupName = QStringLiteral("改名");
    GroupNotices->Notify_RefreshAllGroups();
    EXPECT_EQ(List()->FieldByName(QStringLiteral("Calc_GroupName"))->AsString(), QStringLiteral("改名"));
    ClickGroup(5);
    EXPECT_EQ(ListedIDs(), (QList<int>{2}));
    // The second-level load of group 1 lists only group 1's own notes, not its child's.
    Grid->LoadRecords_ByGroupID_SecondLevel(1);
    EXPECT_EQ(ListedIDs(), (QList<int>{1}));
    // No seeded note has flag 2, so the to-do list comes out empty; recent updates then lists all
    // four notes.
    Form->menuFlag2_Todo->trigger();
    EXPECT_TRUE(ListedIDs().isEmpty());
    Form->menuRecentUpdate->trigger();
    EXPECT_EQ(ListedIDs().size(), 4);
}

TEST_F(NotepadForm, TextTypedBeforeThePaneFollowsTheRowGoesIntoTheNoteItShows)
{
    AddNote(1, 1, QStringLiteral("一"), QStringLiteral("甲"));
    AddNote(2, 1, QStringLiteral("二"), QStringLiteral("乙"));
    StartForm();
    ASSERT_EQ(CurrentID(), 2);
    ASSERT_EQ(Pane->DisplayedArticleID(), 2);

    // The user clicks note 1 and types at once: the pane still shows note 2 for 100 ms.
    const TDateTime now = Day0 + 1.0 / 24;
    TxClock::SetFixedNow(now);
    // The row moves to note 1 at once, but the pane is still showing note 2.
    ClickRow(RowOf(1));
    ASSERT_EQ(CurrentID(), 1);
    TypeInto(Pane->FRichEdit, QStringLiteral("X"));
    TypeInto(Pane->EditTitle, QStringLiteral("Y"));
    EXPECT_EQ(CurrentID(), 1);
    // Note 1 must stay untouched, because the typing went into the note the pane showed.
    const TStoredNote one = Stored(1);
    EXPECT_EQ(one.Title, QStringLiteral("一"));
    EXPECT_EQ(one.Content, QStringLiteral("甲"));
    EXPECT_DOUBLE_EQ(one.Update, Day0 - 5);
    // The keys went in at the start of note 2's fields, and writing it stamped it with now.
    const TStoredNote two = Stored(2);
    EXPECT_EQ(two.Content, QStringLiteral("X乙"));
    EXPECT_EQ(two.Title, QStringLiteral("Y二"));
    EXPECT_DOUBLE_EQ(two.Update, now);

    // Then the pane follows, and typing goes into note 1.
    Settle();
    EXPECT_EQ(Pane->DisplayedArticleID(), 1);
    EXPECT_EQ(EditorText(Pane->FRichEdit), QStringLiteral("甲"));
    TypeInto(Pane->FRichEdit, QStringLiteral("Z"));
    // Leaving note 1 writes the "Z" that was typed into it.
    ClickRow(RowOf(2));
    EXPECT_EQ(Stored(1).Content, QStringLiteral("Z甲"));
    EXPECT_EQ(Stored(2).Content, QStringLiteral("X乙"));

    // While a group is being listed the old list is closed for 100 ms: typing then goes straight
    // into the note shown.
    Settle();
    ASSERT_EQ(Pane->DisplayedArticleID(), 2);
    bool typed = false;
    // With an interval of 0 the timer fires on each turn of the event loop while ClickGroup
    // settles, and it types once, at the moment the list is closed.
    QTimer typeWhileClosed;
    typeWhileClosed.setInterval(0);
    QObject::connect(&typeWhileClosed, &QTimer::timeout, [&] {
        if (List()->Active())
            return;
        typeWhileClosed.stop();
        TypeInto(Pane->FRichEdit, QStringLiteral("W"));
        typed = true;
    });
    typeWhileClosed.start();
    // Group 2 holds no notes, so the list comes out empty and the pane becomes read-only
    // afterwards.
    ClickGroup(2);
    EXPECT_TRUE(typed);
    EXPECT_TRUE(ListedIDs().isEmpty());
    // The "W" typed while the list was closed went into note 2, which the pane was still showing.
    EXPECT_EQ(Stored(2).Content, QStringLiteral("WX乙"));
    EXPECT_EQ(Stored(1).Content, QStringLiteral("Z甲"));
    EXPECT_TRUE(Pane->FRichEdit->isReadOnly());
    EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Messages().join(u'|'));
}

TEST_F(NotepadForm, AFailedSaveIsShownAndKeepsTheTextTheRowAndTheProgram)
{
    AddNote(1, 1, QStringLiteral("一"), QStringLiteral("甲"));
    AddNote(2, 1, QStringLiteral("二"), QStringLiteral("乙"));
    StartForm();
    TypeInto(Pane->FRichEdit, QStringLiteral("新"));
    // The note disappears behind the program's back: its row can no longer be written.
    Exec(QStringLiteral("delete from T_007_ARTICLE where ARTICLEID=2"));
    ClickRow(RowOf(1));
    ASSERT_TRUE(WaitFor([this] { return !Messages().isEmpty(); }));   // told once the click is over
    // Because the save failed, the row stays on note 2 and the list stays in edit, so nothing that
    // was typed is lost.
    EXPECT_EQ(CurrentID(), 2);   // the list stays on the note
    EXPECT_EQ(List()->State(), dsEdit);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages().first().contains(QStringLiteral("文档保存失败"))) << qPrintable(Messages().first());
    Settle();
    EXPECT_EQ(EditorText(Pane->FRichEdit), QStringLiteral("新乙"));

    FPrompt.Prompt.ChoiceAnswers = {2};   // closing would lose it: "返回编辑" keeps the program open
    // A false result keeps the program open; the failed save is reported again, making a second
    // message.
    EXPECT_FALSE(Form->CloseQuery());
    EXPECT_EQ(Messages().size(), 2);
    EXPECT_EQ(EditorText(Pane->FRichEdit), QStringLiteral("新乙"));

    // "保存" says so too; "取消修改" gives the change up.
    Pane->btnSave->click();
    // A save attempt fails and adds a third message.
    EXPECT_EQ(Messages().size(), 3);
    FPrompt.Prompt.ChoiceAnswers = {0};
    Pane->btnCancelModify->click();
    // Once the change is given up, nothing is pending, so closing is allowed.
    EXPECT_TRUE(Form->CloseQuery());
}

TEST_F(NotepadForm, ClosingWritesThePendingEditWithItsTimeStamp)
{
    AddNote(1, 1, QStringLiteral("一"), QStringLiteral("甲"));
    StartForm();
    // Day0 + 0.5 day is 21:00 on the same day; it must become the note's update stamp.
    const TDateTime now = Day0 + 0.5;
    TxClock::SetFixedNow(now);
    // The caret starts at the beginning, so the text and the line break go in front of "甲".
    TypeInto(Pane->FRichEdit, QStringLiteral("末\n"));
    EXPECT_TRUE(Form->CloseQuery());
    EXPECT_EQ(Stored(1).Content, QStringLiteral("末\r\n甲"));
    EXPECT_DOUBLE_EQ(Stored(1).Update, now);
    // The child form has agreed to close, so the host can remove it.
    EXPECT_TRUE(FHost->CloseChildForm(QStringLiteral("TQuilletMainForm")));
}

TEST_F(NotepadForm, TheTitleTakesAtMostTheColumnsTwoHundredCharacters)
{
    // A null title is stored as NULL; the title field still takes up to 200 typed characters.
    AddNote(1, 1, QString());
    AddNote(2, 1, QStringLiteral("二"));
    StartForm();
    ClickRow(RowOf(1));
    Settle();
    // 205 characters are typed and the field stops at 200; the stored title must match that.
    TypeInto(Pane->EditTitle, QString(205, u't'));
    EXPECT_EQ(Pane->EditTitle->text().size(), 200);
    ClickRow(RowOf(2));
    EXPECT_EQ(Stored(1).Title, QString(200, u't'));
}

TEST_F(NotepadForm, DeleteAsksWithTheTitleAndDeletesOnlyOnYes)
{
    AddNote(1, 1, QStringLiteral("有标题"));
    AddNote(2, 1, QString());
    StartForm();
    // One No is queued for the first confirmation.
    FPrompt.Prompt.Answers.push_back(MsgAnswer::No);
    Grid->btnDelete->click();
    ASSERT_EQ(FPrompt.Prompt.History.size(), 1u);
    // The current note, 2, is the newest and has no title, so the plain question is asked.
    EXPECT_EQ(FPrompt.Prompt.History[0].text, QStringLiteral("真的要删除选中的记录吗？"));
    EXPECT_EQ(FPrompt.Prompt.History[0].caption, QStringLiteral("删除确认"));
    EXPECT_EQ(FPrompt.Prompt.History[0].flags, MsgFlags::IconQuestion | MsgFlags::YesNo);
    EXPECT_TRUE(Stored(2).Found);

    // Only one answer was queued, and that one has been used.
    Grid->btnDelete->click();   // Yes
    EXPECT_FALSE(Stored(2).Found);
    EXPECT_EQ(ListedIDs(), (QList<int>{1}));
    Settle();
    EXPECT_EQ(Pane->EditTitle->text(), QStringLiteral("有标题"));

    Grid->popRight_Delete->trigger();
    // With a title the question names it between angle brackets; this deletion removes the last
    // row.
    EXPECT_EQ(FPrompt.Prompt.History.back().text, QStringLiteral("真的要删除记录<有标题>吗？"));
    EXPECT_EQ(Count(QStringLiteral("T_007_ARTICLE")), 0);
    Settle();
    EXPECT_TRUE(Pane->EditTitle->text().isEmpty());
    // With no note left the pane is empty again and cannot be edited.
    EXPECT_TRUE(Pane->FRichEdit->isReadOnly());
}

TEST_F(NotepadForm, TheAddDialogProposesAGroupAndInsertsTheCreationDate)
{
    StartForm();
    // An empty all-notes list proposes nothing: the picker's first group.
    QString titleMenu;
    QString titleAfter;
    int proposed = -1;
    WhenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<TDlg007Article*>(w);
        proposed = dlg->frmGroupComboBox->CurrentGroupID();
        dlg->lblTitleClick();
        // Both captions show 2024-05-10, because the new note's creation date is "now" and the
        // clock is pinned at Day0.
        titleMenu = dlg->popInsertDate1->text() + u'|' + dlg->popInsertDate2->text();
        dlg->PopupMenuTitle->hide();
        // The creation date is inserted followed by "，".
        dlg->popInsertDate1->trigger();
        titleAfter = dlg->EditTitle->text();
        // The title changed, so cancelling asks first; the first choice gives the change up.
        FPrompt.Prompt.ChoiceAnswers = {0};   // the inserted date is given up
        dlg->btnCancel->click();
    });
    EXPECT_EQ(Grid->Sub_AddRecord(), 0);
    EXPECT_EQ(proposed, 1);
    EXPECT_EQ(titleMenu, QStringLiteral("插入创建日期 2024-05-10|插入当前日期 2024-05-10"));
    EXPECT_EQ(titleAfter, QStringLiteral("2024-05-10，"));
    EXPECT_EQ(Count(QStringLiteral("T_007_ARTICLE")), 0);   // cancelled: nothing written

    // A group list proposes its group; the content gets a separator from "插入".
    ClickGroup(3);
    WhenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<TDlg007Article*>(w);
        proposed = dlg->frmGroupComboBox->CurrentGroupID();
        TypeInto(dlg->EditTitle, QStringLiteral("周报"));
        dlg->btnInsertWordsClick();
        Dm007->PopupMenu_InsertWords->hide();
        // The separator item adds 30 hyphens followed by a line end to the content.
        Dm007->popInsertSpliterShortMinus1->trigger();
        dlg->btnOK->click();
    });
    const int id = Grid->Sub_AddRecord();
    EXPECT_EQ(proposed, 3);
    // The table is empty, so the first note added gets ID 1.
    ASSERT_EQ(id, 1);
    EXPECT_EQ(Stored(1).GroupID, 3);
    EXPECT_EQ(Stored(1).Content, QString(30, u'-') + QStringLiteral("\r\n"));
    EXPECT_EQ(ListedIDs(), (QList<int>{1}));

    // A note added while "待办" is listed is not in that list; its last row stays current.
    AddNote(5, 1, QStringLiteral("待办的"), QString(), 2);
    Form->menuFlag2_Todo->trigger();
    ASSERT_EQ(ListedIDs(), (QList<int>{5}));
    WhenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<TDlg007Article*>(w);
        TypeInto(dlg->EditTitle, QStringLiteral("不是待办"));
        dlg->btnOK->click();
    });
    // Note 5 already exists, so the new note gets 6; it carries no flag and so does not join the
    // to-do list.
    EXPECT_EQ(Grid->Sub_AddRecord(), 6);
    EXPECT_EQ(ListedIDs(), (QList<int>{5}));
    EXPECT_EQ(CurrentID(), 5);
}

TEST_F(NotepadForm, TheEditDialogShowsWhatThePaneHeldAndKeepsAGroupItCannotShow)
{
    AddNote(1, 9, QStringLiteral("孤儿"), QStringLiteral("甲"));   // group 9 was deleted
    StartForm();
    // Typed at the start of the content, so the pane holds "乙甲", not yet written.
    TypeInto(Pane->FRichEdit, QStringLiteral("乙"));
    QString shown;
    WhenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<TDlg007Article*>(w);
        shown = dlg->windowTitle() + u'|' + EditorText(dlg->MemoContent);
        TypeInto(dlg->MemoContent, QStringLiteral("丙"));
        dlg->btnOK->click();
    });
    TxClock::SetFixedNow(Day0 + 1);
    // The edit dialog opens on the pane's pending text, and OK writes it stamped with Day0 + 1.
    EXPECT_TRUE(Grid->Sub_ModifyRecord());
    EXPECT_EQ(shown, QStringLiteral("编辑|乙甲"));
    EXPECT_EQ(Stored(1).Content, QStringLiteral("乙甲丙"));   // the dialog opens with the caret at the end
    // Group 9 no longer exists, yet saving from the dialog must keep it rather than fall back to a
    // group the picker can show.
    EXPECT_EQ(Stored(1).GroupID, 9);
    EXPECT_DOUBLE_EQ(Stored(1).Update, Day0 + 1);
    Settle();
    EXPECT_EQ(EditorText(Pane->FRichEdit), QStringLiteral("乙甲丙"));
}

TEST_F(NotepadForm, ThePropertyDialogMovesTheNoteWithoutTouchingItsTimeStamp)
{
    AddNote(1, 1, QStringLiteral("一"));
    StartForm();
    QString times;
    WhenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<TDlg007ArticleProperty*>(w);
        times = dlg->EditCreationDateTime->text() + u'|' + dlg->EditUpdateDateTime->text() + u'|' +
                QString::number(dlg->frmGroupComboBox->CurrentGroupID());
        dlg->frmGroupComboBox->SetCurrentGroupID(4);
        dlg->btnOK->click();
    });
    EXPECT_TRUE(Grid->ShowPropertyDialog());
    // Creation is Day0 - 10 + 1/1000 day: 0.001 day is 86.4 s, so 2024-04-30 09:01:26; the update
    // stamp is Day0 - 5, 2024-05-05 09:00:00.
    EXPECT_EQ(times, QStringLiteral("2024-04-30 09:01:26|2024-05-05 09:00:00|1"));
    EXPECT_EQ(Stored(1).GroupID, 4);
    // A move made from the property dialog keeps the old update stamp.
    EXPECT_DOUBLE_EQ(Stored(1).Update, Day0 - 5);
}

TEST_F(NotepadForm, DroppingTheCurrentRowOnAGroupMovesItAndRefreshesTheList)
{
    AddNote(1, 1, QStringLiteral("一"), QStringLiteral("甲"));
    AddNote(2, 1, QStringLiteral("二"), QStringLiteral("乙"));
    StartForm();
    ClickGroup(1);
    ASSERT_EQ(CurrentID(), 2);
    const TDateTime now = Day0 + 1;
    TxClock::SetFixedNow(now);
    TypeInto(Pane->FRichEdit, QStringLiteral("丁"));
    TFrameGroupMenuTree* tree = Form->frmLeftTree;
    QTreeWidgetItem* group3 = tree->FindNode_ByGroupID(3);
    // A group node accepts the dropped rows, while fixed top-level node 4 does not.
    ASSERT_TRUE(tree->CanDropGridRows(Grid->FGrid, group3));
    EXPECT_FALSE(tree->CanDropGridRows(Grid->FGrid, tree->tv->topLevelItem(4)));
    // Dropping saves the pending text together with the new group, stamped with now, and then
    // refreshes the list.
    EXPECT_TRUE(tree->DropGridRows(Grid->FGrid, group3));
    const TStoredNote moved = Stored(2);
    EXPECT_EQ(moved.GroupID, 3);
    EXPECT_EQ(moved.Content, QStringLiteral("丁乙"));   // the pending text went with it
    EXPECT_DOUBLE_EQ(moved.Update, now);
    // Group 1's list no longer holds the moved note 2.
    EXPECT_EQ(ListedIDs(), (QList<int>{1}));
    EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Messages().join(u'|'));
}

TEST_F(NotepadForm, TheInsertMenuPutsASeparatorAtTheCaret)
{
    AddNote(1, 1, QStringLiteral("一"), QStringLiteral("甲乙"));
    AddNote(2, 1, QStringLiteral("二"));
    StartForm();
    ClickRow(RowOf(1));
    Settle();
    QTextCursor c = Pane->FRichEdit->textCursor();
    // Position 1 lies between "甲" and "乙", where the separator must go.
    c.setPosition(1);
    Pane->FRichEdit->setTextCursor(c);
    Pane->btnInsertWords->click();
    Dm007->PopupMenu_InsertWords->hide();
    Dm007->popInsertSpliterShortMinus1->trigger();
    // Leaving the row writes the inserted separator.
    ClickRow(RowOf(2));
    EXPECT_EQ(Stored(1).Content, QStringLiteral("甲") + QString(30, u'-') + QStringLiteral("\r\n乙"));

    // Copying: nothing selected is refused with a hint, everything is copied.
    ClickRow(RowOf(1));
    Settle();
    // With nothing selected, the copy is refused and a hint panel appears over the editor.
    Pane->btnBaseCopySelected->click();
    THintPanel* hint = TxHintPanel::FindHintPanel(Pane->FRichEdit);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->Text(), QStringLiteral("复制失败，请先选中要复制的文字！"));
    Pane->btnBaseCopyAll->click();
    EXPECT_EQ(hint->Text(), QStringLiteral("复制成功！"));
}

TEST_F(NotepadForm, ALongSearchLeavesTheWindowTurningEscStopsItAndSavesGoOn)
{
    AddNote(1, 1, QStringLiteral("one"), QStringLiteral("first text"));
    AddNote(2, 1, QStringLiteral("two"), QStringLiteral("second text"));
    StartForm();
    ClickGroup(1);
    const QList<int> before = ListedIDs();
    ASSERT_EQ(before, (QList<int>{1, 2}));
    // A statement that keeps the engine busy for seconds, in place of reading every note.
    Grid->SearchStatements = [](const QString&) {
        return QList<QPair<QString, TFbParams>>{
            {QStringLiteral("select count(*) from rdb$types a, rdb$types b, rdb$types c"), TFbParams()},
            {QStringLiteral("select ArticleID from t_007_Article"), TFbParams()}};
    };
    // Counts ticks of a 10 ms timer; 20 ticks, about 200 ms, show that the window's event loop
    // keeps running during the search.
    int ticks = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start();

    Grid->cboKey->setEditText(QStringLiteral("text"));
    Grid->btnSearchOK->click();
    ASSERT_TRUE(Grid->IsSearching());
    // The event loop keeps turning while the engine works.
    ASSERT_TRUE(WaitFor([&ticks] { return ticks >= 20; }));
    EXPECT_TRUE(Grid->IsSearching());
    EXPECT_TRUE(WaitFor([this] { return Grid->findChild<QLabel*>(QStringLiteral("lblSearching"))->isVisible(); }));

    // An edit saved meanwhile is stored at once: the search has a connection of its own.
    TypeInto(Pane->FRichEdit, QStringLiteral(" edited"));
    // Saving while the search runs must succeed at once; on failure the save's error text is
    // printed.
    ASSERT_TRUE(Grid->Sub_SaveCurrentRecord()) << qPrintable(Grid->LastSaveError());
    EXPECT_TRUE(Stored(CurrentID()).Content.contains(QStringLiteral(" edited")));
    EXPECT_TRUE(Grid->IsSearching());

    // Esc stops it; the list stays as it was.
    Grid->FGrid->setFocus();
    // Esc on the grid cancels the search; since no answer arrives, the list stays as it was
    // before.
    QTest::keyClick(Grid->FGrid, Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([this] { return !Grid->IsSearching(); }));
    EXPECT_FALSE(Grid->findChild<QLabel*>(QStringLiteral("lblSearching"))->isVisible());
    EXPECT_EQ(ListedIDs(), before);
}
