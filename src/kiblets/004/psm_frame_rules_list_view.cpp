/*
 * Lists the rules of one grade, or of one group in it, with the current pupil's practice totals,
 * and gives a toolbar that opens the practice windows for the selected rule. Each rule row is a
 * TFaceListItem that owns a TFace_Main; its Display fills the columns from PsmSummaries. Separator
 * rows are plain QTreeWidgetItems, and From tells them apart by item type. The frame adds itself
 * to PsmRuleViews when built and removes itself when destroyed, so a finished exam can redraw rows
 * through RefreshListItem_ByRuleID. Every handler goes through CheckSelectedRule, which shows a
 * hint and returns null when there is nothing to act on.
 */
#include "kiblets/004/psm_frame_rules_list_view.h"

#include "host/app_paths.h"
#include "host/globals.h"
#include "kiblets/004/psm_dlg_exam_ask.h"
#include "kiblets/004/psm_exam.h"
#include "kiblets/004/psm_form_exam_grid.h"
#include "kiblets/004/psm_form_exam_wrong_questions.h"
#include "kiblets/004/psm_form_make_questions.h"
#include "kiblets/004/psm_globals.h"
#include "kiblets/004/psm_rule.h"
#include "util/number_text.h"
#include "util/tx_date_time.h"
#include "views/procedure_messages.h"
#include "views/tool_glyphs.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Column indexes. The header captions and the width table follow this order, and Display treats
// colTimes through colLast as the statistics columns.
enum { colIcon, colName, colTimes, colCount, colRate, colLast };

} // namespace

// ---- rows -----------------------------------------------------------------------------------

void TFace_Main::Display()
{
    // A face that is not attached to a row, or has no rule, draws nothing. The row's constructor
    // sets FListItem.
    if (!FListItem || !FRule)
        return;
    FListItem->setIcon(colIcon, QApplication::style()->standardIcon(QStyle::SP_FileIcon));
    FListItem->setText(colName, FRule->RuleName);
    // The statistics columns are blanked first, so a rule with no summary for this pupil shows
    // only its name and no totals left from an earlier draw.
    for (int c = colTimes; c <= colLast; ++c)
        FListItem->setText(c, QString());
    const TPsmExamSummary* s = PsmSummaries ? PsmSummaries->Find_ByRuleID(FRule->RuleID) : nullptr;
    if (!s)
        return;
    FListItem->setText(colTimes, QStringLiteral("%1次").arg(s->Times));
    FListItem->setText(colCount, QStringLiteral("%1题").arg(s->Sum_QuestionCount));
    // The wrong count is the question total minus the right count, so anything not answered right
    // counts as wrong. The rate is scaled to a percentage before it is formatted with two
    // decimals.
    FListItem->setText(colRate, QStringLiteral("正确%1，错误%2，平均正确率%3%")
                                    .arg(s->Sum_RightCount)
                                    .arg(s->Sum_QuestionCount - s->Sum_RightCount)
                                    .arg(FormatFixed(s->Get_RightRate() * 100, 2)));
    FListItem->setText(colLast, TxDateTime::ToChsReadable_SuffixToday123(QStringLiteral("yyyy-mm-dd hh:nn"),
                                                                          s->Max_EndDateTime));
}

// The type UserType + 4 marks rule rows. From depends on this tag to tell them from separator
// rows, which keep the default type. The constructor also links the face back to this row so that
// Display can write into it.
TFaceListItem::TFaceListItem(TFaceForListItem* AFace) : QTreeWidgetItem(UserType + 4), FFace(AFace)
{
    if (FFace)
        FFace->FListItem = this;
}

TFaceListItem* TFaceListItem::From(QTreeWidgetItem* AItem)
{
    // The downcast happens only after the type tag matches. Anything else, including null, gives
    // null.
    return AItem && AItem->type() == UserType + 4 ? static_cast<TFaceListItem*>(AItem) : nullptr;
}

// ---- the frame ------------------------------------------------------------------------------

QStringList TPsmFrameRulesListView::ColumnCaptions()
{
    return {QString(), QStringLiteral("题目类型"), QStringLiteral("练习次数"), QStringLiteral("累计答题"),
            QStringLiteral("平均正确率"), QStringLiteral("最后一次练习时间")};
}

TPsmFrameRulesListView::TPsmFrameRulesListView(QWidget* AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("frmRulesListView"));
    pnlToolbar = new QFrame(this);
    pnlToolbar->setObjectName(QStringLiteral("pnlToolbar"));
    pnlToolbar->setFixedHeight(34);
    auto* bar = new QHBoxLayout(pnlToolbar);
    bar->setContentsMargins(2, 2, 2, 2);
    // Makes an auto-raised toolbar button and sends its click through TProcedure::Guarded to the
    // given member handler.
    auto button = [this, bar](const char* AName, const QString& ACaption, void (TPsmFrameRulesListView::*AHandler)()) {
        auto* b = new QToolButton(pnlToolbar);
        b->setObjectName(QLatin1String(AName));
        b->setText(ACaption);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        bar->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, AHandler] { TProcedure::Guarded(this, [this, AHandler] { (this->*AHandler)(); }); });
        return b;
    };
    btnMakeQuestions = button("btnMakeQuestions", QStringLiteral("生成题目"), &TPsmFrameRulesListView::btnMakeQuestionsClick);
    btnStartExam = button("btnStartExam", QStringLiteral("开始练习"), &TPsmFrameRulesListView::btnStartExamClick);
    btnExamRecords = button("btnExamRecords", QStringLiteral("查看练习记录"), &TPsmFrameRulesListView::btnExamRecordsClick);
    btnWrongQuestions =
        button("btnWrongQuestions", QStringLiteral("查看错题记录"), &TPsmFrameRulesListView::btnWrongQuestionsClick);
    TxToolGlyphs::Dress(btnMakeQuestions, TxToolGlyphs::Make, QStringLiteral("看看这类题目生成的样子"));
    TxToolGlyphs::Dress(btnStartExam, TxToolGlyphs::Start, QStringLiteral("做一组选中类型的新题目"));
    TxToolGlyphs::Dress(btnExamRecords, TxToolGlyphs::Records, QStringLiteral("这类题目以前每次练习的成绩"));
    TxToolGlyphs::Dress(btnWrongQuestions, TxToolGlyphs::Review, QStringLiteral("这类题目做错过的题，可以重做"));
    bar->addStretch(1);
    // The button shows only in dev mode. Its handler is public and does not check the mode itself.
    btnMakeQuestions->setVisible(App && App->GetIsDevMode());

    lvMain = new QTreeWidget(this);
    lvMain->setObjectName(QStringLiteral("lvMain"));
    lvMain->setRootIsDecorated(false);
    lvMain->setItemsExpandable(false);
    lvMain->setUniformRowHeights(true);
    lvMain->setAllColumnsShowFocus(true);
    lvMain->setSelectionMode(QAbstractItemView::SingleSelection);
    lvMain->setHeaderLabels(ColumnCaptions());
    lvMain->header()->setSectionsMovable(false);
    // The widths follow the column order; the six entries match colIcon through colLast.
    const int widths[] = {28, 240, 80, 80, 300, 200};
    for (int c = 0; c < 6; ++c)
        lvMain->setColumnWidth(c, widths[c]);
    // This sets the alignment of the header cells only. Each rule row sets the same alignment when
    // it is built.
    for (int c : {colTimes, colCount})
        lvMain->headerItem()->setTextAlignment(c, Qt::AlignCenter);
    connect(lvMain, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* AItem) {
        // Double-clicking a separator row does nothing. A rule row starts an exam the same way the
        // start button does.
        if (TFaceListItem::From(AItem))
            TProcedure::Guarded(this, [this] { btnStartExamClick(); });
    });

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(pnlToolbar);
    root->addWidget(lvMain, 1);

    // Registering here lets finished exams refresh this view. The destructor takes it out again.
    if (PsmRuleViews)
        PsmRuleViews->Add(this);
}

TPsmFrameRulesListView::~TPsmFrameRulesListView()
{
    if (PsmRuleViews)
        PsmRuleViews->Remove(this);
}

void TPsmFrameRulesListView::BuildListItems_ByGradeID(int AGrade, const QString& AGroupName)
{
    // Grade and group are stored before the PsmRules check, so PsmRuleViews matches this view by
    // FGrade even when the list stays empty.
    FGrade = AGrade;
    FGroupName = AGroupName;
    lvMain->clear();
    if (!PsmRules)
        return;
    int lastSection = -1;
    QTreeWidgetItem* last = nullptr;
    for (int i = 0; i < PsmRules->Count(); ++i) {
        const TPsmRule* rule = PsmRules->Items(i);
        // An empty group name keeps every rule of the grade.
        if (rule->GradeID != AGrade || (!AGroupName.isEmpty() && rule->GroupName != AGroupName))
            continue;
        // A separator goes in each time the section changes between matching rules. For example,
        // sections 1, 1, 2 give rule, rule, blank, rule. None goes before the first rule, because
        // lastSection starts at -1.
        const int section = TRuleUtils::PickSectionID(rule->RuleID);
        if (lastSection >= 0 && section != lastSection)
            lvMain->addTopLevelItem(new QTreeWidgetItem);
        lastSection = section;
        auto* item = new TFaceListItem(new TFace_Main(rule));
        for (int c : {colTimes, colCount})
            item->setTextAlignment(c, Qt::AlignCenter);
        lvMain->addTopLevelItem(item);
        item->Face()->Display();
        last = item;
    }
    // The last rule row becomes current. The trailing blank row is added after this, so the
    // selection stays on a rule.
    if (last)
        lvMain->setCurrentItem(last);
    // A blank row is always added at the end, even when no rule matched. So the list is never
    // empty, and CheckSelectedRule looks for rule rows instead of counting rows.
    lvMain->addTopLevelItem(new QTreeWidgetItem);
}

void TPsmFrameRulesListView::RefreshListItem_ByRuleID(int ARuleID)
{
    for (int i = 0; i < lvMain->topLevelItemCount(); ++i) {
        TFaceListItem* item = TFaceListItem::From(lvMain->topLevelItem(i));
        // The cast to TFace_Main holds because BuildListItems_ByGradeID only makes faces of that
        // type.
        auto* face = item ? static_cast<TFace_Main*>(item->Face()) : nullptr;
        // The loop does not stop at the first match; every row of the rule is redrawn.
        if (face && face->FRule && face->FRule->RuleID == ARuleID)
            face->Display();
    }
}

void TPsmFrameRulesListView::SelectFirstRow()
{
    // If there are any rules, the first row is always a rule. With no rules it is the trailing
    // blank row, which SelectedRule turns into null.
    if (lvMain->topLevelItemCount() > 0)
        lvMain->setCurrentItem(lvMain->topLevelItem(0));
}

bool TPsmFrameRulesListView::SelectRule(int ARuleID)
{
    for (int i = 0; i < lvMain->topLevelItemCount(); ++i) {
        TFaceListItem* item = TFaceListItem::From(lvMain->topLevelItem(i));
        auto* face = item ? static_cast<TFace_Main*>(item->Face()) : nullptr;
        if (face && face->FRule && face->FRule->RuleID == ARuleID) {
            lvMain->setCurrentItem(item);
            return true;
        }
    }
    return false;
}

const TPsmRule* TPsmFrameRulesListView::SelectedRule() const
{
    QTreeWidgetItem* current = lvMain->currentItem();
    // A current item can be unselected, so both tests are needed before the row counts as chosen.
    if (!current || !current->isSelected())
        return nullptr;
    TFaceListItem* item = TFaceListItem::From(current);
    auto* face = item ? static_cast<TFace_Main*>(item->Face()) : nullptr;
    return face ? face->FRule : nullptr;
}

const TPsmRule* TPsmFrameRulesListView::CheckSelectedRule()
{
    bool anyRule = false;
    // The loop stops at the first rule row it finds.
    for (int i = 0; i < lvMain->topLevelItemCount() && !anyRule; ++i)
        anyRule = TFaceListItem::From(lvMain->topLevelItem(i)) != nullptr;
    // Two different hints tell apart an empty list and a missing or blank selection.
    if (!anyRule) {
        TProcedure::ShowHintText(lvMain, QStringLiteral("一条记录也没有！"));
        return nullptr;
    }
    const TPsmRule* rule = SelectedRule();
    if (!rule)
        TProcedure::ShowHintText(lvMain, QStringLiteral("请先选中一条记录！"));
    return rule;
}

void TPsmFrameRulesListView::btnMakeQuestionsClick()
{
    if (const TPsmRule* rule = CheckSelectedRule())
        TPsmFormMakeQuestions::UI_Show(this, rule->RuleID);
}

void TPsmFrameRulesListView::btnStartExamClick()
{
    if (const TPsmRule* rule = CheckSelectedRule())
        TPsmDlgExamAsk::UI_Show(this, rule->RuleID);
}

void TPsmFrameRulesListView::btnExamRecordsClick()
{
    if (const TPsmRule* rule = CheckSelectedRule())
        TPsmFormExamGrid::UI_Show_ByRuleID(this, rule->RuleID);
}

void TPsmFrameRulesListView::btnWrongQuestionsClick()
{
    if (const TPsmRule* rule = CheckSelectedRule())
        TPsmFormExamWrongQuestions::UI_Show(this, rule->RuleID);
}
