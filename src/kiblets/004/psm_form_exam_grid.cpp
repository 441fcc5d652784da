/*
 * Shows one pupil's exams of one rule in a grid and links them to the details panel below it. The
 * frame builds its dataset with the calculated fields, its toolbar buttons and the speed-unit
 * menu. Every click goes through TProcedure::Guarded. Changing the speed unit saves the option,
 * recalculates the rows and tells the dialog through OnSpeedUnitChanged. The dialog hands the
 * frame an after-scroll action, and on each scroll it shows the current exam in TPsmFrameExamInfo,
 * or clears that panel when the list is empty.
 */
#include "kiblets/004/psm_form_exam_grid.h"

#include "kiblets/004/options_004.h"
#include "data/dataset.h"
#include "data/field.h"
#include "host/globals.h"
#include "host/options.h"
#include "kiblets/004/psm_dlg_examing.h"
#include "kiblets/004/psm_exam.h"
#include "kiblets/004/psm_exam_dataset.h"
#include "kiblets/004/psm_frame_exam_info.h"
#include "kiblets/004/psm_globals.h"
#include "kiblets/004/psm_rule.h"
#include "kiblets/004/psm_speed.h"
#include "kiblets/004/psm_store.h"
#include "platform/user_prompt.h"
#include "views/dataset_translator.h"
#include "views/procedure_messages.h"
#include "views/tool_glyphs.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

TPsmFrameExamGrid::TPsmFrameExamGrid(QWidget* AParent) : TBaseFrameDataGrid(AParent)
{
    setObjectName(QStringLiteral("frmExamGrid"));
    QueryExam = new TDataSet(this);
    QueryExam->setObjectName(QStringLiteral("QueryExam"));
    // The fields must be declared on the still-closed query before Setup binds it to the grid
    // below.
    TPsmExamDataSet::Setup(QueryExam);

    FTranslator = new TDataSetTranslator(this);
    FTranslator->setObjectName(QStringLiteral("DataSetTranslator1"));
    // Lists the calculated columns with their Chinese headings. Each line is a field name followed
    // by its display settings.
    FTranslator->LangStrings1 = QStringLiteral("Calc_DateTimeString,练习时间,24,left\n"
                                                      "Calc_RuleName,题目类型,20,left\n"
                                                      "Calc_ExamTypeString,练习情况,50,left\n"
                                                      "Calc_RightRateString,正确率,9,right\n"
                                                      "Calc_Speed2,速度,16,right\n"
                                                      "Calc_StudentName,学生,8,center\n");

    btnSpeedUnit = AddToolButton(QStringLiteral("btnSpeedUnit"), QStringLiteral("速度换算"));
    btnReviewOld = AddToolButton(QStringLiteral("btnReviewOld"), QStringLiteral("重做旧题"));
    btnNewExam = AddToolButton(QStringLiteral("btnNewExam"), QStringLiteral("开始新练习"));
    btnExamDetail = AddToolButton(QStringLiteral("btnExamDetail"), QStringLiteral("查看答题详情"));
    TxToolGlyphs::Dress(btnSpeedUnit, TxToolGlyphs::Speed, QStringLiteral("速度用哪种单位显示"));
    TxToolGlyphs::Dress(btnReviewOld, TxToolGlyphs::Review, QStringLiteral("把当前这次练习的题目重做一遍"));
    TxToolGlyphs::Dress(btnNewExam, TxToolGlyphs::Start, QStringLiteral("做一组同类型的新题目"));
    TxToolGlyphs::Dress(btnExamDetail, TxToolGlyphs::View, QStringLiteral("当前这次练习每道题的答案"));
    // These two buttons are created and dressed but start hidden. Only the detail button has a
    // click handler here.
    btnNewExam->hide();
    btnExamDetail->hide();
    PopupMenuSpeedUnits = new QMenu(this);
    PopupMenuSpeedUnits->setObjectName(QStringLiteral("PopupMenuSpeedUnits"));
    connect(btnSpeedUnit, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { btnSpeedUnitClick(); }); });
    connect(btnReviewOld, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { btnReviewOldClick(); }); });
    connect(btnExamDetail, &QToolButton::clicked, this,
            [this] { TProcedure::Guarded(this, [this] { TPsmDlgExamInfo::UI_Show(this, GetCurrentExamID()); }); });

    F_TableName = TPsmStore::ExamTable();
    F_KeyFieldName = QStringLiteral("ExamID");
    ExportModuleName = QStringLiteral("练习记录");
    SetAllowRightMenu(false);
    ToolBar_SetAsMaster();
    Setup(QueryExam);
    ToolBar_HideToolsBox();
    ToolBar_ShowCloseButton();
    HideFooter();
}

// Detaches the calculation handler before the query, a child of this frame, is destroyed along
// with it.
TPsmFrameExamGrid::~TPsmFrameExamGrid()
{
    QueryExam->OnCalcFields = nullptr;
}

bool TPsmFrameExamGrid::LoadRecords_ByRuleID(int ARuleID)
{
    FRuleID = ARuleID;
    // With no PsmApp, the exams of student 0 are listed.
    return OpenListing(TPsmStore(AnyDB).List_Exams_ByRuleID(PsmApp ? PsmApp->StudentID : 0, ARuleID), TLastWhere(),
                       QStringLiteral("读取练习记录失败："));
}

// Rebuilt on every click so the check mark follows the saved option. When the option is empty or
// not found, UnitOrDefault supplies the checked unit. A single separator goes before the first
// questions unit. The group's default exclusive mode keeps one item checked.
void TPsmFrameExamGrid::BuildSpeedUnitMenu()
{
    PopupMenuSpeedUnits->clear();
    if (!PsmSpeedUnits)
        return;
    const QString current =
        PsmSpeedUnits->UnitOrDefault(PsmOptions ? PsmOptions->SpeedUnitName : QString()).SpeedUnitName;
    auto* group = new QActionGroup(PopupMenuSpeedUnits);
    bool separated = false;
    for (int i = 0; i < PsmSpeedUnits->Count(); ++i) {
        const TPsmSpeedUnit& unit = PsmSpeedUnits->Items(i);
        if (unit.IsQuestionsUnit() && !separated) {
            separated = true;
            PopupMenuSpeedUnits->addSeparator();
        }
        QAction* a = PopupMenuSpeedUnits->addAction(unit.MenuCaption());
        a->setObjectName(QStringLiteral("popSpeed_") + unit.SpeedUnitName);
        a->setData(unit.SpeedUnitName);
        a->setCheckable(true);
        a->setChecked(unit.SpeedUnitName == current);
        group->addAction(a);
        // The name is copied into the lambda so each action reports its own unit, not the loop
        // variable's.
        const QString name = unit.SpeedUnitName;
        connect(a, &QAction::triggered, this, [this, name] { TProcedure::Guarded(this, [this, name] { SpeedUnitChosen(name); }); });
    }
}

void TPsmFrameExamGrid::btnSpeedUnitClick()
{
    BuildSpeedUnitMenu();
    TProcedure::PopupUnderControl(PopupMenuSpeedUnits, btnSpeedUnit);
}

void TPsmFrameExamGrid::SpeedUnitChosen(const QString& AUnitName)
{
    if (PsmOptions)
        PsmOptions->SpeedUnitName = AUnitName;
    if (Options)
        Options->SaveToIni();
    // Recalculating redraws the speed column in the new unit without reloading from the database.
    QueryExam->RecalcFields();
    if (OnSpeedUnitChanged)
        OnSpeedUnitChanged();
}

// Reloads the selected exam from the database rather than reading the grid row, because the
// questions' full text lives in the record. Questions that cannot be read are counted as damaged.
// With none readable it stops; with some damaged it warns and goes on with the rest. Afterwards
// the list is reloaded at its last row so a new exam from the review appears.
void TPsmFrameExamGrid::btnReviewOldClick()
{
    if (!HasRecords())
        return;
    if (TProcedure::MsgBox(this, QStringLiteral("真的要重做旧题吗？"), MsgFlags::YesNo | MsgFlags::IconQuestion,
                           QStringLiteral("重做旧题")) != MsgAnswer::Yes)
        return;
    TPsmExam exam;
    TDbError error;
    if (!exam.DB_Load_ByExamID(AnyDB, GetCurrentExamID(), &error)) {
        TProcedure::ShowExceptionBox(error.Text, this, QStringLiteral("读取练习记录失败："));
        return;
    }
    TPsmQuestionList questions;
    const int damaged = questions.AssignQuestionsText(exam.RuleID, exam.QuestionsText, true);
    if (questions.Count() == 0) {
        TProcedure::MsgBox(this, QStringLiteral("这次练习没有可以重做的题目。") + TPsmQuestionList::DamagedNote(damaged),
                           MsgFlags::IconStop);
        return;
    }
    if (damaged > 0)
        TProcedure::MsgBox(this, TPsmQuestionList::DamagedNote(damaged), MsgFlags::IconWarning);
    TPsmDlgExaming::UI_Show_ForReviewOld(this, exam.RuleID, std::move(questions));
    RefreshAllRecords_Last();
}

// ---- the window -----------------------------------------------------------------------------

TPsmFormExamGrid::TPsmFormExamGrid(QWidget* AOwner, int ARuleID) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("PsmFormExamGrid"));
    setWindowTitle(QStringLiteral("查看练习记录 - %1").arg(PsmRules ? PsmRules->GetRuleName_ByRuleID(ARuleID) : QString()));
    resize(1000, 640);
    // Grid and details get the same stretch, so each takes half the height.
    frmGrid = new TPsmFrameExamGrid(this);
    frmInfo = new TPsmFrameExamInfo(this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(2);
    // The details take the lower half, whatever the window's size.
    root->addWidget(frmGrid, 1);
    root->addWidget(frmInfo, 1);

    ActionAfterScroll = new QAction(this);
    ActionAfterScroll->setObjectName(QStringLiteral("ActionAfterScroll"));
    connect(ActionAfterScroll, &QAction::triggered, this, [this] { TProcedure::Guarded(this, [this] { ShowCurrentDetails(); }); });
    // Once wired, scrolling in the grid refreshes the details. The speed-unit hook does the same
    // because the details show the speed too.
    frmGrid->FAction_AfterScroll = ActionAfterScroll;
    frmGrid->OnSpeedUnitChanged = [this] { ShowCurrentDetails(); };
    frmGrid->LoadRecords_ByRuleID(ARuleID);
    // Run once by hand, because the load has already placed the grid on its last row.
    ShowCurrentDetails();
}

void TPsmFormExamGrid::ShowCurrentDetails()
{
    if (!frmGrid->HasRecords()) {
        frmInfo->Clear();
        return;
    }
    frmInfo->Display_ByExamID(frmGrid->GetCurrentExamID());
}

void TPsmFormExamGrid::UI_Show_ByRuleID(QWidget* AOwner, int ARuleID)
{
    TPsmFormExamGrid form(AOwner, ARuleID);
    form.exec();
}
