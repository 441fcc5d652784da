#pragma once

#include "data/db_error.h"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>

#include "views/group_notice.h"
#include "views/menu_tree_node.h"

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class IRecordDragSource;
class TFrameGroupMenuTree;
class TGroup;
class TTimedSteps;

// Where the left button went down on a group node, for starting a drag.
struct TMouseDownInfo {
    QTreeWidgetItem* Node = nullptr;
    QPoint CursorPosition;
};

// The face of a group node: shows the group's name and the image of its level, and clicks the
// tree's group menu item.
class TFaceGroup : public TFaceForTreeMenuItem {
public:
    TFaceGroup(TFrameGroupMenuTree* AOwnerTree, int AGroupID) : FGroupID(AGroupID), FOwnerTree(AOwnerTree) {}

    int FGroupID;
    TFrameGroupMenuTree* FOwnerTree;

    TGroup* Group() const;   // null when the group is not in Groups
    void Display() override;
};

// The group tree: a menu tree built from the owner's menu, with the groups of one category hung
// under the menu item that stands for all records. Every other open group view hears of the
// changes made here, and this tree of theirs (through GroupNotices).
//
// The owner sets FCategoryID, FMenu, FMenuItem_GroupAll, FMenuItem_GroupMod1, optionally
// FMenuItem_GroupMod2 (second-level groups) and FAllowDragDBGrid right after creating the frame
// and before the first BuildTree.
class TFrameGroupMenuTree : public QWidget, public IGroupNotice {
    Q_OBJECT
public:
    explicit TFrameGroupMenuTree(QWidget* AParent = nullptr);
    ~TFrameGroupMenuTree() override;

    static QString GroupDragMimeType() { return QStringLiteral("application/x-kiblet-group-node"); }

    QTreeWidget* tv;
    QMenu* PopupMenu_Group;
    QAction* popGroup_AddGroup;
    QAction* popGroup_AddGroup2;
    QAction* popGroup_DeleteGroup;
    QAction* popGroup_ModifyGroup;
    QMenu* pmMoveTo;
    QAction* popMoveTo;
    QAction* popGroup_MoveUp;
    QAction* popGroup_MoveDown;
    QAction* popMoveAsFirstGroup;
    QAction* popMoveToGroupMod;
    QAction* popGroup_Refresh;

    int FCategoryID = 0;
    QMenu* FMenu = nullptr;
    QAction* FMenuItem_GroupAll = nullptr;
    QAction* FMenuItem_GroupMod1 = nullptr;
    QAction* FMenuItem_GroupMod2 = nullptr;
    IRecordDragSource* FAllowDragDBGrid = nullptr;
    bool FIsDragging = false;
    TMouseDownInfo FMouseDownInfoForDrag;
    // Starts dragging the recorded group node; the default runs a QDrag until it ends.
    std::function<void(QTreeWidgetItem* ANode)> FStartDrag;

    void BuildTree();
    // Empties the tree at once and builds it from the database again 100 ms later; a newer call
    // replaces a pending one.
    void RebuildTree();
    void TrySelectFirstNode();
    void TryExpandGroupAll();
    // Clicks the selected node's menu item.
    void DoAction_BySelecedNode();

    // 0 unless a group node is selected. Setting selects that group's node (without clicking it).
    int SelectedGroupID() const;
    void SetSelectedGroupID(int AGroupID);
    TMenuTreeNode* SelectedGroupNode() const;
    TFaceGroup* SelectedGroupFace() const;
    TGroup* SelectedGroup() const;
    bool AllowChildGroup() const { return FMenuItem_GroupMod2 != nullptr; }
    // The group identifiers of all nodes in tree order, joined with ",".
    QString GroupOrdersText() const;

    QTreeWidgetItem* GroupAllNode() const;
    TMenuTreeNode* FindNode_ByGroupID(int AGroupID) const;
    bool DeleteNode_ByGroupID(int AGroupID);
    void RefreshAllGroupNodes();
    void RefreshSelectedNode();
    // Adds the node of a group that is in Groups, of this category and not shown yet.
    void Sub_AddGroup(int AGroupID);

    // The group face of a node (null for other nodes) and its group identifier (0).
    static TFaceGroup* GroupFace(QTreeWidgetItem* ANode);
    static int NodeGroupID(QTreeWidgetItem* ANode);
    // 0 for the all-records node, 1 and 2 for group nodes, -1 for any other node.
    int NodeLevel(QTreeWidgetItem* ANode) const;

    // IGroupNotice
    void DoNotice_AddGroup(int AGroupID) override;
    void DoNotice_DeleteGroup(int AGroupID) override;
    void DoNotice_RefreshAllGroups() override;

    // The context menu's state for the selected node (run on every pop-up).
    void UpdatePopupMenuState();

    // What the context menu's items do.
    void popGroup_AddGroupClick();
    void popGroup_AddGroup2Click();
    void popGroup_DeleteGroupClick();
    void popGroup_ModifyGroupClick();
    void popGroup_MoveUpClick();
    void popGroup_MoveDownClick();
    void popMoveAsFirstGroupClick();
    // Moves the selected group under the first-level group ATargetGroupID.
    void popMoveToGroupModClick(int ATargetGroupID);
    void popGroup_RefreshClick() { BuildTree(); }

    // Dropping one group node on another node. A first-level group never goes under one of its
    // own children.
    bool CanDropGroupNode(QTreeWidgetItem* ASource, QTreeWidgetItem* ATarget) const;
    // True when a node moved.
    bool DropGroupNode(QTreeWidgetItem* ASource, QTreeWidgetItem* ATarget);
    // Dropping the rows of the droppable grid (ASource is the drag's source widget).
    bool CanDropGridRows(const QObject* ASource, QTreeWidgetItem* ATarget) const;
    bool DropGridRows(const QObject* ASource, QTreeWidgetItem* ATarget);
    // A group node under the first-level group node ATarget, with its children when it has some
    // (after asking). True when something moved.
    bool MoveGroupUnder(QTreeWidgetItem* ASource, QTreeWidgetItem* ATarget);

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void DefaultStartDrag(QTreeWidgetItem* ANode);
    TMenuTreeNode* AddGroupNode(int AGroupID, QTreeWidgetItem* AParent);
    void OnMousePress(QMouseEvent* AEvent);
    void OnMouseMove(QMouseEvent* AEvent);
    void OnMouseRelease(QMouseEvent* AEvent);
    bool OnDragMove(QDropEvent* AEvent, bool ADrop);
    // Writes a group's new parent; false (reported, cache unchanged) when the write failed.
    bool WriteParent(QTreeWidgetItem* ANode, int AParentGroupID);
    // The end of every move: redisplay, repaint, save the order when something moved.
    bool FinishMove(const QList<QTreeWidgetItem*>& AMoved, bool AAnyMoved);
    // A move that could not be written: tell the user and show what the database holds.
    void MoveFailed();

    TTimedSteps* FRebuildSteps = nullptr;
    TDbError FLastMoveError;   // why the last group move could not be written
    bool AskMoveWithChildren(QTreeWidgetItem* ANode);
    void RebuildMoveToItems();
};
