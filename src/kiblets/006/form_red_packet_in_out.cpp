#include "kiblets/006/form_red_packet_in_out.h"

#include "host/layout_utils.h"
#include "kiblets/006/frame_red_packet_in_out_grid.h"
#include "views/general_menu_tree.h"
#include "views/menu_tree.h"
#include "views/procedure_messages.h"
#include "views/tool_glyphs.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

TFormRedPacketInOut::TFormRedPacketInOut(QWidget* AParent) : TBaseChildForm(AParent)
{
    setObjectName(QStringLiteral("FormRedPacketInOut"));
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    Splitter1 = TLayoutUtils::NewSplitter(Qt::Horizontal, this, QStringLiteral("Splitter1"));
    root->addWidget(Splitter1);
    layoutLeft = new QWidget(Splitter1);
    layoutLeft->setObjectName(QStringLiteral("layoutLeft"));
    layoutLeft->setMinimumWidth(130);
    new QVBoxLayout(layoutLeft);
    layoutLeft->layout()->setContentsMargins(0, 0, 0, 0);
    layoutRight = TLayoutUtils::NewPane(Splitter1, QStringLiteral("layoutRight"));
    Splitter1->addWidget(layoutLeft);
    Splitter1->addWidget(layoutRight);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({161, 1000});

    PopupMenu_LeftTree1 = new QMenu(this);
    PopupMenu_LeftTree1->setObjectName(QStringLiteral("PopupMenu_LeftTree1"));
    QMenu* all = PopupMenu_LeftTree1->addMenu(QStringLiteral("红包记录"));
    menuAllDays = all->menuAction();
    menuAllDays->setObjectName(QStringLiteral("menuAllDays"));
    TxToolGlyphs::GiveImages(PopupMenu_LeftTree1);
    TxToolGlyphs::SetGlyph(menuAllDays, TxToolGlyphs::MoneyIn);
    connect(menuAllDays, &QAction::triggered, this,
            [this] { TProcedure::Guarded(this, [this] { frmGrid->LoadRecords_All(); }); });
    auto range = [this, all](const char* AName, const QString& ACaption) {
        QAction* a = all->addAction(ACaption);
        a->setObjectName(QLatin1String(AName));
        TxToolGlyphs::SetGlyph(a, TxToolGlyphs::Calendar);
        connect(a, &QAction::triggered, this,
                [this, a] { TProcedure::Guarded(this, [this, a] { frmGrid->LoadRecords_ByDateRangeMenuItem(a); }); });
        return a;
    };
    menuInDateTime_ThisYear = range("menuInDateTime_ThisYear", QStringLiteral("今年"));
    menuInDateTime_PreYear = range("menuInDateTime_PreYear", QStringLiteral("去年"));
    menuInDateTime_OtherDays = range("menuInDateTime_OtherDays", QStringLiteral("其它时段"));
    menuInDateTime_AllDays = range("menuInDateTime_AllDays", QStringLiteral("全部"));

    frmLeftTree = new TFrameGeneralMenuTree(layoutLeft);
    frmLeftTree->setObjectName(QStringLiteral("frmLeftTree"));
    frmLeftTree->FMenu1 = PopupMenu_LeftTree1;
    layoutLeft->layout()->addWidget(frmLeftTree);
    frmGrid = new TFrameRedPacketInOutGrid(layoutRight);
    layoutRight->layout()->addWidget(frmGrid);
}

void TFormRedPacketInOut::FormActivate()
{
    TBaseChildForm::FormActivate();
    TProcedure::Guarded(this, [this] {
        frmLeftTree->BuildTree();
        if (QTreeWidgetItem* thisYear = TxMenuTree::FindNode_ByMenuItem(frmLeftTree->tv, menuInDateTime_ThisYear)) {
            frmLeftTree->tv->setCurrentItem(thisYear);
            frmLeftTree->DoAction_BySelecedNode();
        }
    });
    IsFirstActive = false;
}
