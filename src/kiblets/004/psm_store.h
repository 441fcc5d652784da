#pragma once

#include "data/store_base.h"

#include <QString>

class TDataSet;
class TPsmExam;
class TPsmExamList;
class TPsmExamSummaryList;
class TPsmStudent;
class TPsmStudentList;

// Every statement of the arithmetic drill: its pupils, its exams and the summaries of the exams.
// Statements are made per call on the database given; errors come back as values.
class TPsmStore : public TStoreBase {
public:
    using TStoreBase::TStoreBase;

    static QString ExamTable() { return QStringLiteral("t_Psm_Exam"); }
    static QString StudentTable() { return QStringLiteral("t_Psm_Student"); }

    // ---- exams ----
    bool InsertExam(TPsmExam& AExam, TDbError* AError = nullptr) const;
    // False with kind NotFound when there is no such exam.
    bool LoadExam_ByExamID(int AExamID, TPsmExam& AExam, TDbError* AError = nullptr) const;
    // The pupil's exams of the rule, in ExamID order, ready to open into a query.
    TAnyDB_Firedac List_Exams_ByRuleID(int AStudentID, int ARuleID) const;
    bool LoadExams_ByRuleID(int AStudentID, int ARuleID, TPsmExamList& AList, TDbError* AError = nullptr) const;
    bool LoadSummaries(int AStudentID, TPsmExamSummaryList& AList, TDbError* AError = nullptr) const;

    // ---- pupils ----
    bool LoadStudents(TPsmStudentList& AList, TDbError* AError = nullptr) const;
    TAnyDB_Firedac List_Students() const;
    bool InsertStudent(const TPsmStudent& AStudent, TDbError* AError = nullptr) const;
    // Above every pupil ID in use, in the pupils and in the exams, so a new pupil never takes over
    // the exams of one deleted before. 0 with AError when the tables cannot be read.
    int GetNextStudentID(TDbError* AError = nullptr) const;
    bool DeleteStudent(int AStudentID, TDbError* AError = nullptr) const;
    bool ExistStudent(int AStudentID) const;

};
