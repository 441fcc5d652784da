/*
 * Creates menu-tree nodes and ties each one to an optional face object. Nodes are tree items
 * tagged with NodeType, which From checks before casting. A node owns its face through a
 * unique_ptr, and the face points back through FNode: SetFace sets that pointer and the node's
 * destructor clears it. Icons come from the image list that TxMenuImages gives for the node's
 * current tree, so UpdateIcon has to run again once a node moves into a tree. The face's Add
 * methods create a node through Create and then hand the face to it.
 */
#include "views/menu_tree_node.h"

#include <QAction>
#include <QTreeWidget>

#include "views/menu_images.h"

TMenuTreeNode::TMenuTreeNode() : QTreeWidgetItem(NodeType) {}

TMenuTreeNode::~TMenuTreeNode()
{
    // The face is freed by the unique_ptr only after this body runs, so its back pointer is
    // cleared before its destructor can reach a node that is being torn down.
    if (FFace)
        FFace->FNode = nullptr;
}

void TMenuTreeNode::SetFace(TFaceForTreeNode* AFace)
{
    // Without this early return, setting the same face again would make reset delete the face it
    // is meant to keep.
    if (FFace.get() == AFace)
        return;
    // A different face replaces the old one, and the old one is freed here.
    FFace.reset(AFace);
    if (FFace)
        FFace->FNode = this;
}

void TMenuTreeNode::SetImageIndex(int AIndex)
{
    FImageIndex = AIndex;
    UpdateIcon();
}

void TMenuTreeNode::UpdateIcon()
{
    const TImageList* images = TxMenuImages::ImageList(treeWidget());
    // With no image list the icon is cleared, but FImageIndex is kept so a later UpdateIcon can
    // show it.
    setIcon(0, images ? images->Icon(FImageIndex) : QIcon());
}

TMenuTreeNode* TMenuTreeNode::From(QTreeWidgetItem* AItem)
{
    // Plain QTreeWidgetItems carry another type and get null here instead of a wrong static_cast.
    if (!AItem || AItem->type() != NodeType)
        return nullptr;
    return static_cast<TMenuTreeNode*>(AItem);
}

TMenuTreeNode* TMenuTreeNode::Create(QTreeWidget* ATree, QTreeWidgetItem* AParent, bool AFirst)
{
    auto* node = new TMenuTreeNode;
    // With neither a parent nor a tree, the node is returned detached and the caller must free it.
    if (AParent) {
        if (AFirst)
            AParent->insertChild(0, node);
        else
            AParent->addChild(node);
    } else if (ATree) {
        if (AFirst)
            ATree->insertTopLevelItem(0, node);
        else
            ATree->addTopLevelItem(node);
    }
    return node;
}

TFaceForTreeNode::~TFaceForTreeNode() = default;

TMenuTreeNode* TFaceForTreeNode::AddToChild(QTreeWidget* ATree, QTreeWidgetItem* AParent)
{
    TMenuTreeNode* node = TMenuTreeNode::Create(ATree, AParent);
    node->SetFace(this);
    return node;
}

TMenuTreeNode* TFaceForTreeNode::AddToChildFirst(QTreeWidget* ATree, QTreeWidgetItem* AParent)
{
    TMenuTreeNode* node = TMenuTreeNode::Create(ATree, AParent, true);
    node->SetFace(this);
    return node;
}

TMenuTreeNode* TFaceForTreeNode::AddToChild_Before(QTreeWidget* ATree, QTreeWidgetItem* AParent,
                                                   QTreeWidgetItem* ABefore)
{
    // The node is first added as the last child of AParent and then moved to ABefore's parent, so
    // ABefore's parent decides where it ends up.
    TMenuTreeNode* node = AddToChild(ATree, AParent);
    if (!ABefore || ABefore == node)
        return node;
    QTreeWidgetItem* targetParent = ABefore->parent();
    QTreeWidget* tree = node->treeWidget();
    // Take the node out and put it where ABefore stands.
    if (QTreeWidgetItem* p = node->parent())
        p->removeChild(node);
    else if (tree)
        tree->takeTopLevelItem(tree->indexOfTopLevelItem(node));
    // The node has already been taken out, so ABefore's index is its current place. For example,
    // with ABefore at index 2 the node goes to 2 and ABefore moves to 3.
    if (targetParent)
        targetParent->insertChild(targetParent->indexOfChild(ABefore), node);
    else if (tree)
        tree->insertTopLevelItem(tree->indexOfTopLevelItem(ABefore), node);
    // The move can put the node in a different tree, which may have a different image list.
    node->UpdateIcon();
    return node;
}

void TFaceForTreeMenuItem::DoMenuItemClick()
{
    if (FMenuItem)
        FMenuItem->trigger();
}
