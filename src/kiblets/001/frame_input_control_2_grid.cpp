/*
 * Specialises the grid base for mode 2. Typing copies each keystroke into the model so the total
 * follows at once, and a commit reacts only when the cell holds text. A hidden demo button fills
 * nine values.
 */
#include "kiblets/001/frame_input_control_2_grid.h"

#include "kiblets/001/sum_grid_model.h"
#include "kiblets/001/sum_grid_view.h"
#include "views/timed_steps.h"
#include "views/procedure_messages.h"
#include "views/tool_glyphs.h"

#include <QPointer>
#include <QToolButton>

TFrameInputControl_2_Grid::TFrameInputControl_2_Grid(QWidget* AParent) : TFrameInputControl_GridBase(2, 10, AParent)
{
    setObjectName(QStringLiteral("FrameInputControl_2_Grid"));
    btnDemo = AddToolButton(QStringLiteral("btnDemo"), QStringLiteral("填写演示数据"));
    TxToolGlyphs::Dress(btnDemo, TxToolGlyphs::Demo, QStringLiteral("填入一组演示数据，看看怎么用"));
    btnDemo->hide();
    connect(btnDemo, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { btnDemoClick(); }); });
}

void TFrameInputControl_2_Grid::EditorTextEdited(int ARow, int ACol, const QString& AText)
{
    TFrameInputControl_GridBase::EditorTextEdited(ARow, ACol, AText);
    // The cell follows the editor, so the total can follow every key.
    FModel->SetCellText(ARow, ACol, AText);
    // With the 10 delay of this mode, the recalculation runs shortly after the last key.
    RestartTimer();
}

void TFrameInputControl_2_Grid::CellCommitted(int ARow, int ACol)
{
    FLastSelectionCellText = FModel->CellText(ARow, ACol);
    // An emptied cell returns here, but its keys already restarted the timer in EditorTextEdited.
    if (FModel->CellText(ARow, ACol).isEmpty())
        return;
    FModel->EnsureEmptyRowsBelowContent();
    RestartTimer();
}

void TFrameInputControl_2_Grid::btnDemoClick()
{
    EndEditing();
    FModel->ClearAllCells();
    FModel->GrowDataRows(11);   // 12 rows with the header
    CalcAndDisplay();
    // The sum builds up row by row where the user can watch it.
    FSteps->Then(200, [this] { FGrid->setFocus(); });
    // Rows 0 to 8 get 100 to 900 in the value column, recalculating at each step, so the total
    // goes 100, 300, 600 and on up to 4500.
    for (int i = 1; i <= 9; ++i) {
        FSteps->Then(i == 1 ? 0 : 100, [this, i] {
            FModel->SetCellText(i - 1, TSumGridModel::colValue, QString::number(i * 100));
            CalcAndDisplay();
        });
    }
    FSteps->Start();
}
