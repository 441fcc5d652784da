// The notepad at home on the keyboard: the key table, what the keys do, and the tool bars' glyphs
// and tool-tips.
#include "notepad_fixture.h"

#include "kiblets/007/dlg_007_article.h"
#include "kiblets/007/notepad_keys.h"
#include "views/dlg_group.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <map>

class NotepadKeys : public TNotepadFixture {
protected:
    void StartActive()
    {
        StartForm();
        FHost->activateWindow();
        ASSERT_TRUE(WaitFor([this] { return FHost->isActiveWindow(); }));
    }
    void Press(QWidget* AWidget, const QKeySequence& AKeys)
    {
        // A menu or dialog shown before may have taken the window's activation.
        AWidget->window()->activateWindow();
        ASSERT_TRUE(WaitFor([AWidget] { return AWidget->window()->isActiveWindow(); }));
        AWidget->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(WaitFor([AWidget] { return AWidget->hasFocus(); })) << qPrintable(AWidget->objectName());
        QTest::keyClick(AWidget, AKeys[0].key(), AKeys[0].keyboardModifiers());
    }
    QWidget* Tree() const { return Form->frmLeftTree->tv; }
    std::vector<TScriptedPrompt::Asked> Asked() const { return FPrompt.Prompt.History; }
};

TEST_F(NotepadKeys, EveryKeyOfTheTableReachesItsActionWhereverItIsMeantToWork)
{
    AddNote(1, 1, QStringLiteral("一"), QStringLiteral("甲"));
    StartActive();
    std::map<T007Key, int> fired;
    for (const T007KeyBinding& b : Tx007Keys::Table()) {
        QAction* action = Form->KeyAction(b.Key);
        ASSERT_NE(action, nullptr) << b.ActionName;
        // Only whether the key gets there; what each one does is the next test's.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        QObject::connect(action, &QAction::triggered, [&fired, key = b.Key] { ++fired[key]; });
    }
    const QList<QWidget*> everywhere = {Tree(), Grid->FGrid, Pane->EditTitle, Pane->FRichEdit};
    for (const T007KeyBinding& b : Tx007Keys::Table()) {
        const QList<QWidget*> places = b.Key == T007Key::Delete        ? QList<QWidget*>{Grid->FGrid}
                                       : b.Key == T007Key::RenameGroup ? QList<QWidget*>{Tree()}
                                                                       : everywhere;
        for (QWidget* place : places) {
            for (const QKeySequence& keys : b.Sequences) {
                fired.clear();
                Press(place, keys);
                EXPECT_EQ(fired, (std::map<T007Key, int>{{b.Key, 1}}))
                    << b.ActionName << " " << keys.toString().toStdString() << " in "
                    << place->objectName().toStdString();
            }
        }
    }
    // In the editors Delete and F2 stay theirs.
    for (QWidget* editor : {static_cast<QWidget*>(Pane->EditTitle), static_cast<QWidget*>(Pane->FRichEdit)}) {
        fired.clear();
        Press(editor, QKeySequence(Qt::Key_Delete));
        Press(editor, QKeySequence(Qt::Key_F2));
        EXPECT_TRUE(fired.empty()) << editor->objectName().toStdString();
    }
}

TEST_F(NotepadKeys, TheKeysDoWhatTheyPromise)
{
    AddNote(1, 1, QStringLiteral("一"), QStringLiteral("甲"));
    AddNote(2, 2, QStringLiteral("二"), QStringLiteral("乙"));
    StartActive();

    // F6 and Ctrl+Tab go round the tree, the list, the title and the text; Shift+F6 goes back.
    Press(Tree(), QKeySequence(Qt::Key_F6));
    EXPECT_TRUE(Grid->FGrid->hasFocus());
    QTest::keyClick(Grid->FGrid, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(Pane->EditTitle->hasFocus());
    QTest::keyClick(Pane->EditTitle, Qt::Key_F6);
    EXPECT_TRUE(Pane->FRichEdit->hasFocus());
    QTest::keyClick(Pane->FRichEdit, Qt::Key_F6);
    EXPECT_TRUE(Tree()->hasFocus());
    QTest::keyClick(Tree(), Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_TRUE(Pane->FRichEdit->hasFocus());

    // Ctrl+S saves what is typed.
    QTest::keyClicks(Pane->FRichEdit, QStringLiteral("x"));
    QTest::keyClick(Pane->FRichEdit, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Stored(2).Content, QStringLiteral("x乙"));

    // Ctrl+F: the search box; Enter searches; Esc clears it, a second Esc closes the bar.
    // Keys go where the keyboard sends them: the focused widget.
    Press(Grid->FGrid, QKeySequence(Qt::CTRL | Qt::Key_F));
    QWidget* box = QApplication::focusWidget();
    ASSERT_TRUE(box == Grid->cboKey || Grid->cboKey->isAncestorOf(box));
    EXPECT_TRUE(Grid->pnlSearch->isVisible());
    TypeInto(box, QStringLiteral("甲"));
    QTest::keyClick(box, Qt::Key_Return);
    // The search may answer from a thread (the index is read there): its list comes when it comes.
    EXPECT_TRUE(WaitFor([this] { return ListedIDs() == QList<int>{1}; })) << ListedIDs().size();
    Settle();
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(Grid->cboKey->currentText().isEmpty());
    EXPECT_TRUE(Grid->pnlSearch->isVisible());
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(Grid->pnlSearch->isVisible());
    EXPECT_TRUE(Grid->FGrid->hasFocus());

    // The menu key opens the list's right-click menu (moving and flagging from the keyboard).
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5),
                              Grid->FGrid->viewport()->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(Grid->FGrid->viewport(), &menuKey);
    ASSERT_TRUE(WaitFor([this] { return Grid->PopupMenuRight->isVisible(); }));
    EXPECT_TRUE(Grid->popRight_MoveTo->isEnabled());
    Grid->PopupMenuRight->hide();

    // F5 lists again (a note written meanwhile shows), Delete asks as the button does.
    AddNote(3, 1, QStringLiteral("三"), QStringLiteral("甲三"));
    Press(Grid->FGrid, QKeySequence(Qt::Key_F5));
    Settle();
    EXPECT_EQ(ListedIDs(), (QList<int>{1, 3}));
    FPrompt.Prompt.Answers = {MsgAnswer::No};
    Press(Grid->FGrid, QKeySequence(Qt::Key_Delete));
    ASSERT_FALSE(Asked().empty());
    EXPECT_EQ(Asked().back().text, QStringLiteral("真的要删除记录<三>吗？"));
    EXPECT_EQ(Count(QStringLiteral("T_007_ARTICLE")), 3);

    // Ctrl+N opens the add dialog; F2 on a group renames it.
    QString opened;
    WhenModal([&opened](QWidget* w) {
        opened = w->metaObject()->className();
        qobject_cast<TDlg007Article*>(w)->btnCancel->click();
    });
    QTest::keyClick(Grid->FGrid, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(opened, QStringLiteral("TDlg007Article"));
    FHost->activateWindow();
    ASSERT_TRUE(WaitFor([this] { return FHost->isActiveWindow(); }));
    Form->frmLeftTree->SetSelectedGroupID(2);
    WhenModal([](QWidget* w) {
        auto* dlg = qobject_cast<TDlgGroup*>(w);
        ASSERT_NE(dlg, nullptr);
        dlg->edtGroupName->setText(QStringLiteral("日记"));
        dlg->btnOK->click();
    });
    Press(Tree(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(Scalar(QStringLiteral("select GROUPNAME from T_007_GROUP where GROUPID=2")).toString(),
              QStringLiteral("日记"));
}

TEST_F(NotepadKeys, EveryToolButtonHasAGlyphAndATipAndTheMenusShowTheKeys)
{
    StartActive();
    Grid->pnlSearch->show();
    int seen = 0;
    for (QToolButton* b : Form->findChildren<QToolButton*>()) {
        if (!b->isVisible() || b->objectName().isEmpty())
            continue;
        ++seen;
        EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
        EXPECT_FALSE(b->toolTip().isEmpty()) << b->objectName().toStdString();
    }
    EXPECT_GE(seen, 15);
    EXPECT_EQ(Pane->btnSave->toolTip(), QStringLiteral("保存 (Ctrl+S)"));
    EXPECT_EQ(Grid->popRight_Add->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(Grid->popRight_Delete->shortcut(), QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(Grid->popRight_Refresh->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(Form->frmLeftTree->popGroup_ModifyGroup->shortcut(), QKeySequence(Qt::Key_F2));
}

TEST_F(NotepadKeys, AGroupJustAddedIsSelectedAndListed)
{
    AddNote(1, 1, QStringLiteral("一"));
    StartActive();
    ASSERT_EQ(ListedIDs(), QList<int>{1});
    WhenModal([](QWidget* w) {
        auto* dlg = qobject_cast<TDlgGroup*>(w);
        ASSERT_NE(dlg, nullptr);
        dlg->edtGroupName->setText(QStringLiteral("新组"));
        dlg->btnOK->click();
    });
    Form->frmLeftTree->popGroup_AddGroupClick();
    Settle();
    const int id = Scalar(QStringLiteral("select GROUPID from T_007_GROUP where GROUPNAME='新组'")).toInt();
    ASSERT_GT(id, 4);
    EXPECT_EQ(Form->frmLeftTree->SelectedGroupID(), id);
    EXPECT_EQ(Grid->FLastWhere.GetGroupID(), id);
    EXPECT_TRUE(ListedIDs().isEmpty());
}
