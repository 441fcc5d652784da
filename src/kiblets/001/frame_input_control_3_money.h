#pragma once

#include "kiblets/001/frame_input_control_grid_base.h"

// Money lines: name, quantity, unit price and amount; the third mode. A quantity or price typed
// makes the amount their product, an amount typed stands alone; the total counts the amounts.
class TFrameInputControl_3_Money : public TFrameInputControl_GridBase {
    Q_OBJECT
public:
    explicit TFrameInputControl_3_Money(QWidget* AParent = nullptr);

protected:
    void CellCommitted(int ARow, int ACol) override;
    void CurrentCellEmptied(int ARow, int ACol) override;
};
