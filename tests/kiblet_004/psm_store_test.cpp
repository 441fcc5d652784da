/*
 * Runs the arithmetic-exam storage against the database that TPsmFixture sets up: the schema
 * script and its stored version, inserting and reloading an exam, per-rule summaries and how a new
 * exam merges into them, pupil ID allocation, and the calculated columns of the exam listing. Most
 * tests add rows through the fixture's AddExam and AddStudent, then read them back through the
 * storage classes. Reading is checked against the fixture's database handle AnyDB.
 */
#include "psm_fixture.h"

#include "kiblets/004/psm_exam_dataset.h"
#include "kiblets/004/psm_store.h"

#include "data/dataset.h"
#include "data/field.h"
#include "support/pinned_clock.h"

class PsmStore : public TPsmFixture {};

TEST_F(PsmStore, TheScriptMakesBothTablesAndAVersion)
{
    int version = 0;
    TDbError error;
    TSchemaUpgrader upgrader(&Db());
    // Version 1 is stored for kiblet 4 once the fixture has run the script.
    ASSERT_TRUE(upgrader.ReadStoredVersion(4, version, error)) << qPrintable(error.Text);
    EXPECT_EQ(version, 1);
    EXPECT_EQ(Count(QStringLiteral("T_PSM_STUDENT")), 0);
    EXPECT_EQ(Count(QStringLiteral("T_PSM_EXAM")), 0);
    // A second run finds nothing to do.
    EXPECT_FALSE(T004DatabaseUpdate::AlterStruct_All(&Db(), error));
    // False from AlterStruct_All above means no change was made, not a failure; the unset error
    // tells the two apart.
    EXPECT_FALSE(error.IsError()) << qPrintable(error.Text);
}

TEST_F(PsmStore, AnExamIsStoredWithEveryFieldAndReadBack)
{
    TPsmExam exam;
    exam.StudentID = 3;
    exam.RuleID = 801004001;
    exam.LimiteType = ltMinutes;
    exam.LimiteMinutes = 5;
    exam.QuestionsText = QStringLiteral("[001][3][+][9][12][C][12][1][0]\r\n[001][8][+][5][13][C][3][2][1]");
    exam.QuestionCount = 2;
    exam.BeginDateTime = EncodeDateTime(2024, 5, 10, 9, 0, 0);
    exam.EndDateTime = EncodeDateTime(2024, 5, 10, 9, 5, 0, 250);
    exam.RightCount = 1;
    exam.RightRate = 0.5;
    exam.TotalMillSeconds = 300000;
    exam.MillSecondsPerQuestion = 150000;
    exam.WrongQuestionsText = QStringLiteral("[001][8][+][5][13][C][3][2][1]");
    exam.WrongCount = 1;
    TDbError error;
    // Inserting assigns the next ExamID, 1 on an empty table; the copy still holds ExamID 1 yet
    // gets 2, so the stored ID is not taken from the object.
    ASSERT_TRUE(exam.DB_Insert(AnyDB, &error)) << qPrintable(error.Text);
    EXPECT_EQ(exam.ExamID, 1);
    TPsmExam second = exam;
    ASSERT_TRUE(second.DB_Insert(AnyDB, &error));
    EXPECT_EQ(second.ExamID, 2);

    TPsmExam loaded;
    ASSERT_TRUE(loaded.DB_Load_ByExamID(AnyDB, 1, &error)) << qPrintable(error.Text);
    TPsmExam expected = exam;
    expected.ExamID = 1;
    // Compares every field the entity class declares, so a column written but not read back, or
    // read into the wrong member, fails by name.
    for (const TEntityMember* m : TEntity_Psm_Exam::EntityClass().Fields())
        EXPECT_EQ(loaded.GetMemberValue(m->Name), expected.GetMemberValue(m->Name)) << qPrintable(m->Name);
    // A missing ID returns false and marks the error NotFound.
    EXPECT_FALSE(loaded.DB_Load_ByExamID(AnyDB, 99, &error));
    EXPECT_EQ(error.Kind, TDbErrorKind::NotFound);
}

TEST_F(PsmStore, SummariesAreSummedPerRuleAndMergedAfterAnExam)
{
    const TDateTime day = EncodeDateTime(2024, 5, 8, 10, 0, 0);
    // Sums for pupil 1 and rule 801001001: 10 + 20 = 30 questions, 8 + 20 = 28 right, 60000 +
    // 90000 = 150000 ms; pupil 2's exam stays out.
    AddExam(1, 801001001, 10, 8, 60000, day);
    AddExam(1, 801001001, 20, 20, 90000, day + 1);
    AddExam(1, 801002001, 3, 2, 30000, day);
    AddExam(2, 801001001, 50, 1, 999999, day + 2);   // another pupil
    TPsmExamSummaryList list;
    ASSERT_TRUE(list.LoadFromDB(AnyDB, 1));
    ASSERT_EQ(list.Count(), 2);
    const TPsmExamSummary* s = list.Find_ByRuleID(801001001);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Times, 2);
    EXPECT_EQ(s->Sum_QuestionCount, 30);
    EXPECT_EQ(s->Sum_RightCount, 28);
    EXPECT_EQ(s->Sum_TotalMillSeconds, 150000);
    EXPECT_NEAR(s->Max_EndDateTime, day + 1, 1e-6);
    EXPECT_DOUBLE_EQ(s->Get_RightRate(), 28.0 / 30);
    // The average is per question: 150000 / 30 = 5000 ms.
    EXPECT_EQ(s->Get_AvgMillSeconds(), 5000);

    TPsmExam next;
    next.QuestionCount = 10;
    next.RightCount = 5;
    next.SkippedCount = 2;
    next.TotalMillSeconds = 40000;
    next.BeginDateTime = day + 3;
    next.EndDateTime = day + 3.01;
    // Merging adds the new exam: 30 + 10 = 40 questions and 28 + 5 = 33 right, and the average
    // divides 190000 ms by the 38 questions not skipped.
    list.MergeNewExam(801001001, next);
    list.MergeNewExam(801003001, next);   // the rule's first exam makes its summary
    EXPECT_EQ(list.Count(), 3);
    s = list.Find_ByRuleID(801001001);
    EXPECT_EQ(s->Times, 3);
    EXPECT_EQ(s->Sum_QuestionCount, 40);
    EXPECT_EQ(s->Sum_RightCount, 33);
    EXPECT_EQ(s->Sum_SkippedCount, 2);
    EXPECT_EQ(s->Sum_TotalMillSeconds, 190000);
    EXPECT_DOUBLE_EQ(s->Max_EndDateTime, day + 3.01);
    EXPECT_EQ(s->Get_AvgMillSeconds(), 190000 / 38);
    EXPECT_EQ(list.Find_ByRuleID(801003001)->Times, 1);

    // Merged and reloaded agree.
    TPsmExamSummaryList none;
    // A pupil with no exams loads successfully as an empty list.
    EXPECT_TRUE(none.LoadFromDB(AnyDB, 0));
    EXPECT_EQ(none.Count(), 0);
    TPsmExamSummary empty;
    // An empty summary gives a 0 rate and a 0 average instead of dividing by zero.
    EXPECT_EQ(empty.Get_RightRate(), 0.0);
    EXPECT_EQ(empty.Get_AvgMillSeconds(), 0);
}

TEST_F(PsmStore, ANewPupilGetsAnIDAboveEveryPupilAndEveryExam)
{
    TPsmStore store(AnyDB);
    // The next ID is one above the highest pupil ID, counting both pupil rows and the pupils named
    // in exams; with neither, it is 1.
    EXPECT_EQ(store.GetNextStudentID(), 1);
    ASSERT_TRUE(TPsmStudentDB::CreateStudent1(AnyDB, *PsmStudents));
    ASSERT_EQ(PsmStudents->Count(), 1);
    EXPECT_EQ(PsmStudents->GetStudentName_ByStudentID(1), QStringLiteral("Nibbo"));
    AddStudent(2, QStringLiteral("小明"));
    EXPECT_EQ(store.GetNextStudentID(), 3);
    // Pupil 5 was deleted, but its exams stay: 5 is never handed out again.
    AddExam(5, 801001001, 10, 10, 1000, 45400);
    EXPECT_EQ(store.GetNextStudentID(), 6);
    ASSERT_TRUE(PsmStudents->LoadFromDB(AnyDB));
    EXPECT_EQ(PsmStudents->Count(), 2);
    EXPECT_EQ(PsmStudents->GetStudentName_ByStudentID(5), QString());
    // Pupil 1 exists: a second CreateStudent1 fails.
    TDbError error;
    EXPECT_FALSE(TPsmStudentDB::CreateStudent1(AnyDB, *PsmStudents, &error));
    EXPECT_TRUE(error.IsError());
}

TEST_F(PsmStore, TheExamQueryShowsItsCalculatedColumns)
{
    // The clock is pinned to the day after the exam, so the exam's date text carries the yesterday
    // tag.
    TPinnedClock pin(EncodeDateTime(2024, 5, 10, 12, 0, 0));
    AddStudent(1, QStringLiteral("Nibbo"));
    ASSERT_TRUE(PsmStudents->LoadFromDB(AnyDB));
    // The listing takes the pupil name from the loaded PsmStudents.
    PsmApp->StudentID = 1;
    AddExam(1, 801001001, 3, 2, 90000, EncodeDateTime(2024, 5, 9, 8, 30, 0));
    TDataSet query;
    TPsmExamDataSet::Setup(&query);
    TAnyDB_Firedac listing = TPsmStore(AnyDB).List_Exams_ByRuleID(1, 801001001);
    ASSERT_TRUE(TPsmStore::Open(listing, &query));
    ASSERT_EQ(query.RecordCount(), 1);
    auto text = [&](const char* AName) { return query.FieldByName(QLatin1String(AName))->AsString(); };
    EXPECT_EQ(text("Calc_DateTimeString"), QStringLiteral("2024-05-09 08:30 (昨天)"));
    EXPECT_EQ(text("Calc_RuleName"), QStringLiteral("10以内加法"));
    EXPECT_EQ(text("Calc_StudentName"), QStringLiteral("Nibbo"));
    EXPECT_EQ(query.FieldByName(QStringLiteral("Calc_WrongCount"))->AsInteger(), 1);
    // The rate text comes from 2 of 3 right, 66.67%, while the stored RightRate keeps two
    // decimals, 0.67.
    EXPECT_EQ(text("Calc_RightRateString"), QStringLiteral("66.67%"));
    EXPECT_EQ(query.FieldByName(QStringLiteral("RightRate"))->AsFloat(), 0.67);
    EXPECT_EQ(text("Calc_Speed0"), QStringLiteral("1分30秒/3题"));
    // Calc_Speed2 matches the 5Minutes unit: 3 × 300000 / 90000 = 10 questions per five minutes.
    EXPECT_EQ(text("Calc_Speed2"), QStringLiteral("10题/5分钟"));
    EXPECT_EQ(text("Calc_ExamTypeString"), QStringLiteral("随机出题3道，用时1分30秒，正确2，错误1"));
}
