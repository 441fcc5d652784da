/*
 * Previews a rule's output: each click of the button writes 20 freshly generated questions into a
 * read-only memo, in blocks of five. The memo stays empty until the first click, because the
 * constructor does not generate anything.
 */
#include "kiblets/004/psm_form_make_questions.h"

#include "kiblets/004/psm_globals.h"
#include "kiblets/004/psm_question.h"
#include "kiblets/004/psm_rule.h"
#include "kiblets/004/tx_rand.h"
#include "views/procedure_messages.h"
#include "views/tool_glyphs.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

TPsmFormMakeQuestions::TPsmFormMakeQuestions(QWidget* AOwner, int ARuleID) : TBaseDlgTopBar(AOwner), FRuleID(ARuleID)
{
    setObjectName(QStringLiteral("PsmFormMakeQuestions"));
    setWindowTitle(QStringLiteral("生成题目 - %1").arg(PsmRules ? PsmRules->GetRuleName_ByRuleID(ARuleID) : QString()));
    resize(480, 600);
    btnMake = new QToolButton(pnlToolbar);
    btnMake->setObjectName(QStringLiteral("btnMake"));
    btnMake->setText(QStringLiteral("重新生成"));
    btnMake->setAutoRaise(true);
    btnMake->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    TxToolGlyphs::Dress(btnMake, TxToolGlyphs::Make, QStringLiteral("按同样的规则再生成一组题目"));
    if (auto* bar = qobject_cast<QHBoxLayout*>(pnlToolbar->layout()))
        bar->insertWidget(0, btnMake);
    connect(btnMake, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { btnMakeClick(); }); });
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
}

void TPsmFormMakeQuestions::btnMakeClick()
{
    // Cleared first, so a rule that cannot be found leaves an empty memo.
    memo->clear();
    const TPsmRule* rule = PsmRules ? PsmRules->Find_ByRuleID(FRuleID) : nullptr;
    if (!rule)
        return;
    TPsmQuestionList questions;
    QStringList lines;
    // Each question is given the list so far, as in a real exam. A blank line follows questions 5,
    // 10, 15 and 20. The random source comes from PsmApp when there is one, and from
    // TxRand::Default otherwise.
    for (int i = 0; i < 20; ++i) {
        std::unique_ptr<TPsmQuestion> q = rule->CreateNextQuestion(&questions, PsmApp ? PsmApp->Random() : TxRand::Default());
        lines << q->GetOutputText_001();
        if ((i + 1) % 5 == 0)
            lines << QString();
        questions.Add(std::move(q));
    }
    memo->setPlainText(lines.join(u'\n'));
}

void TPsmFormMakeQuestions::UI_Show(QWidget* AOwner, int ARuleID)
{
    TPsmFormMakeQuestions form(AOwner, ARuleID);
    form.exec();
}
