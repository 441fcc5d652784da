/*
 * Builds the gifts tab: a general menu tree on the left whose items filter the gift grid on the
 * right. The top item lists all gifts. Each of the four date-range items hands itself to the grid,
 * which works out the dates from that item. On activation the tree is built and the this-year item
 * is selected and run, so the tab opens on this year's gifts.
 */
#include "kiblets/006/form_red_packet_in_out.h"

#include "kiblets/006/frame_red_packet_in_out_grid.h"
#include "views/general_menu_tree.h"
#include "views/tool_glyphs.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>

TFormRedPacketInOut::TFormRedPacketInOut(QWidget* AParent)
    : TTreeGridForm(AParent, QStringLiteral("FormRedPacketInOut"), QStringLiteral("Splitter1"))
{
    FSplitter = TreeSplitter();

    PopupMenu_LeftTree1 = new QMenu(this);
    PopupMenu_LeftTree1->setObjectName(QStringLiteral("PopupMenu_LeftTree1"));
    QMenu* all = PopupMenu_LeftTree1->addMenu(QStringLiteral("红包记录"));
    menuAllDays = all->menuAction();
    menuAllDays->setObjectName(QStringLiteral("menuAllDays"));
    TxToolGlyphs::GiveImages(PopupMenu_LeftTree1);
    TxToolGlyphs::SetGlyph(menuAllDays, TxToolGlyphs::MoneyIn);
    OnItemClick(menuAllDays, [this] { frmGrid->LoadRecords_All(); });
    // Each range item passes itself, not a pair of dates, to the grid.
    auto range = [this, all](const char* AName, const QString& ACaption) {
        QAction* a = all->addAction(ACaption);
        a->setObjectName(QLatin1String(AName));
        TxToolGlyphs::SetGlyph(a, TxToolGlyphs::Calendar);
        OnItemClick(a, [this, a] { frmGrid->LoadRecords_ByDateRangeMenuItem(a); });
        return a;
    };
    menuInDateTime_ThisYear = range("menuInDateTime_ThisYear", QStringLiteral("今年"));
    menuInDateTime_PreYear = range("menuInDateTime_PreYear", QStringLiteral("去年"));
    menuInDateTime_OtherDays = range("menuInDateTime_OtherDays", QStringLiteral("其它时段"));
    menuInDateTime_AllDays = range("menuInDateTime_AllDays", QStringLiteral("全部"));

    frmLeftTree = new TFrameGeneralMenuTree(layoutLeft);
    frmLeftTree->FMenu1 = PopupMenu_LeftTree1;
    frmLeftTree->setObjectName(QStringLiteral("frmLeftTree"));
    PlaceTree(frmLeftTree);
    frmGrid = new TFrameRedPacketInOutGrid(layoutRight);
    PlaceRight(frmGrid);
}

void TFormRedPacketInOut::FormActivate()
{
    ActivateWith([this] {
        frmLeftTree->BuildTree();
        // The node is run only if it is found; otherwise nothing is loaded on activation.
        if (SelectItem(frmLeftTree->tv, menuInDateTime_ThisYear))
            frmLeftTree->DoAction_BySelecedNode();
    });
}
