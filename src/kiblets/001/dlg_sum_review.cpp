/*
 * A dialog that reopens a saved sum record in the input frame of its kind so it can be edited.
 * Prepare must run before exec: it loads the record by id from AnyDB and creates the frame.
 * btnOKClick recalculates, checks the input and writes the whole record back, and the dialog
 * closes only when that update succeeds.
 */
#include "kiblets/001/dlg_sum_review.h"

#include "host/globals.h"
#include "kiblets/001/frame_input_control_1_memo.h"
#include "kiblets/001/frame_input_control_2_grid.h"
#include "kiblets/001/frame_input_control_3_money.h"
#include "platform/user_prompt.h"
#include "views/procedure_messages.h"

#include <QVBoxLayout>

TDlgSumReview::TDlgSumReview(QWidget* AOwner) : TBaseDlgOKCancel(AOwner)
{
    setObjectName(QStringLiteral("DlgSumReview"));
    setWindowTitle(QStringLiteral("历史记录 - 修改"));
    auto* layout = new QVBoxLayout(pnlClient);
    layout->setContentsMargins(0, 0, 0, 0);
    resize(640, 520);
}

bool TDlgSumReview::Prepare(int ASumID)
{
    // A non-positive id, or a record that fails to load, gives false, and UI_Show then shows no
    // dialog.
    if (ASumID <= 0 || !FSum.Load_ByID(AnyDB, ASumID))
        return false;
    // Kinds 2 and 3 get their own frames. Any other value, 1 included, falls back to the memo
    // frame, the same choice CreateFrame makes in form_sum.
    switch (FSum.Kind) {
    case 2: frmInput = new TFrameInputControl_2_Grid(pnlClient); break;
    case 3: frmInput = new TFrameInputControl_3_Money(pnlClient); break;
    default: frmInput = new TFrameInputControl_1_Memo(pnlClient); break;
    }
    pnlClient->layout()->addWidget(frmInput);
    frmInput->HideButtonsForReview();
    frmInput->SetInputValuesText(FSum.InputValuesText);
    frmInput->CalcAndDisplay();
    frmInput->FocusEditor();
    return true;
}

void TDlgSumReview::btnOKClick()
{
    TBaseDlgOKCancel::btnOKClick();
    // The dialog is held open by default; only the successful path at the end sets mrOk.
    SetModalResult(mrNone);
    // Editing ends first, so a value still in an open editor takes part in the calculation and in
    // the saved text.
    frmInput->EndEditing();
    frmInput->CalcAndDisplay();
    // An empty input leaves the dialog open and saves nothing.
    if (frmInput->Check_IsEmpty())
        return;
    if (frmInput->GetErrorPanelVisible()) {
        TProcedure::MsgBox(this, QStringLiteral("数字错误，请检查修正，再保存"), MsgFlags::IconStop);
        return;
    }
    // The changes go into a copy, so FSum still matches the stored record if the update fails.
    T001_Sum sum = FSum;
    sum.InputValuesText = frmInput->GetInputValuesText();
    sum.InputValuesDesc = frmInput->GetInputValuesDesc();
    sum.NumberCount = frmInput->GetNumberCount();
    sum.SumQty = frmInput->GetSumQtyForRecord();
    sum.SumValue = frmInput->GetSumValue();
    TDbError error;
    if (!sum.DB_Update_All(AnyDB, &error)) {
        TProcedure::ShowExceptionBox(error.Text, this, QStringLiteral("求和记录没有保存："));
        return;
    }
    FSum = sum;
    SetModalResult(mrOk);
}

bool TDlgSumReview::UI_Show(QWidget* AOwner, int ASumID)
{
    TDlgSumReview dlg(AOwner);
    if (!dlg.Prepare(ASumID))
        return false;
    return dlg.exec() == QDialog::Accepted;
}
