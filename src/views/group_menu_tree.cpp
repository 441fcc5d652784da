/*
 * Shows a category's groups as first- and second-level nodes under the all-records node of a menu
 * tree, and lets the user add, delete, rename and reorder them from a context menu or by dragging.
 * Each group node carries a TFaceGroup that holds only the identifier, so Display reads name and
 * level from the global Groups every time. A move writes the new parent to the database first,
 * then saves the tree's order as a comma list; any failure shows a message and rebuilds the tree
 * from the records. Mouse and drag events reach the frame through an event filter on the viewport,
 * and drops run later as queued calls. The frame registers with GroupNotices, so adds and deletes
 * reported there are mirrored here.
 */
#include "views/group_menu_tree.h"

#include "views/timed_steps.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>
#include <memory>

#include "host/globals.h"
#include "platform/user_prompt.h"
#include "util/tx_shown_text.h"
#include "views/dlg_group.h"
#include "views/group.h"
#include "views/group_order.h"
#include "views/group_utils.h"
#include "views/menu_images.h"
#include "views/menu_tree.h"
#include "views/procedure_messages.h"
#include "views/record_drag.h"

// ---- TFaceGroup ----

TGroup* TFaceGroup::Group() const { return Groups ? Groups->Find_ByGroupID(FGroupID) : nullptr; }

void TFaceGroup::Display()
{
    if (!FNode)
        return;
    const TGroup* group = Group();
    // A group that can no longer be found keeps its node but shows a placeholder caption.
    FNode->setText(0, group ? group->GroupName : QStringLiteral("unknow"));
    const QAction* mod1 = FOwnerTree ? FOwnerTree->FMenuItem_GroupMod1 : nullptr;
    const QAction* mod2 = FOwnerTree ? FOwnerTree->FMenuItem_GroupMod2 : nullptr;
    // The icon comes from the first-level menu item. A second-level group uses the second item
    // when it exists. With no owner tree, ImageIndex receives null.
    const QAction* imageItem = mod1;
    if (group && group->IsSecondGroup() && mod2)
        imageItem = mod2;
    FNode->SetImageIndex(TxMenuImages::ImageIndex(imageItem));
}

// ---- TFrameGroupMenuTree ----

TFrameGroupMenuTree::TFrameGroupMenuTree(QWidget* AParent)
    : QWidget(AParent), tv(new QTreeWidget(this)), PopupMenu_Group(new QMenu(this))
{
    setObjectName(QStringLiteral("FrameGroupMenuTree"));
    tv->setObjectName(QStringLiteral("tv"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tv);

    tv->setHeaderHidden(true);
    tv->setColumnCount(1);
    // There are no expand decorations and no user expansion; BuildTree and Sub_AddGroup expand
    // nodes in code.
    tv->setRootIsDecorated(false);
    tv->setItemsExpandable(false);
    tv->setExpandsOnDoubleClick(false);
    tv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tv->setSelectionMode(QAbstractItemView::SingleSelection);
    tv->setMouseTracking(true);   // hot tracking
    tv->setAcceptDrops(true);
    tv->viewport()->setAcceptDrops(true);
    // Mouse and drag handling lives in eventFilter, which only sees the viewport's events.
    tv->viewport()->installEventFilter(this);
    TxMenuTree::SetOwnMouseUpHandler(tv);
    TxMenuTree::InstallCollapseRefusal(tv);

    PopupMenu_Group->setObjectName(QStringLiteral("PopupMenu_Group"));
    auto add = [this](QMenu* AMenu, const QString& AName, const QString& ACaption) {
        QAction* a = AMenu->addAction(ACaption);
        a->setObjectName(AName);
        return a;
    };
    popGroup_AddGroup = add(PopupMenu_Group, QStringLiteral("popGroup_AddGroup"), QStringLiteral("增加分组"));
    popGroup_AddGroup2 = add(PopupMenu_Group, QStringLiteral("popGroup_AddGroup2"), QStringLiteral("增加二级分组"));
    PopupMenu_Group->addSeparator();
    popGroup_DeleteGroup = add(PopupMenu_Group, QStringLiteral("popGroup_DeleteGroup"), QStringLiteral("删除分组"));
    popGroup_ModifyGroup = add(PopupMenu_Group, QStringLiteral("popGroup_ModifyGroup"), QStringLiteral("重命名"));
    PopupMenu_Group->addSeparator();
    pmMoveTo = PopupMenu_Group->addMenu(QStringLiteral("移动分组"));
    pmMoveTo->setObjectName(QStringLiteral("pmMoveTo"));
    popMoveTo = pmMoveTo->menuAction();
    popMoveTo->setObjectName(QStringLiteral("popMoveTo"));
    popGroup_MoveUp = add(pmMoveTo, QStringLiteral("popGroup_MoveUp"), QStringLiteral("上移"));
    popGroup_MoveDown = add(pmMoveTo, QStringLiteral("popGroup_MoveDown"), QStringLiteral("下移"));
    pmMoveTo->addSeparator();
    popMoveAsFirstGroup = add(pmMoveTo, QStringLiteral("popMoveAsFirstGroup"), QStringLiteral("移动为一级分组"));
    // A hidden marker. RebuildMoveToItems treats every action after it as a per-group destination
    // and recreates those actions each time the menu opens.
    popMoveToGroupMod = add(pmMoveTo, QStringLiteral("popMoveToGroupMod"), QString());
    popMoveToGroupMod->setVisible(false);
    PopupMenu_Group->addSeparator();
    popGroup_Refresh = add(PopupMenu_Group, QStringLiteral("popGroup_Refresh"), QStringLiteral("刷新"));

    connect(popGroup_AddGroup, &QAction::triggered, this, [this] { TProcedure::Guarded(this, [this] { popGroup_AddGroupClick(); }); });
    connect(popGroup_AddGroup2, &QAction::triggered, this, [this] { TProcedure::Guarded(this, [this] { popGroup_AddGroup2Click(); }); });
    connect(popGroup_DeleteGroup, &QAction::triggered, this,
            [this] { TProcedure::Guarded(this, [this] { popGroup_DeleteGroupClick(); }); });
    connect(popGroup_ModifyGroup, &QAction::triggered, this,
            [this] { TProcedure::Guarded(this, [this] { popGroup_ModifyGroupClick(); }); });
    connect(popGroup_MoveUp, &QAction::triggered, this, [this] { TProcedure::Guarded(this, [this] { popGroup_MoveUpClick(); }); });
    connect(popGroup_MoveDown, &QAction::triggered, this, [this] { TProcedure::Guarded(this, [this] { popGroup_MoveDownClick(); }); });
    connect(popMoveAsFirstGroup, &QAction::triggered, this,
            [this] { TProcedure::Guarded(this, [this] { popMoveAsFirstGroupClick(); }); });
    connect(popGroup_Refresh, &QAction::triggered, this, [this] { TProcedure::Guarded(this, [this] { popGroup_RefreshClick(); }); });
    // Enabled states and destinations are recomputed from the current node just before each
    // showing.
    connect(PopupMenu_Group, &QMenu::aboutToShow, this, [this] { TProcedure::Guarded(this, [this] { UpdatePopupMenuState(); }); });

    // FStartDrag is a replaceable hook; the default starts a drag that carries the group
    // identifier.
    FStartDrag = [this](QTreeWidgetItem* ANode) { DefaultStartDrag(ANode); };

    // The destructor removes this registration again.
    if (GroupNotices)
        GroupNotices->Add(this);
}

TFrameGroupMenuTree::~TFrameGroupMenuTree()
{
    if (GroupNotices)
        GroupNotices->TryRemoveItem(this);
    // tv is destroyed later by QWidget's destructor. The filter is removed first so that no event
    // reaches handlers of an object whose own destructor has already run.
    tv->viewport()->removeEventFilter(this);
}

// ---- building ----

TMenuTreeNode* TFrameGroupMenuTree::AddGroupNode(int AGroupID, QTreeWidgetItem* AParent)
{
    auto* face = new TFaceGroup(this, AGroupID);
    // Set before the node is added; Display then picks the icon by the group's level.
    face->FMenuItem = FMenuItem_GroupMod1;
    TMenuTreeNode* node = face->AddToChild(tv, AParent);
    face->Display();
    return node;
}

void TFrameGroupMenuTree::BuildTree()
{
    // Resetting before tv->clear() keeps the stored press node from pointing at a deleted item.
    FMouseDownInfoForDrag = TMouseDownInfo();
    tv->clear();
    // The menu's own nodes are built first; the groups are then hung under the all-records node
    // found among them.
    TxMenuTree::BuildTree(FMenu, tv);
    TxMenuTree::InsertGapNodes(tv);

    std::unique_ptr<TGroupList> groups;
    if (Groups) {
        Groups->LoadRecords_All();
        groups = Groups->PickList_ByCategoryID(FCategoryID);
        // Sorting makes nodes go in following the saved display order.
        groups->Sort_ByLastOrdersText();
    }
    // Without an all-records node in FMenu, or without Groups, only the menu nodes are shown.
    QTreeWidgetItem* all = GroupAllNode();
    if (!all || !groups)
        return;
    for (TGroup* g : groups->List()) {
        if (g->ParentGroupID == 0)
            AddGroupNode(g->GroupID, all);
    }
    // Children are added in a second pass, so every first-level parent node already exists
    // whatever the sort order.
    if (AllowChildGroup()) {
        for (TGroup* g : groups->List()) {
            if (g->ParentGroupID <= 0)
                continue;
            // Only under a first-level node: a parent row that is missing (or itself a child)
            // leaves the group out rather than making a third level.
            TMenuTreeNode* parent = FindNode_ByGroupID(g->ParentGroupID);
            if (parent && parent->parent() == all)
                AddGroupNode(g->GroupID, parent);
        }
    }
    // Expands the all-records node and every node sharing its top-level ancestor; other subtrees
    // keep their state.
    for (QTreeWidgetItem* n : TxMenuTree::AllNodes(tv)) {
        if (n == all || TxMenuTree::TopLevelAncestor(n) == TxMenuTree::TopLevelAncestor(all))
            n->setExpanded(true);
    }
    all->setExpanded(true);
}

void TFrameGroupMenuTree::RebuildTree()
{
    FMouseDownInfoForDrag = TMouseDownInfo();
    tv->clear();
    // The tree is emptied at once and filled 100 ms later. The TTimedSteps object is created on
    // first use and kept.
    if (!FRebuildSteps)
        FRebuildSteps = new TTimedSteps(this);
    FRebuildSteps->Then(100, [this] { BuildTree(); }).Start();
}

void TFrameGroupMenuTree::TrySelectFirstNode()
{
    if (tv->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* first = tv->topLevelItem(0);
    tv->setCurrentItem(first);
    tv->scrollToItem(first);
}

void TFrameGroupMenuTree::TryExpandGroupAll()
{
    if (QTreeWidgetItem* all = GroupAllNode())
        all->setExpanded(true);
}

// Runs the current node's click through TxMenuTree, as a mouse click on it would.
void TFrameGroupMenuTree::DoAction_BySelecedNode() { TxMenuTree::ClickNode(tv->currentItem()); }

// ---- look-ups ----

TFaceGroup* TFrameGroupMenuTree::GroupFace(QTreeWidgetItem* ANode)
{
    // Menu nodes carry another face or none, and give null here.
    TMenuTreeNode* node = TMenuTreeNode::From(ANode);
    return node ? dynamic_cast<TFaceGroup*>(node->Face()) : nullptr;
}

int TFrameGroupMenuTree::NodeGroupID(QTreeWidgetItem* ANode)
{
    const TFaceGroup* face = GroupFace(ANode);
    return face ? face->FGroupID : 0;
}

QTreeWidgetItem* TFrameGroupMenuTree::GroupAllNode() const
{
    return TxMenuTree::FindNode_ByMenuItem(tv, FMenuItem_GroupAll);
}

int TFrameGroupMenuTree::NodeLevel(QTreeWidgetItem* ANode) const
{
    // Level 0 is the all-records node, 1 a group directly under it, and 2 a group under such a
    // group. Anything else gives -1, including a group node hung elsewhere.
    QTreeWidgetItem* all = GroupAllNode();
    if (!ANode || !all)
        return -1;
    if (ANode == all)
        return 0;
    if (!GroupFace(ANode))
        return -1;
    if (ANode->parent() == all)
        return 1;
    if (ANode->parent() && ANode->parent()->parent() == all)
        return 2;
    return -1;
}

TMenuTreeNode* TFrameGroupMenuTree::FindNode_ByGroupID(int AGroupID) const
{
    for (QTreeWidgetItem* n : TxMenuTree::AllNodes(tv)) {
        // NodeGroupID is 0 for every non-group node, so the face is checked too. The first match
        // in AllNodes order wins.
        if (NodeGroupID(n) == AGroupID && GroupFace(n))
            return TMenuTreeNode::From(n);
    }
    return nullptr;
}

int TFrameGroupMenuTree::SelectedGroupID() const { return NodeGroupID(tv->currentItem()); }

void TFrameGroupMenuTree::SetSelectedGroupID(int AGroupID)
{
    TMenuTreeNode* node = FindNode_ByGroupID(AGroupID);
    // An identifier with no node leaves the selection unchanged.
    if (!node)
        return;
    tv->setCurrentItem(node);
    tv->scrollToItem(node);
}

TMenuTreeNode* TFrameGroupMenuTree::SelectedGroupNode() const
{
    QTreeWidgetItem* current = tv->currentItem();
    return GroupFace(current) ? TMenuTreeNode::From(current) : nullptr;
}

TFaceGroup* TFrameGroupMenuTree::SelectedGroupFace() const { return GroupFace(tv->currentItem()); }

TGroup* TFrameGroupMenuTree::SelectedGroup() const
{
    const TFaceGroup* face = SelectedGroupFace();
    return face ? face->Group() : nullptr;
}

QString TFrameGroupMenuTree::GroupOrdersText() const
{
    QStringList ids;
    // Group identifiers in AllNodes order, for example "5,7,3". FinishMove saves this text as the
    // new order.
    for (QTreeWidgetItem* n : TxMenuTree::AllNodes(tv)) {
        if (GroupFace(n))
            ids.append(QString::number(NodeGroupID(n)));
    }
    return ids.join(QLatin1Char(','));
}

bool TFrameGroupMenuTree::DeleteNode_ByGroupID(int AGroupID)
{
    TMenuTreeNode* node = FindNode_ByGroupID(AGroupID);
    if (!node)
        return false;
    // If the press node stored for dragging is the removed node or lies inside it, it is reset
    // before the delete, so a later mouse move never uses a freed item.
    for (QTreeWidgetItem* n = FMouseDownInfoForDrag.Node; n; n = n->parent()) {
        if (n == node) {
            FMouseDownInfoForDrag = TMouseDownInfo();
            break;
        }
    }
    // Deleting a QTreeWidgetItem also deletes its children.
    delete node;
    return true;
}

void TFrameGroupMenuTree::RefreshAllGroupNodes()
{
    for (QTreeWidgetItem* n : TxMenuTree::AllNodes(tv)) {
        if (TFaceGroup* face = GroupFace(n))
            face->Display();
    }
}

void TFrameGroupMenuTree::RefreshSelectedNode()
{
    if (TFaceGroup* face = SelectedGroupFace())
        face->Display();
}

void TFrameGroupMenuTree::Sub_AddGroup(int AGroupID)
{
    const TGroup* group = Groups ? Groups->Find_ByGroupID(AGroupID) : nullptr;
    QTreeWidgetItem* all = GroupAllNode();
    // Groups of other categories and groups already shown are ignored, so a notice about a node
    // this frame already has changes nothing.
    if (!group || group->CategoryID != FCategoryID || !all || FindNode_ByGroupID(AGroupID))
        return;
    if (group->ParentGroupID == 0) {
        AddGroupNode(AGroupID, all);
    } else if (group->ParentGroupID > 0 && AllowChildGroup()) {
        TMenuTreeNode* parent = FindNode_ByGroupID(group->ParentGroupID);
        if (!parent || parent->parent() != all)
            return;
        AddGroupNode(AGroupID, parent);
        parent->setExpanded(true);
    } else {
        return;
    }
    // Reached only after a node was added.
    all->setExpanded(true);
    tv->viewport()->update();
}

// ---- notifications ----

void TFrameGroupMenuTree::DoNotice_AddGroup(int AGroupID) { Sub_AddGroup(AGroupID); }

// Unknown identifiers are ignored.
void TFrameGroupMenuTree::DoNotice_DeleteGroup(int AGroupID) { DeleteNode_ByGroupID(AGroupID); }

void TFrameGroupMenuTree::DoNotice_RefreshAllGroups() { RefreshAllGroupNodes(); }

// ---- context menu ----

void TFrameGroupMenuTree::UpdatePopupMenuState()
{
    QTreeWidgetItem* current = tv->currentItem();
    const bool isGroup = GroupFace(current) != nullptr;
    const int index = isGroup ? TxMenuTree::IndexInParent(current) : -1;
    // The sibling count comes from the parent, or from the top-level count. For example, the third
    // of four siblings has index 2: up is allowed since 2 > 0, and down since 2 < 3.
    const int siblings = !isGroup ? 0 : (current->parent() ? current->parent()->childCount() : tv->topLevelItemCount());
    popGroup_AddGroup->setVisible(true);
    popGroup_AddGroup->setEnabled(true);
    // Adding at the second level is hidden when children are not allowed, and it needs a selected
    // group.
    popGroup_AddGroup2->setVisible(AllowChildGroup());
    popGroup_AddGroup2->setEnabled(isGroup);
    popGroup_DeleteGroup->setEnabled(isGroup);
    popGroup_ModifyGroup->setEnabled(isGroup);
    popMoveTo->setEnabled(isGroup);
    popGroup_MoveUp->setEnabled(isGroup && index > 0);
    popGroup_MoveDown->setEnabled(isGroup && index >= 0 && index < siblings - 1);
    // Only a second-level group can be made first-level.
    popMoveAsFirstGroup->setVisible(isGroup && NodeLevel(current) == 2);
    popMoveToGroupMod->setVisible(false);
    RebuildMoveToItems();
}

void TFrameGroupMenuTree::RebuildMoveToItems()
{
    // The actions after the marker are left over from the previous showing; they are removed and
    // deleted from a copied list, so the indexes stay fixed.
    QList<QAction*> actions = pmMoveTo->actions();
    const int template_ = actions.indexOf(popMoveToGroupMod);
    for (int i = actions.size() - 1; i > template_; --i) {
        pmMoveTo->removeAction(actions.at(i));
        delete actions.at(i);
    }
    QTreeWidgetItem* all = GroupAllNode();
    QTreeWidgetItem* current = tv->currentItem();
    if (!AllowChildGroup() || !all || !GroupFace(current))
        return;
    // The group itself (first level) or its present parent (second level) is no destination.
    QTreeWidgetItem* excluded = NodeLevel(current) == 1 ? current : current->parent();
    // The destinations are the first-level groups in tree order. Each action captures an
    // identifier, and MoveGroupUnder looks the node up again when the action is chosen.
    for (int i = 0; i < all->childCount(); ++i) {
        QTreeWidgetItem* n = all->child(i);
        if (n == excluded || !GroupFace(n))
            continue;
        const int id = NodeGroupID(n);
        QAction* a = pmMoveTo->addAction(TxShownText::Menu(n->text(0)));
        a->setData(id);
        a->setObjectName(QStringLiteral("popMoveToGroup_%1").arg(id));
        connect(a, &QAction::triggered, this, [this, id] { TProcedure::Guarded(this, [this, id] { popMoveToGroupModClick(id); }); });
    }
}

void TFrameGroupMenuTree::popGroup_AddGroupClick()
{
    const int id = TDlgGroup_UI::Show_ForAdd(this, FCategoryID);
    if (id <= 0)
        return;
    // The new node is selected: what the list shows follows it, as after a click on it.
    SetSelectedGroupID(id);
    DoAction_BySelecedNode();
}

void TFrameGroupMenuTree::popGroup_AddGroup2Click()
{
    const TGroup* group = SelectedGroup();
    if (!group)
        return;
    // On a second-level group the new group becomes its sibling under the same parent, so no third
    // level appears.
    const int parent = group->IsFirstGroup() ? group->GroupID : group->ParentGroupID;
    const int id = TDlgGroup_UI::Show_ForAdd(this, FCategoryID, parent);
    if (id <= 0)
        return;
    SetSelectedGroupID(id);
    DoAction_BySelecedNode();
}

void TFrameGroupMenuTree::popGroup_DeleteGroupClick()
{
    const int id = SelectedGroupID();
    // When TryDeleteGroup returns false, the tree stays as it is.
    if (id <= 0 || !TGroupUtils::TryDeleteGroup(this, id))
        return;
    // When this frame is registered, the removal goes out as a notice; otherwise the node is
    // removed here directly.
    if (GroupNotices && GroupNotices->Contains(this))
        GroupNotices->Notify_DeleteGroup(id);
    else
        DoNotice_DeleteGroup(id);
    // Runs the action of whichever node the tree made current after the removal.
    DoAction_BySelecedNode();
}

void TFrameGroupMenuTree::popGroup_ModifyGroupClick()
{
    const int id = SelectedGroupID();
    // An identifier of 0 means no group node is selected.
    if (id > 0)
        TDlgGroup_UI::Show_ForModify(this, id);
}

void TFrameGroupMenuTree::popGroup_MoveUpClick()
{
    QTreeWidgetItem* node = SelectedGroupNode();
    if (!node)
        return;
    QTreeWidgetItem* parent = node->parent();
    const int index = TxMenuTree::IndexInParent(node);
    // A top-level node has no parent and is not moved; at index 0 nothing is above it.
    if (!parent || index <= 0)
        return;
    // Only the order changes, so no parent is written; FinishMove saves the order.
    const bool moved = TxMenuTree::MoveNodeBefore(node, parent->child(index - 1));
    FinishMove({node}, moved);
}

void TFrameGroupMenuTree::popGroup_MoveDownClick()
{
    QTreeWidgetItem* node = SelectedGroupNode();
    if (!node)
        return;
    QTreeWidgetItem* parent = node->parent();
    const int index = TxMenuTree::IndexInParent(node);
    // For example, with 3 siblings index 2 is the last one and cannot move down.
    if (!parent || index < 0 || index >= parent->childCount() - 1)
        return;
    const bool moved = TxMenuTree::MoveNodeAfter(node, parent->child(index + 1));
    FinishMove({node}, moved);
}

void TFrameGroupMenuTree::popMoveAsFirstGroupClick()
{
    QTreeWidgetItem* node = SelectedGroupNode();
    QTreeWidgetItem* all = GroupAllNode();
    if (!node || !all || NodeLevel(node) != 2)
        return;
    // The record's parent is written before the node moves. On failure the tree is rebuilt from
    // the records and nothing moves.
    if (!WriteParent(node, 0)) {
        MoveFailed();
        return;
    }
    // The node goes to the end of the first-level list.
    const bool moved = TxMenuTree::MoveNodeLast(node, all);
    FinishMove({node}, moved);
}

void TFrameGroupMenuTree::popMoveToGroupModClick(int ATargetGroupID)
{
    // A missing source or target makes MoveGroupUnder return false with no change.
    MoveGroupUnder(SelectedGroupNode(), FindNode_ByGroupID(ATargetGroupID));
}

// ---- moving ----

bool TFrameGroupMenuTree::WriteParent(QTreeWidgetItem* ANode, int AParentGroupID)
{
    TGroup* group = Groups ? Groups->Find_ByGroupID(NodeGroupID(ANode)) : nullptr;
    if (!group)
        return false;
    // An unchanged parent needs no database write and counts as success.
    if (group->ParentGroupID == AParentGroupID)
        return true;
    const int old = group->ParentGroupID;
    group->ParentGroupID = AParentGroupID;
    // On failure the in-memory parent is set back to its earlier value, and FLastMoveError keeps
    // the reason for MoveFailed.
    if (!group->DB_Update(&FLastMoveError)) {
        group->ParentGroupID = old;
        return false;
    }
    return true;
}

void TFrameGroupMenuTree::MoveFailed()
{
    TGroupUtils::ShowFailure(this, QStringLiteral("移动分组失败，请重试！"), FLastMoveError);
    FLastMoveError.Clear();
    // BuildTree reloads the records, so any node moves done so far are replaced by what the
    // records now say.
    BuildTree();
}

bool TFrameGroupMenuTree::FinishMove(const QList<QTreeWidgetItem*>& AMoved, bool AAnyMoved)
{
    // Redisplays the moved nodes so their icons follow the parent just written.
    for (QTreeWidgetItem* n : AMoved) {
        if (TFaceGroup* face = GroupFace(n))
            face->Display();
    }
    tv->viewport()->update();
    if (!AAnyMoved)
        return false;
    // Saving happens only when some node actually moved; a failed save rebuilds the tree through
    // MoveFailed.
    if (!TGroupOrderUtils::SaveGroupOrderText_MergePart(GroupOrdersText())) {
        MoveFailed();
        return false;
    }
    return true;
}

bool TFrameGroupMenuTree::AskMoveWithChildren(QTreeWidgetItem* ANode)
{
    // Without Groups the node's caption is used as the name.
    const QString name = Groups ? Groups->GetGroupName_ByGroupID(NodeGroupID(ANode)) : ANode->text(0);
    const QString text =
        QStringLiteral("<%1>分组下还有 %2 个二级分组，真的要全部移动吗？").arg(name).arg(ANode->childCount());
    return TProcedure::MsgBox(this, text, MsgFlags::YesNo + MsgFlags::IconQuestion) == MsgAnswer::Yes;
}

bool TFrameGroupMenuTree::MoveGroupUnder(QTreeWidgetItem* ASource, QTreeWidgetItem* ATarget)
{
    // Only a first-level target is accepted, so the source ends up at most at the second level.
    if (!ASource || !ATarget || ASource == ATarget || !GroupFace(ASource) || NodeLevel(ATarget) != 1)
        return false;
    const int targetID = NodeGroupID(ATarget);
    QList<QTreeWidgetItem*> children;
    // A first-level source takes its children along. They become its siblings under the target, so
    // the two levels merge into one.
    if (NodeLevel(ASource) == 1) {
        for (int i = 0; i < ASource->childCount(); ++i)
            children.append(ASource->child(i));
    }
    // Declining the question leaves everything unchanged.
    if (!children.isEmpty() && !AskMoveWithChildren(ASource))
        return false;
    if (!WriteParent(ASource, targetID)) {
        MoveFailed();
        return false;
    }
    // Each parent is written just before its node moves. If a later child fails, the rebuild shows
    // whatever was written up to then.
    bool moved = TxMenuTree::MoveNodeLast(ASource, ATarget);
    QList<QTreeWidgetItem*> all{ASource};
    for (QTreeWidgetItem* child : children) {
        if (!WriteParent(child, targetID)) {
            MoveFailed();
            return false;
        }
        // moved stays true once any node has moved.
        moved = TxMenuTree::MoveNodeLast(child, ATarget) || moved;
        all.append(child);
    }
    return FinishMove(all, moved);
}

bool TFrameGroupMenuTree::CanDropGroupNode(QTreeWidgetItem* ASource, QTreeWidgetItem* ATarget) const
{
    if (!ASource || !ATarget || ASource == ATarget || !GroupFace(ASource))
        return false;
    const int levelS = NodeLevel(ASource);
    const int levelT = NodeLevel(ATarget);
    // The source must be a group at level 1 or 2; the target may be the all-records node or any
    // group.
    if (levelS < 1 || levelT < 0)
        return false;
    // A first-level group dropped on its own child would become its own parent and vanish
    // with its children from every tree.
    if (levelS == 1 && levelT == 2 && ATarget->parent() == ASource)
        return false;
    return true;
}

bool TFrameGroupMenuTree::DropGroupNode(QTreeWidgetItem* ASource, QTreeWidgetItem* ATarget)
{
    if (!CanDropGroupNode(ASource, ATarget))
        return false;
    QTreeWidgetItem* all = GroupAllNode();
    const int levelS = NodeLevel(ASource);
    const int levelT = NodeLevel(ATarget);
    QTreeWidgetItem* S = ASource;
    QTreeWidgetItem* T = ATarget;
    // When both nodes share a parent and the source is above the target, the source goes after the
    // target; otherwise it goes before. Dragging down lands below the target, and dragging up
    // lands above it.
    const bool sameParentBefore = S->parent() == T->parent()
                                  && TxMenuTree::IndexInParent(S) < TxMenuTree::IndexInParent(T);
    bool moved = false;
    QList<QTreeWidgetItem*> touched{S};

    // The key is source level times ten plus target level. For example, a second-level group
    // dropped on the all-records node gives 20, and a first-level group dropped on a second-level
    // one gives 12.
    switch (10 * levelS + levelT) {
    // Becomes first-level, placed last.
    case 20:
        if (!WriteParent(S, 0)) {
            MoveFailed();
            return false;
        }
        moved = TxMenuTree::MoveNodeLast(S, all);
        break;
    // Reorders among first-level groups without writing any parent.
    case 11:
        moved = sameParentBefore ? TxMenuTree::MoveNodeAfter(S, T) : TxMenuTree::MoveNodeBefore(S, T);
        break;
    // The source becomes the target's sibling under the target's parent P. The source's own
    // children follow as the last children of P.
    case 12: {
        QTreeWidgetItem* P = T->parent();
        const int parentID = NodeGroupID(P);
        QList<QTreeWidgetItem*> children;
        for (int i = 0; i < S->childCount(); ++i)
            children.append(S->child(i));
        if (!children.isEmpty() && !AskMoveWithChildren(S))
            return false;
        if (!WriteParent(S, parentID)) {
            MoveFailed();
            return false;
        }
        moved = TxMenuTree::MoveNodeBefore(S, T);
        for (QTreeWidgetItem* child : children) {
            if (!WriteParent(child, parentID)) {
                MoveFailed();
                return false;
            }
            moved = TxMenuTree::MoveNodeLast(child, P) || moved;
            touched.append(child);
        }
        break;
    }
    // Goes last under the target. Dropped on its own parent, nothing is written but the node still
    // moves to the end.
    case 21:
        if (!WriteParent(S, NodeGroupID(T))) {
            MoveFailed();
            return false;
        }
        moved = TxMenuTree::MoveNodeLast(S, T);
        break;
    case 22:
        // A parent is written only when the node changes parent; the node is then placed beside
        // the target.
        if (S->parent() != T->parent() && !WriteParent(S, NodeGroupID(T->parent()))) {
            MoveFailed();
            return false;
        }
        moved = sameParentBefore ? TxMenuTree::MoveNodeAfter(S, T) : TxMenuTree::MoveNodeBefore(S, T);
        break;
    default:   // a first-level group on the all-records node stays where it is
        return false;
    }
    return FinishMove(touched, moved);
}

bool TFrameGroupMenuTree::CanDropGridRows(const QObject* ASource, QTreeWidgetItem* ATarget) const
{
    // Accepts rows only from the configured grid's drag source, dropped onto a group node, while
    // the grid has records to move.
    return FAllowDragDBGrid && ASource && ASource == FAllowDragDBGrid->DragSourceWidget() && GroupFace(ATarget)
           && FAllowDragDBGrid->HasDragRecords();
}

bool TFrameGroupMenuTree::DropGridRows(const QObject* ASource, QTreeWidgetItem* ATarget)
{
    if (!CanDropGridRows(ASource, ATarget))
        return false;
    const int id = NodeGroupID(ATarget);
    // Non-group targets give 0 here and are refused.
    if (id < 1)
        return false;
    // The grid carries out the change, and its result is returned.
    return FAllowDragDBGrid->Sub_Base_ChangeGroupID_AfterDrag(id);
}

// ---- mouse and drag ----

void TFrameGroupMenuTree::DefaultStartDrag(QTreeWidgetItem* ANode)
{
    // exec blocks in a nested event loop until the drag ends, so FIsDragging, set around this call
    // in OnMouseMove, stays true for the whole drag.
    auto* drag = new QDrag(tv);
    auto* mime = new QMimeData;
    // The payload is just the decimal identifier, for example "12". The drop side takes the source
    // from FMouseDownInfoForDrag.Node instead.
    mime->setData(GroupDragMimeType(), QByteArray::number(NodeGroupID(ANode)));
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
}

void TFrameGroupMenuTree::OnMousePress(QMouseEvent* AEvent)
{
    // Every press clears the drag candidate; only a left press on a group's label sets a new one.
    FMouseDownInfoForDrag = TMouseDownInfo();
    if (AEvent->button() != Qt::LeftButton)
        return;
    const QPoint pos = AEvent->position().toPoint();
    QTreeWidgetItem* node = tv->itemAt(pos);
    if (GroupFace(node) && TxMenuTree::IsOnNodeLabel(tv, node, pos)) {
        FMouseDownInfoForDrag.Node = node;
        FMouseDownInfoForDrag.CursorPosition = pos;
        FIsDragging = false;
    }
}

void TFrameGroupMenuTree::OnMouseMove(QMouseEvent* AEvent)
{
    if (!(AEvent->buttons() & Qt::LeftButton) || !FMouseDownInfoForDrag.Node || FIsDragging)
        return;
    const QPoint d = AEvent->position().toPoint() - FMouseDownInfoForDrag.CursorPosition;
    // The drag starts once the pointer has moved more than 10 pixels on either axis. For example,
    // (8, 11) starts it, but (10, 10) does not.
    if (qAbs(d.x()) <= 10 && qAbs(d.y()) <= 10)
        return;
    FIsDragging = true;
    QTreeWidgetItem* node = FMouseDownInfoForDrag.Node;
    if (FStartDrag)
        FStartDrag(node);
    // Reached after exec returns, when the drag has finished.
    FIsDragging = false;
}

void TFrameGroupMenuTree::OnMouseRelease(QMouseEvent* AEvent)
{
    const QPoint pos = AEvent->position().toPoint();
    // A left release gets TxMenuTree's default click handling.
    if (AEvent->button() == Qt::LeftButton) {
        TxMenuTree::DoDefaultMouseUp(tv, pos);
        return;
    }
    if (AEvent->button() != Qt::RightButton)
        return;
    // A right click first selects the node under the pointer, so the menu acts on it.
    if (QTreeWidgetItem* node = tv->itemAt(pos))
        tv->setCurrentItem(node);
    QTreeWidgetItem* all = GroupAllNode();
    bool underAll = false;
    // The menu appears only when the current node is the all-records node or lies beneath it.
    for (QTreeWidgetItem* n = tv->currentItem(); n && all; n = n->parent()) {
        if (n == all) {
            underAll = true;
            break;
        }
    }
    if (!underAll)
        return;
    PopupMenu_Group->popup(tv->viewport()->mapToGlobal(pos));
}

bool TFrameGroupMenuTree::OnDragMove(QDropEvent* AEvent, bool ADrop)
{
    QTreeWidgetItem* target = tv->itemAt(AEvent->position().toPoint());
    const QMimeData* mime = AEvent->mimeData();
    // Group drags are accepted only while this tree's own drag is running, because the source node
    // is read from FMouseDownInfoForDrag.
    if (mime && mime->hasFormat(GroupDragMimeType()) && FIsDragging) {
        QTreeWidgetItem* source = FMouseDownInfoForDrag.Node;
        if (CanDropGroupNode(source, target)) {
            AEvent->setDropAction(Qt::MoveAction);
            AEvent->accept();
            if (ADrop) {
                // Moved once the drag has ended: the move may ask a question.
                const int sourceID = NodeGroupID(source);
                const int targetID = NodeGroupID(target);
                // The all-records node has identifier 0 like every non-group node, so it is
                // flagged separately.
                const bool targetIsAll = target == GroupAllNode();
                // Identifiers rather than item pointers are captured, and the nodes are looked up
                // again when the queued call runs.
                QMetaObject::invokeMethod(
                    this,
                    [this, sourceID, targetID, targetIsAll] {
                        TProcedure::Guarded(this, [=, this] {
                            QTreeWidgetItem* t = targetIsAll ? GroupAllNode() : FindNode_ByGroupID(targetID);
                            DropGroupNode(FindNode_ByGroupID(sourceID), t);
                        });
                    },
                    Qt::QueuedConnection);
            }
            return true;
        }
    } else if (mime && mime->hasFormat(QString::fromLatin1(kRecordDragMime))) {
        // source() is the drag's origin object when the drag started in this application.
        const QObject* source = AEvent->source();
        if (CanDropGridRows(source, target)) {
            AEvent->setDropAction(Qt::MoveAction);
            AEvent->accept();
            if (ADrop) {
                const int targetID = NodeGroupID(target);
                QMetaObject::invokeMethod(
                    this,
                    [this, source, targetID] {
                        // The captured source pointer is only compared in CanDropGridRows, never
                        // dereferenced.
                        TProcedure::Guarded(this, [=, this] { DropGridRows(source, FindNode_ByGroupID(targetID)); });
                    },
                    Qt::QueuedConnection);
            }
            return true;
        }
    }
    // Returning true even when ignoring keeps the tree's own drag handling from seeing the event.
    AEvent->ignore();
    return true;
}

bool TFrameGroupMenuTree::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Only the viewport's events are handled here.
    if (AWatched != tv->viewport())
        return QWidget::eventFilter(AWatched, AEvent);
    try {
        switch (AEvent->type()) {
        case QEvent::MouseButtonPress:
            OnMousePress(static_cast<QMouseEvent*>(AEvent));
            break;
        case QEvent::MouseMove:
            OnMouseMove(static_cast<QMouseEvent*>(AEvent));
            break;
        case QEvent::MouseButtonRelease:
            OnMouseRelease(static_cast<QMouseEvent*>(AEvent));
            break;
        case QEvent::DragEnter: {
            auto* e = static_cast<QDragEnterEvent*>(AEvent);
            const QMimeData* mime = e->mimeData();
            if (mime
                && (mime->hasFormat(GroupDragMimeType()) || mime->hasFormat(QString::fromLatin1(kRecordDragMime))))
                e->acceptProposedAction();
            else
                e->ignore();
            // DragEnter accepts either format; the exact target check happens on each DragMove.
            return true;
        }
        case QEvent::DragMove:
            return OnDragMove(static_cast<QDragMoveEvent*>(AEvent), false);
        case QEvent::Drop:
            return OnDragMove(static_cast<QDropEvent*>(AEvent), true);
        case QEvent::DragLeave:
            // Consumed, so the tree's own drag code does not react.
            return true;
        default:
            break;
        }
    } catch (const std::exception& e) {
        // A handler's exception is shown, and the event then goes on to the base filter.
        TProcedure::ShowExceptionBox(e, this);
    }
    // Mouse events also continue to the tree after the handlers above have run.
    return QWidget::eventFilter(AWatched, AEvent);
}
