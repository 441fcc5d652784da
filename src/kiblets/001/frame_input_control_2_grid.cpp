#include "kiblets/001/frame_input_control_2_grid.h"

#include "kiblets/001/sum_grid_model.h"
#include "kiblets/001/sum_grid_view.h"
#include "platform/tx_win.h"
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
    RestartTimer();
}

void TFrameInputControl_2_Grid::CellCommitted(int ARow, int ACol)
{
    FLastSelectionCellText = FModel->CellText(ARow, ACol);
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
    QPointer<TFrameInputControl_2_Grid> self(this);
    TxWin::Delayms_ExcludeUserInput(200);
    if (!self)
        return;
    Grid1->setFocus();
    for (int i = 1; i <= 9; ++i) {
        FModel->SetCellText(i - 1, TSumGridModel::colValue, QString::number(i * 100));
        CalcAndDisplay();
        Grid1->repaint();
        TxWin::Delayms_ExcludeUserInput(100);
        if (!self)
            return;
    }
}
