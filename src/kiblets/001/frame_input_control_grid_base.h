#pragma once

#include "kiblets/001/frame_input_control_0_base.h"

class TSumGridModel;
class TSumGridView;

// What the single-column and the money grid share: the grid, its rows (always two spare ones
// below the content, renumbered down the rows), Delete, "删除当前行", "清空" and "复制".
class TFrameInputControl_GridBase : public TFrameInputControl_0_Base {
    Q_OBJECT
public:
    TFrameInputControl_GridBase(int AKind, int ADelayMs, QWidget* AParent);

    TSumGridModel* FModel;
    TSumGridView* FGrid;
    QString FLastSelectionCellText;   // what the current cell held when it was selected
    QToolButton* btnDeleteRow;
    QToolButton* btnClear;
    QToolButton* btnCopy;

    bool DoSum() override;
    QString GetInputValuesText() const override;
    void SetInputValuesText(const QString& AText) override;
    QString GetInputValuesDesc() const override;
    bool Check_IsEmpty() override;
    void FocusEditor() override;
    void HideButtonsForReview() override;
    void EndEditing() override;

    // The toolbar and keys, as the user uses them.
    void btnDeleteRowClick();
    void btnClearClick();
    void btnCopyClick();
    void DeleteSelectedCells();

protected:
    // A cell editor's text went into its cell.
    virtual void CellCommitted(int ARow, int ACol) = 0;
    // A key was typed in a cell editor.
    virtual void EditorTextEdited(int ARow, int ACol, const QString& AText);
    // Delete outside an editor emptied the current cell (the money grid applies its rule).
    virtual void CurrentCellEmptied(int ARow, int ACol) { Q_UNUSED(ARow) Q_UNUSED(ACol) }
};
