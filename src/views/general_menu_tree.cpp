/*
 * Shows the items of one or two menus as a flat, always-expanded tree whose nodes run their menu
 * items when clicked. BuildTree hands the menus to TxMenuTree in order, and RebuildTree defers the
 * same work through a reusable step runner. Clicks are detected by an event filter on the tree's
 * viewport, and Get_SS_EE turns the ending of a menu item's object name into a start and end
 * moment.
 */
#include "views/general_menu_tree.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>

#include "views/timed_steps.h"
#include "util/tx_date_time.h"
#include "util/tx_str.h"
#include "views/menu_tree.h"
#include "views/menu_tree_node.h"
#include "views/procedure_messages.h"

TFrameGeneralMenuTree::TFrameGeneralMenuTree(QWidget* AParent) : QWidget(AParent), tv(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("FrameGeneralMenuTree"));
    tv->setObjectName(QStringLiteral("tv"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tv);
    tv->setHeaderHidden(true);
    tv->setColumnCount(1);
    tv->setRootIsDecorated(false);
    tv->setItemsExpandable(false);
    tv->setExpandsOnDoubleClick(false);
    tv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tv->setSelectionMode(QAbstractItemView::SingleSelection);
    tv->setMouseTracking(true);
    TxMenuTree::SetOwnMouseUpHandler(tv);
    tv->viewport()->installEventFilter(this);
}

void TFrameGeneralMenuTree::BuildTree()
{
    tv->clear();
    // FMenu1's nodes come before FMenu2's; gap nodes and the collapse refusal are added only after
    // every menu is in the tree.
    TxMenuTree::BuildTree(FMenu1, tv);
    if (FMenu2)
        TxMenuTree::BuildTree(FMenu2, tv);
    TxMenuTree::InsertGapNodes(tv);
    TxMenuTree::InstallCollapseRefusal(tv);
}

void TFrameGeneralMenuTree::RebuildTree()
{
    tv->clear();
    // One step runner is made on first use and reused by later calls.
    if (!FRebuildSteps)
        FRebuildSteps = new TTimedSteps(this);
    FRebuildSteps->Then(100, [this] { BuildTree(); }).Start();
}

void TFrameGeneralMenuTree::DoAction_BySelecedNode() { TxMenuTree::ClickNode(tv->currentItem()); }

QAction* TFrameGeneralMenuTree::SelectedMenuItem() const
{
    const TMenuTreeNode* node = TMenuTreeNode::From(tv->currentItem());
    // Null when From finds no menu node for the current item.
    return node ? node->MenuItem() : nullptr;
}

void TFrameGeneralMenuTree::DisplayNodeTextByMenuItem(QAction* AMenuItem)
{
    if (QTreeWidgetItem* node = TxMenuTree::FindNode_ByMenuItem(tv, AMenuItem))
        node->setText(0, xTrim(AMenuItem->text()));
}

bool TFrameGeneralMenuTree::Get_SS_EE(const QAction* AMenuItem, TDateTime& SS, TDateTime& EE)
{
    if (!AMenuItem)
        return false;
    const QString name = AMenuItem->objectName();
    struct TEnding {
        const char* Suffix;
        TDateRangeType Range;
    };
    // Matched by ending only, first in this order: a name ending "_Yesterday2" does not end in
    // "_Yesterday", so it reaches its own entry.
    static const TEnding endings[] = {
        {"_Today", dtToday},
        {"_Yesterday", dtYesterday},
        {"_Yesterday2", dtBeforeYesterday},
        {"_BeforeYesterday", dtBeforeYesterday},
        {"_10Days", dtRecent10Days},
        {"_30Days", dtRecent30Days},
        {"_ThisMonth", dtThisMonth},
        {"_PreMonth", dtPreMonth},
        {"_AllDays", dtAllDays},
    };
    for (const TEnding& e : endings) {
        if (name.endsWith(QLatin1String(e.Suffix))) {
            TxDateTime::MakeDateTimeRange(e.Range, SS, EE);
            return true;
        }
    }
    if (name.endsWith(QLatin1String("_OtherDays"))) {
        // This year is the range the dialog starts with; the dialog's result decides the return
        // value.
        TxDateTime::MakeDateTimeRange(dtThisYear, SS, EE);
        return TxDateTime::SelectDateRange(SS, EE);
    }
    return false;
}

bool TFrameGeneralMenuTree::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched != tv->viewport())
        return QWidget::eventFilter(AWatched, AEvent);
    try {
        if (AEvent->type() == QEvent::MouseButtonPress) {
            auto* e = static_cast<QMouseEvent*>(AEvent);
            // Every press is recorded, but only a left press arms the click test on release.
            FMouseDown = e->button() == Qt::LeftButton;
            FMouseDownPos = e->position().toPoint();
        } else if (AEvent->type() == QEvent::MouseButtonRelease) {
            auto* e = static_cast<QMouseEvent*>(AEvent);
            // For a press at (10,10) and a release at (14,16), d is (4,6), more than 5 in y, so no
            // click runs.
            const QPoint d = e->position().toPoint() - FMouseDownPos;
            // A release far from the press is a drag of the mouse, not a click.
            if (e->button() == Qt::LeftButton && FMouseDown && qAbs(d.x()) <= 5 && qAbs(d.y()) <= 5) {
                TxMenuTree::DoDefaultMouseUp(tv, e->position().toPoint());
                // Clearing the current item too, not just the selection, leaves no node
                // highlighted after its menu item ran.
                if (FAutoClearSelectionAfterMenuClick) {
                    tv->clearSelection();
                    tv->setCurrentItem(nullptr);
                }
            }
            FMouseDown = false;
        }
    } catch (const std::exception& e) {
        // An exception from a click is shown in a box here instead of leaving the event handler.
        TProcedure::ShowExceptionBox(e, this);
    }
    // The event is always handed on to the base filter, never consumed here.
    return QWidget::eventFilter(AWatched, AEvent);
}
