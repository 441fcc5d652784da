#pragma once

#include "kiblets/001/frame_input_control_grid_base.h"

// A grid with a name and a value column: the second mode. The total follows every keystroke.
class TFrameInputControl_2_Grid : public TFrameInputControl_GridBase {
    Q_OBJECT
public:
    explicit TFrameInputControl_2_Grid(QWidget* AParent = nullptr);

    QToolButton* btnDemo;   // hidden, as designed; the operation is there
    void btnDemoClick();

protected:
    void CellCommitted(int ARow, int ACol) override;
    void EditorTextEdited(int ARow, int ACol, const QString& AText) override;
};
