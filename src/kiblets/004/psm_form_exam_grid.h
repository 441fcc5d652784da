#pragma once

#include "views/base_frame_data_grid.h"

#include <QDialog>

class QAction;
class QMenu;
class QToolButton;
class TDataSet;
class TDataSetTranslator;
class TPsmFrameExamInfo;

// The exams of one rule by the current pupil, newest last.
class TPsmFrameExamGrid : public TBaseFrameDataGrid {
    Q_OBJECT
public:
    explicit TPsmFrameExamGrid(QWidget* AParent = nullptr);
    ~TPsmFrameExamGrid() override;

    TDataSet* QueryExam;
    TDataSetTranslator* FTranslator;
    QToolButton* btnSpeedUnit;
    QToolButton* btnReviewOld;
    QToolButton* btnNewExam;
    QToolButton* btnExamDetail;
    QMenu* PopupMenuSpeedUnits;
    int FRuleID = 0;

    // Positioned on the last row; false after the error box when the list cannot be read.
    bool LoadRecords_ByRuleID(int ARuleID);

    // ---- handlers ----
    void btnSpeedUnitClick();
    // Fills the menu afresh, the current unit checked.
    void BuildSpeedUnitMenu();
    void SpeedUnitChosen(const QString& AUnitName);
    void btnReviewOldClick();

    // Run after the speed unit changed (the details follow it too).
    std::function<void()> OnSpeedUnitChanged;
};

// "查看练习记录": the exam list over the details of its current row.
class TPsmFormExamGrid : public QDialog {
    Q_OBJECT
public:
    TPsmFormExamGrid(QWidget* AOwner, int ARuleID);

    static void UI_Show_ByRuleID(QWidget* AOwner, int ARuleID);

    TPsmFrameExamGrid* frmGrid;
    TPsmFrameExamInfo* frmInfo;
    QAction* ActionAfterScroll;

    void ShowCurrentDetails();
};
