#include "kiblets/001/frame_input_control_3_money.h"

#include "kiblets/001/sum_grid_model.h"

TFrameInputControl_3_Money::TFrameInputControl_3_Money(QWidget* AParent) : TFrameInputControl_GridBase(3, 30, AParent)
{
    setObjectName(QStringLiteral("FrameInputControl_3_Money"));
}

void TFrameInputControl_3_Money::CellCommitted(int ARow, int ACol)
{
    const QString text = FModel->CellText(ARow, ACol);
    // Keys alone change nothing; an edit that ends with another text than the cell had does.
    if (text == FLastSelectionCellText)
        return;
    FLastSelectionCellText = text;
    FModel->ApplyMoneyCellRule(ARow, ACol);
    FModel->EnsureEmptyRowsBelowContent();
    RestartTimer();
}

void TFrameInputControl_3_Money::CurrentCellEmptied(int ARow, int ACol)
{
    FModel->ApplyMoneyCellRule(ARow, ACol, true);
}
