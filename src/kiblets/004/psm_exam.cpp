/*
 * Binds the exam and pupil entities to their stored columns and gives the exam, pupil and summary
 * classes their derived values. Each database call builds a TPsmStore on the given database and
 * hands the work to it. A summary holds running sums for one rule. Rates and averages are computed
 * from those sums when asked for. MergeNewExam folds a just-finished exam into the sums without
 * reading the database again.
 */
#include "kiblets/004/psm_exam.h"

#include "kiblets/004/psm_globals.h"
#include "kiblets/004/psm_speed.h"
#include "kiblets/004/psm_store.h"

// ---- entities -------------------------------------------------------------------------------

const TEntityClass& TEntity_Psm_Exam::EntityClass()
{
    using E = TEntity_Psm_Exam;
    // The table is built once, on the first call. TPsmExamDataSet::Setup adds its data fields in
    // this order, using these names in upper case.
    static const TEntityClass table{
        QStringLiteral("TEntity_Psm_Exam"),
        nullptr,
        {EntityField("ExamID", emtInteger, &E::ExamID),
         EntityField("StudentID", emtInteger, &E::StudentID),
         EntityField("RuleID", emtInteger, &E::RuleID),
         EntityField("LimiteType", emtInteger, &E::LimiteType),
         EntityField("LimiteMinutes", emtInteger, &E::LimiteMinutes),
         EntityField("LimiteQuestionCount", emtInteger, &E::LimiteQuestionCount),
         EntityField("QuestionsText", emtText, &E::QuestionsText),
         EntityField("QuestionCount", emtInteger, &E::QuestionCount),
         EntityField("BeginDateTime", emtDateTime, &E::BeginDateTime),
         EntityField("EndDateTime", emtDateTime, &E::EndDateTime),
         EntityField("RightCount", emtInteger, &E::RightCount),
         EntityField("RightRate", emtDouble, &E::RightRate),
         EntityField("SkippedCount", emtInteger, &E::SkippedCount),
         EntityField("TotalMillSeconds", emtInteger, &E::TotalMillSeconds),
         EntityField("MillSecondsPerQuestion", emtInteger, &E::MillSecondsPerQuestion),
         EntityField("WrongQuestionsText", emtText, &E::WrongQuestionsText),
         EntityField("WrongCount", emtInteger, &E::WrongCount)}};
    return table;
}

const TEntityClass& TEntity_Psm_Student::EntityClass()
{
    using E = TEntity_Psm_Student;
    static const TEntityClass table{QStringLiteral("TEntity_Psm_Student"),
                                    nullptr,
                                    {EntityField("StudentID", emtInteger, &E::StudentID),
                                     EntityField("StudentName", emtText, &E::StudentName)}};
    return table;
}

// ---- TPsmExam -------------------------------------------------------------------------------

QString TPsmExam::GetSpeed0String() const
{
    // The answered count is QuestionCount minus SkippedCount, so skipped questions do not lower
    // the speed.
    return TPsmExamUtils::GetSpeed0String(LimiteMinutes, TotalMillSeconds, GetActualAnsweredCount());
}

QString TPsmExam::GetSpeed2String() const
{
    const TPsmSpeedUnitList units;
    // When PsmSpeedUnits is null, the empty local list is used instead; it lives until the return,
    // which is as long as list needs it.
    const TPsmSpeedUnitList& list = PsmSpeedUnits ? *PsmSpeedUnits : units;
    return list.GetSpeedText(TotalMillSeconds, GetActualAnsweredCount());
}

QString TPsmExam::GetRightRateString() const
{
    return TPsmExamUtils::RightRateText(RightCount, QuestionCount);
}

bool TPsmExam::DB_Insert(const TAnyDB_Firedac_Firebird* ADatabase, TDbError* AError)
{
    return TPsmStore(ADatabase).InsertExam(*this, AError);
}

bool TPsmExam::DB_Load_ByExamID(const TAnyDB_Firedac_Firebird* ADatabase, int AExamID, TDbError* AError)
{
    return TPsmStore(ADatabase).LoadExam_ByExamID(AExamID, *this, AError);
}

bool TPsmExamList::LoadRecords_ByRuleID(const TAnyDB_Firedac_Firebird* ADatabase, int ARuleID, TDbError* AError)
{
    // With no PsmApp the pupil ID passed is 0.
    return TPsmStore(ADatabase).LoadExams_ByRuleID(PsmApp ? PsmApp->StudentID : 0, ARuleID, *this, AError);
}

// ---- pupils ---------------------------------------------------------------------------------

bool TPsmStudent::DB_Insert(const TAnyDB_Firedac_Firebird* ADatabase, TDbError* AError) const
{
    return TPsmStore(ADatabase).InsertStudent(*this, AError);
}

bool TPsmStudentList::LoadFromDB(const TAnyDB_Firedac_Firebird* ADatabase, TDbError* AError)
{
    return TPsmStore(ADatabase).LoadStudents(*this, AError);
}

TPsmStudent* TPsmStudentList::Find_ByStudentID(int AStudentID) const
{
    // This is a linear scan; if two pupils share an ID, the first one wins.
    for (const auto& s : FItems)
        if (s->StudentID == AStudentID)
            return s.get();
    return nullptr;
}

QString TPsmStudentList::GetStudentName_ByStudentID(int AStudentID) const
{
    const TPsmStudent* s = Find_ByStudentID(AStudentID);
    return s ? s->StudentName : QString();
}

bool TPsmStudentDB::CreateStudent1(const TAnyDB_Firedac_Firebird* ADatabase, TPsmStudentList& AStudents,
                                   TDbError* AError)
{
    TPsmStudent student;
    student.StudentID = 1;
    student.StudentName = QStringLiteral("Nibbo");
    const bool ok = student.DB_Insert(ADatabase, AError);
    // The list is read again even when the insert failed, and errors from that reload are not
    // reported through AError. The return value reflects the insert alone.
    AStudents.LoadFromDB(ADatabase);
    return ok;
}

// ---- summaries ------------------------------------------------------------------------------

double TPsmExamSummary::Get_RightRate() const
{
    // This gives a fraction, not a percentage: 18 right of 20 gives 0.9. With no questions it
    // gives 0 instead of dividing by zero.
    return Sum_QuestionCount != 0 ? double(Sum_RightCount) / Sum_QuestionCount : 0.0;
}

int TPsmExamSummary::Get_AvgMillSeconds() const
{
    // Integer division: 60000 ms over 20 questions with 5 skipped gives 15 answered and 4000 ms.
    // With nothing answered it gives 0.
    const int answered = Sum_QuestionCount - Sum_SkippedCount;
    return answered != 0 ? Sum_TotalMillSeconds / answered : 0;
}

TPsmExamSummary* TPsmExamSummaryList::Find_ByRuleID(int ARuleID) const
{
    for (const auto& s : FItems)
        if (s->RuleID == ARuleID)
            return s.get();
    return nullptr;
}

TPsmExamSummary* TPsmExamSummaryList::Add(int ARuleID)
{
    // Add does not check for an existing RuleID, so callers look it up first, as MergeNewExam
    // does.
    FItems.push_back(std::make_unique<TPsmExamSummary>());
    FItems.back()->RuleID = ARuleID;
    return FItems.back().get();
}

bool TPsmExamSummaryList::LoadFromDB(const TAnyDB_Firedac_Firebird* ADatabase, int AStudentID, TDbError* AError)
{
    return TPsmStore(ADatabase).LoadSummaries(AStudentID, *this, AError);
}

void TPsmExamSummaryList::MergeNewExam(int ARuleID, const TPsmExam& AExam)
{
    TPsmExamSummary* s = Find_ByRuleID(ARuleID);
    // A rule seen for the first time starts from a zeroed summary.
    if (!s)
        s = Add(ARuleID);
    s->Times += 1;
    s->Sum_QuestionCount += AExam.QuestionCount;
    s->Sum_RightCount += AExam.RightCount;
    s->Sum_SkippedCount += AExam.SkippedCount;
    s->Sum_TotalMillSeconds += AExam.TotalMillSeconds;
    // These are overwritten, not compared, so the merged exam's times become the summary's latest
    // times.
    s->Max_BeginDateTime = AExam.BeginDateTime;
    s->Max_EndDateTime = AExam.EndDateTime;
}
