#pragma once

#include "data/db_error.h"
#include "data/entity_info.h"
#include "kiblets/004/psm_question.h"
#include "util/tdatetime.h"

#include <QString>

#include <memory>
#include <vector>

class TAnyDB_Firedac_Firebird;

// A row of "t_Psm_Exam": one finished exam.
class TEntity_Psm_Exam : public TMyEntityInfo {
public:
    int ExamID = 0;
    int StudentID = 0;
    int RuleID = 0;
    int LimiteType = 0;            // TExamLimitType
    int LimiteMinutes = 0;
    int LimiteQuestionCount = 0;
    QString QuestionsText;         // one store line per question
    int QuestionCount = 0;
    TDateTime BeginDateTime = 0;
    TDateTime EndDateTime = 0;
    int RightCount = 0;            // right at the first answer
    double RightRate = 0;          // RightCount / QuestionCount, stored with two decimals
    int SkippedCount = 0;
    int TotalMillSeconds = 0;
    int MillSecondsPerQuestion = 0;
    QString WrongQuestionsText;    // store lines of the questions not right at the first answer
    int WrongCount = 0;

    static const TEntityClass& EntityClass();
    const TEntityClass* ClassTable() const override { return &EntityClass(); }
};

class TPsmExam : public TEntity_Psm_Exam {
public:
    int GetActualAnsweredCount() const { return QuestionCount - SkippedCount; }
    int GetWrongOrSkippedCount() const { return QuestionCount - RightCount; }
    QString GetSpeed0String() const;
    // With the speed unit the options name.
    QString GetSpeed2String() const;
    // The right rate from the counts, "%.2f%%".
    QString GetRightRateString() const;

    // Inserts every field with a new ExamID (the largest stored one plus one), kept in ExamID.
    bool DB_Insert(const TAnyDB_Firedac_Firebird* ADatabase, TDbError* AError = nullptr);
    bool DB_Load_ByExamID(const TAnyDB_Firedac_Firebird* ADatabase, int AExamID, TDbError* AError = nullptr);
};

// The exams of one pupil and rule, in ExamID order.
class TPsmExamList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TPsmExam* Items(int i) const { return FItems.at(static_cast<size_t>(i)).get(); }
    void Add(std::unique_ptr<TPsmExam> AExam) { FItems.push_back(std::move(AExam)); }
    void Clear() { FItems.clear(); }
    // For the pupil logged in.
    bool LoadRecords_ByRuleID(const TAnyDB_Firedac_Firebird* ADatabase, int ARuleID, TDbError* AError = nullptr);

private:
    std::vector<std::unique_ptr<TPsmExam>> FItems;
};

// A row of "t_Psm_Student".
class TEntity_Psm_Student : public TMyEntityInfo {
public:
    int StudentID = 0;
    QString StudentName;   // at most NameMaxLength characters

    static constexpr int NameMaxLength = 20;
    static const TEntityClass& EntityClass();
    const TEntityClass* ClassTable() const override { return &EntityClass(); }
};

class TPsmStudent : public TEntity_Psm_Student {
public:
    bool DB_Insert(const TAnyDB_Firedac_Firebird* ADatabase, TDbError* AError = nullptr) const;
};

class TPsmStudentList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TPsmStudent* Items(int i) const { return FItems.at(static_cast<size_t>(i)).get(); }
    void Clear() { FItems.clear(); }
    void Add(std::unique_ptr<TPsmStudent> AStudent) { FItems.push_back(std::move(AStudent)); }
    bool LoadFromDB(const TAnyDB_Firedac_Firebird* ADatabase, TDbError* AError = nullptr);
    TPsmStudent* Find_ByStudentID(int AStudentID) const;
    QString GetStudentName_ByStudentID(int AStudentID) const;

private:
    std::vector<std::unique_ptr<TPsmStudent>> FItems;
};

class TPsmStudentDB {
public:
    // Pupil 1, "Nibbo", then the pupil list is read again.
    static bool CreateStudent1(const TAnyDB_Firedac_Firebird* ADatabase, TPsmStudentList& AStudents,
                               TDbError* AError = nullptr);
};

// The exams of one rule by the current pupil, summed.
class TPsmExamSummary {
public:
    int RuleID = 0;
    int Times = 0;
    int Sum_QuestionCount = 0;
    int Sum_RightCount = 0;
    int Sum_SkippedCount = 0;
    int Sum_TotalMillSeconds = 0;
    TDateTime Max_BeginDateTime = 0;
    TDateTime Max_EndDateTime = 0;

    double Get_RightRate() const;
    int Get_AvgMillSeconds() const;
};

class TPsmExamSummaryList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TPsmExamSummary* Items(int i) const { return FItems.at(static_cast<size_t>(i)).get(); }
    void Clear() { FItems.clear(); }
    TPsmExamSummary* Find_ByRuleID(int ARuleID) const;
    // Empties the list, then reads one summary per rule of the pupil (none for an ID of 0 or less).
    bool LoadFromDB(const TAnyDB_Firedac_Firebird* ADatabase, int AStudentID, TDbError* AError = nullptr);
    void MergeNewExam(int ARuleID, const TPsmExam& AExam);
    TPsmExamSummary* Add(int ARuleID);

private:
    std::vector<std::unique_ptr<TPsmExamSummary>> FItems;
};
