#pragma once

class TDataSet;

// The calculated fields of a query over the saved sums, by the row's Kind.
class T001_Sum_DataSet {
public:
    // Declares the table's columns and the calculated fields on the query and installs the
    // calculation.
    static void DeclareFields(TDataSet* ADataSet);
    static void CalcFields(TDataSet* ADataSet);
};
