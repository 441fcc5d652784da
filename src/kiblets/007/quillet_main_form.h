#pragma once

#include "views/tree_grid_form.h"
#include "kiblets/007/note_draft.h"
#include "kiblets/007/notepad_keys.h"

#include <QHash>

#include <functional>

class QAction;
class QMenu;
class QSplitter;
class TFrame007ArticleGrid;
class TFrame007ArticleRichEdit;
class TFrameGroupMenuTree;
class TImageList;
class T007NoteTransferMenu;

// The notepad's working screen: the group tree on the left, the note list on the right with
// the editor pane below it. The tree and the first list are built on the first activation.
class TQuilletMainForm : public TTreeGridForm {
    Q_OBJECT
public:
    explicit TQuilletMainForm(QWidget* AParent = nullptr);
    ~TQuilletMainForm() override;

    QSplitter* Splitter2;
    QSplitter* FSplitter;
    QWidget* layoutGrid;
    QWidget* layoutMemo;

    QMenu* PopupMenu_GroupTree;
    TImageList* ImageList_Tree;
    QAction* menuGroupAll;
    QAction* menuGroupMod1;
    QAction* menuGroupMod2;
    QAction* menuAllRecords1;
    QAction* menuRecentUpdate;
    QAction* menuRecentCreat;
    QAction* menuRecentDeleted;   // the notes deleted lately, to bring back
    QAction* N5;
    QAction* N3;
    QAction* N2;
    QAction* N71;
    QAction* menuFlagFolder;
    QAction* menuFlag1_Star;
    QAction* menuFlag2_Todo;
    QAction* menuFlag3_Done;
    QAction* Action_AfterScroll;

    TFrameGroupMenuTree* frmLeftTree = nullptr;
    TFrame007ArticleGrid* frmGrid = nullptr;
    TFrame007ArticleRichEdit* frmDetail = nullptr;
    // 导入笔记 and 导出为 Markdown in the 数据库 menu.
    T007NoteTransferMenu* NoteTransfer = nullptr;

    // The editor panel's height for a form this high: half of it, rounded, plus 56.
    static int MemoHeightForFormHeight(int AFormHeight);

    // Writes what is being edited, as leaving the row would. When that fails the user picks a
    // way out that loses nothing: keep the text as a draft and close, save it to a file and
    // close, or go back to editing. A second close request while asking keeps the draft.
    bool CloseQuery() override;
    void FormActivate() override;

    // The action that carries a key of the table (the shortcut tests reach them by key).
    QAction* KeyAction(T007Key AKey) const { return FKeyActions.value(AKey); }
    void RunKey(T007Key AKey);
    // F6 / Ctrl+Tab: tree, list, title, text and round again (AStep -1 goes back).
    void FocusNextPart(int AStep);
    // The drafts a run that ended unsaved left behind, offered back (on the first activation).
    void OfferDrafts();
    // The pending change of the list's current note as a draft (what the pane shows).
    T007NoteDraft PendingDraft() const;

    void Action_AfterScrollExecute();
    void menuGroupAllClick();
    void menuAllRecords1Click();
    void menuGroupMod1Click();
    void menuGroupMod2Click();
    void menuFlag1_StarClick();
    void menuFlag2_TodoClick();
    void menuFlag3_DoneClick();
    void menuRecentUpdateClick();
    void menuRecentCreatClick();
    void menuRecentDeletedClick();

protected:
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    bool CloseWithUnsavedChange();
    void BuildKeys();
    void FormCreate();
    void BuildMenu();
    void BuildFrames();
    void FormResize();

    QHash<T007Key, QAction*> FKeyActions;
};
