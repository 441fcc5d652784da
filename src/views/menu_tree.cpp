/*
 * Mirrors a QMenu's items as a tree of TMenuTreeNode nodes and makes clicks on the nodes trigger
 * the items. A short-lived TMenuTree worker first merges the menu's images into the tree's list
 * (TakeImages fixes the index offset), then adds the visible items recursively; Finish expands
 * everything, stops folding and, unless the tree has its own handler, installs a release filter
 * that clicks the node under the mouse. The other helpers find, walk and move nodes, keeping
 * expansion and the current item when a node moves.
 */
#include "views/menu_tree.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>
#include <exception>

#include "util/tx_str.h"
#include "views/menu_images.h"
#include "views/menu_tree_node.h"
#include "views/procedure_messages.h"

namespace {

const char* const kOwnMouseUpProperty = "kibOwnMouseUp";
const char* const kMouseUpInstalledProperty = "kibDefaultMouseUp";
const char* const kCollapseRefusedProperty = "kibCollapseRefused";

bool IsSeparatorItem(const QAction* AItem)
{
    // A plain item whose trimmed text is "-" counts as a separator too.
    return AItem->isSeparator() || xTrim(AItem->text()) == QStringLiteral("-");
}

QList<QAction*> SubItems(const QAction* AItem)
{
    return AItem && AItem->menu() ? AItem->menu()->actions() : QList<QAction*>();
}

// The default release handling of trees without their own.
class TDefaultMouseUpFilter : public QObject {
public:
    TDefaultMouseUpFilter(QTreeWidget* ATree) : QObject(ATree), FTree(ATree) {}

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        // Only left-button releases are acted on; every event is passed on, so the tree still
        // handles it.
        if (AEvent->type() == QEvent::MouseButtonRelease) {
            auto* e = static_cast<QMouseEvent*>(AEvent);
            if (e->button() == Qt::LeftButton)
                TxMenuTree::DoDefaultMouseUp(FTree, e->position().toPoint());
        }
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    QTreeWidget* FTree;
};

void CollectNodes(QTreeWidgetItem* ANode, QList<QTreeWidgetItem*>& AList)
{
    AList.append(ANode);
    for (int i = 0; i < ANode->childCount(); ++i)
        CollectNodes(ANode->child(i), AList);
}

} // namespace

// ---- TMenuTree ----

void TMenuTree::TakeImages(TImageList* AMenuImages)
{
    // Reset first, so there is no offset whenever there is nothing to merge.
    FBaseImageIndex = 0;
    TImageList* menuImages = AMenuImages;
    if (!menuImages || !FTreeView)
        return;
    TImageList* treeImages = TxMenuImages::ImageList(FTreeView);
    if (!treeImages) {
        TxMenuImages::SetImageList(FTreeView, menuImages);
    } else if (treeImages != menuImages) {
        // Another list already on the tree: the menu's images are appended and item indexes shift
        // by the old count, e.g. 5 images in the tree and item index 2 give node image 7. The same
        // list needs no shift.
        FBaseImageIndex = treeImages->Count();
        treeImages->AddImages(*menuImages);
    }
}

TMenuTreeNode* TMenuTree::AddItemNode(QAction* AMenuItem, QTreeWidgetItem* AParent)
{
    TMenuTreeNode* node = TMenuTreeNode::Create(FTreeView, AParent);
    node->setText(0, xTrim(AMenuItem->text()));
    node->SetMenuItem(AMenuItem);
    const int index = TxMenuImages::ImageIndex(AMenuItem);
    node->SetImageIndex(index >= 0 ? FBaseImageIndex + index : -1);
    return node;
}

void TMenuTree::AddVisibleItems(const QList<QAction*>& AItems, QTreeWidgetItem* AParent)
{
    for (QAction* item : AItems) {
        // A hidden item or separator is skipped together with its whole submenu.
        if (!item->isVisible() || IsSeparatorItem(item))
            continue;
        TMenuTreeNode* node = AddItemNode(item, AParent);
        AddVisibleItems(SubItems(item), node);
    }
}

// ---- TxMenuTree ----

void TxMenuTree::BuildTree(QMenu* AMenu, QTreeWidget* ATree)
{
    if (!AMenu || !ATree)
        return;
    TMenuTree worker(ATree);
    worker.TakeImages(TxMenuImages::ImageList(AMenu));
    worker.AddVisibleItems(AMenu->actions(), nullptr);
    Finish(ATree);
}

void TxMenuTree::BuildTree(QAction* AMenuItem, QTreeWidget* ATree, bool AWithItemAsRoot)
{
    if (!AMenuItem || !ATree)
        return;
    TMenuTree worker(ATree);
    worker.TakeImages(TxMenuImages::ImageListOfItem(AMenuItem));
    // With AWithItemAsRoot the item itself becomes the single top node and its submenu goes under
    // it.
    if (AWithItemAsRoot)
        worker.FRootNode = worker.AddItemNode(AMenuItem, nullptr);
    worker.AddVisibleItems(SubItems(AMenuItem), worker.FRootNode);
    Finish(ATree);
}

void TxMenuTree::BuildTree_BelongNode(QAction* AMenuItem, QTreeWidget* ATree, QTreeWidgetItem* ANode, bool AExpand)
{
    if (!AMenuItem || !ATree)
        return;
    TMenuTree worker(ATree);
    worker.TakeImages(TxMenuImages::ImageListOfItem(AMenuItem));
    worker.FRootNode = ANode;
    // Fills under ANode (top level when it is null) without calling Finish, so the tree's expand,
    // fold and click handling stay as they are.
    worker.AddVisibleItems(SubItems(AMenuItem), ANode);
    if (AExpand && ANode) {
        QList<QTreeWidgetItem*> all;
        CollectNodes(ANode, all);
        for (QTreeWidgetItem* n : all)
            n->setExpanded(true);
    }
}

TMenuTreeNode* TxMenuTree::AddOneMenuItem(QAction* AMenuItem, QTreeWidget* ATree, QTreeWidgetItem* AParent)
{
    if (!AMenuItem || IsSeparatorItem(AMenuItem))
        return nullptr;
    TMenuTreeNode* node = TMenuTreeNode::Create(ATree, AParent);
    node->setText(0, xTrim(AMenuItem->text()));
    node->SetMenuItem(AMenuItem);
    // Unlike AddItemNode, the item's index is used as it stands, without offset, and visibility is
    // not checked; an item without index leaves the node's image as created.
    const int index = TxMenuImages::ImageIndex(AMenuItem);
    if (index >= 0)
        node->SetImageIndex(index);
    return node;
}

void TxMenuTree::AttachSubMenuItems(QMenu* AMenu, QTreeWidget* ATree, QTreeWidgetItem* AParent)
{
    if (!AMenu)
        return;
    for (QAction* item : AMenu->actions())
        AddOneMenuItem(item, ATree, AParent);
}

void TxMenuTree::AttachSubMenuItems(QAction* AMenuItem, QTreeWidget* ATree, QTreeWidgetItem* AParent)
{
    for (QAction* item : SubItems(AMenuItem))
        AddOneMenuItem(item, ATree, AParent);
}

void TxMenuTree::Finish(QTreeWidget* ATree)
{
    ATree->expandAll();
    InstallCollapseRefusal(ATree);
    InstallDefaultMouseUp(ATree);
}

void TxMenuTree::InsertGapNodes(QTreeWidget* ATree)
{
    // Walks backwards from the last item to the second and inserts an empty node before each, so
    // indexes still to visit stay valid: A, B, C becomes A, gap, B, gap, C.
    for (int i = ATree->topLevelItemCount() - 1; i > 0; --i) {
        ATree->insertTopLevelItem(i, new TMenuTreeNode);
    }
}

// Must be set before Finish, since InstallDefaultMouseUp reads it only then.
void TxMenuTree::SetOwnMouseUpHandler(QTreeWidget* ATree)
{
    if (ATree)
        ATree->setProperty(kOwnMouseUpProperty, true);
}

void TxMenuTree::InstallCollapseRefusal(QTreeWidget* ATree)
{
    // The property marks a tree already handled, so repeated builds connect the re-expanding slot
    // only once.
    if (!ATree || ATree->property(kCollapseRefusedProperty).toBool())
        return;
    ATree->setProperty(kCollapseRefusedProperty, true);
    // The tree is a menu laid open: nothing may fold away.
    ATree->setItemsExpandable(false);
    // setItemsExpandable stops the user from folding; this slot reopens any node folded by code.
    QObject::connect(ATree, &QTreeWidget::itemCollapsed, ATree,
                     [](QTreeWidgetItem* AItem) { AItem->setExpanded(true); });
}

void TxMenuTree::InstallDefaultMouseUp(QTreeWidget* ATree)
{
    if (!ATree || ATree->property(kOwnMouseUpProperty).toBool()
        || ATree->property(kMouseUpInstalledProperty).toBool())
        return;
    ATree->setProperty(kMouseUpInstalledProperty, true);
    // Mouse events arrive at the viewport, and their positions are viewport coordinates as itemAt
    // expects; the filter is a child of the tree and goes with it.
    ATree->viewport()->installEventFilter(new TDefaultMouseUpFilter(ATree));
}

QRect TxMenuTree::NodeLabelRect(QTreeWidget* ATree, QTreeWidgetItem* ANode)
{
    if (!ATree || !ANode)
        return QRect();
    const QRect row = ATree->visualItemRect(ANode);
    // Text width plus 6 px, plus the icon and 4 px (20 px without a valid icon size), clipped to
    // the row: 50 px text with a 16 px icon gives 76 px.
    int width = 6 + QFontMetrics(ATree->font()).horizontalAdvance(ANode->text(0));
    if (!ANode->icon(0).isNull())
        width += ATree->iconSize().isValid() ? ATree->iconSize().width() + 4 : 20;
    return QRect(row.left(), row.top(), qMin(width, row.width()), row.height());
}

bool TxMenuTree::IsOnNodeLabel(QTreeWidget* ATree, QTreeWidgetItem* ANode, const QPoint& AViewportPos)
{
    return ANode && NodeLabelRect(ATree, ANode).contains(AViewportPos);
}

bool TxMenuTree::DoDefaultMouseUp(QTreeWidget* ATree, const QPoint& AViewportPos)
{
    QTreeWidgetItem* node = ATree ? ATree->itemAt(AViewportPos) : nullptr;
    // Releases on the empty part of a row right of the label do nothing.
    if (!node || !IsOnNodeLabel(ATree, node, AViewportPos))
        return false;
    // The node is made current and selected before its item runs, only when it is not already.
    if (ATree->currentItem() != node || !node->isSelected())
        ATree->setCurrentItem(node);
    ClickNode(node);
    return true;
}

QAction* TxMenuTree::NodeClickItem(QTreeWidgetItem* ANode)
{
    TMenuTreeNode* node = TMenuTreeNode::From(ANode);
    if (!node)
        return nullptr;
    // The node's own item wins; otherwise the item of a TFaceForTreeMenuItem face.
    if (node->MenuItem())
        return node->MenuItem();
    if (auto* face = dynamic_cast<TFaceForTreeMenuItem*>(node->Face()))
        return face->FMenuItem;
    return nullptr;
}

bool TxMenuTree::ClickNode(QTreeWidgetItem* ANode)
{
    QAction* item = NodeClickItem(ANode);
    // A hidden item reads as disabled, yet the templates behind the nodes are hidden on
    // purpose; only an item that was switched off is not clicked.
    if (!item || (!item->isEnabled() && item->isVisible()))
        return false;
    try {
        item->trigger();
    } catch (const std::exception& e) {
        // An exception from the item's handler is shown over the node's tree and the click still
        // counts as done.
        TProcedure::ShowExceptionBox(e, ANode->treeWidget());
    }
    return true;
}

QTreeWidgetItem* TxMenuTree::FindNode_ByMenuItem(QTreeWidget* ATree, const QAction* AMenuItem)
{
    if (!ATree || !AMenuItem)
        return nullptr;
    // Pre-order, so the match nearest the top is returned; only a node's own item is compared, not
    // its face's.
    for (QTreeWidgetItem* n : AllNodes(ATree)) {
        const TMenuTreeNode* node = TMenuTreeNode::From(n);
        if (node && node->MenuItem() == AMenuItem)
            return n;
    }
    return nullptr;
}

QTreeWidgetItem* TxMenuTree::TopLevelAncestor(QTreeWidgetItem* ANode)
{
    QTreeWidgetItem* n = ANode;
    while (n && n->parent())
        n = n->parent();
    return n;
}

QList<QTreeWidgetItem*> TxMenuTree::AllNodes(QTreeWidget* ATree)
{
    QList<QTreeWidgetItem*> list;
    if (!ATree)
        return list;
    for (int i = 0; i < ATree->topLevelItemCount(); ++i)
        CollectNodes(ATree->topLevelItem(i), list);
    return list;
}

int TxMenuTree::IndexInParent(QTreeWidgetItem* ANode)
{
    if (!ANode)
        return -1;
    if (QTreeWidgetItem* p = ANode->parent())
        return p->indexOfChild(ANode);
    QTreeWidget* tree = ANode->treeWidget();
    return tree ? tree->indexOfTopLevelItem(ANode) : -1;
}

bool TxMenuTree::MoveNodeBefore(QTreeWidgetItem* ANode, QTreeWidgetItem* ATarget)
{
    return ATarget && Relocate(ANode, ATarget->parent(), ATarget, plBefore);
}

bool TxMenuTree::MoveNodeAfter(QTreeWidgetItem* ANode, QTreeWidgetItem* ATarget)
{
    return ATarget && Relocate(ANode, ATarget->parent(), ATarget, plAfter);
}

bool TxMenuTree::MoveNodeLast(QTreeWidgetItem* ANode, QTreeWidgetItem* AParent)
{
    return Relocate(ANode, AParent, nullptr, plLast);
}

bool TxMenuTree::Relocate(QTreeWidgetItem* ANode, QTreeWidgetItem* AParent, QTreeWidgetItem* ATarget, TPlace APlace)
{
    QTreeWidget* tree = ANode ? ANode->treeWidget() : nullptr;
    if (!tree || ANode == ATarget)
        return false;
    // A node never goes under itself or one of its own children.
    for (QTreeWidgetItem* p = AParent; p; p = p->parent()) {
        if (p == ANode)
            return false;
    }
    QTreeWidgetItem* oldParent = ANode->parent();
    const int oldIndex = IndexInParent(ANode);
    const bool wasCurrent = tree->currentItem() == ANode;
    // The expansion of every node in the moved subtree is recorded here and set again after the
    // insert, so the subtree reappears folded as it was.
    QList<QTreeWidgetItem*> subtree;
    CollectNodes(ANode, subtree);
    QList<bool> expanded;
    for (QTreeWidgetItem* n : subtree)
        expanded.append(n->isExpanded());

    if (oldParent)
        oldParent->removeChild(ANode);
    else
        tree->takeTopLevelItem(oldIndex);
    // The target's index is read after removal, so moves within one parent land right: A, B, C, D
    // with A moved after C leaves B, C, D, finds C at 1 and inserts A at 2, giving B, C, A, D.
    const int count = AParent ? AParent->childCount() : tree->topLevelItemCount();
    int index = count;
    if (APlace != plLast) {
        index = AParent ? AParent->indexOfChild(ATarget) : tree->indexOfTopLevelItem(ATarget);
        // A target not under AParent sends the node to the end.
        if (index < 0)
            index = count;
        else if (APlace == plAfter)
            ++index;
    }
    if (AParent) {
        AParent->insertChild(index, ANode);
        // The new parent is opened so the moved node shows.
        AParent->setExpanded(true);
    } else {
        tree->insertTopLevelItem(index, ANode);
    }
    for (int i = 0; i < subtree.size(); ++i)
        subtree.at(i)->setExpanded(expanded.at(i));
    // Removing the current node moves the current item elsewhere, so it is given back to the moved
    // node.
    if (wasCurrent)
        tree->setCurrentItem(ANode);
    // Compared with the index after removal: moving B before C in A, B, C puts B back at 1 and
    // reports false.
    return oldParent != AParent || oldIndex != index;
}
