/*
 * Declares the gifts-by-date tab: a menu tree of date ranges beside a single gift grid.
 */
#pragma once

#include "views/tree_grid_form.h"

class QAction;
class QMenu;
class QSplitter;
class TFrameGeneralMenuTree;
class TFrameRedPacketInOutGrid;

// Tab 1: the gifts by date, this year's first.
class TFormRedPacketInOut : public TTreeGridForm {
    Q_OBJECT
public:
    explicit TFormRedPacketInOut(QWidget* AParent = nullptr);

    QSplitter* FSplitter;

    // Given to the tree as FMenu1; the four menuInDateTime_ actions sit under menuAllDays.
    QMenu* PopupMenu_LeftTree1;
    QAction* menuAllDays;               // "红包记录"
    QAction* menuInDateTime_ThisYear;
    QAction* menuInDateTime_PreYear;
    QAction* menuInDateTime_OtherDays;
    QAction* menuInDateTime_AllDays;

    TFrameGeneralMenuTree* frmLeftTree = nullptr;
    TFrameRedPacketInOutGrid* frmGrid = nullptr;

    void FormActivate() override;
};
