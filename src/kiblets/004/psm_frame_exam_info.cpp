/*
 * Loads one exam by its ID and shows it as plain text in a read-only memo: the rule name, the end
 * time, the counts, the right rate, the speeds, and then the questions. ExamInfoText builds the
 * heading lines and passes the parsed question list to QuestionLines. Display_ByExamID clears the
 * memo before anything else, so a failed load leaves nothing from an earlier exam. The dialog puts
 * the frame in a top-bar window and fills it once, in its constructor.
 */
#include "kiblets/004/psm_frame_exam_info.h"

#include "host/globals.h"
#include "kiblets/004/psm_exam.h"
#include "kiblets/004/psm_globals.h"
#include "kiblets/004/psm_rule.h"
#include "util/tx_date_time.h"
#include "util/tx_str.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TPsmFrameExamInfo::TPsmFrameExamInfo(QWidget* AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("frmExamInfo"));
    memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("memo"));
    memo->setReadOnly(true);
    // A fixed-width font lets the question record lines line up column by column.
    QFont f(QStringLiteral("monospace"));
    f.setStyleHint(QFont::TypeWriter);
    f.setPixelSize(14);
    memo->setFont(f);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(memo);
}

void TPsmFrameExamInfo::Clear()
{
    memo->clear();
}

void TPsmFrameExamInfo::Display_ByExamID(int AExamID)
{
    // The memo is cleared before both checks, so an ID of 0 or below, or a failed load, leaves it
    // empty instead of showing the previous exam.
    memo->clear();
    if (AExamID <= 0)
        return;
    TPsmExam exam;
    if (!exam.DB_Load_ByExamID(AnyDB, AExamID))
        return;
    memo->setPlainText(ExamInfoText(exam));
}

QStringList TPsmFrameExamInfo::QuestionLines(const TPsmQuestionList& AQuestions)
{
    QStringList lines;
    for (int i = 0; i < AQuestions.Count(); ++i) {
        // A blank line goes before indexes 5, 10 and so on. For example, 12 questions give 5
        // lines, a blank, 5 lines, a blank and 2 lines, which is 14 lines in all.
        if (i > 0 && i % 5 == 0)
            lines << QString();
        // An item that is not a TPsmQuestion_801 still gets a line, left empty, so the groups of
        // five stay in line with the question positions.
        const auto* q = dynamic_cast<const TPsmQuestion_801*>(AQuestions.Items(i));
        lines << (q ? q->GetRecordText() : QString());
    }
    return lines;
}

QString TPsmFrameExamInfo::ExamInfoText(const TPsmExam& AExam)
{
    QStringList lines;
    lines << QStringLiteral("题目类型：") + (PsmRules ? PsmRules->GetRuleName_ByRuleID(AExam.RuleID) : QString());
    lines << QStringLiteral("练习时间：") + TxDateTime::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), AExam.EndDateTime);
    lines << QString();
    lines << QStringLiteral("出题数量：%1").arg(AExam.QuestionCount);
    lines << QStringLiteral("正确数量：%1，正确率").arg(AExam.RightCount) + AExam.GetRightRateString();
    // Skipped questions are counted together with the wrong ones.
    lines << QStringLiteral("错误数量：%1").arg(AExam.WrongCount + AExam.SkippedCount);
    lines << QString();
    lines << QStringLiteral("答题速度：") + xDeleteBlanks(AExam.GetSpeed0String());
    lines << QString();
    lines << QStringLiteral("速度换算：") + xDeleteBlanks(AExam.GetSpeed2String());
    lines << QString() << QString();
    TPsmQuestionList questions;
    // The return value is the number of damaged entries. When it is above zero, a note and a blank
    // line come before the questions.
    const int damaged = questions.AssignQuestionsText(AExam.RuleID, AExam.QuestionsText, true);
    if (damaged > 0)
        lines << TPsmQuestionList::DamagedNote(damaged) << QString();
    lines << QuestionLines(questions);
    return lines.join(u'\n');
}

TPsmDlgExamInfo::TPsmDlgExamInfo(QWidget* AOwner, int AExamID) : TBaseDlgTopBar(AOwner)
{
    setObjectName(QStringLiteral("PsmDlgExamInfo"));
    setWindowTitle(QStringLiteral("答题详情"));
    resize(560, 600);
    frmInfo = new TPsmFrameExamInfo(pnlClient);
    auto* layout = new QVBoxLayout(pnlClient);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frmInfo);
    frmInfo->Display_ByExamID(AExamID);
}

void TPsmDlgExamInfo::UI_Show(QWidget* AOwner, int AExamID)
{
    // A non-positive ID opens no window at all.
    if (AExamID <= 0)
        return;
    TPsmDlgExamInfo dlg(AOwner, AExamID);
    dlg.exec();
}
