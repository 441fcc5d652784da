#pragma once

#include "kiblets/001/number_list.h"
#include "kiblets/001/sum_record.h"

#include <QWidget>

class QAction;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;
class QVBoxLayout;
class TTimedSteps;

// The base of the three input frames of the sum calculator: the mode's editor in the client
// panel, a footer with the total (or, when lines are invalid, one naming them) and the saving of
// a calculation as a record, new or over the previous one.
//
// A change restarts the frame's short timer, so a burst of typing yields one recalculation.
class TFrameInputControl_0_Base : public QWidget {
    Q_OBJECT
public:
    // AKind: the input mode, 1 free text, 2 single column, 3 money.
    TFrameInputControl_0_Base(int AKind, int ADelayMs, QWidget* AParent);

    T001_Sum FPreSum;           // the record a save may overwrite; SumID 0: none
    TMySumResult FSumResult;

    QFrame* pnlToolbar;
    QWidget* layoutClient;
    QFrame* pnlFooterSummary;
    QLabel* lblSumHeader;
    QLineEdit* EditSumValue;
    QPushButton* btnSaveResult;
    QFrame* pnlFooterError;
    QLabel* lblError;
    QMenu* PopupMenuSaveResult;
    QAction* popSaveResultToPre;
    QAction* popSaveResultToNew;
    QTimer* TimerDelayCalc;
    // The steps the user watches (a demo filling in, a row shown before it goes, a copy flashing
    // each row); clicks and keys wait for them.
    TTimedSteps* FSteps;

    int GetKind() const { return FKind; }

    // ---- what every mode answers ----
    // Recomputes FSumResult; answers IsSuccess.
    virtual bool DoSum() = 0;
    virtual QString GetInputValuesText() const = 0;
    virtual void SetInputValuesText(const QString& AText) = 0;
    virtual QString GetInputValuesDesc() const = 0;
    // True (and said in a box) when there is nothing to save.
    virtual bool Check_IsEmpty() = 0;
    // The memo or the grid takes the focus.
    virtual void FocusEditor() = 0;
    // For the review dialog: no clearing, demo data, copying or saving there.
    virtual void HideButtonsForReview();
    // Ends an edit in progress so the input is complete (the grids).
    virtual void EndEditing() {}

    // ---- the footers ----
    void DisplaySumResult(int ACount, double ATotal);
    // A total as the total box writes it in this mode.
    QString SumValueText(double ATotal) const;
    void DisplaySumError(const QString& AErrorRows);
    // DoSum and the footer that fits.
    void CalcAndDisplay();
    int GetNumberCount() const { return FSumResult.NumberCount; }
    double GetSumValue() const { return FSumResult.SumValue; }
    bool GetErrorPanelVisible() const;
    // Modes 1 and 2 store the count, mode 3 the total quantity.
    double GetSumQtyForRecord() const;
    // Stops and starts the recalculation timer.
    void RestartTimer();

    // ---- saving ----
    // The newest record of this mode is the previous one only when its input is what the system
    // record kept for this mode.
    void LoadLastSum();
    void btnSaveResultClick();
    // Asks for a title; false when cancelled or the insert failed (shown).
    bool Sub_SaveToNew();
    bool Sub_SaveToPre();

protected:
    virtual void TimerDelayCalcTimer();
    // The memo frame colours its text and shows a hint.
    virtual void AfterDisplay() {}
    // Puts the frame's current calculation into a record.
    void FillRecord(T001_Sum& ASum) const;
    QHBoxLayout* ToolbarLayout() const { return FToolbarLayout; }
    QToolButton* AddToolButton(const QString& AObjectName, const QString& ACaption);
    // The editor sits above the footers in the client panel.
    void SetEditor(QWidget* AEditor);

private:
    int FKind;
    QHBoxLayout* FToolbarLayout;
    QVBoxLayout* FClientLayout;
};
