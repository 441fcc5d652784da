/*
 * Builds the grid editor shared by modes 2 and 3: a TSumGridModel made with the mode's kind, shown
 * in a TSumGridView, with delete-row, clear and copy buttons. The base's virtual interface is
 * forwarded to the model. Cell commits, editor keystrokes and changes of the current cell arrive
 * as signals. Commits and keystrokes reach virtuals that the modes override.
 * FLastSelectionCellText keeps the current cell's text so mode 3 can compare against it at commit.
 */
#include "kiblets/001/frame_input_control_grid_base.h"

#include "kiblets/001/sum_grid_model.h"
#include "kiblets/001/sum_grid_view.h"
#include "views/timed_steps.h"
#include "platform/user_prompt.h"
#include "views/procedure_messages.h"
#include "views/tool_glyphs.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace {
// Copying flashes the rows one after the other; a long grid flashes its first rows only.
constexpr int kMaxFlashedRows = 50;
}

TFrameInputControl_GridBase::TFrameInputControl_GridBase(int AKind, int ADelayMs, QWidget* AParent)
    : TFrameInputControl_0_Base(AKind, ADelayMs, AParent)
{
    btnDeleteRow = AddToolButton(QStringLiteral("btnDeleteRow"), QStringLiteral("删除当前行"));
    btnClear = AddToolButton(QStringLiteral("btnClear"), QStringLiteral("清空"));
    btnCopy = AddToolButton(QStringLiteral("btnCopy"), QStringLiteral("复制"));
    TxToolGlyphs::Dress(btnDeleteRow, TxToolGlyphs::Delete, QStringLiteral("删除光标所在的一行"));
    TxToolGlyphs::Dress(btnClear, TxToolGlyphs::Clear, QStringLiteral("清空全部数据，重新开始"));
    TxToolGlyphs::Dress(btnCopy, TxToolGlyphs::Copy, QStringLiteral("把表格和合计复制到剪贴板"));

    FModel = new TSumGridModel(AKind, this);
    FGrid = new TSumGridView(layoutClient);
    FGrid->setObjectName(QStringLiteral("Grid1"));
    FGrid->setModel(FModel);
    // Every column after the name column gets the same width, however many columns the mode's
    // model has.
    FGrid->setColumnWidth(TSumGridModel::colNo, 32);
    FGrid->setColumnWidth(TSumGridModel::colName, 180);
    for (int c = TSumGridModel::colName + 1; c < FModel->columnCount(); ++c)
        FGrid->setColumnWidth(c, 90);
    SetEditor(FGrid);

    // A committed cell goes to the virtual CellCommitted, which each mode overrides.
    connect(FModel, &TSumGridModel::CellCommitted, this,
            [this](int ARow, int ACol) { TProcedure::Guarded(this, [=, this] { CellCommitted(ARow, ACol); }); });
    connect(FGrid->Delegate(), &TSumGridDelegate::EditorTextEdited, this,
            [this](int ARow, int ACol, const QString& AText) {
                TProcedure::Guarded(this, [=, this] { EditorTextEdited(ARow, ACol, AText); });
            });
    // Remembers the text of the cell just entered, so mode 3 can ignore a commit that ends with
    // the text unchanged.
    connect(FGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& ACurrent) {
        FLastSelectionCellText = FModel->CellText(ACurrent.row(), ACurrent.column());
    });
    // Wraps a member function into a guarded slot for the connections below.
    const auto guarded = [this](void (TFrameInputControl_GridBase::*AWork)()) {
        return [this, AWork] { TProcedure::Guarded(this, [this, AWork] { (this->*AWork)(); }); };
    };
    connect(FGrid, &TSumGridView::DeletePressed, this, guarded(&TFrameInputControl_GridBase::DeleteSelectedCells));
    connect(btnDeleteRow, &QToolButton::clicked, this, guarded(&TFrameInputControl_GridBase::btnDeleteRowClick));
    connect(btnClear, &QToolButton::clicked, this, guarded(&TFrameInputControl_GridBase::btnClearClick));
    connect(btnCopy, &QToolButton::clicked, this, guarded(&TFrameInputControl_GridBase::btnCopyClick));
    // The grid starts on the first row's name column.
    FGrid->setCurrentIndex(FModel->index(0, TSumGridModel::colName));
}

bool TFrameInputControl_GridBase::DoSum()
{
    FModel->DoSum(FSumResult);
    return FSumResult.IsSuccess;
}

QString TFrameInputControl_GridBase::GetInputValuesText() const
{
    return FModel->GetInputValuesText();
}

void TFrameInputControl_GridBase::SetInputValuesText(const QString& AText)
{
    FModel->SetInputValuesText(AText);
    // Loading makes sure there are empty rows below and only restarts the timer; the total appears
    // when the timer fires.
    FModel->EnsureEmptyRowsBelowContent();
    RestartTimer();
}

QString TFrameInputControl_GridBase::GetInputValuesDesc() const
{
    return FModel->GetInputValuesDesc();
}

bool TFrameInputControl_GridBase::Check_IsEmpty()
{
    // Ending the edit first makes a cell still being typed count as content.
    EndEditing();
    if (!FModel->IsAllEmpty())
        return false;
    TProcedure::MsgBox(this, QStringLiteral("表格内容为空，无需保存！"), MsgFlags::IconStop, QStringLiteral("保存"));
    return true;
}

void TFrameInputControl_GridBase::FocusEditor()
{
    FGrid->setFocus();
}

void TFrameInputControl_GridBase::HideButtonsForReview()
{
    TFrameInputControl_0_Base::HideButtonsForReview();
    btnClear->hide();
    btnCopy->hide();
    FGrid->FEnterEdits = false;
}

void TFrameInputControl_GridBase::EndEditing()
{
    FGrid->EndEditing();
}

void TFrameInputControl_GridBase::EditorTextEdited(int ARow, int ACol, const QString& AText)
{
    // Keeps rows below the row being typed in; mode 2 also copies the text into the cell.
    Q_UNUSED(ACol)
    Q_UNUSED(AText)
    FModel->EnsureRowsBelow(ARow);
}

void TFrameInputControl_GridBase::DeleteSelectedCells()
{
    const QModelIndexList selected = FGrid->selectionModel()->selectedIndexes();
    // Every selected cell is emptied. Then the current cell goes to CurrentCellEmptied, which mode
    // 3 uses to apply its money rule.
    for (const QModelIndex& index : selected)
        FModel->SetCellText(index.row(), index.column(), QString());
    const QModelIndex current = FGrid->currentIndex();
    if (current.isValid())
        CurrentCellEmptied(current.row(), current.column());
    // Read again after emptying, so a later commit compares against the emptied text.
    FLastSelectionCellText = FModel->CellText(current.row(), current.column());
    RestartTimer();
}

void TFrameInputControl_GridBase::btnDeleteRowClick()
{
    EndEditing();
    const QModelIndex current = FGrid->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    // Column 0 becomes column 1, so the cursor never lands on column 0 after the delete.
    const int col = qMax(1, current.column());
    // The row shows selected for a moment, so the user sees which one goes.
    FGrid->selectRow(row);
    // The delete waits behind the highlighted row, with row and column captured by value.
    // Afterwards the cursor stays at the same index or moves to the last row: deleting row 7 with
    // 6 data rows left gives row 5.
    FSteps->Then(200, [this, row, col] {
        FModel->DeleteRow(row);
        FModel->EnsureEmptyRowsBelowContent();
        const int target = qMin(row, FModel->DataRowCount() - 1);
        FGrid->clearSelection();
        FGrid->setCurrentIndex(FModel->index(target, col));
        CalcAndDisplay();
    });
    FSteps->Start();
}

void TFrameInputControl_GridBase::btnClearClick()
{
    // Clears without asking; the remembered text is cleared to match the empty cells.
    EndEditing();
    FModel->ClearAllCells();
    FLastSelectionCellText.clear();
    RestartTimer();
}

void TFrameInputControl_GridBase::btnCopyClick()
{
    EndEditing();
    // The total line must be the total of what is copied, not of a state a moment ago.
    if (TimerDelayCalc->isActive())
        CalcAndDisplay();
    // The copy text, with the total box text, is built now, before the flashing starts.
    const QString text = FModel->GetCopyText(EditSumValue->text());
    const QModelIndex former = FGrid->currentIndex();
    const auto behavior = FGrid->selectionBehavior();
    // Whole rows are selected during the flash; the former behaviour and current cell come back in
    // the last step.
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Each row lights up in turn, so the user sees what goes onto the clipboard.
    for (int r = 0; r < FModel->DataRowCount() && r < kMaxFlashedRows; ++r)
        FSteps->Then(r == 0 ? 0 : 20, [this, r] { FGrid->selectRow(r); });
    // A persistent index follows the cell if rows move before the last step runs.
    const QPersistentModelIndex formerIndex(former);
    FSteps->Then(20, [this, text, formerIndex, behavior] {
        FGrid->setSelectionBehavior(behavior);
        FGrid->clearSelection();
        FGrid->setCurrentIndex(formerIndex);
        // The clipboard is set only after the last row has flashed.
        QApplication::clipboard()->setText(text);
        TProcedure::ShowHintText(this, QStringLiteral("成功复制到剪贴板"));
    });
    FSteps->Start();
}
