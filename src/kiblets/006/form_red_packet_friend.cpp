/*
 * Builds the friends tab. A group tree sits on the left. On the right, a vertical splitter holds
 * the friend list above a one-page tab with the gift list. The tree's menu items reload the friend
 * list, either with everyone or with one group. Moving the friend list's cursor fires
 * Action_AfterScroll, which reloads the gift list for the current friend or empties it. Activation
 * builds the tree, selects its first node and lists every friend. The tree is given a pointer to
 * the friend list for drops, and the destructor clears it.
 */
#include "kiblets/006/form_red_packet_friend.h"

#include "kiblets/006/frame_red_packet_friend_grid.h"
#include "kiblets/006/frame_red_packet_in_out_grid.h"
#include "views/group_menu_tree.h"
#include "views/procedure_messages.h"
#include "views/tool_glyphs.h"

#include <QAction>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Handed to the group tree at construction as its FCategoryID.
constexpr int kCategoryID = 1;
}

TFormRedPacketFriend::TFormRedPacketFriend(QWidget* AParent)
    : TTreeGridForm(AParent, QStringLiteral("FormRedPacketFriend"), QStringLiteral("Splitter1"))
{
    // FSplitter is the base form's tree splitter, the one named "Splitter1" in the constructor
    // call.
    FSplitter = TreeSplitter();
    Splitter2 = new QSplitter(Qt::Vertical, layoutRight);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    // Neither pane of the right splitter can be dragged down to nothing.
    Splitter2->setChildrenCollapsible(false);
    PlaceRight(Splitter2);

    PopupMenu_GroupTree = new QMenu(this);
    PopupMenu_GroupTree->setObjectName(QStringLiteral("PopupMenu_GroupTree"));
    QMenu* all = PopupMenu_GroupTree->addMenu(QStringLiteral("全部亲朋好友"));
    menuGroupAll = all->menuAction();
    menuGroupAll->setObjectName(QStringLiteral("menuGroupAll"));
    OnItemClick(menuGroupAll, [this] { menuGroupAllClick(); });
    // Hidden template item given to the tree as FMenuItem_GroupMod1; a click on it lists the group
    // selected in the tree.
    menuGroupMod1 = all->addAction(QStringLiteral("(template)"));
    menuGroupMod1->setObjectName(QStringLiteral("menuGroupMod1"));
    menuGroupMod1->setVisible(false);
    TxToolGlyphs::GiveImages(PopupMenu_GroupTree);
    TxToolGlyphs::SetGlyph(menuGroupAll, TxToolGlyphs::People);
    TxToolGlyphs::SetGlyph(menuGroupMod1, TxToolGlyphs::Folder);
    OnItemClick(menuGroupMod1, [this] { menuGroupMod1Click(); });

    // The friend list fires this through FAction_AfterScroll; the gift reload runs inside
    // TProcedure::Guarded.
    Action_AfterScroll = new QAction(this);
    Action_AfterScroll->setObjectName(QStringLiteral("Action_AfterScroll"));
    connect(Action_AfterScroll, &QAction::triggered, this,
            [this] { TProcedure::Guarded(this, [this] { Action_AfterScrollExecute(); }); });

    frmLeftTree = new TFrameGroupMenuTree(layoutLeft);
    frmLeftTree->setObjectName(QStringLiteral("frmLeftTree"));
    PlaceTree(frmLeftTree);
    frmLeftTree->FCategoryID = kCategoryID;
    frmLeftTree->FMenu = PopupMenu_GroupTree;
    frmLeftTree->FMenuItem_GroupAll = menuGroupAll;
    frmLeftTree->FMenuItem_GroupMod1 = menuGroupMod1;

    frmFriendGrid = new TFrameRedPacketFriendGrid(Splitter2);
    frmFriendGrid->FAction_AfterScroll = Action_AfterScroll;
    // Friends can be dragged onto a group of the tree, as notes can.
    frmFriendGrid->SetAllowDragOut(true);
    // Lets the tree take drops from this list; the destructor sets it back to null.
    frmLeftTree->FAllowDragDBGrid = frmFriendGrid;
    FPageControl = new QTabWidget(Splitter2);
    FPageControl->setObjectName(QStringLiteral("PageControl1"));
    auto* sheet = new QWidget(FPageControl);
    sheet->setObjectName(QStringLiteral("TabSheetInOut"));
    auto* sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    frmInOutGrid = new TFrameRedPacketInOutGrid(sheet);
    frmInOutGrid->ToolBar_SetAsDetail();
    sheetLayout->addWidget(frmInOutGrid);
    FPageControl->addTab(sheet, QStringLiteral("红包记录"));
    Splitter2->addWidget(frmFriendGrid);
    Splitter2->addWidget(FPageControl);
    // Extra height goes to the friend list; 400 and 260 are the starting heights of the upper and
    // lower panes.
    Splitter2->setStretchFactor(0, 1);
    Splitter2->setSizes({400, 260});
}

TFormRedPacketFriend::~TFormRedPacketFriend()
{
    // The tree must not hand drops to a list that is already gone.
    if (frmLeftTree)
        frmLeftTree->FAllowDragDBGrid = nullptr;
}

void TFormRedPacketFriend::FormActivate()
{
    ActivateWith([this] {
        frmLeftTree->BuildTree();
        frmLeftTree->TrySelectFirstNode();
        frmFriendGrid->LoadRecords_All();
    });
}

void TFormRedPacketFriend::menuGroupAllClick()
{
    frmFriendGrid->LoadRecords_All();
}

void TFormRedPacketFriend::menuGroupMod1Click()
{
    const int id = frmLeftTree->SelectedGroupID();
    // A non-positive id means no group is selected, and the friend list is left as it is.
    if (id <= 0)
        return;
    frmFriendGrid->LoadRecords_ByGroupID(id);
}

void TFormRedPacketFriend::Action_AfterScrollExecute()
{
    const int id = frmFriendGrid->GetCurrentFriendID();
    // An id of 0 or less empties the gift list rather than leaving the previous friend's gifts on
    // show.
    if (id > 0)
        frmInOutGrid->LoadRecords_ByFriendID(id);
    else
        frmInOutGrid->LoadRecords_NoRecord();
}
