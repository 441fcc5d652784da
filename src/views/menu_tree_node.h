#pragma once

#include <QPointer>
#include <QTreeWidgetItem>

#include <memory>

class QAction;
class QTreeWidget;
class TFaceForTreeNode;

// A node of a menu tree. It stands either for a menu item (which the tree never frees) or for a
// face object, which the node owns and frees with itself.
class TMenuTreeNode : public QTreeWidgetItem {
public:
    static constexpr int NodeType = QTreeWidgetItem::UserType + 17;

    TMenuTreeNode();
    ~TMenuTreeNode() override;

    QAction* MenuItem() const { return FMenuItem; }
    void SetMenuItem(QAction* AMenuItem) { FMenuItem = AMenuItem; }
    TFaceForTreeNode* Face() const { return FFace.get(); }
    // Takes ownership.
    void SetFace(TFaceForTreeNode* AFace);

    // Image and selected image (one picture here) from the tree's image list; -1 for none.
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int AIndex);
    // Shows the image again (after the node moved to a tree or the tree's images changed).
    void UpdateIcon();

    // The node of a tree item; null for items that are not menu-tree nodes.
    static TMenuTreeNode* From(QTreeWidgetItem* AItem);
    // A new node, last child of AParent (top-level when null), or first child when AFirst.
    static TMenuTreeNode* Create(QTreeWidget* ATree, QTreeWidgetItem* AParent, bool AFirst = false);

private:
    QPointer<QAction> FMenuItem;
    std::unique_ptr<TFaceForTreeNode> FFace;
    int FImageIndex = -1;
};

// What a node shows when it stands for something other than a menu item.
class TFaceForTreeNode {
public:
    virtual ~TFaceForTreeNode();
    TFaceForTreeNode() = default;
    TFaceForTreeNode(const TFaceForTreeNode&) = delete;
    TFaceForTreeNode& operator=(const TFaceForTreeNode&) = delete;

    // The node showing this face (null until added).
    TMenuTreeNode* FNode = nullptr;

    virtual void Display() {}

    // Makes the node that shows this face, which then owns the face: as the last child of
    // AParent (top-level when null), as its first child, or as a child moved before ABefore.
    TMenuTreeNode* AddToChild(QTreeWidget* ATree, QTreeWidgetItem* AParent);
    TMenuTreeNode* AddToChildFirst(QTreeWidget* ATree, QTreeWidgetItem* AParent);
    TMenuTreeNode* AddToChild_Before(QTreeWidget* ATree, QTreeWidgetItem* AParent, QTreeWidgetItem* ABefore);
};

// A face whose node performs a menu item's click.
class TFaceForTreeMenuItem : public TFaceForTreeNode {
public:
    QPointer<QAction> FMenuItem;
    // Triggers the item when there is one.
    void DoMenuItemClick();
};
