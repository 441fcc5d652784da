/*
 * GUI tests of the three input forms (free text, single-column grid, money grid), their saving to
 * the records table, the review dialog and the history list. Forms are shown in a child-form host
 * made on first use, driven with synthetic key and mouse events, and checked once the frame's
 * delayed recalculation or step timer has finished. Modal dialogs are answered by WhenModal
 * callbacks set up before the click that opens them. The fixture's pinned clock and scripted
 * prompt make dates and messages exact.
 */
#include "sum_fixture.h"

#include "host/child_form_host.h"
#include "kiblets/001/dlg_input_sum_title.h"
#include "kiblets/001/dlg_sum1_sort.h"
#include "kiblets/001/dlg_sum_review.h"
#include "kiblets/001/form_sum.h"
#include "kiblets/001/form_sum_history.h"
#include "kiblets/001/frame_input_control_1_memo.h"
#include "kiblets/001/frame_input_control_2_grid.h"
#include "kiblets/001/frame_input_control_3_money.h"
#include "kiblets/001/kiblet_001.h"
#include "kiblets/001/sum_grid_model.h"
#include "kiblets/001/sum_grid_view.h"
#include "views/timed_steps.h"
#include "data/dataset.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

class SumFormsTest : public TSumFixture {
protected:
    void SetUp() override
    {
        TSumFixture::SetUp();
        // RegisterClasses lets the host create the forms from their class names.
        FModule.RegisterClasses();
    }

    void TearDown() override
    {
        // The host and its forms go before the fixture frees the context and database they still
        // use.
        FHost.reset();
        TSumFixture::TearDown();
    }

    template <class TForm>
    TForm* Show(const char* AClass)
    {
        // The host is made and shown once per test, on the first Show; later calls add forms to
        // it.
        if (!FHost) {
            FHost = std::make_unique<TChildFormHost>();
            FHost->resize(800, 600);
            FHost->show();
        }
        // qobject_cast gives null if the name produced another type, and the check reports it.
        auto* form = qobject_cast<TForm*>(FHost->ShowMdiChildForm(QLatin1String(AClass)));
        EXPECT_NE(form, nullptr);
        return form;
    }

    // Closes the program's forms as the main window does, then lets them go.
    void CloseAll()
    {
        // CloseQueryAll lets each form write its kept input; FreeAll then deletes the forms.
        ASSERT_TRUE(FHost->CloseQueryAll());
        FHost->FreeAll();
    }

    // Waits until the frame's delayed recalculation has run.
    static bool Settled(TFrameInputControl_0_Base* AFrame)
    {
        // True once the frame's delay timer is no longer active, false if WaitFor gives up first.
        return WaitFor([AFrame] { return !AFrame->TimerDelayCalc->isActive(); });
    }

    // The cell editor that is open (closed ones linger hidden until deleted).
    static QLineEdit* OpenEditor(TSumGridView* AGrid)
    {
        // Editors from earlier edits stay as hidden children, so the first visible one is the open
        // editor.
        for (QLineEdit* edit : AGrid->findChildren<QLineEdit*>()) {
            if (edit->isVisible())
                return edit;
        }
        return nullptr;
    }

    // Types into a grid cell as the keyboard does: the first key opens the editor, Return ends it.
    static void TypeInCell(TSumGridView* AGrid, int ARow, int ACol, const QString& AText, bool AEnd = true)
    {
        // The first key goes to the grid, which opens the editor with that character; the rest
        // goes into the editor. With AEnd false the edit stays open for tests that check totals
        // while typing.
        AGrid->setCurrentIndex(AGrid->model()->index(ARow, ACol));
        TypeKeys(AGrid, AText.left(1));
        QLineEdit* editor = OpenEditor(AGrid);
        ASSERT_NE(editor, nullptr);
        TypeKeys(editor, AText.mid(1));
        if (AEnd) {
            PressKey(editor, Qt::Key_Return);
            ProcessPendingEvents();   // the editor hands its text over in a queued call
        }
    }

    // Saves a new record through the title dialog.
    void AnswerTitle(const QString& ATitle, const QString& ARemark = QString())
    {
        // Captures by value because the callback runs later, inside the dialog's own event loop;
        // it records the total the dialog shows before filling the fields and confirming.
        WhenModal([=, this](QWidget* w) {
            auto* dlg = qobject_cast<TDlgInputSumTitle*>(w);
            ASSERT_NE(dlg, nullptr);
            FTitleDialogTotal = dlg->EditSumText->text();
            dlg->EditTitle->setText(ATitle);
            dlg->EditRemark->setText(ARemark);
            dlg->btnOK->click();
        });
    }

    std::unique_ptr<TChildFormHost> FHost;
    QString FTitleDialogTotal;
};

TEST_F(SumFormsTest, FreeTextTotalsAfterTypingAndNamesBadLines)
{
    auto* form = Show<TFormSum1>("TFormSum1");
    auto* frame = form->frmInput();
    // The header leaves room for a two-digit count, hence the two spaces before 0.
    EXPECT_EQ(frame->lblSumHeader->text(), QStringLiteral("共  0 个有效数据，合计："));
    EXPECT_EQ(frame->EditSumValue->text(), QStringLiteral("0"));

    TypeKeys(frame->FMemo, QStringLiteral("0.1\n0.2 // 电费"));
    ASSERT_TRUE(Settled(frame));
    EXPECT_EQ(frame->lblSumHeader->text(), QStringLiteral("共  2 个有效数据，合计："));
    EXPECT_EQ(frame->EditSumValue->text(), QStringLiteral("0.3"));
    EXPECT_FALSE(frame->GetErrorPanelVisible());

    // The bad lines are the third and fifth, so the message counts lines from one.
    TypeKeys(frame->FMemo, QStringLiteral("\n1,000\n5\n１２"));
    ASSERT_TRUE(Settled(frame));
    EXPECT_TRUE(frame->GetErrorPanelVisible());
    EXPECT_TRUE(frame->pnlFooterSummary->isHidden());
    EXPECT_EQ(frame->lblError->text(), QStringLiteral("第3、5行发现无效数字，请检查！"));
    // While errors exist the total keeps its last good value and the memo text turns red.
    EXPECT_EQ(frame->EditSumValue->text(), QStringLiteral("0.3"));   // keeps its last value
    EXPECT_EQ(frame->FMemo->palette().color(QPalette::Text), QColor(Qt::red));
}

TEST_F(SumFormsTest, FreeTextToolbarFormatsSortsAndUndoes)
{
    auto* frame = Show<TFormSum1>("TFormSum1")->frmInput();
    frame->FMemo->setPlainText(QStringLiteral("3\nx\n1 // a\n2"));
    // The sort dialog previews ascending order with the non-number and the comment removed;
    // choosing descending re-sorts the preview, and OK copies it back to the memo.
    WhenModal([](QWidget* w) {
        auto* dlg = qobject_cast<TDlgSum1Sort*>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->FMemo->toPlainText(), QStringLiteral("1\n2\n3"));
        dlg->rbDesc->click();
        EXPECT_EQ(dlg->FMemo->toPlainText(), QStringLiteral("3\n2\n1"));
        dlg->btnOK->click();
    });
    frame->PopupMenuMore->findChild<QAction*>(QStringLiteral("popSortAsc"))->trigger();
    EXPECT_EQ(frame->FMemo->toPlainText(), QStringLiteral("3\n2\n1"));

    frame->btnAlignClick();
    // Every line is one column wide, so right and left alignment give the same text and the second
    // click changes nothing.
    EXPECT_EQ(frame->FMemo->toPlainText(), QStringLiteral("  3\n  2\n  1"));
    frame->btnAlignClick();
    EXPECT_EQ(frame->FMemo->toPlainText(), QStringLiteral("  3\n  2\n  1"));   // already right as left
    frame->GroupBy(2);
    // GroupBy(2) puts two empty lines after the first two lines; the last line stands alone.
    EXPECT_EQ(frame->FMemo->toPlainText(), QStringLiteral("  3\n  2\n\n\n  1"));
    // "清空" is one undoable step.
    frame->btnClearClick();
    EXPECT_EQ(frame->FMemo->toPlainText(), QString());
    frame->FMemo->undo();
    EXPECT_EQ(frame->FMemo->toPlainText(), QStringLiteral("  3\n  2\n\n\n  1"));
}

TEST_F(SumFormsTest, InputIsKeptAcrossRunsOnlyByFormsThatReadIt)
{
    // The memo's text keeps its lines with CR LF, the grids' texts a RowCount line and row@column
    // entries with one-based rows.
    SetStoredSysText(1, QStringLiteral("1\r\n2"));
    SetStoredSysText(2, QStringLiteral("RowCount=10\r\n1@Name=房租\r\n1@Value=3000"));
    SetStoredSysText(3, QStringLiteral("RowCount=10\r\n1@GoodsName=苹果\r\n1@Qty=2\r\n1@Price=3\r\n1@Money=6"));
    // Reloaded so the system object holds the texts just written.
    LoadSysRecord();

    auto* form1 = Show<TFormSum1>("TFormSum1");
    EXPECT_EQ(form1->frmInput()->FMemo->toPlainText(), QStringLiteral("1\n2"));
    EXPECT_EQ(form1->frmInput()->EditSumValue->text(), QStringLiteral("3"));
    auto* form3 = Show<TFormSum3>("TFormSum3");
    EXPECT_EQ(form3->frmInput()->FModel->CellText(0, TSumGridModel::colName), QStringLiteral("苹果"));
    // The money grid shows its total with two decimals, the other forms in general form.
    EXPECT_EQ(form3->frmInput()->EditSumValue->text(), QStringLiteral("6.00"));
    // A form made but never shown has read nothing and writes nothing.
    auto* form2 = new TFormSum2(FHost.get());
    FHost->addWidget(form2);
    EXPECT_FALSE(form2->IsInputLoaded());

    form1->frmInput()->FMemo->moveCursor(QTextCursor::End);
    TypeKeys(form1->frmInput()->FMemo, QStringLiteral("\n3"));
    // Grid row 1 is the second row, saved as "2@Money".
    TypeInCell(form3->frmInput()->FGrid, 1, TSumGridModel::colMoney, QStringLiteral("10"));
    CloseAll();
    EXPECT_EQ(StoredSysText(1), QStringLiteral("1\r\n2\r\n3"));
    EXPECT_EQ(StoredSysText(2), QStringLiteral("RowCount=10\r\n1@Name=房租\r\n1@Value=3000"));
    EXPECT_EQ(StoredSysText(3), QStringLiteral("RowCount=10\r\n1@GoodsName=苹果\r\n1@Qty=2\r\n1@Price=3\r\n1@Money=6"
                                               "\r\n2@Money=10"));

    // The next run finds everything again.
    LoadSysRecord();
    // Resetting the host drops the old forms without a close query; the new form reads from the
    // reloaded record: 6 + 10 = 16.
    FHost.reset();
    auto* again = Show<TFormSum3>("TFormSum3");
    EXPECT_EQ(again->frmInput()->FModel->CellText(1, TSumGridModel::colMoney), QStringLiteral("10"));
    EXPECT_EQ(again->frmInput()->EditSumValue->text(), QStringLiteral("16.00"));
}

TEST_F(SumFormsTest, NothingIsWrittenWhenTheKeptInputCouldNotBeRead)
{
    SetStoredSysText(1, QStringLiteral("years of sums"));
    // Acts as a failed load: the flag is false and the text empty, so the form starts empty and on
    // close must not overwrite the stored text.
    Dm001Sum->SysRecordLoaded = false;
    Sys->Sum1_InputValuesText.clear();
    auto* form1 = Show<TFormSum1>("TFormSum1");
    EXPECT_TRUE(form1->frmInput()->FMemo->toPlainText().isEmpty());
    TypeKeys(form1->frmInput()->FMemo, QStringLiteral("5"));
    CloseAll();
    EXPECT_EQ(StoredSysText(1), QStringLiteral("years of sums"));
}

TEST_F(SumFormsTest, SingleColumnGridFollowsTheKeysAndGrows)
{
    auto* frame = Show<TFormSum2>("TFormSum2")->frmInput();
    TSumGridView* grid = frame->FGrid;
    // The single-column grid recalculates while typing, through the delay timer, before the edit
    // ends.
    TypeInCell(grid, 0, TSumGridModel::colValue, QStringLiteral("12"), false);
    ASSERT_TRUE(Settled(frame));
    EXPECT_EQ(frame->EditSumValue->text(), QStringLiteral("12"));   // before the edit ended
    PressKey(OpenEditor(grid), Qt::Key_Return);
    ProcessPendingEvents();
    // The grid keeps two empty rows after the last filled one, so a value in row index 8 makes 11
    // rows; the message counts it as row 9.
    TypeInCell(grid, 8, TSumGridModel::colValue, QStringLiteral("abc"));
    ASSERT_TRUE(Settled(frame));
    EXPECT_EQ(frame->FModel->DataRowCount(), 11);
    EXPECT_EQ(frame->lblError->text(), QStringLiteral("第9行发现无效数字，请检查！"));
    EXPECT_TRUE(frame->FModel->data(frame->FModel->index(8, 0), TSumGridModel::InvalidRole).toBool());

    // Delete outside the editor empties the selected cells.
    grid->setCurrentIndex(frame->FModel->index(8, TSumGridModel::colValue));
    // Delete outside the editor empties the cell; the total goes back to 12 and the error panel
    // hides.
    PressKey(grid, Qt::Key_Delete);
    ASSERT_TRUE(Settled(frame));
    EXPECT_EQ(frame->EditSumValue->text(), QStringLiteral("12"));
    EXPECT_FALSE(frame->GetErrorPanelVisible());

    // Tab walks the data cells in reading order and stops at the last one.
    grid->setCurrentIndex(frame->FModel->index(0, TSumGridModel::colValue));
    // Tab from a value cell moves on to the name cell of the next row.
    PressKey(grid, Qt::Key_Tab);
    EXPECT_EQ(grid->currentIndex(), frame->FModel->index(1, TSumGridModel::colName));
    const int last = frame->FModel->DataRowCount() - 1;
    grid->setCurrentIndex(frame->FModel->index(last, TSumGridModel::colValue));
    PressKey(grid, Qt::Key_Tab);
    EXPECT_EQ(grid->currentIndex(), frame->FModel->index(last, TSumGridModel::colValue));

    frame->btnDeleteRowClick();   // the last row goes (after it showed selected); two empty rows are kept
    ASSERT_TRUE(WaitFor([frame] { return !frame->FSteps->Running(); }));
    EXPECT_EQ(frame->FModel->DataRowCount(), 10);
    // With 11 rows down to 10, the current cell ends on index 9, the new last row.
    EXPECT_EQ(grid->currentIndex().row(), 9);
}

TEST_F(SumFormsTest, KeysTypedRightAfterAClickOnTheCurrentCellGoIntoIt)
{
    auto* frame = Show<TFormSum2>("TFormSum2")->frmInput();
    TSumGridView* grid = frame->FGrid;
    grid->setFocus();
    // A press and release on row 0's name cell, which is already current, must not swallow the
    // next key.
    const QPoint at = grid->visualRect(frame->FModel->index(0, TSumGridModel::colName)).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid->viewport(), &click);
    }
    TypeKeys(grid, QStringLiteral("r"));
    QLineEdit* editor = OpenEditor(grid);
    ASSERT_NE(editor, nullptr) << "the first key did not open the cell";
    TypeKeys(editor, QStringLiteral("ent"));
    // Tab ends the edit, commits "rent" and moves to the same row's value cell.
    PressKey(editor, Qt::Key_Tab);
    ProcessPendingEvents();
    EXPECT_EQ(frame->FModel->CellText(0, TSumGridModel::colName), QStringLiteral("rent"));
    EXPECT_EQ(grid->currentIndex(), frame->FModel->index(0, TSumGridModel::colValue));
}

TEST_F(SumFormsTest, MoneyGridAppliesItsRulesWhenAnEditEnds)
{
    auto* frame = Show<TFormSum3>("TFormSum3")->frmInput();
    TSumGridView* grid = frame->FGrid;
    // A price entered with no quantity sets the quantity to 1 and the amount to the price.
    TypeInCell(grid, 0, TSumGridModel::colPrice, QStringLiteral("5"));
    EXPECT_EQ(frame->FModel->CellText(0, TSumGridModel::colQty), QStringLiteral("1"));
    EXPECT_EQ(frame->FModel->CellText(0, TSumGridModel::colMoney), QStringLiteral("5"));
    TypeInCell(grid, 1, TSumGridModel::colQty, QStringLiteral("2"));
    TypeInCell(grid, 1, TSumGridModel::colPrice, QStringLiteral("3"));
    EXPECT_EQ(frame->FModel->CellText(1, TSumGridModel::colMoney), QStringLiteral("6"));
    // Typing an amount directly empties the quantity, so the row counts as amount only: total 5 +
    // 7 = 12, and SumQty is just row 0's quantity of 1.
    TypeInCell(grid, 1, TSumGridModel::colMoney, QStringLiteral("7"));
    ASSERT_TRUE(Settled(frame));
    EXPECT_EQ(frame->FModel->CellText(1, TSumGridModel::colQty), QString());
    EXPECT_EQ(frame->EditSumValue->text(), QStringLiteral("12.00"));
    EXPECT_DOUBLE_EQ(frame->FSumResult.SumQty, 1);

    // Keys alone recalculate nothing in the money grid.
    TypeInCell(grid, 2, TSumGridModel::colMoney, QStringLiteral("100"), false);
    // 60 ms gives any timer time to fire; the total still must not change before Return.
    ProcessEventsFor(60);
    EXPECT_EQ(frame->EditSumValue->text(), QStringLiteral("12.00"));
    PressKey(OpenEditor(grid), Qt::Key_Return);
    ProcessPendingEvents();
    ASSERT_TRUE(Settled(frame));
    // 12 + 100 = 112.
    EXPECT_EQ(frame->EditSumValue->text(), QStringLiteral("112.00"));

    // Delete on a price empties the row's quantity and amount too.
    grid->setCurrentIndex(frame->FModel->index(0, TSumGridModel::colPrice));
    // With row 0 emptied the total becomes 7 + 100 = 107, which the copied text ends with.
    PressKey(grid, Qt::Key_Delete);
    EXPECT_EQ(frame->FModel->CellText(0, TSumGridModel::colQty), QString());
    EXPECT_EQ(frame->FModel->CellText(0, TSumGridModel::colMoney), QString());

    frame->btnCopyClick();   // each row lights up in turn before the text goes to the clipboard
    // Afterwards the current cell is back where it was before the copy.
    ASSERT_TRUE(WaitFor([frame] { return !frame->FSteps->Running(); }));
    EXPECT_TRUE(QApplication::clipboard()->text().endsWith(QStringLiteral("107.00")));
    EXPECT_EQ(grid->currentIndex(), frame->FModel->index(0, TSumGridModel::colPrice));
}

TEST_F(SumFormsTest, SaveAsNewThenOverTheSameRecord)
{
    auto* frame = Show<TFormSum1>("TFormSum1")->frmInput();
    TypeKeys(frame->FMemo, QStringLiteral("1\n2"));
    AnswerTitle(QStringLiteral("  午饭  "), QStringLiteral(" AA "));
    // The click opens the title dialog; title and remark are trimmed, the input is stored with CR
    // LF, and the description joins the values with the Chinese comma.
    frame->btnSaveResult->click();
    EXPECT_EQ(FTitleDialogTotal, QStringLiteral("3"));
    ASSERT_EQ(Count(QStringLiteral("T_001_SUM")), 1);
    T001_Sum first = Stored(1);
    EXPECT_EQ(first.Title, QStringLiteral("午饭"));
    EXPECT_EQ(first.Remark, QStringLiteral("AA"));
    EXPECT_EQ(first.Kind, 1);
    EXPECT_EQ(first.InputValuesText, QStringLiteral("1\r\n2"));
    EXPECT_EQ(first.InputValuesDesc, QStringLiteral("1，2"));
    EXPECT_EQ(first.NumberCount, 2);
    EXPECT_DOUBLE_EQ(first.SumQty, 2);
    EXPECT_DOUBLE_EQ(first.SumValue, 3);
    // The creation time comes from the pinned clock.
    EXPECT_DOUBLE_EQ(first.CreationDateTime, Day0);
    EXPECT_EQ(frame->FPreSum.SumID, 1);

    // The second save offers the previous record.
    TypeKeys(frame->FMemo, QStringLiteral("\n3"));
    // With a previous record known, the click opens a menu whose action is named after that
    // record's title.
    frame->btnSaveResult->click();
    ASSERT_TRUE(WaitFor([&] { return frame->PopupMenuSaveResult->isVisible(); }));
    EXPECT_EQ(frame->popSaveResultToPre->text(), QStringLiteral("保存记录 - 午饭"));
    // The menu is hidden and its action triggered directly; the same record is overwritten: 1 + 2
    // + 3 = 6.
    frame->PopupMenuSaveResult->hide();
    frame->popSaveResultToPre->trigger();
    EXPECT_EQ(Count(QStringLiteral("T_001_SUM")), 1);
    EXPECT_EQ(Stored(1).InputValuesText, QStringLiteral("1\r\n2\r\n3"));
    EXPECT_DOUBLE_EQ(Stored(1).SumValue, 6);
    EXPECT_EQ(Stored(1).Title, QStringLiteral("午饭"));

    // Changed in the history meanwhile: saved as new without asking.
    Exec(QStringLiteral("update T_001_SUM set INPUTVALUESTEXT='99' where SUMID=1"));
    AnswerTitle(QStringLiteral("晚饭"));
    frame->btnSaveResult->click();
    EXPECT_FALSE(frame->PopupMenuSaveResult->isVisible());
    EXPECT_EQ(Count(QStringLiteral("T_001_SUM")), 2);
    EXPECT_EQ(frame->FPreSum.SumID, 2);
    EXPECT_EQ(Stored(2).Title, QStringLiteral("晚饭"));
}

TEST_F(SumFormsTest, PreviousRecordSurvivesARestartOnlyWithUnchangedInput)
{
    const QString input = QStringLiteral("RowCount=10\r\n1@Value=5");
    // A kind 2 record whose input equals the kept text is found again after a reload and offered,
    // its empty title shown as "[]".
    AddRecord(2, QString(), input, 5);
    SetStoredSysText(2, input);
    LoadSysRecord();
    auto* frame = Show<TFormSum2>("TFormSum2")->frmInput();
    EXPECT_EQ(frame->FPreSum.SumID, 1);
    frame->btnSaveResult->click();
    ASSERT_TRUE(WaitFor([&] { return frame->PopupMenuSaveResult->isVisible(); }));
    EXPECT_EQ(frame->popSaveResultToPre->text(), QStringLiteral("保存记录 - []"));
    frame->PopupMenuSaveResult->hide();

    // After the kept text changes, a newly made frame finds no previous record.
    SetStoredSysText(2, QStringLiteral("RowCount=10\r\n1@Value=6"));
    LoadSysRecord();
    TFrameInputControl_2_Grid other;
    EXPECT_EQ(other.FPreSum.SumID, 0);
}

TEST_F(SumFormsTest, SavingIsRefusedForEmptyInputAndOverlongTitles)
{
    auto* memo = Show<TFormSum1>("TFormSum1")->frmInput();
    // A memo of only whitespace counts as empty, and an untouched money grid is refused too, each
    // with its own message.
    memo->FMemo->setPlainText(QStringLiteral("  \n "));
    memo->btnSaveResult->click();
    auto* grid = Show<TFormSum3>("TFormSum3")->frmInput();
    grid->btnSaveResult->click();
    EXPECT_EQ(Messages(), (QStringList{QStringLiteral("内容为空，不能保存！"), QStringLiteral("表格内容为空，无需保存！")}));
    EXPECT_EQ(Count(QStringLiteral("T_001_SUM")), 0);

    memo->FMemo->setPlainText(QStringLiteral("1"));
    QStringList dialogMessages;
    WhenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<TDlgInputSumTitle*>(w);
        ASSERT_NE(dlg, nullptr);
        // Each refused OK leaves the dialog open and adds a message; title and remark are limited
        // to 50 characters.
        dlg->btnOK->click();   // no title
        EXPECT_TRUE(dlg->isVisible());
        dlg->EditTitle->setText(QString(51, QLatin1Char('t')));
        dlg->btnOK->click();
        EXPECT_TRUE(dlg->isVisible());
        dlg->EditTitle->setText(QStringLiteral("ok"));
        dlg->EditRemark->setText(QString(51, QLatin1Char('r')));
        dlg->btnOK->click();
        EXPECT_TRUE(dlg->isVisible());
        dialogMessages = Messages().mid(2);
        dlg->btnCancel->click();
    });
    memo->btnSaveResult->click();
    EXPECT_EQ(dialogMessages, (QStringList{QStringLiteral("名称标题不能为空，请输入名称标题！"),
                                           QStringLiteral("名称标题最多50个字，现在有51个字。"),
                                           QStringLiteral("备注最多50个字，现在有51个字。")}));
    EXPECT_EQ(Count(QStringLiteral("T_001_SUM")), 0);
}

TEST_F(SumFormsTest, ACalculationWithBadLinesIsSavedWithItsValidPart)
{
    auto* frame = Show<TFormSum1>("TFormSum1")->frmInput();
    frame->FMemo->setPlainText(QStringLiteral("50"));
    // CalcAndDisplay calculates at once, without waiting for the timer.
    frame->CalcAndDisplay();
    ASSERT_EQ(frame->EditSumValue->text(), QStringLiteral("50"));
    // A heading that is not a number: the total box keeps the last good total, the record gets
    // the total of the valid lines.
    frame->FMemo->setPlainText(QStringLiteral("午饭\n1\n2.5"));
    AnswerTitle(QStringLiteral("午饭"));
    frame->btnSaveResult->click();
    EXPECT_TRUE(frame->GetErrorPanelVisible());
    // The dialog shows the total of the valid lines, 1 + 2.5, while the total box still shows 50,
    // and no message is given.
    EXPECT_EQ(FTitleDialogTotal, QStringLiteral("3.5"));
    EXPECT_EQ(Messages(), QStringList());
    ASSERT_EQ(Count(QStringLiteral("T_001_SUM")), 1);
    const T001_Sum saved = Stored(1);
    EXPECT_EQ(saved.InputValuesText, QStringLiteral("午饭\r\n1\r\n2.5"));
    EXPECT_EQ(saved.NumberCount, 2);
    EXPECT_DOUBLE_EQ(saved.SumQty, 2);
    EXPECT_DOUBLE_EQ(saved.SumValue, 3.5);

    // Saved over the same record, still with the heading.
    frame->FMemo->setPlainText(QStringLiteral("午饭\n1\n2.5\nx\n4"));
    frame->btnSaveResult->click();
    ASSERT_TRUE(WaitFor([&] { return frame->PopupMenuSaveResult->isVisible(); }));
    frame->PopupMenuSaveResult->hide();
    frame->popSaveResultToPre->trigger();
    EXPECT_EQ(Count(QStringLiteral("T_001_SUM")), 1);
    // The non-number lines are skipped: 1 + 2.5 + 4 = 7.5 over three numbers.
    EXPECT_EQ(Stored(1).NumberCount, 3);
    EXPECT_DOUBLE_EQ(Stored(1).SumValue, 7.5);
}

TEST_F(SumFormsTest, ReviewDialogRefusesBadNumbersAndSavesBack)
{
    const int id = AddRecord(3, QStringLiteral("账单"),
                             QStringLiteral("RowCount=10\r\n1@GoodsName=a\r\n1@Qty=2\r\n1@Price=3\r\n1@Money=6"), 6);
    TDlgSumReview dlg;
    // Prepare loads the record and builds the frame of its kind; saving and clearing are hidden
    // inside the review.
    ASSERT_TRUE(dlg.Prepare(id));
    auto* frame = qobject_cast<TFrameInputControl_3_Money*>(dlg.frmInput);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->btnSaveResult->isHidden());
    EXPECT_TRUE(frame->btnClear->isHidden());
    frame->FModel->SetCellText(1, TSumGridModel::colMoney, QStringLiteral("x"));
    // A bad amount refuses OK, leaves ModalResult at mrNone and the stored record unchanged.
    dlg.btnOK->click();
    EXPECT_EQ(dlg.ModalResult(), mrNone);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("数字错误，请检查修正，再保存")});
    EXPECT_EQ(Stored(id).InputValuesText.count(QStringLiteral("Money")), 1);

    frame->FModel->SetCellText(1, TSumGridModel::colMoney, QStringLiteral("4"));
    // 6 + 4 = 10; the description lists goods by quantity, and the second row, which has only an
    // amount, adds nothing to it or to SumQty.
    dlg.btnOK->click();
    EXPECT_EQ(dlg.ModalResult(), mrOk);
    const T001_Sum saved = Stored(id);
    EXPECT_DOUBLE_EQ(saved.SumValue, 10);
    EXPECT_DOUBLE_EQ(saved.SumQty, 2);
    EXPECT_EQ(saved.NumberCount, 2);
    EXPECT_EQ(saved.Title, QStringLiteral("账单"));
    EXPECT_EQ(saved.InputValuesDesc, QStringLiteral("a*2"));

    TDlgSumReview none;
    // An id of 0 and an id with no record both fail.
    EXPECT_FALSE(none.Prepare(0));
    EXPECT_FALSE(none.Prepare(99));
}

TEST_F(SumFormsTest, HistoryListsChangesAndDeletes)
{
    // Newest first, so the record made half a day before Day0 is current, and its time is labelled
    // as yesterday.
    AddRecord(1, QStringLiteral("旧"), QStringLiteral("1"), 1, Day0 - 5);
    AddRecord(1, QStringLiteral("新"), QStringLiteral("2"), 2, Day0 - 0.5);
    TFormSumHistory form;
    TFrameSumHistoryGrid* grid = form.frmGrid;
    ASSERT_EQ(grid->QuerySum->RecordCount(), 2);
    EXPECT_EQ(grid->GetCurrentInteger(QStringLiteral("SumID")), 2);
    EXPECT_EQ(grid->GetCurrentString(QStringLiteral("Calc_CreationDateTime")), QStringLiteral("2024-05-09 21:00 (昨天)"));

    // Text answers are used in order: the remark, a 51-character title that is refused, then the
    // accepted title.
    FPrompt.Prompt.TextAnswers = {QStringLiteral("找零"), QString(51, QLatin1Char('x')), QStringLiteral("新标题")};
    EXPECT_TRUE(grid->Sub_ModifyRemark());
    EXPECT_FALSE(grid->Sub_ModifyTitle());
    EXPECT_TRUE(grid->Sub_ModifyTitle());
    EXPECT_EQ(Stored(2).Remark, QStringLiteral("找零"));
    EXPECT_EQ(Stored(2).Title, QStringLiteral("新标题"));
    EXPECT_TRUE(Messages().contains(QStringLiteral("名称标题最多50个字，现在有51个字。")));

    // The first No keeps the record, the Yes deletes it, and the query is refreshed to one row.
    FPrompt.Prompt.Answers = {MsgAnswer::No, MsgAnswer::Yes};
    EXPECT_FALSE(grid->Sub_DeleteRecord());
    EXPECT_TRUE(grid->Sub_DeleteRecord());
    EXPECT_EQ(Count(QStringLiteral("T_001_SUM")), 1);
    EXPECT_EQ(grid->QuerySum->RecordCount(), 1);
}

} // namespace
