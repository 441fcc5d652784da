#pragma once

#include "host/child_form_host.h"

class QAction;
class QMenu;
class QSplitter;
class TFrameGeneralMenuTree;
class TFrameRedPacketInOutGrid;

// Tab 1: the gifts by date, this year's first.
class TFormRedPacketInOut : public TBaseChildForm {
    Q_OBJECT
public:
    explicit TFormRedPacketInOut(QWidget* AParent = nullptr);

    QSplitter* Splitter1;
    QWidget* layoutLeft;
    QWidget* layoutRight;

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
