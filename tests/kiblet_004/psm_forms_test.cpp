/*
 * Runs the drill's windows end to end on the fixture's fresh database. It covers login and
 * choosing a pupil, the grade tree and rule list of the main form, choosing a way of practising
 * and taking the exam, and the records grid with details, speed units and redoing old questions.
 * It also covers collected wrong questions, pupil accounts, the answer box and the question
 * preview. Modal dialogs are driven from WhenModal callbacks that run while the dialog is open,
 * and a callback may register another for the dialog it opens next. The fixture's prompt stub
 * records each message box and returns the scripted answers. SetUp shrinks the drill's timings so
 * countdowns and timers fire within WaitFor.
 */
#include "psm_fixture.h"

#include "data/dataset.h"
#include "data/field.h"
#include "host/child_form_host.h"
#include "host/program_closing.h"
#include "host/tab_modules.h"
#include "kiblets/004/psm_dlg_exam_ask.h"
#include "kiblets/004/psm_dlg_examing.h"
#include "kiblets/004/psm_dlg_select_student.h"
#include "kiblets/004/psm_form_exam_grid.h"
#include "kiblets/004/psm_form_exam_wrong_questions.h"
#include "kiblets/004/psm_form_make_questions.h"
#include "kiblets/004/psm_form_student.h"
#include "kiblets/004/psm_frame_exam_info.h"
#include "kiblets/004/psm_frame_rules_list_view.h"
#include "kiblets/004/psm_main_form.h"
#include "kiblets/004/shell_004.h"
#include "util/ini_document.h"
#include "views/data_grid_model.h"
#include "views/general_menu_tree.h"
#include "views/hint_panel.h"
#include "views/menu_tree.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

namespace {

// Returns the text only while the hint panel is visible, so a hint that was closed or never shown
// reads as empty.
QString HintOf(QWidget* AControl)
{
    THintPanel* hint = TxHintPanel::FindHintPanel(AControl);
    return hint && hint->isVisible() ? hint->Text() : QString();
}

// Column 1 of the rule list holds the rule names. Separator rows give empty strings.
QStringList RowNames(QTreeWidget* AList)
{
    QStringList names;
    for (int i = 0; i < AList->topLevelItemCount(); ++i)
        names << AList->topLevelItem(i)->text(1);
    return names;
}

// Sends only a key press, no release, which is enough to trigger the dialog's key handling.
void PressKey(QWidget* AWidget, int AKey)
{
    QKeyEvent press(QEvent::KeyPress, AKey, Qt::NoModifier);
    QCoreApplication::sendEvent(AWidget, &press);
}

} // namespace

class PsmForms : public TPsmFixture {
protected:
    void SetUp() override
    {
        TPsmFixture::SetUp();
        if (HasFatalFailure())
            return;
        // One-millisecond steps let the 3-2-1 countdown pass at once, and the 5 ms minute timer
        // refreshes the footer soon after the test clock moves.
        PsmApp->Timings.ReadyMs = 1;
        PsmApp->Timings.CountdownStepMs = 1;
        PsmApp->Timings.MinuteTimerMs = 5;
        // Registered by class name so ShowMdiChildForm can create the main form from its name.
        TFormClassRegistry::RegisterClass(QStringLiteral("TPsmMainForm"), [](QWidget* p) { return new TPsmMainForm(p); });
    }

    void TearDown() override
    {
        // The host and its forms go first, then the closing state is cleared, then the fixture
        // releases the program objects.
        FHost.reset();
        TxProgramClosing::Reset();
        TPsmFixture::TearDown();
    }

    // Pupil 1 logged in, the form shown as the tab strip shows it.
    void StartForm()
    {
        // With exactly one pupil, login neither asks nor creates a pupil, so no message or dialog
        // appears here.
        AddStudent(1, QStringLiteral("Nibbo"));
        ASSERT_TRUE(PsmStudents->LoadFromDB(AnyDB));
        ASSERT_TRUE(TShell_004_PrimarySchoolMath::Login(nullptr));
        FHost = std::make_unique<TChildFormHost>();
        FHost->resize(1000, 600);
        FHost->show();
        // The form is created through the host as the tab strip would create it. The rule list
        // frame is kept for the tests.
        Form = qobject_cast<TPsmMainForm*>(FHost->ShowMdiChildForm(QStringLiteral("TPsmMainForm")));
        ASSERT_NE(Form, nullptr);
        Rules = Form->frmRules;
    }

    // Answers every question of a running exam window: the listed ones wrong first (that many
    // times), the rest right at once.
    static void AnswerAll(TPsmDlgExaming* ADlg, const QList<int>& AWrongTimes = {})
    {
        // The 3-2-1 countdown must finish before the answer box takes input.
        ASSERT_TRUE(WaitFor([ADlg] { return ADlg->Run().Phase() == TPsmExamRun::epAnswering; }));
        // Runs until the phase leaves answering, that is until the last right answer ends the
        // exam. n indexes the questions, and value(n) gives 0 wrong tries past the end of the
        // list.
        for (int n = 0; ADlg->Run().Phase() == TPsmExamRun::epAnswering; ++n) {
            const auto* q = dynamic_cast<const TPsmQuestion_801*>(ADlg->Run().CurrentQuestion());
            QLineEdit* box = ADlg->frmQuestion->AnswerBox();
            ASSERT_TRUE(q && box);
            ASSERT_TRUE(box->hasFocus() || !box->isReadOnly());
            for (int w = 0; w < AWrongTimes.value(n); ++w) {
                TypeKeys(box, QString::number(q->GetRightAnswerValue() + 1) + u'\n');
                // Each wrong answer must bring up the wrong-answer notice.
                ASSERT_TRUE(ADlg->pnlWrong->isVisible());
                // Cleared so the next number is typed into an empty box.
                box->clear();
            }
            TypeKeys(box, QString::number(q->GetRightAnswerValue()) + u'\n');
        }
    }

    std::unique_ptr<TChildFormHost> FHost;
    TPsmMainForm* Form = nullptr;
    TPsmFrameRulesListView* Rules = nullptr;
};

TEST_F(PsmForms, TheFirstStartMakesPupilOneAndLogsItIn)
{
    // A database with no pupils: the first login creates pupil 1 with the default name and says so
    // once.
    ASSERT_TRUE(PsmStudents->LoadFromDB(AnyDB));
    ASSERT_EQ(PsmStudents->Count(), 0);
    ASSERT_TRUE(TShell_004_PrimarySchoolMath::Login(nullptr));
    EXPECT_EQ(Messages(), (QStringList{QStringLiteral(
                              "您是第一次使用本软件。\r\n\r\n系统自动为您创建了一个名为【Nibbo】的账号！")}));
    EXPECT_EQ(PsmApp->StudentID, 1);
    EXPECT_EQ(PsmStudents->GetStudentName_ByStudentID(1), QStringLiteral("Nibbo"));
    TIniDocument ini;
    // Login stores the pupil's ID as LastStudentID in the options file.
    ASSERT_TRUE(ini.LoadFromFile(App->GetOptionsIniFilePath()));
    EXPECT_EQ(ini.ReadString(QStringLiteral("PrimarySchoolMath"), QStringLiteral("LastStudentID")), QStringLiteral("1"));
    // The next start: one pupil, no message, no choice.
    ASSERT_TRUE(TShell_004_PrimarySchoolMath::Login(nullptr));
    // Still only the first message: the second login neither creates a pupil nor asks.
    EXPECT_EQ(Messages().size(), 1);
}

TEST_F(PsmForms, WithTwoPupilsTheChoicePreselectsTheLastOne)
{
    AddStudent(1, QStringLiteral("Nibbo"));
    AddStudent(2, QStringLiteral("小明"));
    // An exam for pupil 2 only, so the summaries loaded after login show whose they are.
    AddExam(2, 801001001, 10, 9, 60000, 45420);
    ASSERT_TRUE(PsmStudents->LoadFromDB(AnyDB));
    PsmOptions->LastStudentID = 2;
    QStringList seen;
    // Records the dialog's title, the preselected pupil and the hint, then picks pupil 2 and
    // confirms.
    WhenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<TPsmDlgSelectStudent*>(w);
        ASSERT_NE(dlg, nullptr);
        seen << dlg->windowTitle() << QString::number(dlg->SelectedStudentID());
        EXPECT_EQ(dlg->parentWidget(), nullptr);   // a window of its own
        // OK without a row keeps the dialog open.
        dlg->lvStudents->clearSelection();
        dlg->btnOK->click();
        seen << HintOf(dlg->lvStudents);
        EXPECT_TRUE(dlg->isVisible());
        // Row 1 of the list is pupil 2.
        dlg->lvStudents->setCurrentItem(dlg->lvStudents->topLevelItem(1));
        dlg->btnOK->click();
    });
    ASSERT_TRUE(TShell_004_PrimarySchoolMath::Login(nullptr));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("请选择学生（只有一名学生时，不显示本窗口）"), QStringLiteral("2"),
                                 QStringLiteral("请先选中一条记录！")}));
    EXPECT_EQ(PsmApp->StudentID, 2);
    // Only pupil 2's exam is summarised after login.
    ASSERT_EQ(PsmSummaries->Count(), 1);   // the pupil's own summaries
    EXPECT_EQ(PsmSummaries->Items(0)->Sum_RightCount, 9);

    // Cancelling the choice makes login fail.
    WhenModal([](QWidget* w) { qobject_cast<TPsmDlgSelectStudent*>(w)->btnCancel->click(); });
    EXPECT_FALSE(TShell_004_PrimarySchoolMath::Login(nullptr));
}

TEST_F(PsmForms, TheTreeListsGradesAndGroupsAndTheButtonsNeedARule)
{
    StartForm();
    QTreeWidget* tv = Form->frmLeftTree->tv;
    QStringList top;
    // Blank top-level rows are skipped, leaving only the grade and group captions.
    for (int i = 0; i < tv->topLevelItemCount(); ++i)
        if (!tv->topLevelItem(i)->text(0).isEmpty())
            top << tv->topLevelItem(i)->text(0);
    EXPECT_EQ(top, (QStringList{QStringLiteral("小学一年级"), QStringLiteral("综合")}));
    QTreeWidgetItem* grade1 = tv->topLevelItem(0);
    ASSERT_EQ(grade1->childCount(), 3);
    EXPECT_EQ(grade1->child(1)->text(0), QStringLiteral("20以内加减法"));
    // Grade 1 listed, first row selected.
    EXPECT_EQ(Rules->SelectedRule()->RuleID, 801001001);
    EXPECT_EQ(Rules->lvMain->topLevelItemCount(), 23 + 3 + 1);
    QStringList captions;
    for (int c = 0; c < Rules->lvMain->columnCount(); ++c)
        captions << Rules->lvMain->headerItem()->text(c);
    EXPECT_EQ(captions, TPsmFrameRulesListView::ColumnCaptions());
    EXPECT_FALSE(Rules->btnMakeQuestions->isVisible());

    // Clicking a group lists only its rules, with blank separator rows. Clicking the grade again
    // restores the full list.
    TxMenuTree::ClickNode(grade1->child(1));
    const QStringList names = RowNames(Rules->lvMain);
    EXPECT_EQ(names, (QStringList{"20以内进位加法", "20以内退位减法", "", "20以内加法", "20以内减法", "20以内加减法",
                                  "20以内加法(中间填空)", "20以内减法(中间填空)", "20以内加减法(中间填空)",
                                  "20以内加减法(综合)", ""}));
    EXPECT_EQ(Rules->SelectedRule()->RuleID, 801002007);   // the last rule
    TxMenuTree::ClickNode(grade1);
    EXPECT_EQ(Rules->lvMain->topLevelItemCount(), 23 + 3 + 1);

    // The separator row is no rule.
    Rules->lvMain->setCurrentItem(Rules->lvMain->topLevelItem(7));
    ASSERT_EQ(Rules->lvMain->topLevelItem(7)->text(1), QString());
    Rules->btnStartExam->click();
    // Starting without a rule shows a hint on the list instead of a message box.
    EXPECT_EQ(HintOf(Rules->lvMain), QStringLiteral("请先选中一条记录！"));
    TxHintPanel::CloseHintPanel(Rules->lvMain);
    // Another grade is shown whose rule has no records, so the records button answers with a hint
    // too.
    Form->GradeFolderClick(2);
    Rules->btnExamRecords->click();
    EXPECT_EQ(HintOf(Rules->lvMain), QStringLiteral("一条记录也没有！"));
    // Both refusals were hints, so no message box was raised.
    EXPECT_TRUE(Messages().isEmpty());
}

// The whole way a pupil takes: a rule, "开始练习", a way of practising, the exam with a wrong
// answer, the result, and the rule's row showing it.
TEST_F(PsmForms, AnExamTakenThroughTheWindows)
{
    StartForm();
    Rules->SelectRule(801001003);
    QStringList asked;
    TPsmDlgExaming* exam = nullptr;
    // The first dialog is the way-of-practising choice. Its callback records the captions, tries
    // OK on the empty row, then picks 10 questions.
    WhenModal([&](QWidget* w) {
        auto* ask = qobject_cast<TPsmDlgExamAsk*>(w);
        ASSERT_NE(ask, nullptr);
        asked << ask->windowTitle() << ask->btnOK->text() << ask->edtRuleName->text()
              << ask->lstLimits->currentItem()->text() << ask->lstLimits->item(8)->text()
              << ask->lstLimits->item(9)->text();
        ask->lstLimits->setCurrentRow(8);   // the empty row
        ask->btnOK->click();
        asked << HintOf(ask->lstLimits);
        ask->lstLimits->setCurrentRow(0);   // 10 questions
        // Registered before OK is clicked, so it catches the exam window that OK opens.
        WhenModal([&](QWidget* e) {
            exam = qobject_cast<TPsmDlgExaming*>(e);
            ASSERT_NE(exam, nullptr);
            ASSERT_TRUE(WaitFor([&] { return exam->Run().Phase() == TPsmExamRun::epAnswering; }));
            asked << exam->windowTitle() << exam->frmQuestion->lblHelp->text();
            // The wrong-answer notice: shown, time restarted by the next wrong answer.
            const auto* q = dynamic_cast<const TPsmQuestion_801*>(exam->Run().CurrentQuestion());
            QLineEdit* box = exam->frmQuestion->AnswerBox();
            // Letters and the minus sign are dropped as they are typed, leaving only the wrong
            // number's digits.
            TypeKeys(box, QStringLiteral("x-") + QString::number(q->GetRightAnswerValue() + 1));
            EXPECT_EQ(box->text(), QString::number(q->GetRightAnswerValue() + 1));   // digits only
            TypeKeys(box, QStringLiteral("\n"));
            EXPECT_TRUE(exam->pnlWrong->isVisible());
            EXPECT_EQ(exam->pnlWrong->text(), QStringLiteral("答题错误，请重试"));
            // After a wrong answer the whole text is selected, so the next keys replace it.
            EXPECT_EQ(box->selectedText(), box->text());
            EXPECT_TRUE(exam->tmrWrong.isActive());
            // The notice stays up for 2000 ms, and the 1500 ms advance keeps it inside that span.
            EXPECT_EQ(exam->tmrWrong.interval(), 2000);
            Clock.Advance(1500);
            box->clear();
            TypeKeys(box, QStringLiteral("\n"));   // an empty box submits nothing
            // The empty Enter did not count as a try: only the one wrong answer did.
            EXPECT_EQ(q->FInputTimes, 1);
            // Keys reach the box even when something else has the focus.
            box->clearFocus();
            const QString right = QString::number(q->GetRightAnswerValue());
            // Keys typed on the dialog are routed into the answer box, which also takes the focus.
            TypeKeys(exam, right.left(1));
            EXPECT_EQ(box->text(), right.left(1));
            EXPECT_TRUE(box->hasFocus());
            TypeKeys(box, right.mid(1) + u'\n');
            // After the first right answer the run holds two questions: the answered one and the
            // one now shown.
            EXPECT_EQ(exam->Run().Questions().Count(), 2);
            AnswerAll(exam);
        });
        ask->btnOK->click();
    });
    // The click returns only after both dialogs have closed, so the checks below see the finished
    // exam.
    Rules->btnStartExam->click();
    ASSERT_NE(exam, nullptr);
    EXPECT_EQ(asked, (QStringList{"选择练习方式", "确定，开始练习", "10以内加减法", "随机出题：50题", "",
                                  "倒计时方式：1分钟", "请选择练习方式", "10以内加减法  【第1题，共10题】",
                                  "请用键盘输入答案，按【Enter键】进入下一题"}));
    // The chosen way of practising is kept in the options for next time.
    EXPECT_EQ(PsmOptions->LastLimitType, ltCount);
    EXPECT_EQ(PsmOptions->LastLimitValue, 10);

    // The single message box is the exam result, with the information icon.
    ASSERT_EQ(FPrompt.Prompt.History.size(), 1u);
    EXPECT_EQ(FPrompt.Prompt.History[0].caption, QStringLiteral("练习结束"));
    EXPECT_EQ(FPrompt.Prompt.History[0].flags, MsgFlags::IconInformation);
    const QString result = FPrompt.Prompt.History[0].text;
    EXPECT_TRUE(result.startsWith(QStringLiteral("练习结束。\r\n\r\n题目数量：10\r\n正确数量：9，正确率90.00%\r\n错误数量：1")))
        << qPrintable(result);
    EXPECT_EQ(Count(QStringLiteral("T_PSM_EXAM")), 1);
    // The rule's row shows the exam at once.
    QTreeWidgetItem* row = Rules->lvMain->currentItem();
    // The rule's row already shows one exam of 10 questions with 9 right and 1 wrong.
    EXPECT_EQ(row->text(2), QStringLiteral("1次"));
    EXPECT_EQ(row->text(3), QStringLiteral("10题"));
    EXPECT_EQ(row->text(4), QStringLiteral("正确9，错误1，平均正确率90.00%"));
    EXPECT_TRUE(row->text(5).endsWith(QStringLiteral("(今天)")));
}

TEST_F(PsmForms, ACountdownInTheWindowEndsByItsTimer)
{
    StartForm();
    // Opened with show rather than modally, so the test can watch it while its timers run.
    TPsmDlgExaming dlg(Form);
    ASSERT_TRUE(dlg.Init_ByMinutes(801001001, 1));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("10以内加法  【倒计时1分钟】"));
    dlg.show();
    ASSERT_TRUE(WaitFor([&] { return dlg.Run().Phase() == TPsmExamRun::epAnswering; }));
    // The countdown panel is hidden once answering starts.
    EXPECT_FALSE(dlg.pnlCountdown->isVisible());
    EXPECT_EQ(dlg.lblFooter->text(), QStringLiteral("倒计时：1分0秒"));
    // Half the minute gone: the footer must catch up through the minute timer.
    Clock.Advance(30000);
    ASSERT_TRUE(WaitFor([&] { return dlg.lblFooter->text() == QStringLiteral("倒计时：0分30秒"); }));
    // Now 60001 ms in total, past the minute, so the dialog closes by its own timer.
    Clock.Advance(30001);
    ASSERT_TRUE(WaitFor([&] { return !dlg.isVisible(); }));
    EXPECT_EQ(dlg.lblFooter->text(), QStringLiteral("倒计时：0分0秒"));
    ASSERT_EQ(Messages().size(), 1);
    // The one question shown all along, far longer than two seconds, is kept, so the result counts
    // one question.
    EXPECT_TRUE(Messages().first().startsWith(QStringLiteral("倒计时1分钟，时间已到，练习结束。\r\n\r\n题目数量：1\r\n")));
    EXPECT_EQ(Count(QStringLiteral("T_PSM_EXAM")), 1);
}

TEST_F(PsmForms, LeavingAnExamEarlyAsksAndStoresNothing)
{
    StartForm();
    // With a step of a whole minute the countdown never moves past its first number.
    PsmApp->Timings.CountdownStepMs = 60000;   // stays on "3"
    TPsmDlgExaming dlg(Form);
    ASSERT_TRUE(dlg.Init_ByQuestionCount(801001001, 10));
    dlg.show();
    ASSERT_TRUE(WaitFor([&] { return dlg.pnlCountdown->isVisible(); }));
    EXPECT_EQ(dlg.lblCountdown->text(), QStringLiteral("3"));
    // The countdown panel fills the dialog. Its label is centred across and placed at two fifths
    // of the spare height.
    EXPECT_EQ(dlg.pnlCountdown->geometry(), dlg.rect());
    const QRect label = dlg.lblCountdown->geometry();
    EXPECT_EQ(label.left(), (dlg.width() - label.width()) / 2);
    EXPECT_EQ(label.top(), (dlg.height() - label.height()) * 2 / 5);

    // The first question is answered No and keeps the exam open, and the second is answered Yes
    // and lets it close.
    FPrompt.Prompt.Answers = {MsgAnswer::No, MsgAnswer::Yes};
    // Escape asks the same question as closing.
    PressKey(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    dlg.close();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(Messages(), (QStringList{QStringLiteral("真的要退出练习吗？"), QStringLiteral("真的要退出练习吗？")}));
    EXPECT_EQ(Count(QStringLiteral("T_PSM_EXAM")), 0);
    // Leaving stops the countdown timer and stores no exam.
    EXPECT_FALSE(dlg.tmrCountdown.isActive());
}

TEST_F(PsmForms, AnExamGivesWayAtOnceWhenTheProgramIsAskedToEnd)
{
    StartForm();
    // In the countdown, where leaving asks, and just after the start, where leaving is refused.
    for (const bool answering : {false, true}) {
        SCOPED_TRACE(answering ? "answering" : "countdown");
        // The long step keeps the first pass in the countdown, and the short step moves the second
        // pass into the first 500 ms of answering.
        PsmApp->Timings.CountdownStepMs = answering ? 1 : 60000;
        bool gaveWay = false;
        WhenModal([&](QWidget* w) {
            auto* dlg = qobject_cast<TPsmDlgExaming*>(w);
            ASSERT_NE(dlg, nullptr);
            EXPECT_TRUE(WaitFor([&] {
                return answering ? dlg->Run().Phase() == TPsmExamRun::epAnswering : dlg->pnlCountdown->isVisible();
            }));
            TxProgramClosing::BeginUnattended();   // SIGTERM, a logout
            // The dialog must have closed itself. If it has not, it is rejected here so the test
            // does not hang.
            gaveWay = !dlg->isVisible();
            if (!gaveWay)
                dlg->done(QDialog::Rejected);
            // Neither timer may keep running after the dialog gives way.
            EXPECT_FALSE(dlg->tmrCountdown.isActive() || dlg->tmrMinute.isActive());
        });
        EXPECT_TRUE(TPsmDlgExaming::UI_Show_ByQuestionCount(Form, 801001001, 10));
        EXPECT_TRUE(gaveWay);
        // Cleared between passes so the second pass starts with the program not closing.
        TxProgramClosing::Reset();
    }
    // Left as when the pupil leaves it: nobody asked, nothing stored.
    EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Messages().join(u'|'));
    EXPECT_EQ(Count(QStringLiteral("T_PSM_EXAM")), 0);
}

TEST_F(PsmForms, RecordsShowDetailsSpeedUnitsAndRedoOldQuestions)
{
    StartForm();
    // Six stored questions for the first exam. Its wrong-question text holds the second of them.
    const QString questions = QStringLiteral("[001][3][+][5][8][C][8][1][0]\r\n[001][2][+][2][4][C][5][2][1]\r\n"
                                             "[001][1][+][1][2][C][2][1][0]\r\n[001][6][-][1][5][C][5][1][0]\r\n"
                                             "[001][6][-][6][0][C][0][1][0]\r\n[001][4][+][4][8][C][8][1][0]");
    // The first exam ends slightly earlier than the second, so it is the first row of the grid.
    AddExam(1, 801001003, 6, 5, 90000, Clock.Now() - 1, questions, QStringLiteral("[001][2][+][2][4][C][5][2][1]"));
    AddExam(1, 801001003, 2, 2, 10000, Clock.Now(), QStringLiteral("[001][7][+][1][8][C][8][1][0]\r\n"
                                                                    "[001][9][-][1][8][C][8][1][0]"));
    TPsmFormExamGrid form(Form, 801001003);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("查看练习记录 - 10以内加减法"));
    TPsmFrameExamGrid* grid = form.frmGrid;
    ASSERT_EQ(grid->QueryExam->RecordCount(), 2);
    // The grid opens on its last row, the second exam.
    EXPECT_EQ(grid->GetCurrentExamID(), 2);   // the last row
    QStringList columns;
    for (TField* f : grid->QueryExam->VisibleFields())
        columns << f->DisplayLabel();
    EXPECT_EQ(columns, (QStringList{"练习时间", "题目类型", "练习情况", "正确率", "速度", "学生"}));
    EXPECT_TRUE(grid->btnNewExam->isHidden());
    EXPECT_TRUE(grid->btnExamDetail->isHidden());

    // Moving to the first row refills the details, and the test waits for them.
    grid->QueryExam->First();
    ASSERT_TRUE(WaitFor([&] { return form.frmInfo->memo->toPlainText().contains(QStringLiteral("出题数量：6")); }));
    const QStringList lines = form.frmInfo->memo->toPlainText().split(u'\n');
    // Details list the questions in groups of five, with a blank line between groups, and mark
    // each with √ or ╳.
    EXPECT_EQ(lines.mid(0, 17), (QStringList{"题目类型：10以内加减法", "练习时间：2024-05-09 09:00:00", "", "出题数量：6",
                                             "正确数量：5，正确率83.33%", "错误数量：1", "", "答题速度：1分30秒/6题", "",
                                             "速度换算：20题/5分钟", "", "", " 3 +  5 = [8]    √", " 2 +  2 = [5]   ╳",
                                             " 1 +  1 = [2]    √", " 6 -  1 = [5]    √", " 6 -  6 = [0]    √"}));
    EXPECT_EQ(lines.mid(17), (QStringList{"", " 4 +  4 = [8]    √"}));

    // Another speed unit: stored, the grid and the details follow.
    grid->BuildSpeedUnitMenu();
    const QList<QAction*> items = grid->PopupMenuSpeedUnits->actions();
    ASSERT_EQ(items.size(), 14);
    EXPECT_TRUE(items.at(5)->isSeparator());
    EXPECT_TRUE(items.at(1)->isChecked());   // 5Minutes
    items.at(7)->trigger();                  // 10Questions
    EXPECT_EQ(PsmOptions->SpeedUnitName, QStringLiteral("10Questions"));
    // 90 s for 6 questions scales to 150 s for 10, shown as 2分30秒.
    EXPECT_EQ(grid->QueryExam->FieldByName(QStringLiteral("Calc_Speed2"))->AsString(), QStringLiteral("2分30秒/10题"));
    EXPECT_TRUE(form.frmInfo->memo->toPlainText().contains(QStringLiteral("速度换算：2分30秒/10题")));

    // Redo the first exam's questions.
    FPrompt.Prompt.Answers = {MsgAnswer::Yes};
    QStringList asked;
    WhenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<TPsmDlgExaming*>(w);
        ASSERT_NE(dlg, nullptr);
        ASSERT_TRUE(WaitFor([&] { return dlg->Run().Phase() == TPsmExamRun::epAnswering; }));
        asked << dlg->windowTitle();
        AnswerAll(dlg);
    });
    // Redoing adds a third exam to the grid, which becomes the current row, and its type text
    // starts with the redo wording and the count.
    grid->btnReviewOld->click();
    EXPECT_EQ(asked, QStringList{QStringLiteral("10以内加减法  【重做旧题，第1题，共6题】")});
    EXPECT_EQ(FPrompt.Prompt.History.at(0).text, QStringLiteral("真的要重做旧题吗？"));
    EXPECT_EQ(FPrompt.Prompt.History.at(0).caption, QStringLiteral("重做旧题"));
    EXPECT_EQ(grid->QueryExam->RecordCount(), 3);
    EXPECT_EQ(grid->GetCurrentExamID(), 3);
    EXPECT_EQ(grid->QueryExam->FieldByName(QStringLiteral("Calc_ExamTypeString"))->AsString().left(6),
              QStringLiteral("重做旧题6道"));
}

TEST_F(PsmForms, WrongQuestionsAreCollectedFromEveryExam)
{
    StartForm();
    // With no records the window shows a zero count, and redoing refuses with a message.
    TPsmFormExamWrongQuestions empty(Form, 801001003);
    EXPECT_EQ(empty.memo->toPlainText(), QStringLiteral("错题数量：0\n\n"));
    empty.btnReviewWrong->click();
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("没有错题记录！")});

    QStringList wrong;
    // Six distinct wrong questions, spread over two exams of pupil 1, with one more for pupil 2 in
    // between.
    for (int i = 1; i <= 6; ++i)
        wrong << QStringLiteral("[001][%1][+][1][%2][C][0][2][1]").arg(i).arg(i + 1);
    AddExam(1, 801001003, 10, 6, 60000, Clock.Now(), QString(), wrong.mid(0, 4).join(QStringLiteral("\r\n")));
    AddExam(2, 801001003, 10, 6, 60000, Clock.Now(), QString(), QStringLiteral("[001][9][+][0][9][C][1][2][1]"));
    AddExam(1, 801001003, 10, 8, 60000, Clock.Now(), QString(), wrong.mid(4).join(QStringLiteral("\r\n")));
    TPsmFormExamWrongQuestions form(Form, 801001003);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("查看错题记录 - 10以内加减法"));
    // Only pupil 1's six are collected, in exam order, five to a group.
    EXPECT_EQ(form.memo->toPlainText().split(u'\n'),
              (QStringList{"错题数量：6", "", "", " 1 +  1 = [0]   ╳", " 2 +  1 = [0]   ╳", " 3 +  1 = [0]   ╳",
                           " 4 +  1 = [0]   ╳", " 5 +  1 = [0]   ╳", "", " 6 +  1 = [0]   ╳"}));
    FPrompt.Prompt.Answers = {MsgAnswer::Yes};
    QString caption;
    WhenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<TPsmDlgExaming*>(w);
        ASSERT_TRUE(WaitFor([&] { return dlg->Run().Phase() == TPsmExamRun::epAnswering; }));
        caption = dlg->windowTitle();
        AnswerAll(dlg);
    });
    form.btnReviewWrong->click();
    EXPECT_EQ(caption, QStringLiteral("10以内加减法  【重做错题，第1题，共6题】"));
    // The redo is stored with the review-wrong limit type.
    EXPECT_EQ(Scalar(QStringLiteral("select max(LIMITETYPE) from T_PSM_EXAM")).toInt(), int(ltReviewWrong));
}

TEST_F(PsmForms, PupilAccountsAreAddedRenamedAndDeletedWithTheirRules)
{
    StartForm();
    AddStudent(2, QStringLiteral("小红"));
    // An exam for pupil 7, who has no row in the pupil table.
    AddExam(7, 801001001, 10, 10, 1000, Clock.Now());   // a pupil deleted long ago
    TPsmFormStudent form(Form);
    form.show();
    EXPECT_EQ(form.lblTitle->text(), QStringLiteral("多学生账号 [共2条记录]"));

    form.btnAdd->click();
    EXPECT_TRUE(form.pnlDetail->isVisible());
    // The offered ID is 8: one past the 7 found in the exams, not one past the pupil table's
    // highest ID, 2.
    EXPECT_EQ(form.edtStudentID->text(), QStringLiteral("8"));
    form.btnPost->click();
    // An empty name is refused with a message, and the focus goes to the name box.
    EXPECT_EQ(Messages().last(), QStringLiteral("学生姓名不能为空！"));
    EXPECT_EQ(form.focusWidget(), form.edtStudentName);
    form.edtStudentName->setText(QStringLiteral("小刚"));
    form.btnPost->click();
    EXPECT_FALSE(form.pnlDetail->isVisible());
    EXPECT_EQ(form.lblTitle->text(), QStringLiteral("多学生账号 [共3条记录]"));
    EXPECT_EQ(Scalar(QStringLiteral("select STUDENTNAME from T_PSM_STUDENT where STUDENTID=8")).toString(),
              QStringLiteral("小刚"));

    // Cancel after an add returns to the former row.
    form.Query()->Locate(QStringLiteral("StudentID"), 2);
    form.btnAdd->click();
    form.btnCancelEdit->click();
    EXPECT_EQ(form.Query()->FieldByName(QStringLiteral("StudentID"))->AsInteger(), 2);
    EXPECT_EQ(form.Query()->RecordCount(), 3);

    form.btnModify->click();
    form.edtStudentName->setText(QStringLiteral("小红红"));
    form.btnPost->click();
    EXPECT_EQ(Scalar(QStringLiteral("select STUDENTNAME from T_PSM_STUDENT where STUDENTID=2")).toString(),
              QStringLiteral("小红红"));

    const int before = Messages().size();
    form.Query()->Locate(QStringLiteral("StudentID"), 1);
    form.btnDelete->click();   // pupil 1, and the one logged in
    // No keeps pupil 2 on the first try, and Yes deletes it on the second.
    FPrompt.Prompt.Answers = {MsgAnswer::No, MsgAnswer::Yes};
    form.Query()->Locate(QStringLiteral("StudentID"), 2);
    form.btnDelete->click();
    form.btnDelete->click();
    EXPECT_EQ(Messages().mid(before), (QStringList{QStringLiteral("编号为1的学生账号为默认账号，不能删除！"),
                                                   QStringLiteral("真的要删除吗？"), QStringLiteral("真的要删除吗？")}));
    EXPECT_EQ(Count(QStringLiteral("T_PSM_STUDENT")), 2);
    // Deleting a pupil leaves its exams in place.
    EXPECT_EQ(Count(QStringLiteral("T_PSM_EXAM")), 1);   // exams stay

    // The logged-in pupil cannot be deleted either, even when it is not pupil 1.
    PsmApp->StudentID = 8;
    form.Query()->Locate(QStringLiteral("StudentID"), 8);
    form.btnDelete->click();
    EXPECT_EQ(Messages().last(),
              QStringLiteral("不能删除当前的学生账号。\r\n\r\n请以1号学生账号登录，再删除其它学生账号！"));

    // Closing with the detail panel open gives the edit up.
    form.btnModify->click();
    form.edtStudentName->setText(QStringLiteral("不保存"));
    form.close();
    EXPECT_EQ(Scalar(QStringLiteral("select STUDENTNAME from T_PSM_STUDENT where STUDENTID=8")).toString(),
              QStringLiteral("小刚"));
}

// The answer box takes digits only, and a minus only where the answer can be below zero.
TEST_F(PsmForms, TheAnswerBoxTakesWholeNumbersOnly)
{
    // Used on its own, with no exam run, so only the box filtering and the signal are checked.
    TPsmFrameExaming_801 frame;
    frame.show();
    QStringList entered;
    QObject::connect(&frame, &TPsmFrameExaming_801::AnswerEntered, [&](const QString& AText) { entered << AText; });
    struct Case {
        int A, B, C;
        const char* Missing;
        const char* Typed;
        const char* Shown;
    };
    // First case: letters, the minus sign and the point are dropped. Second case: a minus is
    // taken, as the missing answer is below zero. Third case: the full-width digit is dropped.
    const Case cases[] = {
        {5, 5, 0, "C", "x-0.5", "05"},
        {3, 5, -2, "C", "-2x", "-2"},
        {7, 2, 9, "A", "1２3", "13"},
    };
    for (const Case& c : cases) {
        TPsmQuestion_801 q;
        q.A = c.A;
        q.B = c.B;
        q.C = c.C;
        q.Opt = QStringLiteral("+");
        q.FMissingField = QString::fromUtf8(c.Missing);
        frame.ShowQuestion(&q);
        QLineEdit* box = frame.AnswerBox();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->text().isEmpty());
        EXPECT_TRUE(box->isEnabled() && !box->isReadOnly());
        // Only the box of the missing field takes input. The other two are read-only and disabled.
        for (QLineEdit* other : {frame.edtA, frame.edtB, frame.edtC})
            if (other != box) {
                EXPECT_TRUE(other->isReadOnly() && !other->isEnabled());
            }
        // Enter on an empty box sends nothing, so each case adds exactly one entry below.
        TypeKeys(box, QStringLiteral("\n"));   // nothing typed: nothing submitted
        TypeKeys(box, QString::fromUtf8(c.Typed) + u'\n');
        EXPECT_EQ(box->text(), QString::fromUtf8(c.Shown)) << c.Typed;
    }
    EXPECT_EQ(entered, (QStringList{"05", "-2", "13"}));
}

TEST_F(PsmForms, TheQuestionPreviewMakesTwentyQuestionsInFives)
{
    StartForm();
    // Rule 801002006 has the missing field in the middle.
    TPsmFormMakeQuestions form(Form, 801002006);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("生成题目 - 20以内加减法(中间填空)"));
    form.btnMake->click();
    const QStringList lines = form.memo->toPlainText().split(u'\n');
    // Four groups of five questions, each followed by a blank line, make 24 lines.
    ASSERT_EQ(lines.size(), 24);
    QSet<QString> questions;
    for (int i = 0; i < lines.size(); ++i) {
        if (i % 6 == 5) {
            EXPECT_TRUE(lines.at(i).isEmpty()) << i;
            continue;
        }
        // Each question has its blank, never at the end of the line.
        EXPECT_TRUE(lines.at(i).contains(QStringLiteral("[  ]")) && !lines.at(i).endsWith(QStringLiteral("[  ]")))
            << qPrintable(lines.at(i));
        questions << lines.at(i);
    }
    // All twenty questions differ from one another.
    EXPECT_EQ(questions.size(), 20);
}
