#pragma once

class TFrameGroupComboBox;

// Shows a record's group in a picker; a group the picker does not list (none, or deleted since)
// leaves it without a selection rather than showing another group as the record's.
void SelectGroupOf(TFrameGroupComboBox* APicker, int AGroupID);
