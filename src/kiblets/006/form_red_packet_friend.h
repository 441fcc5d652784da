#pragma once

#include "views/tree_grid_form.h"

class QAction;
class QMenu;
class QSplitter;
class QTabWidget;
class TFrameGroupMenuTree;
class TFrameRedPacketFriendGrid;
class TFrameRedPacketInOutGrid;

// Tab 2: the friends by group, with the gifts of the friend under the cursor below them.
class TFormRedPacketFriend : public TTreeGridForm {
    Q_OBJECT
public:
    explicit TFormRedPacketFriend(QWidget* AParent = nullptr);
    ~TFormRedPacketFriend() override;

    QSplitter* FSplitter;
    QSplitter* Splitter2;
    QTabWidget* FPageControl;

    QMenu* PopupMenu_GroupTree;
    QAction* menuGroupAll;     // "全部亲朋好友"
    QAction* menuGroupMod1;    // first-level groups
    QAction* Action_AfterScroll;

    TFrameGroupMenuTree* frmLeftTree = nullptr;
    TFrameRedPacketFriendGrid* frmFriendGrid = nullptr;
    TFrameRedPacketInOutGrid* frmInOutGrid = nullptr;

    void FormActivate() override;

    void menuGroupAllClick();
    void menuGroupMod1Click();
    // The gifts of the current friend, or none.
    void Action_AfterScrollExecute();
};
