/*
 * Gathers the wrongly answered questions of every exam of one rule into a single read-only list,
 * and offers to redo them. LoadWrongQuestions runs once, from the constructor, and fills
 * FWrongQuestions and the memo. A count heads the memo, followed by a damage note when some text
 * could not be read. btnReviewWrongClick then builds a fresh list from that text and opens the
 * exam dialog in review-wrong mode.
 */
#include "kiblets/004/psm_form_exam_wrong_questions.h"

#include "host/globals.h"
#include "kiblets/004/psm_dlg_examing.h"
#include "kiblets/004/psm_exam.h"
#include "kiblets/004/psm_frame_exam_info.h"
#include "kiblets/004/psm_globals.h"
#include "kiblets/004/psm_rule.h"
#include "platform/user_prompt.h"
#include "views/procedure_messages.h"
#include "views/tool_glyphs.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

TPsmFormExamWrongQuestions::TPsmFormExamWrongQuestions(QWidget* AOwner, int ARuleID)
    : TBaseDlgTopBar(AOwner), FRuleID(ARuleID)
{
    setObjectName(QStringLiteral("PsmFormExamWrongQuestions"));
    setWindowTitle(
        QStringLiteral("查看错题记录 - %1").arg(PsmRules ? PsmRules->GetRuleName_ByRuleID(ARuleID) : QString()));
    resize(560, 640);
    btnReviewWrong = new QToolButton(pnlToolbar);
    btnReviewWrong->setObjectName(QStringLiteral("btnReviewWrong"));
    btnReviewWrong->setText(QStringLiteral("重做错题"));
    btnReviewWrong->setAutoRaise(true);
    btnReviewWrong->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    TxToolGlyphs::Dress(btnReviewWrong, TxToolGlyphs::Review, QStringLiteral("把这些做错过的题重做一遍"));
    // The button goes first in the inherited toolbar when that toolbar uses a horizontal layout;
    // otherwise it is left unplaced.
    if (auto* bar = qobject_cast<QHBoxLayout*>(pnlToolbar->layout()))
        bar->insertWidget(0, btnReviewWrong);
    connect(btnReviewWrong, &QToolButton::clicked, this,
            [this] { TProcedure::Guarded(this, [this] { btnReviewWrongClick(); }); });

    memo = new QPlainTextEdit(pnlClient);
    memo->setObjectName(QStringLiteral("memo"));
    memo->setReadOnly(true);
    QFont f(QStringLiteral("monospace"));
    f.setStyleHint(QFont::TypeWriter);
    f.setPixelSize(14);
    memo->setFont(f);
    auto* layout = new QVBoxLayout(pnlClient);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(memo);
    LoadWrongQuestions();
}

void TPsmFormExamWrongQuestions::LoadWrongQuestions()
{
    FWrongQuestions.Clear();
    TPsmExamList exams;
    TDbError error;
    // A read error is shown, but the list still builds from whatever exams were loaded, which may
    // be none.
    if (!exams.LoadRecords_ByRuleID(AnyDB, FRuleID, &error))
        TProcedure::ShowExceptionBox(error.Text, this, QStringLiteral("读取练习记录失败："));
    int damaged = 0;
    // Questions from all exams are appended to one list, and the damaged counts are summed across
    // exams.
    for (int i = 0; i < exams.Count(); ++i)
        damaged += FWrongQuestions.AssignQuestionsText(FRuleID, exams.Items(i)->WrongQuestionsText, false);
    QStringList lines;
    lines << QStringLiteral("错题数量：%1").arg(FWrongQuestions.Count());
    if (damaged > 0)
        lines << TPsmQuestionList::DamagedNote(damaged);
    lines << QString() << QString();
    lines << TPsmFrameExamInfo::QuestionLines(FWrongQuestions);
    memo->setPlainText(lines.join(u'\n'));
}

void TPsmFormExamWrongQuestions::btnReviewWrongClick()
{
    if (FWrongQuestions.Count() == 0) {
        TProcedure::MsgBox(this, QStringLiteral("没有错题记录！"), MsgFlags::IconStop);
        return;
    }
    if (TProcedure::MsgBox(this, QStringLiteral("真的要重做错题吗？"), MsgFlags::YesNo | MsgFlags::IconQuestion,
                           QStringLiteral("重做错题")) != MsgAnswer::Yes)
        return;
    TPsmQuestionList questions;
    // Goes through text so the exam gets its own list, while FWrongQuestions stays intact for this
    // window.
    questions.AssignQuestionsText(FRuleID, FWrongQuestions.GetQuestionsText(), true);
    TPsmDlgExaming::UI_Show_ForReviewWrong(this, FRuleID, std::move(questions));
}

void TPsmFormExamWrongQuestions::UI_Show(QWidget* AOwner, int ARuleID)
{
    TPsmFormExamWrongQuestions form(AOwner, ARuleID);
    form.exec();
}
