/*
 * Lays out a tree beside a list: the constructor builds a zero-margin horizontal layout holding
 * one splitter with a left and a right pane. A subclass fills the panes with PlaceTree and
 * PlaceRight, wires tree items with OnItemClick and builds on first activation through
 * ActivateWith. Both item clicks and the build run inside TProcedure::Guarded.
 */
#include "views/tree_grid_form.h"

#include "host/layout_utils.h"
#include "views/menu_tree.h"
#include "views/procedure_messages.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLayout>
#include <QSplitter>
#include <QTreeWidget>

TTreeGridForm::TTreeGridForm(QWidget* AParent, const QString& AObjectName, const QString& ASplitterName,
                             int ALeftWidth, int ARightWidth)
    : TBaseChildForm(AParent)
{
    setObjectName(AObjectName);
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    FTreeSplitter = TLayoutUtils::NewSplitter(Qt::Horizontal, this, ASplitterName);
    root->addWidget(FTreeSplitter);
    layoutLeft = TLayoutUtils::NewPane(FTreeSplitter, QStringLiteral("layoutLeft"));
    layoutLeft->setMinimumWidth(130);
    layoutRight = TLayoutUtils::NewPane(FTreeSplitter, QStringLiteral("layoutRight"));
    FTreeSplitter->addWidget(layoutLeft);
    FTreeSplitter->addWidget(layoutRight);
    // Stretch 1 on index 1 makes the right pane take width the window gains, while the left pane
    // keeps its size.
    FTreeSplitter->setStretchFactor(1, 1);
    FTreeSplitter->setSizes({ALeftWidth, ARightWidth});
}

void TTreeGridForm::PlaceTree(QWidget* ATree)
{
    layoutLeft->layout()->addWidget(ATree);
}

void TTreeGridForm::PlaceRight(QWidget* AWidget)
{
    layoutRight->layout()->addWidget(AWidget);
}

void TTreeGridForm::OnItemClick(QAction* AItem, std::function<void()> AClick)
{
    // The click is moved into the lambda, so the connection owns it. Passing this as the context
    // ends the connection when the form is destroyed.
    connect(AItem, &QAction::triggered, this,
            [this, AClick = std::move(AClick)] { TProcedure::Guarded(this, AClick); });
}

void TTreeGridForm::ActivateWith(const std::function<void()>& ABuild)
{
    TBaseChildForm::FormActivate();
    TProcedure::Guarded(this, ABuild);
    // Cleared only after the base activation and the build have run.
    IsFirstActive = false;
}

bool TTreeGridForm::SelectItem(QTreeWidget* ATree, const QAction* AItem)
{
    // No node for the item leaves the current selection untouched and answers false.
    QTreeWidgetItem* node = TxMenuTree::FindNode_ByMenuItem(ATree, AItem);
    if (!node)
        return false;
    ATree->setCurrentItem(node);
    return true;
}
