#pragma once

class TDataSet;

// Calculated fields of record lists filed into groups.
class TGroupDataSet {
public:
    // Writes the name of the current row's group (field GroupID) into Calc_GroupName; leaves it
    // untouched when the group is unknown or either field is missing.
    static void Calc_GroupName(TDataSet* ADataSet);
};
