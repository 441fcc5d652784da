/*
 * Tests the group menu tree frame, which shows a QMenu as a tree and puts the cached groups as
 * nodes under the all-records item, taking the images of two hidden template items for first- and
 * second-level groups. The GroupTree fixture builds one tree per test on TNotepadMenu, and
 * ResetGroups writes a known layout before building. Tests act on the tree through direct calls,
 * real mouse events on the viewport, drag and drop events, context menu actions and the dialog's
 * entry point. Results are read back as node outlines, stored parents, stored order text, prompts
 * and the menu items a node click triggered.
 */
#include "group_fixture.h"

#include "views/dlg_group.h"
#include "views/group_menu_tree.h"
#include "views/group_move_menu.h"
#include "views/group_order.h"
#include "views/menu_images.h"
#include "views/menu_tree.h"
#include "views/record_drag.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

namespace {

// The notepad's tree menu: all records with the two hidden group templates under it, a second
// all-records item, and the flag folder.
struct TNotepadMenu {
    QMenu Menu;
    TImageList Images;
    QAction* menuGroupAll;
    QAction* menuGroupMod1;
    QAction* menuGroupMod2;
    QStringList Clicks;   // "name:selected group"
    // Answers which group is selected when an item fires; it gives 0 until the fixture points it
    // at the tree's selection.
    std::function<int()> SelectedGroup = [] { return 0; };

    TNotepadMenu()
    {
        // Nineteen images, so every index given below, up to 18, has an icon; the hue steps only
        // make them differ.
        for (int i = 0; i < 19; ++i) {
            QPixmap p(16, 16);
            p.fill(QColor::fromHsv(i * 18, 200, 200));
            Images.Add(QIcon(p));
        }
        TxMenuImages::SetImageList(&Menu, &Images);
        QMenu* all = Menu.addMenu(QStringLiteral("全部文档"));
        // menuGroupAll is the item the group nodes go under; the hidden submenu and its hidden
        // action are the templates, image 1 for first-level and image 14 for second-level nodes.
        menuGroupAll = Item(all->menuAction(), "menuGroupAll", 1);
        QMenu* mod1 = all->addMenu(QStringLiteral("(template)"));
        menuGroupMod1 = Item(mod1->menuAction(), "menuGroupMod1", 1);
        menuGroupMod1->setVisible(false);
        menuGroupMod2 = Item(mod1->addAction(QStringLiteral("(template)")), "menuGroupMod2", 14);
        menuGroupMod2->setVisible(false);
        QMenu* all1 = Menu.addMenu(QStringLiteral("全部文档"));
        Item(all1->menuAction(), "menuAllRecords1", 1);
        Item(all1->addAction(QStringLiteral("最近更新")), "menuRecentUpdate", 2);
        // A hidden item that is not a template, for which the tree makes no node.
        Item(all1->addAction(QStringLiteral("最近创建")), "menuRecentCreat", 2)->setVisible(false);
        QMenu* flags = Menu.addMenu(QStringLiteral("文档标记"));
        Item(flags->menuAction(), "menuFlagFolder", 18);
        Item(flags->addAction(QStringLiteral("收藏")), "menuFlag1_Star", 15);
        flags->addSeparator();
        Item(flags->addAction(QStringLiteral("待办")), "menuFlag2_Todo", 16);
        Item(flags->addAction(QStringLiteral("已办")), "menuFlag3_Done", 17);
    }

    // Names the action, gives it an image index and records each trigger as name:selected group,
    // so a test sees both which item a node click fired and which group was selected at that
    // moment.
    QAction* Item(QAction* AItem, const char* AName, int AImage)
    {
        AItem->setObjectName(QLatin1String(AName));
        TxMenuImages::SetImageIndex(AItem, AImage);
        QObject::connect(AItem, &QAction::triggered, [this, AItem] {
            Clicks << QStringLiteral("%1:%2").arg(AItem->objectName()).arg(SelectedGroup());
        });
        return AItem;
    }
};

// A grid whose rows can be dropped on group nodes.
class TFakeGrid : public IRecordDragSource {
public:
    // The widget is the drag source compared against, HasRows decides whether rows can be dragged,
    // and MovedTo collects each group the rows were moved to.
    QWidget Widget;
    bool HasRows = true;
    QList<int> MovedTo;
    // The interface method is const but hands out a non-const pointer, hence the cast.
    QWidget* DragSourceWidget() const override { return const_cast<QWidget*>(&Widget); }
    bool HasDragRecords() const override { return HasRows; }
    bool Sub_Base_ChangeGroupID_AfterDrag(int ANewGroupID) override
    {
        MovedTo << ANewGroupID;
        return true;
    }
};

// The group nodes under a node: "1(5,6) 2(7) 3 4".
QString Outline(QTreeWidgetItem* ANode)
{
    // Each node's group identifier is followed by its children's outline in parentheses, with
    // spaces turned into commas, as in 1(5,6) 2(7) 3 4; a null node gives an empty string.
    QStringList parts;
    for (int i = 0; ANode && i < ANode->childCount(); ++i) {
        QTreeWidgetItem* child = ANode->child(i);
        QString s = QString::number(TFrameGroupMenuTree::NodeGroupID(child));
        if (child->childCount() > 0)
            s += QStringLiteral("(%1)").arg(Outline(child).replace(QLatin1Char(' '), QLatin1Char(',')));
        parts << s;
    }
    return parts.join(QLatin1Char(' '));
}

QPoint LabelCenter(QTreeWidget* ATree, QTreeWidgetItem* ANode)
{
    // Aims at the middle of the caption rather than the row, since a press beside the caption is
    // no click.
    return TxMenuTree::NodeLabelRect(ATree, ANode).center();
}

void SendMouse(QWidget* AViewport, QEvent::Type AType, const QPoint& APos, Qt::MouseButton AButton,
               Qt::MouseButtons AButtons)
{
    // Both local and global positions are filled, and the event goes straight to the viewport,
    // which takes the tree's mouse input, and is handled before sendEvent returns.
    QMouseEvent e(AType, QPointF(APos), QPointF(AViewport->mapToGlobal(APos)), AButton, AButtons, Qt::NoModifier);
    QApplication::sendEvent(AViewport, &e);
}

} // namespace

class GroupTree : public TGroupFixture {
protected:
    void SetUp() override
    {
        TGroupFixture::SetUp();
        FTree = MakeTree();
        // Bound after the tree exists, so recorded clicks carry the tree's selection at that time.
        FMenu.SelectedGroup = [this] { return FTree->SelectedGroupID(); };
    }

    void TearDown() override
    {
        // The tree goes before the context is released, since destroying a tree takes it out of
        // GroupNotices, which goes away with the context.
        FTree.reset();
        TGroupFixture::TearDown();
    }

    std::unique_ptr<TFrameGroupMenuTree> MakeTree()
    {
        auto tree = std::make_unique<TFrameGroupMenuTree>();
        tree->FCategoryID = 1;
        tree->FMenu = &FMenu.Menu;
        tree->FMenuItem_GroupAll = FMenu.menuGroupAll;
        tree->FMenuItem_GroupMod1 = FMenu.menuGroupMod1;
        tree->FMenuItem_GroupMod2 = FMenu.menuGroupMod2;
        tree->resize(260, 600);
        tree->show();
        return tree;
    }

    // The groups 1(5,6) 2(7) 3 4, no stored order, the tree built on them.
    void ResetGroups()
    {
        // Brings each test to the same layout whatever earlier steps stored: extra groups removed,
        // all parents set to 0 and the order text in T_007_LARGETEXT deleted, then 5 and 6 under 1
        // and 7 under 2; the outlines show that BuildTree picks up rows written straight to the
        // table.
        Exec(QStringLiteral("delete from T_007_GROUP where GROUPID > 4"));
        Exec(QStringLiteral("update T_007_GROUP set PARENTGROUPID=0"));
        Exec(QStringLiteral("delete from T_007_LARGETEXT"));
        AddGroupRow(5, QStringLiteral("子五"), 1);
        AddGroupRow(6, QStringLiteral("子六"), 1);
        AddGroupRow(7, QStringLiteral("子七"), 2);
        FTree->BuildTree();
    }

    QTreeWidgetItem* Node(int AGroupID)
    {
        // 0 stands for the all-records node, as in the target column of the drop cases.
        return AGroupID == 0 ? FTree->GroupAllNode() : FTree->FindNode_ByGroupID(AGroupID);
    }
    QString Shown() { return Outline(FTree->GroupAllNode()); }

    TNotepadMenu FMenu;
    std::unique_ptr<TFrameGroupMenuTree> FTree;
};

TEST_F(GroupTree, FreshDatabaseShowsTheFourDefaultGroupsUnderAllRecords)
{
    AddGroupRow(5, QStringLiteral("子组"), 2);
    // The outline below shows that group 6, whose parent row is missing, gets no node.
    AddGroupRow(6, QStringLiteral("孤儿"), 99);   // its parent row is missing
    FTree->BuildTree();
    QTreeWidget* tv = FTree->tv;
    QStringList top;
    for (int i = 0; i < tv->topLevelItemCount(); ++i)
        top << tv->topLevelItem(i)->text(0);
    // The tree puts a caption-less item between top-level entries, so five items show the three
    // submenus.
    EXPECT_EQ(top, (QStringList{QStringLiteral("全部文档"), QString(), QStringLiteral("全部文档"), QString(),
                                QStringLiteral("文档标记")}));
    QTreeWidgetItem* all = FTree->GroupAllNode();
    ASSERT_EQ(all, tv->topLevelItem(0));
    QStringList groups;
    for (int i = 0; i < all->childCount(); ++i)
        groups << all->child(i)->text(0);
    EXPECT_EQ(groups, (QStringList{QStringLiteral("公司文档"), QStringLiteral("个人日记"), QStringLiteral("技术文档"),
                                   QStringLiteral("运营文档")}));
    EXPECT_EQ(Shown(), QStringLiteral("1 2(5) 3 4"));
    // The order text lists each first-level group followed by its children.
    EXPECT_EQ(FTree->GroupOrdersText(), QStringLiteral("1,2,5,3,4"));
    EXPECT_EQ(tv->topLevelItem(2)->childCount(), 1);   // the hidden item makes no node
    EXPECT_EQ(tv->topLevelItem(4)->childCount(), 3);   // nor does the separator

    // Group nodes take their template's image, 1 for first-level and 14 for second-level, other
    // nodes keep their item's own, and the image list gives the node a real icon.
    EXPECT_EQ(TMenuTreeNode::From(Node(1))->ImageIndex(), 1);
    EXPECT_EQ(TMenuTreeNode::From(Node(5))->ImageIndex(), 14);
    EXPECT_EQ(TMenuTreeNode::From(tv->topLevelItem(4))->ImageIndex(), 18);
    EXPECT_FALSE(Node(1)->icon(0).isNull());

    // Nothing folds away.
    all->setExpanded(false);
    EXPECT_TRUE(all->isExpanded());

    // A group the cache no longer knows shows as such until the next build.
    Groups->Remove(Groups->Find_ByGroupID(3));
    FTree->RefreshAllGroupNodes();
    // A node whose group the cache lacks is captioned unknow.
    EXPECT_EQ(Node(3)->text(0), QStringLiteral("unknow"));
}

TEST_F(GroupTree, ClicksListTheGroupAndSelectionIsQuiet)
{
    FTree->BuildTree();
    FTree->TrySelectFirstNode();
    // Selecting the first node fires nothing by itself; DoAction_BySelecedNode then triggers the
    // all-records item, whose group is 0.
    FTree->DoAction_BySelecedNode();
    EXPECT_EQ(FMenu.Clicks, (QStringList{QStringLiteral("menuGroupAll:0")}));

    // Setting the selection from code fires no item, so the click list stays at one.
    FTree->SetSelectedGroupID(3);
    EXPECT_EQ(FTree->SelectedGroupID(), 3);
    EXPECT_EQ(FTree->SelectedGroup()->GroupName, QStringLiteral("技术文档"));
    EXPECT_EQ(FMenu.Clicks.size(), 1);

    QWidget* vp = FTree->tv->viewport();
    const QPoint on = LabelCenter(FTree->tv, Node(2));
    SendMouse(vp, QEvent::MouseButtonPress, on, Qt::LeftButton, Qt::LeftButton);
    SendMouse(vp, QEvent::MouseButtonRelease, on, Qt::LeftButton, Qt::NoButton);
    // A press and release on group 2's caption triggers the first-level template item with group 2
    // already selected.
    EXPECT_EQ(FMenu.Clicks.last(), QStringLiteral("menuGroupMod1:2"));

    // Beside the caption is no click.
    const QRect row4 = FTree->tv->visualItemRect(Node(4));
    const QPoint beside(row4.right() - 2, row4.center().y());
    SendMouse(vp, QEvent::MouseButtonPress, beside, Qt::LeftButton, Qt::LeftButton);
    SendMouse(vp, QEvent::MouseButtonRelease, beside, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(FMenu.Clicks.size(), 2);
}

TEST_F(GroupTree, DropCaseTable)
{
    // Names give the levels of source S and target T, so 11 is first-level onto first-level;
    // Answer 0 scripts nothing, Moved is what DropGroupNode returns, and Outline, Parents and
    // Asked are the tree, the stored parents and whether a question came up.
    struct TCase {
        const char* Name;
        int S, T;   // T 0: the all-records node
        int Answer;
        bool Moved;
        const char* Outline;
        const char* Parents;
        bool Asked;
    };
    // The parents ResetGroups writes, for the cases where nothing may change.
    const char* const unchanged = "1:0 2:0 3:0 4:0 5:1 6:1 7:2";
    // A first-level group dropped on another takes its place, landing after it when it came before
    // (1 on 3 gives 2 3 1 4) and before it when it came after (4 on 2 gives 1 4 2 3). On a
    // second-level node a group joins that node's parent just before it, and brings its children
    // only after a yes (1 on 7 gives 2(1,7,5,6)). On a first-level group a second-level group goes
    // last under it, and on all records it becomes first-level at the end.
    const TCase cases[] = {
        {"second level onto all records", 5, 0, 0, true, "1(6) 2(7) 3 4 5", "1:0 2:0 3:0 4:0 5:0 6:1 7:2", false},
        {"first level onto all records", 3, 0, 0, false, "1(5,6) 2(7) 3 4", unchanged, false},
        {"11, S before T", 1, 3, 0, true, "2(7) 3 1(5,6) 4", unchanged, false},
        {"11, S after T", 4, 2, 0, true, "1(5,6) 4 2(7) 3", unchanged, false},
        {"12 without children", 3, 7, 0, true, "1(5,6) 2(3,7) 4", "1:0 2:0 3:2 4:0 5:1 6:1 7:2", false},
        {"12 with children, yes", 1, 7, MsgAnswer::Yes, true, "2(1,7,5,6) 3 4", "1:2 2:0 3:0 4:0 5:2 6:2 7:2",
         true},
        {"12 with children, no", 1, 7, MsgAnswer::No, false, "1(5,6) 2(7) 3 4", unchanged, true},
        {"12 onto its own child", 1, 5, 0, false, "1(5,6) 2(7) 3 4", unchanged, false},
        {"21", 5, 2, 0, true, "1(6) 2(7,5) 3 4", "1:0 2:0 3:0 4:0 5:2 6:1 7:2", false},
        {"21 already last there", 7, 2, 0, false, "1(5,6) 2(7) 3 4", unchanged, false},
        {"22, same parent, S before T", 5, 6, 0, true, "1(6,5) 2(7) 3 4", unchanged, false},
        {"22, same parent, S after T", 6, 5, 0, true, "1(6,5) 2(7) 3 4", unchanged, false},
        {"22, other parent", 7, 5, 0, true, "1(7,5,6) 2 3 4", "1:0 2:0 3:0 4:0 5:1 6:1 7:1", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from the same layout and an empty prompt history.
        ResetGroups();
        FPrompt.Prompt.History.clear();
        if (c.Answer)
            FPrompt.Prompt.Answers = {c.Answer};
        EXPECT_EQ(FTree->DropGroupNode(Node(c.S), Node(c.T)), c.Moved);
        EXPECT_EQ(Shown(), QLatin1String(c.Outline));
        EXPECT_EQ(StoredParents(), QLatin1String(c.Parents));
        // ResetGroups deleted the order text, so it is stored only by a move that took place, and
        // then equals the tree's own order text.
        EXPECT_EQ(StoredOrderText(), c.Moved ? FTree->GroupOrdersText() : QStringLiteral("<none>"));
        EXPECT_EQ(!FPrompt.Prompt.History.empty(), c.Asked);
        if (c.Asked) {
            // The question names the source group and counts its second-level children, 2 for
            // group 1.
            EXPECT_EQ(MessageTexts().first(), QStringLiteral("<公司文档>分组下还有 2 个二级分组，真的要全部移动吗？"));
        }
        // The cache follows what was stored.
        for (const TGroup* g : Groups->List())
            EXPECT_TRUE(StoredParents().contains(QStringLiteral("%1:%2").arg(g->GroupID).arg(g->ParentGroupID)));
    }
}

TEST_F(GroupTree, OwnChildIsNoDropTarget)
{
    ResetGroups();
    // A group cannot be dropped on itself or on one of its own children, though another group's
    // child is a target; the second all-records item is not one.
    EXPECT_FALSE(FTree->CanDropGroupNode(Node(1), Node(5)));
    EXPECT_FALSE(FTree->CanDropGroupNode(Node(1), Node(1)));
    EXPECT_TRUE(FTree->CanDropGroupNode(Node(1), Node(7)));
    EXPECT_TRUE(FTree->CanDropGroupNode(Node(3), FTree->GroupAllNode()));
    EXPECT_FALSE(FTree->CanDropGroupNode(Node(3), FTree->tv->topLevelItem(2)));
}

TEST_F(GroupTree, FailedMoveIsReportedAndTheTreeShowsTheDatabase)
{
    ResetGroups();
    // Group 5 is deleted behind the cache, so the move finds no row; the failure is reported, the
    // tree then shows the database without 5, and no order text is stored.
    Exec(QStringLiteral("delete from T_007_GROUP where GROUPID=5"));
    EXPECT_FALSE(FTree->DropGroupNode(Node(5), Node(2)));
    EXPECT_TRUE(MessageTexts().last().startsWith(QStringLiteral("移动分组失败，请重试！")));
    EXPECT_EQ(Shown(), QStringLiteral("1(6) 2(7) 3 4"));
    EXPECT_EQ(StoredOrderText(), QStringLiteral("<none>"));
}

TEST_F(GroupTree, DraggingAGroupNodeOntoAnother)
{
    ResetGroups();
    QWidget* vp = FTree->tv->viewport();
    QTreeWidgetItem* dragged = nullptr;
    const QPoint target = LabelCenter(FTree->tv, Node(7));
    // The drag start is replaced by a callback that sends enter, move and drop events at group 7's
    // caption synchronously, carrying group 3 in the group drag MIME type; each event must be
    // accepted.
    FTree->FStartDrag = [&](QTreeWidgetItem* ANode) {
        dragged = ANode;
        EXPECT_TRUE(FTree->FIsDragging);
        QMimeData mime;
        mime.setData(TFrameGroupMenuTree::GroupDragMimeType(), QByteArray::number(3));
        QDragEnterEvent enter(target, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDragMoveEvent move(target, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
        EXPECT_TRUE(move.isAccepted());
        QDropEvent drop(QPointF(target), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &drop);
        EXPECT_TRUE(drop.isAccepted());
    };
    const QPoint start = LabelCenter(FTree->tv, Node(3));
    SendMouse(vp, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(FTree->FMouseDownInfoForDrag.Node, Node(3));
    // A move of 10 across and 10 up after the press starts no drag, while 11 straight down does;
    // the dragging flag is set inside the drag and cleared after it.
    SendMouse(vp, QEvent::MouseMove, start + QPoint(10, -10), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(dragged, nullptr);
    SendMouse(vp, QEvent::MouseMove, start + QPoint(0, 11), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(dragged, Node(3));
    EXPECT_FALSE(FTree->FIsDragging);
    QCoreApplication::processEvents();   // the drop is carried out once the drag has ended
    // Group 3 dropped on second-level 7 joins 7's parent 2 just before it.
    EXPECT_EQ(Shown(), QStringLiteral("1(5,6) 2(3,7) 4"));

    // A press on something other than a group node's label starts nothing.
    dragged = nullptr;
    const QPoint all = LabelCenter(FTree->tv, FTree->GroupAllNode());
    SendMouse(vp, QEvent::MouseButtonPress, all, Qt::LeftButton, Qt::LeftButton);
    SendMouse(vp, QEvent::MouseMove, all + QPoint(0, 40), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(dragged, nullptr);
    SendMouse(vp, QEvent::MouseButtonRelease, all + QPoint(0, 40), Qt::LeftButton, Qt::NoButton);
}

TEST_F(GroupTree, GridRowsDropOnGroupNodesOnly)
{
    ResetGroups();
    TFakeGrid grid;
    QWidget stranger;
    FTree->FAllowDragDBGrid = &grid;
    // Rows from the allowed grid's widget are accepted on a group node while the grid has rows;
    // another widget, the all-records node or a non-group item is refused, and a drop on group 7
    // hands 7 to the grid.
    EXPECT_TRUE(FTree->CanDropGridRows(&grid.Widget, Node(7)));
    EXPECT_FALSE(FTree->CanDropGridRows(&stranger, Node(7)));
    EXPECT_FALSE(FTree->CanDropGridRows(&grid.Widget, FTree->GroupAllNode()));
    EXPECT_FALSE(FTree->DropGridRows(&grid.Widget, FTree->tv->topLevelItem(2)));
    EXPECT_TRUE(FTree->DropGridRows(&grid.Widget, Node(7)));
    EXPECT_EQ(grid.MovedTo, (QList<int>{7}));
    // Turning off the rows or unsetting the allowed grid each refuses the drop.
    grid.HasRows = false;
    EXPECT_FALSE(FTree->CanDropGridRows(&grid.Widget, Node(7)));
    FTree->FAllowDragDBGrid = nullptr;
    EXPECT_FALSE(FTree->CanDropGridRows(&grid.Widget, Node(7)));
}

TEST_F(GroupTree, ContextMenuStateFollowsTheSelectedNode)
{
    ResetGroups();
    // Lists the move-to items after the template item, that is, the groups the selected one can be
    // moved under.
    auto captions = [this] {
        QStringList list;
        const QList<QAction*> actions = FTree->pmMoveTo->actions();
        for (int i = actions.indexOf(FTree->popMoveToGroupMod) + 1; i < actions.size(); ++i)
            list << actions.at(i)->text();
        return list;
    };
    FTree->SetSelectedGroupID(1);
    FTree->UpdatePopupMenuState();
    // Group 1 is the first first-level group, so it cannot move up, and as a first-level group it
    // offers a second-level add rather than becoming first-level.
    EXPECT_FALSE(FTree->popGroup_MoveUp->isEnabled());
    EXPECT_TRUE(FTree->popGroup_MoveDown->isEnabled());
    EXPECT_FALSE(FTree->popMoveAsFirstGroup->isVisible());
    EXPECT_TRUE(FTree->popGroup_AddGroup2->isVisible());
    EXPECT_TRUE(FTree->popGroup_DeleteGroup->isEnabled());
    // For group 1 the list leaves out 1 itself, and for its child 6 the current parent 1; both
    // show the other first-level groups.
    EXPECT_EQ(captions(), (QStringList{QStringLiteral("个人日记"), QStringLiteral("技术文档"), QStringLiteral("运营文档")}));

    FTree->SetSelectedGroupID(6);
    FTree->UpdatePopupMenuState();
    // Group 6 is the last child of 1, so it can move up but not down, and as a second-level group
    // it can be made first-level.
    EXPECT_TRUE(FTree->popGroup_MoveUp->isEnabled());
    EXPECT_FALSE(FTree->popGroup_MoveDown->isEnabled());
    EXPECT_TRUE(FTree->popMoveAsFirstGroup->isVisible());
    EXPECT_EQ(captions(), (QStringList{QStringLiteral("个人日记"), QStringLiteral("技术文档"), QStringLiteral("运营文档")}));

    FTree->tv->setCurrentItem(FTree->GroupAllNode());
    FTree->UpdatePopupMenuState();
    // On the all-records node, adding a first-level group is enabled, second-level add, delete,
    // modify and move-to are not, and the move-to list is empty.
    EXPECT_TRUE(FTree->popGroup_AddGroup->isEnabled());
    EXPECT_FALSE(FTree->popGroup_AddGroup2->isEnabled());
    EXPECT_FALSE(FTree->popGroup_DeleteGroup->isEnabled());
    EXPECT_FALSE(FTree->popGroup_ModifyGroup->isEnabled());
    EXPECT_FALSE(FTree->popMoveTo->isEnabled());
    EXPECT_TRUE(captions().isEmpty());

    // The right button selects the node under the cursor.
    QWidget* vp = FTree->tv->viewport();
    const QPoint on = LabelCenter(FTree->tv, Node(4));
    // A right click also opens the group popup; group 4 is the last first-level group, so moving
    // down is disabled.
    SendMouse(vp, QEvent::MouseButtonPress, on, Qt::RightButton, Qt::RightButton);
    SendMouse(vp, QEvent::MouseButtonRelease, on, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(FTree->SelectedGroupID(), 4);
    EXPECT_TRUE(FTree->PopupMenu_Group->isVisible());
    EXPECT_FALSE(FTree->popGroup_MoveDown->isEnabled());
    FTree->PopupMenu_Group->hide();
}

TEST_F(GroupTree, MenuMoves)
{
    ResetGroups();
    FTree->SetSelectedGroupID(1);
    // Moving 1 down swaps it with 2, and the stored text lists each first-level group with its
    // children after it: 2,7,1,5,6,3,4.
    FTree->popGroup_MoveDown->trigger();
    EXPECT_EQ(Shown(), QStringLiteral("2(7) 1(5,6) 3 4"));
    EXPECT_EQ(StoredOrderText(), QStringLiteral("2,7,1,5,6,3,4"));
    FTree->popGroup_MoveUp->trigger();
    EXPECT_EQ(Shown(), QStringLiteral("1(5,6) 2(7) 3 4"));
    EXPECT_EQ(FTree->SelectedGroupID(), 1);

    // Under another first-level group, children included after a yes.
    FTree->UpdatePopupMenuState();
    // Move-to items are found by object name, popMoveToGroup_ followed by the target group.
    QAction* toTech = FTree->pmMoveTo->findChild<QAction*>(QStringLiteral("popMoveToGroup_3"));
    ASSERT_NE(toTech, nullptr);
    // Group 1 has children, so the move asks, and Yes takes 5 and 6 along under 3.
    FPrompt.Prompt.Answers = {MsgAnswer::Yes};
    toTech->trigger();
    EXPECT_EQ(Shown(), QStringLiteral("2(7) 3(1,5,6) 4"));
    EXPECT_EQ(StoredParents(), QStringLiteral("1:3 2:0 3:0 4:0 5:3 6:3 7:2"));

    FTree->SetSelectedGroupID(5);
    // Making 5 first-level puts it at the end of the top level with parent 0.
    FTree->popMoveAsFirstGroup->trigger();
    EXPECT_EQ(Shown(), QStringLiteral("2(7) 3(1,6) 4 5"));
    EXPECT_EQ(StoredParents(), QStringLiteral("1:3 2:0 3:0 4:0 5:0 6:3 7:2"));
    EXPECT_EQ(StoredOrderText(), FTree->GroupOrdersText());

    // The stored order is the order of the next build.
    FTree->RebuildTree();
    EXPECT_EQ(FTree->tv->topLevelItemCount(), 0);   // empty for a moment
    ASSERT_TRUE(WaitFor([this] { return FTree->tv->topLevelItemCount() > 0; }));
    EXPECT_EQ(Shown(), QStringLiteral("2(7) 3(1,6) 4 5"));
}

TEST_F(GroupTree, EveryOpenTreeHearsOfChanges)
{
    ResetGroups();
    std::unique_ptr<TFrameGroupMenuTree> other = MakeTree();
    other->BuildTree();
    // Each built tree is registered in GroupNotices.
    EXPECT_EQ(GroupNotices->Count(), 2);

    // A group added anywhere (here through the dialog's entry point) shows up at once.
    WhenModal([](QWidget* w) {
        auto* dlg = qobject_cast<TDlgGroup*>(w);
        dlg->edtGroupName->setText(QStringLiteral("新的二级"));
        dlg->btnOK->click();
    });
    // The entry point adds group 8 under 2, and both trees show it at once.
    EXPECT_EQ(TDlgGroup_UI::Show_ForAdd(nullptr, 1, 2), 8);
    EXPECT_EQ(Shown(), QStringLiteral("1(5,6) 2(7,8) 3 4"));
    EXPECT_EQ(Outline(other->GroupAllNode()), Shown());

    // The tree's own add selects the new group.
    FTree->SetSelectedGroupID(3);
    WhenModal([](QWidget* w) {
        auto* dlg = qobject_cast<TDlgGroup*>(w);
        dlg->edtGroupName->setText(QStringLiteral("新的一级"));
        dlg->btnOK->click();
    });
    // With 3 selected, the tree's first-level add makes group 9, selects it in this tree, and the
    // other tree shows it at the end.
    FTree->popGroup_AddGroup->trigger();
    EXPECT_EQ(FTree->SelectedGroupID(), 9);
    EXPECT_EQ(Outline(other->GroupAllNode()), QStringLiteral("1(5,6) 2(7,8) 3 4 9"));

    // Renaming redisplays every tree.
    FTree->SetSelectedGroupID(4);
    WhenModal([](QWidget* w) {
        auto* dlg = qobject_cast<TDlgGroup*>(w);
        dlg->edtGroupName->setText(QStringLiteral("运营"));
        dlg->btnOK->click();
    });
    FTree->popGroup_ModifyGroup->trigger();
    EXPECT_EQ(other->FindNode_ByGroupID(4)->text(0), QStringLiteral("运营"));

    // Deleting removes the node everywhere and lists what is selected afterwards.
    FTree->SetSelectedGroupID(4);
    FMenu.Clicks.clear();
    // Group 4 has no notes, so the question has no count; after the delete the new selection fires
    // exactly one group item.
    FTree->popGroup_DeleteGroup->trigger();
    EXPECT_EQ(MessageTexts().last(), QStringLiteral("真的要删除分组【运营】吗？"));
    EXPECT_EQ(FTree->FindNode_ByGroupID(4), nullptr);
    EXPECT_EQ(other->FindNode_ByGroupID(4), nullptr);
    ASSERT_EQ(FMenu.Clicks.size(), 1);
    EXPECT_TRUE(FMenu.Clicks.first().startsWith(QStringLiteral("menuGroup")));

    other.reset();
    // Destroying a tree removes it from GroupNotices.
    EXPECT_EQ(GroupNotices->Count(), 1);
    // A second-level group whose parent has no node is not added.
    Groups->Add(new TGroup);
    Groups->List().last()->GroupID = 50;
    Groups->List().last()->ParentGroupID = 49;
    Groups->List().last()->CategoryID = 1;
    FTree->DoNotice_AddGroup(50);
    EXPECT_EQ(FTree->FindNode_ByGroupID(50), nullptr);
}

// A group named with '&' or markup is listed by its name in both move menus: no letter of it
// becomes the item's shortcut.
TEST_F(GroupTree, MoveMenusListGroupNamesAsWritten)
{
    ResetGroups();
    const QString name = QStringLiteral("R&D <b>x</b>");
    AddGroupRow(8, name, 0);
    FTree->BuildTree();
    FTree->SetSelectedGroupID(1);
    FTree->UpdatePopupMenuState();
    QMenu recordMenu;
    TGroupMoveMenuHelper::BuildSubItems(1, &recordMenu, 0);
    QAction* fromRecordMenu = nullptr;
    for (QAction* a : recordMenu.actions())
        if (a->data().toInt() == 8)
            fromRecordMenu = a;
    const QList<QAction*> items = {FTree->pmMoveTo->findChild<QAction*>(QStringLiteral("popMoveToGroup_8")),
                                   fromRecordMenu};
    for (QAction* item : items) {
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->iconText(), name);  // the caption without its shortcut marks
        // QKeySequence::mnemonic finds no shortcut in the item's text although the name contains
        // an ampersand.
        EXPECT_TRUE(QKeySequence::mnemonic(item->text()).isEmpty());
    }
}
