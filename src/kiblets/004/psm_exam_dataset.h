#pragma once

#include <QString>

class TDataSet;
class TPsmExam;

// The calculated fields of queries on "t_Psm_Exam".
class TPsmExamDataSet {
public:
    // Declares the data and calculated fields on a query that is not open yet and computes them
    // per row.
    static void Setup(TDataSet* AQuery);
    static void CalcFields(TDataSet* AQuery);

    // "练习情况": what kind of exam it was, then the time used and the counts right and wrong.
    static QString ExamTypeString(const TPsmExam& AExam);
};
