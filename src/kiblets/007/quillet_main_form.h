#pragma once

#include "host/child_form_host.h"

#include <functional>

class QAction;
class QMenu;
class QSplitter;
class TFrame007ArticleGrid;
class TFrame007ArticleRichEdit;
class TFrameGroupMenuTree;
class TImageList;

// The notepad's working screen: the group tree on the left, the note list on the right with
// the editor pane below it. The tree and the first list are built on the first activation.
class TQuilletMainForm : public TBaseChildForm {
    Q_OBJECT
public:
    explicit TQuilletMainForm(QWidget* AParent = nullptr);
    ~TQuilletMainForm() override;

    QSplitter* Splitter2;
    QWidget* layoutLeft;
    QWidget* layoutRight;
    QSplitter* Splitter1;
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

    // The editor panel's height for a form this high: half of it, rounded, plus 56.
    static int MemoHeightForFormHeight(int AFormHeight);

    // Writes what is being edited, as leaving the row would. A failure is shown and keeps the
    // form (and the program) open, so nothing typed is lost.
    bool CloseQuery() override;
    void FormActivate() override;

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

protected:
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    void FormCreate();
    void BuildMenu();
    void BuildFrames();
    void FormResize();
};
