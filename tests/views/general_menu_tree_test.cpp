/*
 * Tests TFrameGeneralMenuTree and TxMenuTree, which mirror QMenu actions as QTreeWidget nodes. The
 * first test builds a tree from two menus and clicks nodes with synthetic mouse events to see
 * which actions trigger. The second maps action object names to date ranges, using a pinned clock
 * and a replaced range-dialog hook. The last checks how menu images are merged into a tree's image
 * list.
 */
#include "views/general_menu_tree.h"
#include "views/menu_images.h"
#include "views/menu_tree.h"
#include "views/menu_tree_node.h"

#include "support/pinned_clock.h"
#include "util/tx_date_time.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Presses at the centre of the node's label and releases at that point plus AMove, so callers can
// test how far a release may drift and still count. The events go to the viewport, which receives
// mouse input in an item view.
void Click(QTreeWidget* ATree, QTreeWidgetItem* ANode, const QPoint& AMove = QPoint())
{
    QWidget* vp = ATree->viewport();
    const QPoint at = TxMenuTree::NodeLabelRect(ATree, ANode).center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(vp->mapToGlobal(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &press);
    const QPoint up = at + AMove;
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(up), QPointF(vp->mapToGlobal(up)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &release);
}

QStringList TopCaptions(QTreeWidget* ATree)
{
    QStringList list;
    for (int i = 0; i < ATree->topLevelItemCount(); ++i)
        list << ATree->topLevelItem(i)->text(0);
    return list;
}

} // namespace

TEST(GeneralMenuTree, BuiltFromTwoMenusWithGapsAndClicks)
{
    QMenu menu1;
    QMenu menu2;
    QStringList clicks;
    auto item = [&](QMenu* AMenu, const QString& AName, const QString& ACaption) {
        QAction* a = AMenu->addAction(ACaption);
        a->setObjectName(AName);
        QObject::connect(a, &QAction::triggered, [&clicks, AName] { clicks << AName; });
        return a;
    };
    // The spaces around this caption are trimmed in the node's text.
    QMenu* days = menu1.addMenu(QStringLiteral(" 按日期 "));
    days->menuAction()->setObjectName(QStringLiteral("menuDays"));
    item(days, QStringLiteral("menuIn_Today"), QStringLiteral("今天"));
    days->addSeparator();
    item(days, QStringLiteral("menuIn_30Days"), QStringLiteral("最近30天"));
    item(days, QStringLiteral("menuHidden"), QStringLiteral("隐藏"))->setVisible(false);
    item(&menu1, QStringLiteral("menuAll"), QStringLiteral("全部"));
    item(&menu2, QStringLiteral("menuOff"), QStringLiteral("停用"))->setEnabled(false);

    TFrameGeneralMenuTree frame;
    frame.FMenu1 = &menu1;
    frame.FMenu2 = &menu2;
    frame.FAutoClearSelectionAfterMenuClick = true;
    frame.resize(200, 400);
    frame.show();
    frame.BuildTree();
    QTreeWidget* tv = frame.tv;
    // The empty strings are gap nodes: one follows the submenu node, and one divides menu1's items
    // from menu2's. The submenu's own separator and its hidden item are left out, leaving 2
    // children.
    EXPECT_EQ(TopCaptions(tv), (QStringList{QStringLiteral("按日期"), QString(), QStringLiteral("全部"), QString(),
                                            QStringLiteral("停用")}));
    QTreeWidgetItem* daysNode = tv->topLevelItem(0);
    ASSERT_EQ(daysNode->childCount(), 2);
    EXPECT_TRUE(daysNode->isExpanded());
    // Submenu nodes start expanded and stay expanded when collapsed.
    daysNode->setExpanded(false);
    EXPECT_TRUE(daysNode->isExpanded());

    // Clicking child 1 triggers menuIn_30Days, and the auto-clear leaves no current item.
    Click(tv, daysNode->child(1));
    EXPECT_EQ(clicks, (QStringList{QStringLiteral("menuIn_30Days")}));
    EXPECT_EQ(tv->currentItem(), nullptr);   // cleared after the click
    // A release more than 5 pixels away from the press is no click; a disabled item does nothing.
    Click(tv, daysNode->child(0), QPoint(0, 6));
    Click(tv, tv->topLevelItem(4));
    EXPECT_EQ(clicks.size(), 1);
    // A drift of 5 pixels on each axis still counts as a click, while 6 on one axis did not.
    Click(tv, daysNode->child(0), QPoint(5, -5));
    EXPECT_EQ(clicks.last(), QStringLiteral("menuIn_Today"));

    frame.FAutoClearSelectionAfterMenuClick = false;
    // With auto-clear off, the clicked node stays selected, and DoAction_BySelecedNode triggers
    // its action a second time.
    Click(tv, tv->topLevelItem(2));
    EXPECT_EQ(frame.SelectedMenuItem()->objectName(), QStringLiteral("menuAll"));
    frame.DoAction_BySelecedNode();
    EXPECT_EQ(clicks.mid(2), (QStringList{QStringLiteral("menuAll"), QStringLiteral("menuAll")}));

    menu1.actions().at(1)->setText(QStringLiteral("全部记录"));
    // DisplayNodeTextByMenuItem copies the action's new text into its node.
    frame.DisplayNodeTextByMenuItem(menu1.actions().at(1));
    EXPECT_EQ(tv->topLevelItem(2)->text(0), QStringLiteral("全部记录"));
}

TEST(GeneralMenuTree, DateRangeFromTheItemNameEnding)
{
    // Pinned to 2024-03-15. Yesterday2 and BeforeYesterday both give the 13th, and the unknown
    // Tomorrow ending answers false.
    TPinnedClock clock(EncodeDateTime(2024, 3, 15, 9, 30, 0));
    struct TCase {
        const char* Name;
        bool Ok;
        TDateTime SS;
        TDateTime EE;
    };
    const TCase cases[] = {
        {"menuIn_Today", true, EncodeDate(2024, 3, 15), EncodeDate(2024, 3, 16)},
        {"menuIn_Yesterday", true, EncodeDate(2024, 3, 14), EncodeDate(2024, 3, 15)},
        {"menuIn_Yesterday2", true, EncodeDate(2024, 3, 13), EncodeDate(2024, 3, 14)},
        {"menuIn_BeforeYesterday", true, EncodeDate(2024, 3, 13), EncodeDate(2024, 3, 14)},
        {"menuIn_ThisMonth", true, EncodeDate(2024, 3, 1), EncodeDate(2024, 4, 1)},
        {"menuIn_PreMonth", true, EncodeDate(2024, 2, 1), EncodeDate(2024, 3, 1)},
        {"menuIn_Tomorrow", false, -1, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QAction a;
        a.setObjectName(QLatin1String(c.Name));
        // The -1 markers show that a false answer leaves both outputs untouched.
        TDateTime ss = -1;
        TDateTime ee = -1;
        EXPECT_EQ(TFrameGeneralMenuTree::Get_SS_EE(&a, ss, ee), c.Ok);
        EXPECT_DOUBLE_EQ(ss, c.SS);
        EXPECT_DOUBLE_EQ(ee, c.EE);
    }
    // The same ranges as the date helper gives for them.
    QAction recent;
    recent.setObjectName(QStringLiteral("menu_10Days"));
    TDateTime ss = 0, ee = 0, hs = 0, he = 0;
    ASSERT_TRUE(TFrameGeneralMenuTree::Get_SS_EE(&recent, ss, ee));
    TxDateTime::MakeDateTimeRange(dtRecent10Days, hs, he);
    EXPECT_DOUBLE_EQ(ss, hs);
    EXPECT_DOUBLE_EQ(ee, he);

    // Other days: this year is proposed to the range dialog; cancelling answers false.
    TDateTime proposedStart = 0;
    // The hook records the start it is offered and answers false, as a cancelled dialog would; the
    // start it sees is January 1 of the pinned year.
    TxDateTime::SetDateRangeDialog([&](TDateTime& s, TDateTime&, QString&) {
        proposedStart = s;
        return false;
    });
    QAction other;
    other.setObjectName(QStringLiteral("menu_OtherDays"));
    EXPECT_FALSE(TFrameGeneralMenuTree::Get_SS_EE(&other, ss, ee));
    EXPECT_DOUBLE_EQ(proposedStart, EncodeDate(2024, 1, 1));
    // Clearing the hook keeps it from reaching later tests.
    TxDateTime::SetDateRangeDialog({});
}

TEST(MenuTree, ImagesOfTheMenuJoinTheTreesList)
{
    TImageList treeImages;
    TImageList menuImages;
    // Both lists get three 8x8 images, so the counts show how the lists are merged.
    for (int i = 0; i < 3; ++i) {
        QPixmap p(8, 8);
        p.fill(Qt::red);
        treeImages.Add(QIcon(p));
        menuImages.Add(QIcon(p));
    }
    QMenu menu;
    TxMenuImages::SetImageList(&menu, &menuImages);
    QAction* a = menu.addAction(QStringLiteral("甲"));
    TxMenuImages::SetImageIndex(a, 2);
    QAction* b = menu.addAction(QStringLiteral("乙"));

    QTreeWidget own;
    TxMenuImages::SetImageList(&own, &treeImages);
    // Building into a tree that has its own list appends the menu's 3 images, giving 6. The action
    // with index 2 maps to 2 + 3 = 5, and an action without an image stays at -1.
    TxMenuTree::BuildTree(&menu, &own);
    EXPECT_EQ(treeImages.Count(), 6);
    EXPECT_EQ(TMenuTreeNode::From(own.topLevelItem(0))->ImageIndex(), 5);
    EXPECT_EQ(TMenuTreeNode::From(own.topLevelItem(1))->ImageIndex(), -1);

    QTreeWidget bare;
    // A tree without a list adopts the menu's list, so the indexes stay as they are.
    TxMenuTree::BuildTree(&menu, &bare);
    EXPECT_EQ(TxMenuImages::ImageList(&bare), &menuImages);
    EXPECT_EQ(TMenuTreeNode::From(bare.topLevelItem(0))->ImageIndex(), 2);

    // Attaching takes every item, visible or not.
    b->setVisible(false);
    QTreeWidget attached;
    // With a null parent node, the attached items become top-level nodes.
    TxMenuTree::AttachSubMenuItems(&menu, &attached, nullptr);
    EXPECT_EQ(attached.topLevelItemCount(), 2);
    EXPECT_EQ(TMenuTreeNode::From(attached.topLevelItem(1))->MenuItem(), b);
}
