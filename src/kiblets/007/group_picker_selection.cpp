/*
 * Selects AGroupID in the picker and clears the selection when the picker did not take that ID.
 */
#include "kiblets/007/group_picker_selection.h"

#include "views/group_combo_box.h"

#include <QComboBox>

void SelectGroupOf(TFrameGroupComboBox* APicker, int AGroupID)
{
    if (!APicker)
        return;
    APicker->SetCurrentGroupID(AGroupID);
    if (APicker->CurrentGroupID() != AGroupID)
        APicker->cbo->setCurrentIndex(-1);
}
