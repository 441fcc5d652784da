/*
 * Reads and writes exams and pupils in t_Psm_Exam and t_Psm_Student. Each method starts from
 * Statement(), fills parameters, runs the statement, and on failure passes the statement's last
 * error, or a message through KeepFailure, to the caller's TDbError through Keep. Exams come back
 * as TPsmExam objects, per-rule totals as TPsmExamSummary entries and pupils as TPsmStudent
 * objects. The List_ methods return a prepared statement for the caller to run.
 */
#include "kiblets/004/psm_store.h"

#include "data/dataset.h"
#include "data/field.h"
#include "kiblets/004/psm_exam.h"

#include <memory>

namespace {

// The shared exam select, which the methods below extend with where and order lines.
const QString kSelectExam = QStringLiteral("select * from t_Psm_Exam");

} // namespace

// ---- exams ----------------------------------------------------------------------------------

bool TPsmStore::InsertExam(TPsmExam& AExam, TDbError* AError) const
{
    TAnyDB_Firedac db = Statement();
    // The parameters come from the exam's own fields.
    db.AddInParams_FromEntityInfo(&AExam, QString());
    const int id = db.DoInsert_ReturnNewNextID(ExamTable(), QStringLiteral("ExamID"));
    // Success needs both a positive ID and no error. Only then is the new ID written back;
    // otherwise ExamID stays as it was.
    if (id > 0 && !db.LastError().IsError()) {
        AExam.ExamID = id;
        return true;
    }
    KeepFailure(AError, db, QStringLiteral("练习记录保存失败。"));
    return false;
}

bool TPsmStore::LoadExam_ByExamID(int AExamID, TPsmExam& AExam, TDbError* AError) const
{
    // Without a database, the error comes from a fresh statement.
    if (!FDatabase) {
        Keep(AError, Statement().LastError());
        return false;
    }
    TDbError error;
    TPsmExam loaded;
    // The exam is read into a temporary, so AExam is untouched on failure. A failed lookup that
    // reports no error becomes NotFound.
    if (!loaded.LoadSingleRecord_ByID(*FDatabase, kSelectExam, QStringLiteral("ExamID"), AExamID, &error)) {
        Keep(AError, error.IsError() ? error : TDbError(TDbErrorKind::NotFound, QStringLiteral("该练习记录已经不存在。")));
        return false;
    }
    AExam.CopyFromOtherInfo(&loaded);
    return true;
}

TAnyDB_Firedac TPsmStore::List_Exams_ByRuleID(int AStudentID, int ARuleID) const
{
    TAnyDB_Firedac db = Statement();
    // Rows are limited to one pupil and one rule, lowest ExamID first.
    db.SetSqlNewLine(kSelectExam);
    db.SetSqlNewLine(QStringLiteral("where StudentID=:StudentID and RuleID=:RuleID"));
    db.SetSqlNewLine(QStringLiteral("order by ExamID"));
    db.AddWhereParam(QStringLiteral("StudentID"), AStudentID);
    db.AddWhereParam(QStringLiteral("RuleID"), ARuleID);
    return db;
}

bool TPsmStore::LoadExams_ByRuleID(int AStudentID, int ARuleID, TPsmExamList& AList, TDbError* AError) const
{
    // The list is cleared first, so after a failure it holds only the rows read before it.
    AList.Clear();
    TAnyDB_Firedac db = List_Exams_ByRuleID(AStudentID, ARuleID);
    // The dataset is owned here; null or inactive means the select failed.
    std::unique_ptr<TDataSet> rows(db.DoSelect_DataSet());
    if (!rows || !rows->Active()) {
        Keep(AError, db.LastError());
        return false;
    }
    for (rows->First(); !rows->Eof(); rows->Next()) {
        auto exam = std::make_unique<TPsmExam>();
        TDbError error;
        exam->ReadFromDataset(rows.get(), &error);
        // The first row that fails to read stops the load, and rows already added stay in the
        // list.
        if (error.IsError()) {
            Keep(AError, error);
            return false;
        }
        AList.Add(std::move(exam));
    }
    return true;
}

bool TPsmStore::LoadSummaries(int AStudentID, TPsmExamSummaryList& AList, TDbError* AError) const
{
    AList.Clear();
    // With no pupil ID, the result is an empty list and success, without a query.
    if (AStudentID <= 0)
        return true;
    TAnyDB_Firedac db = Statement();
    // Aggregates give one row per rule: the number of exams, sums of counts and time, and the
    // latest begin and end times.
    for (const char* line : {"select RuleID", ", count(*) as Times", ", sum(QuestionCount) as Sum_QuestionCount",
                             ", sum(RightCount) as Sum_RightCount", ", sum(SkippedCount) as Sum_SkippedCount",
                             ", sum(TotalMillSeconds) as Sum_TotalMillSeconds",
                             ", max(BeginDateTime) as Max_BeginDateTime", ", max(EndDateTime) as Max_EndDateTime",
                             "from t_Psm_Exam", "where StudentID=:StudentID", "group by RuleID"})
        db.SetSqlNewLine(QString::fromUtf8(line));
    db.AddWhereParam(QStringLiteral("StudentID"), AStudentID);
    std::unique_ptr<TDataSet> rows(db.DoSelect_DataSet());
    if (!rows || !rows->Active()) {
        Keep(AError, db.LastError());
        return false;
    }
    for (rows->First(); !rows->Eof(); rows->Next()) {
        // Add makes the summary for the rule and returns it to be filled.
        TPsmExamSummary* s = AList.Add(rows->FieldByName(QStringLiteral("RuleID"))->AsInteger());
        s->Times = rows->FieldByName(QStringLiteral("Times"))->AsInteger();
        s->Sum_QuestionCount = rows->FieldByName(QStringLiteral("Sum_QuestionCount"))->AsInteger();
        s->Sum_RightCount = rows->FieldByName(QStringLiteral("Sum_RightCount"))->AsInteger();
        s->Sum_SkippedCount = rows->FieldByName(QStringLiteral("Sum_SkippedCount"))->AsInteger();
        // The sum is read as a large integer, then stored in an int field.
        s->Sum_TotalMillSeconds = static_cast<int>(rows->FieldByName(QStringLiteral("Sum_TotalMillSeconds"))->AsLargeInt());
        s->Max_BeginDateTime = rows->FieldByName(QStringLiteral("Max_BeginDateTime"))->AsDateTime();
        s->Max_EndDateTime = rows->FieldByName(QStringLiteral("Max_EndDateTime"))->AsDateTime();
    }
    return true;
}

// ---- pupils ---------------------------------------------------------------------------------

bool TPsmStore::LoadStudents(TPsmStudentList& AList, TDbError* AError) const
{
    AList.Clear();
    TAnyDB_Firedac db = Statement();
    // All pupils in no set order; List_Students orders them by StudentID.
    std::unique_ptr<TDataSet> rows(db.DoSelect_DataSet(QStringLiteral("select * from t_Psm_Student")));
    if (!rows || !rows->Active()) {
        Keep(AError, db.LastError());
        return false;
    }
    for (rows->First(); !rows->Eof(); rows->Next()) {
        auto student = std::make_unique<TPsmStudent>();
        student->ReadFromDataset(rows.get());
        AList.Add(std::move(student));
    }
    return true;
}

TAnyDB_Firedac TPsmStore::List_Students() const
{
    TAnyDB_Firedac db = Statement();
    db.SetSqlNewLine(QStringLiteral("select * from t_Psm_Student order by StudentID"));
    return db;
}

bool TPsmStore::InsertStudent(const TPsmStudent& AStudent, TDbError* AError) const
{
    TAnyDB_Firedac db = Statement();
    db.AddInParam(QStringLiteral("StudentID"), AStudent.StudentID);
    // The name is cut to NameMaxLength characters before insert.
    db.AddInParam(QStringLiteral("StudentName"), AStudent.StudentName.left(TPsmStudent::NameMaxLength));
    // Success needs at least one inserted row as well as a true result.
    if (db.DoInsert(StudentTable()) && db.LastInsertRowCount > 0)
        return true;
    KeepFailure(AError, db, QStringLiteral("学生账号创建失败"));
    return false;
}

int TPsmStore::GetNextStudentID(TDbError* AError) const
{
    // Both table names, joined by ";", are passed with the key field and the message to use on
    // failure.
    return NextKeyID(StudentTable() + QLatin1Char(';') + ExamTable(), QStringLiteral("StudentID"),
                     QStringLiteral("无法取得新学生的编号。"), AError);
}

bool TPsmStore::DeleteStudent(int AStudentID, TDbError* AError) const
{
    TAnyDB_Firedac db = Statement();
    // Only the pupil row is deleted; exam rows with this StudentID are left in place.
    if (db.DoDelete(StudentTable(), QStringLiteral("StudentID"), AStudentID))
        return true;
    Keep(AError, db.LastError());
    return false;
}

bool TPsmStore::ExistStudent(int AStudentID) const
{
    TAnyDB_Firedac db = Statement();
    return db.IsExistRecord_ByFieldNameValue(StudentTable(), QStringLiteral("StudentID"), AStudentID);
}
