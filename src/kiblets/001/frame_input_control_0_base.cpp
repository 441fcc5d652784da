/*
 * Builds the frame shared by the three sum input modes. It has a toolbar that each mode fills with
 * buttons, and a client panel with the mode's editor above two footers that replace each other. It
 * also holds the save button and its menu. Each edit restarts a single-shot timer. When the timer
 * fires, CalcAndDisplay asks the mode's DoSum and shows either the total or the invalid rows.
 * Saving goes through FPreSum: LoadLastSum sets it at construction, btnSaveResultClick chooses
 * between a new record and the overwrite menu, and each successful save leaves FPreSum on the
 * saved record.
 */
#include "kiblets/001/frame_input_control_0_base.h"

#include "views/timed_steps.h"
#include "data/sys_record.h"
#include "host/globals.h"
#include "host/layout_utils.h"
#include "kiblets/001/dlg_input_sum_title.h"
#include "kiblets/001/sum_store.h"
#include "platform/user_prompt.h"
#include "util/number_text.h"
#include "util/tdatetime.h"
#include "util/tx_shown_text.h"
#include "util/tx_str.h"
#include "views/procedure_messages.h"
#include "views/tool_glyphs.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Answers the input that the system record kept for a mode. Kinds 2 and 3 have their own fields,
// and any other kind reads the first one. With no system record the answer is empty.
QString SavedInputOfKind(int AKind)
{
    if (!Sys)
        return QString();
    switch (AKind) {
    case 2: return Sys->Sum2_InputValuesText;
    case 3: return Sys->Sum3_InputValuesText;
    default: return Sys->Sum1_InputValuesText;
    }
}

} // namespace

TFrameInputControl_0_Base::TFrameInputControl_0_Base(int AKind, int ADelayMs, QWidget* AParent)
    : QWidget(AParent), FKind(AKind)
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    pnlToolbar = new QFrame(this);
    pnlToolbar->setObjectName(QStringLiteral("pnlToolbar"));
    FToolbarLayout = new QHBoxLayout(pnlToolbar);
    FToolbarLayout->setSpacing(2);
    FToolbarLayout->addStretch(1);
    root->addWidget(pnlToolbar);

    layoutClient = new QWidget(this);
    layoutClient->setObjectName(QStringLiteral("layoutClient"));
    FClientLayout = new QVBoxLayout(layoutClient);
    FClientLayout->setContentsMargins(0, 0, 0, 0);
    FClientLayout->setSpacing(0);
    root->addWidget(layoutClient, 1);

    pnlFooterSummary = new QFrame(layoutClient);
    pnlFooterSummary->setObjectName(QStringLiteral("pnlFooterSummary"));
    auto* summary = new QHBoxLayout(pnlFooterSummary);
    lblSumHeader = new QLabel(pnlFooterSummary);
    lblSumHeader->setObjectName(QStringLiteral("lblSumHeader"));
    EditSumValue = new QLineEdit(pnlFooterSummary);
    EditSumValue->setObjectName(QStringLiteral("EditSumValue"));
    EditSumValue->setReadOnly(true);
    EditSumValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = EditSumValue->font();
    bold.setBold(true);
    EditSumValue->setFont(bold);
    EditSumValue->setMinimumWidth(200);
    btnSaveResult = new QPushButton(QStringLiteral("保存记录"), pnlFooterSummary);
    btnSaveResult->setObjectName(QStringLiteral("btnSaveResult"));
    btnSaveResult->setCursor(Qt::PointingHandCursor);
    TxToolGlyphs::Dress(btnSaveResult, TxToolGlyphs::Save, QStringLiteral("把这次的数据和合计保存到历史记录"));
    summary->addWidget(lblSumHeader);
    summary->addWidget(EditSumValue, 1);
    summary->addWidget(btnSaveResult);

    pnlFooterError = new QFrame(layoutClient);
    pnlFooterError->setObjectName(QStringLiteral("pnlFooterError"));
    auto* error = new QHBoxLayout(pnlFooterError);
    lblError = new QLabel(pnlFooterError);
    lblError->setObjectName(QStringLiteral("lblError"));
    lblError->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    error->addWidget(lblError, 1);
    pnlFooterError->hide();

    // Both footers live in the client panel, under the editor.
    FClientLayout->addWidget(pnlFooterSummary);
    FClientLayout->addWidget(pnlFooterError);

    PopupMenuSaveResult = new QMenu(this);
    PopupMenuSaveResult->setObjectName(QStringLiteral("PopupMenuSaveResult"));
    popSaveResultToPre = PopupMenuSaveResult->addAction(QStringLiteral("保存记录 - "));
    popSaveResultToPre->setObjectName(QStringLiteral("popSaveResultToPre"));
    popSaveResultToNew = PopupMenuSaveResult->addAction(QStringLiteral("保存为新记录"));
    popSaveResultToNew->setObjectName(QStringLiteral("popSaveResultToNew"));
    connect(popSaveResultToPre, &QAction::triggered, this,
            [this] { TProcedure::Guarded(this, [this] { Sub_SaveToPre(); }); });
    connect(popSaveResultToNew, &QAction::triggered, this,
            [this] { TProcedure::Guarded(this, [this] { Sub_SaveToNew(); }); });
    connect(btnSaveResult, &QPushButton::clicked, this,
            [this] { TProcedure::Guarded(this, [this] { btnSaveResultClick(); }); });

    FSteps = new TTimedSteps(this);
    TimerDelayCalc = new QTimer(this);
    TimerDelayCalc->setObjectName(QStringLiteral("TimerDelayCalc"));
    // Single-shot, and RestartTimer stops the timer before starting it, so each change pushes the
    // recalculation back by the full delay. The memo passes 20, mode 2 passes 10 and mode 3 passes
    // 30.
    TimerDelayCalc->setInterval(ADelayMs);
    TimerDelayCalc->setSingleShot(true);
    connect(TimerDelayCalc, &QTimer::timeout, this,
            [this] { TProcedure::Guarded(this, [this] { TimerDelayCalcTimer(); }); });

    // LoadLastSum calls no virtual, which matters because the mode's overrides are not in place
    // while this base constructor runs. The result and the total box then stay blank until the
    // first recalculation.
    LoadLastSum();
    FSumResult.Reset();
    EditSumValue->clear();
    TLayoutUtils::SetToolBarAsMaster(pnlToolbar);
    TLayoutUtils::SetToolBarAsMaster(pnlFooterSummary);
    TLayoutUtils::SetToolBarAsMaster(pnlFooterError);
}

QToolButton* TFrameInputControl_0_Base::AddToolButton(const QString& AObjectName, const QString& ACaption)
{
    auto* button = new QToolButton(pnlToolbar);
    button->setObjectName(AObjectName);
    button->setText(ACaption);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setCursor(Qt::PointingHandCursor);
    // count() - 1 is the position of the stretch, so buttons line up from the left in the order
    // added. With only the stretch, the first button goes to 0; the second, with count 2, goes to
    // 1.
    FToolbarLayout->insertWidget(FToolbarLayout->count() - 1, button);
    return button;
}

void TFrameInputControl_0_Base::SetEditor(QWidget* AEditor)
{
    // Index 0 puts the editor above the footers added in the constructor, and stretch 1 gives it
    // all spare height.
    FClientLayout->insertWidget(0, AEditor, 1);
}

void TFrameInputControl_0_Base::HideButtonsForReview()
{
    btnSaveResult->hide();
}

// ---- footers ----

void TFrameInputControl_0_Base::DisplaySumResult(int ACount, double ATotal)
{
    pnlFooterError->hide();
    pnlFooterSummary->show();
    // The count is padded to width 2, so 5 shows with a leading space and 12 shows as is.
    lblSumHeader->setText(QStringLiteral("共 %1 个有效数据，合计：").arg(ACount, 2));
    EditSumValue->setText(SumValueText(ATotal));
}

QString TFrameInputControl_0_Base::SumValueText(double ATotal) const
{
    // Mode 3 formats the total with FormatFixed and 2, the other modes with FloatToStrGeneral. The
    // title dialog gets the same text as the footer.
    return FKind == 3 ? FormatFixed(ATotal, 2) : FloatToStrGeneral(ATotal);
}

void TFrameInputControl_0_Base::DisplaySumError(const QString& AErrorRows)
{
    pnlFooterSummary->hide();
    pnlFooterError->show();
    lblError->setText(QStringLiteral("第%1行发现无效数字，请检查！").arg(AErrorRows));
}

void TFrameInputControl_0_Base::CalcAndDisplay()
{
    // Stopping first keeps a pending timer from repeating this calculation, for example when a
    // save click comes in the middle of a burst of typing.
    TimerDelayCalc->stop();
    if (DoSum())
        DisplaySumResult(FSumResult.NumberCount, FSumResult.SumValue);
    else
        DisplaySumError(FSumResult.ErrorRows);
    AfterDisplay();
}

bool TFrameInputControl_0_Base::GetErrorPanelVisible() const
{
    // isHidden reads the panel's own hide flag, so the answer is right even while the frame itself
    // is not shown.
    return !pnlFooterError->isHidden();
}

double TFrameInputControl_0_Base::GetSumQtyForRecord() const
{
    // Example: four valid lines in mode 1 store 4.0 as the quantity.
    return FKind == 3 ? FSumResult.SumQty : double(FSumResult.NumberCount);
}

void TFrameInputControl_0_Base::RestartTimer()
{
    TimerDelayCalc->stop();
    TimerDelayCalc->start();
}

void TFrameInputControl_0_Base::TimerDelayCalcTimer()
{
    CalcAndDisplay();
}

// ---- saving ----

void TFrameInputControl_0_Base::LoadLastSum()
{
    // Cleared first, so every way out leaves FPreSum either on a matching record or empty. Without
    // a database nothing is loaded.
    FPreSum.Clear();
    if (!AnyDB)
        return;
    if (!FPreSum.Load_LastRecord(AnyDB, FKind) || FPreSum.InputValuesText.isEmpty()) {
        FPreSum.Clear();
        return;
    }
    // Compared exactly: the newest record counts as previous only when its input equals what the
    // system record kept for this mode.
    if (FPreSum.InputValuesText != SavedInputOfKind(FKind))
        FPreSum.Clear();
}

void TFrameInputControl_0_Base::FillRecord(T001_Sum& ASum) const
{
    ASum.InputValuesText = GetInputValuesText();
    ASum.InputValuesDesc = GetInputValuesDesc().left(TEntity_001_Sum::DescMaxLength);
    ASum.NumberCount = FSumResult.NumberCount;
    ASum.SumQty = GetSumQtyForRecord();
    ASum.SumValue = FSumResult.SumValue;
}

void TFrameInputControl_0_Base::btnSaveResultClick()
{
    // Ending the edit and recalculating first make the checked and saved input, count and total
    // match the screen.
    EndEditing();
    CalcAndDisplay();
    if (Check_IsEmpty())
        return;
    // Lines that are not numbers do not stop a save: the record keeps the whole input with the
    // count and total of its valid lines, as the footer showed them before the error.
    if (FPreSum.SumID <= 0) {
        Sub_SaveToNew();
        return;
    }
    T001_Sum stored;
    // The record is reread so that one deleted or edited in the history since the last save is not
    // overwritten. The two inputs are compared after xTrim.
    if (!stored.Load_ByID(AnyDB, FPreSum.SumID) || xTrim(stored.InputValuesText) != xTrim(FPreSum.InputValuesText)) {
        // Deleted or changed in the history meanwhile: it is no longer this tab's record.
        Sub_SaveToNew();
        return;
    }
    const QString title = stored.Title.isEmpty() ? QStringLiteral("[]") : stored.Title;
    popSaveResultToPre->setText(TxShownText::Menu(QStringLiteral("保存记录 - %1").arg(title)));
    // With a live previous record, the user picks from the menu: overwrite it through
    // Sub_SaveToPre, or save a new one. An untitled record shows as [] in the menu.
    TProcedure::PopupUnderControl(PopupMenuSaveResult, btnSaveResult);
}

bool TFrameInputControl_0_Base::Sub_SaveToNew()
{
    QString remark;
    QString title;
    // The total being saved; the total box still shows the last one without errors.
    if (!TDlgInputSumTitle::UI_Show(this, SumValueText(FSumResult.SumValue), remark, title))
        return false;
    T001_Sum sum;
    // ID 0 marks a new record. The creation time is set only on this path, so overwriting keeps
    // the time of the first save.
    sum.SumID = 0;
    sum.Kind = FKind;
    sum.Title = title;
    sum.Remark = remark;
    FillRecord(sum);
    sum.CreationDateTime = TxClock::Now();
    TDbError error;
    if (!sum.DB_Insert(AnyDB, &error)) {
        TProcedure::ShowExceptionBox(error.Text, this, QStringLiteral("求和记录没有保存："));
        return false;
    }
    T001_Sum saved;
    // Reading the row back lets FPreSum hold it as stored. If that read fails, the record as built
    // is kept instead.
    if (saved.Load_ByID(AnyDB, sum.SumID))
        FPreSum = saved;
    else
        FPreSum = sum;
    TProcedure::ShowHintText(this, QStringLiteral("成功保存到数据库，可以在【历史记录】中查看"));
    return true;
}

bool TFrameInputControl_0_Base::Sub_SaveToPre()
{
    if (FPreSum.SumID <= 0)
        return Sub_SaveToNew();
    // The copy keeps the ID, kind, title, remark and creation time. FillRecord replaces only the
    // input and the totals.
    T001_Sum sum = FPreSum;
    FillRecord(sum);
    TDbError error;
    if (!sum.DB_Update_All(AnyDB, &error)) {
        TProcedure::ShowExceptionBox(error.Text, this, QStringLiteral("求和记录没有保存："));
        return false;
    }
    // FPreSum moves only after a successful update, so a failed update leaves the former record in
    // place for another try.
    FPreSum = sum;
    TProcedure::ShowHintText(this, QStringLiteral("成功保存到数据库，可以在【历史记录】中查看"));
    return true;
}
