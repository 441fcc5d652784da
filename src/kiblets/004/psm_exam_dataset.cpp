/*
 * Prepares an exam query for list display. Setup adds one data field per stored exam column, plus
 * calculated text and count fields, and installs a handler that fills them. For each row,
 * CalcFields rebuilds a TPsmExam from the row's numbers. Pupil and rule names come from the global
 * lists, while rates, speeds and wrong counts come from TPsmExam's own methods.
 */
#include "kiblets/004/psm_exam_dataset.h"

#include "data/dataset.h"
#include "data/field.h"
#include "kiblets/004/psm_exam.h"
#include "kiblets/004/psm_globals.h"
#include "kiblets/004/psm_rule.h"
#include "kiblets/004/psm_speed.h"
#include "util/tx_date_time.h"

namespace {

void SetText(TDataSet* AQuery, const char* AField, const QString& AValue)
{
    // A field the query lacks is skipped silently, so a missing calculated column causes no error.
    if (TField* f = AQuery->FindField(QLatin1String(AField)))
        f->SetAsString(AValue);
}

} // namespace

void TPsmExamDataSet::Setup(TDataSet* AQuery)
{
    // The stored columns come hidden unless a list shows them.
    for (const TEntityMember* m : TEntity_Psm_Exam::EntityClass().Fields())
        AQuery->AddDataField(m->Name.toUpper());
    for (const char* name : {"Calc_DateTimeString", "Calc_RuleName", "Calc_ExamTypeString", "Calc_RightRateString",
                             "Calc_Speed0", "Calc_Speed2", "Calc_StudentName"})
        AQuery->AddCalcField(QLatin1String(name), ftString, 100);
    AQuery->AddCalcField(QStringLiteral("Calc_WrongCount"), ftInteger);
    // The handler captures nothing and only forwards each row to the static CalcFields.
    AQuery->OnCalcFields = [](TDataSet* ds) { CalcFields(ds); };
}

void TPsmExamDataSet::CalcFields(TDataSet* AQuery)
{
    if (!AQuery)
        return;
    // The numbers only: the question texts are blobs, read when a row's details are shown.
    TPsmExam exam;
    auto integer = [AQuery](const char* AName) {
        const TField* f = AQuery->FindField(QLatin1String(AName));
        // A missing field reads as 0, so an absent count yields 0 in every derived value.
        return f ? f->AsInteger() : 0;
    };
    exam.StudentID = integer("StudentID");
    exam.RuleID = integer("RuleID");
    exam.LimiteType = integer("LimiteType");
    exam.LimiteMinutes = integer("LimiteMinutes");
    exam.LimiteQuestionCount = integer("LimiteQuestionCount");
    exam.QuestionCount = integer("QuestionCount");
    exam.RightCount = integer("RightCount");
    exam.SkippedCount = integer("SkippedCount");
    exam.TotalMillSeconds = integer("TotalMillSeconds");
    if (const TField* f = AQuery->FindField(QStringLiteral("EndDateTime")))
        exam.EndDateTime = f->IsNull() ? 0 : f->AsDateTime();
    SetText(AQuery, "Calc_DateTimeString",
            exam.EndDateTime != 0 ? TxDateTime::ToChsReadable_SuffixToday123(QStringLiteral("yyyy-mm-dd hh:nn"),
                                                                              exam.EndDateTime)
                                  : QString());
    SetText(AQuery, "Calc_RuleName", PsmRules ? PsmRules->GetRuleName_ByRuleID(exam.RuleID) : QString());
    SetText(AQuery, "Calc_StudentName",
            PsmStudents ? PsmStudents->GetStudentName_ByStudentID(exam.StudentID) : QString());
    if (TField* f = AQuery->FindField(QStringLiteral("Calc_WrongCount")))
        f->SetAsInteger(exam.GetWrongOrSkippedCount());
    SetText(AQuery, "Calc_RightRateString", exam.GetRightRateString());
    SetText(AQuery, "Calc_Speed0", exam.GetSpeed0String());
    SetText(AQuery, "Calc_Speed2", exam.GetSpeed2String());
    SetText(AQuery, "Calc_ExamTypeString", ExamTypeString(exam));
}

QString TPsmExamDataSet::ExamTypeString(const TPsmExam& AExam)
{
    QString kind;
    // A LimiteType outside the four known kinds falls to the default text, which is built from
    // QuestionCount.
    switch (AExam.LimiteType) {
    case ltCount: kind = QStringLiteral("随机出题%1道").arg(AExam.LimiteQuestionCount); break;
    // The minutes kind shows both the minute limit and the number of questions actually given.
    case ltMinutes: kind = QStringLiteral("倒计时%1分钟，共%2题").arg(AExam.LimiteMinutes).arg(AExam.QuestionCount); break;
    case ltReviewOld: kind = QStringLiteral("重做旧题%1道").arg(AExam.QuestionCount); break;
    case ltReviewWrong: kind = QStringLiteral("重做错题%1道").arg(AExam.QuestionCount); break;
    default: kind = QStringLiteral("练习%1道").arg(AExam.QuestionCount); break;
    }
    // The closing part is shared by every kind, and its wrong count also counts skipped questions.
    return kind + QStringLiteral("，用时%1，正确%2，错误%3")
                      .arg(TPsmExamUtils::TimeUsedText(AExam.TotalMillSeconds))
                      .arg(AExam.RightCount)
                      .arg(AExam.GetWrongOrSkippedCount());
}
