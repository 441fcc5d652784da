#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class TImageList;
class TMenuTreeNode;

// Builds tree nodes from the items of a menu, so a navigation tree and a menu share one set of
// captions, images and click handlers.
class TMenuTree {
public:
    explicit TMenuTree(QTreeWidget* ATreeView) : FTreeView(ATreeView) {}

    QTreeWidget* FTreeView;
    QTreeWidgetItem* FRootNode = nullptr;   // the node new top-level items go under (null: top level)
    int FBaseImageIndex = 0;

    // Gives the tree the menu's images: the tree takes the menu's list when it has none; when
    // both have different lists the menu's images are appended to the tree's and item images
    // are shifted by the tree list's former count.
    void TakeImages(TImageList* AMenuImages);
    // Nodes for the visible items (recursively through visible sub-items); "-" items make none.
    void AddVisibleItems(const QList<QAction*>& AItems, QTreeWidgetItem* AParent);
    TMenuTreeNode* AddItemNode(QAction* AMenuItem, QTreeWidgetItem* AParent);
};

class TxMenuTree {
public:
    // The whole menu's visible items, then the tree is finished (see Finish).
    static void BuildTree(QMenu* AMenu, QTreeWidget* ATree);
    // One item's visible sub-items, under a node for the item itself when AWithItemAsRoot.
    static void BuildTree(QAction* AMenuItem, QTreeWidget* ATree, bool AWithItemAsRoot);
    // One item's visible sub-items under a given node, expanded when asked.
    static void BuildTree_BelongNode(QAction* AMenuItem, QTreeWidget* ATree, QTreeWidgetItem* ANode, bool AExpand);
    // A node under AParent for every item of the menu (or of the item's sub-menu), visible or
    // not; "-" items make none.
    static void AttachSubMenuItems(QMenu* AMenu, QTreeWidget* ATree, QTreeWidgetItem* AParent);
    static void AttachSubMenuItems(QAction* AMenuItem, QTreeWidget* ATree, QTreeWidgetItem* AParent);
    // A child node for the item (data = the item, image = its image index when >= 0); none for a
    // "-" item.
    static TMenuTreeNode* AddOneMenuItem(QAction* AMenuItem, QTreeWidget* ATree, QTreeWidgetItem* AParent);

    // Expands everything, then installs the collapse refusal and the default mouse-up handler
    // unless the tree has its own.
    static void Finish(QTreeWidget* ATree);
    // An empty node before every top-level node except the first: a visual gap.
    static void InsertGapNodes(QTreeWidget* ATree);

    // A tree whose owner handles mouse releases itself gets no default handler.
    static void SetOwnMouseUpHandler(QTreeWidget* ATree);
    static void InstallCollapseRefusal(QTreeWidget* ATree);
    static void InstallDefaultMouseUp(QTreeWidget* ATree);
    // The default click: a left release on a node's label or icon selects the node when it is
    // not yet selected and clicks its menu item when that item is enabled. True when a node was
    // hit.
    static bool DoDefaultMouseUp(QTreeWidget* ATree, const QPoint& AViewportPos);

    // The item a node clicks: its own menu item, or its face's item.
    static QAction* NodeClickItem(QTreeWidgetItem* ANode);
    // Triggers the node's item when it is enabled; a failure is shown in the error box.
    static bool ClickNode(QTreeWidgetItem* ANode);
    static QTreeWidgetItem* FindNode_ByMenuItem(QTreeWidget* ATree, const QAction* AMenuItem);
    static QTreeWidgetItem* TopLevelAncestor(QTreeWidgetItem* ANode);
    // The part of a node's row covered by its icon and caption, in viewport coordinates.
    static QRect NodeLabelRect(QTreeWidget* ATree, QTreeWidgetItem* ANode);
    static bool IsOnNodeLabel(QTreeWidget* ATree, QTreeWidgetItem* ANode, const QPoint& AViewportPos);
    // Every node in pre-order (a node, then its children).
    static QList<QTreeWidgetItem*> AllNodes(QTreeWidget* ATree);
    // Moves a node (with its children, keeping the selection and what was expanded) before or
    // after another node, or to the end of a parent's children (top level when null). True when
    // the node's place changed.
    static bool MoveNodeBefore(QTreeWidgetItem* ANode, QTreeWidgetItem* ATarget);
    static bool MoveNodeAfter(QTreeWidgetItem* ANode, QTreeWidgetItem* ATarget);
    static bool MoveNodeLast(QTreeWidgetItem* ANode, QTreeWidgetItem* AParent);
    static int IndexInParent(QTreeWidgetItem* ANode);

private:
    enum TPlace { plBefore, plAfter, plLast };
    static bool Relocate(QTreeWidgetItem* ANode, QTreeWidgetItem* AParent, QTreeWidgetItem* ATarget, TPlace APlace);
};
