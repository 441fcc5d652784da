#include "data/any_db_fixture.h"

#include "data/dataset.h"
#include "data/field.h"
#include "host/app_paths.h"
#include "host/globals.h"
#include "host/program_closing.h"
#include "host/program_context.h"
#include "platform/user_prompt.h"
#include "util/ini_document.h"
#include "util/tx_ini_file.h"
#include "views/base_frame_data_grid.h"
#include "views/data_grid_footer.h"
#include "views/data_grid_model.h"
#include "views/data_grid_view.h"
#include "views/dataset_translator.h"

#include "support/test_waits.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

namespace {

class TNoteTestForm : public QDialog {
    Q_OBJECT
};

// A note list as the notepad builds one: fields declared, a column description, table and key.
class TNoteTestGrid : public TBaseFrameDataGrid {
    Q_OBJECT
public:
    explicit TNoteTestGrid(QWidget* AParent)
        : TBaseFrameDataGrid(AParent)
        , Query(new TDataSet(this))
    {
        for (const char* name : {"ARTICLEID", "GROUPID", "TITLE", "FLAG"})
            Query->AddDataField(QLatin1String(name));
        Query->AddInternalCalcField(QStringLiteral("Calc_Checked"), ftBoolean);
        auto* translator = new TDataSetTranslator(this);
        translator->LangStrings1 = QStringLiteral("ArticleID,编号,8,right\n"
                                                  "Title,文档标题,40,left\n"
                                                  "GroupID,分组,center,10\n"
                                                  "/Flag,标记,5,center\n");
        F_TableName = QStringLiteral("T_007_ARTICLE");
        F_KeyFieldName = QStringLiteral("ArticleID");
    }
    TDataSet* Query;
};

} // namespace

class DataGridFrameTest : public TAnyDbFixture {
protected:
    void SetUp() override
    {
        TAnyDbFixture::SetUp();
        CreateNotepadTables();
        for (int i = 1; i <= 10; ++i) {
            TFbParams p;
            p.Set(QStringLiteral("id"), i);
            p.Set(QStringLiteral("g"), i <= 5 ? 1 : 2);
            p.Set(QStringLiteral("t"), i == 3 ? QString() : QStringLiteral("笔记%1").arg(i));
            Exec(QStringLiteral("insert into T_007_ARTICLE (ARTICLEID, GROUPID, TITLE, FLAG) values (:id, :g, :t, 0)"), p);
        }
        FContext.Add(&TProgramObjects::App, new TApp(Folder()));
        FContext.Use(&TProgramObjects::AnyDB, &FDatabase);
        QFile ini(App->GetOptionsIniFilePath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    }

    void TearDown() override
    {
        FForm.reset();
        FContext.Release();
        TAnyDbFixture::TearDown();
    }

    // A form with a note list in it, listing every note and standing on the last one.
    TNoteTestGrid* NewGrid()
    {
        FForm = std::make_unique<TNoteTestForm>();
        auto* layout = new QVBoxLayout(FForm.get());
        auto* grid = new TNoteTestGrid(FForm.get());
        layout->addWidget(grid);
        grid->Setup(grid->Query);
        TAnyDB_Firedac db = AnyDB->Statement();
        db.SetSqlText(QStringLiteral("select * from T_007_ARTICLE order by ArticleID"));
        EXPECT_TRUE(db.OpenDataSet(grid->Query))
            << qPrintable(db.LastExceptionMessage);
        grid->Query->Last();
        return grid;
    }

    void CloseForm() { FForm.reset(); }

    QString Ini(const QString& section, const QString& key)
    {
        return TxIniFile::ReadString(App->GetOptionsIniFilePath(), section, key);
    }
    QString WidthsSection() const
    {
        return QStringLiteral("NoteTestForm.NoteTestGrid.Grid1.ColumnWidths");
    }

    TProgramContext FContext;
    std::unique_ptr<TNoteTestForm> FForm;
};

TEST_F(DataGridFrameTest, ColumnsFollowTheDescription)
{
    TNoteTestGrid* grid = NewGrid();
    EXPECT_EQ(grid->SettingsName(), QStringLiteral("NoteTestForm.NoteTestGrid.Grid1"));
    EXPECT_EQ(grid->OriginalColumnOrdersText(), QStringLiteral("ARTICLEID,TITLE,GROUPID"));
    TDataGridModel* model = grid->GridModel();
    ASSERT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("文档标题"));
    // Titles: centred for numbers and narrow columns, else as the field.
    EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
              int(Qt::AlignHCenter));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
              int(Qt::AlignLeft));
    EXPECT_EQ(model->data(model->index(0, 0), Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
              int(Qt::AlignRight));
    // Record numbers beside the rows, switchable.
    EXPECT_EQ(model->headerData(9, Qt::Vertical).toInt(), 10);
    grid->SetRecNoVisible(false);
    EXPECT_TRUE(model->headerData(9, Qt::Vertical).toString().isEmpty());
    // The hidden line set the field up without showing it.
    EXPECT_FALSE(grid->Query->FieldByName(QStringLiteral("Flag"))->Visible());
    EXPECT_EQ(grid->Query->FieldByName(QStringLiteral("Flag"))->DisplayLabel(), QStringLiteral("标记"));
    // The widths were designed from the display widths, in characters.
    EXPECT_GT(grid->DesignedColumnWidth(QStringLiteral("Title")), 4 * grid->DesignedColumnWidth(QStringLiteral("ArticleID")));

    // The grid and the query stand on the same row, both ways.
    EXPECT_EQ(grid->FGrid->currentIndex().row(), 9);
    grid->FGrid->setCurrentIndex(model->index(4, 1));
    EXPECT_EQ(grid->Query->RecNo(), 5);
    EXPECT_EQ(grid->GetCurrentKeyID(), 5);
    EXPECT_EQ(grid->GetCurrentGroupID(), 1);
    EXPECT_EQ(grid->GetCurrentString(QStringLiteral("Title")), QStringLiteral("笔记5"));
    grid->Query->First();
    EXPECT_EQ(grid->FGrid->currentIndex().row(), 0);
}

namespace {
void Click(QWidget* AWidget, const QPoint& APos, QEvent::Type AType = QEvent::MouseButtonPress,
           Qt::MouseButton AButton = Qt::LeftButton)
{
    const QPointF global = AWidget->mapToGlobal(APos);
    if (AType == QEvent::MouseButtonPress) {
        QMouseEvent press(QEvent::MouseButtonPress, APos, global, AButton, AButton, Qt::NoModifier);
        QCoreApplication::sendEvent(AWidget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, APos, global, AButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(AWidget, &release);
    } else {
        QMouseEvent e(AType, APos, global, AButton, AButton, Qt::NoModifier);
        QCoreApplication::sendEvent(AWidget, &e);
    }
}
} // namespace

TEST_F(DataGridFrameTest, MouseOnTitlesAndRows)
{
    TScopedPrompt scoped;
    TNoteTestGrid* grid = NewGrid();
    FForm->resize(600, 400);
    FForm->show();
    QCoreApplication::processEvents();
    QHeaderView* h = grid->FGrid->horizontalHeader();
    TDataGridModel* model = grid->GridModel();

    // A title click flips its sort marker only: the rows keep the query's order.
    const QPoint title(h->sectionViewportPosition(1) + h->sectionSize(1) / 2, h->height() / 2);
    Click(h->viewport(), title);
    EXPECT_EQ(h->sortIndicatorSection(), 1);
    const Qt::SortOrder first = h->sortIndicatorOrder();
    Click(h->viewport(), title);
    EXPECT_NE(h->sortIndicatorOrder(), first);
    EXPECT_EQ(model->data(model->index(0, 0)).toString(), QStringLiteral("1"));
    EXPECT_EQ(model->data(model->index(9, 0)).toString(), QStringLiteral("10"));

    // A click on a row makes it current in the query.
    QWidget* rows = grid->FGrid->viewport();
    const QRect row3 = grid->FGrid->visualRect(model->index(2, 1));
    Click(rows, row3.center());
    EXPECT_EQ(grid->GetCurrentKeyID(), 3);
    EXPECT_TRUE(grid->FTimerScroll->isActive());

    // A move the query refuses puts the grid back on the query's row.
    grid->Query->BeforeScroll = [](TDataSet*) { AbortDataSetOperation(); };
    grid->FGrid->setCurrentIndex(model->index(6, 1));
    EXPECT_EQ(grid->GetCurrentKeyID(), 3);
    EXPECT_EQ(grid->FGrid->currentIndex().row(), 2);
    EXPECT_TRUE(scoped.Prompt.History.empty());
    grid->Query->BeforeScroll = nullptr;

    // A double click clicks the frame's button, only while there are rows.
    QPushButton edit;
    int edits = 0;
    QObject::connect(&edit, &QPushButton::clicked, [&] { ++edits; });
    grid->F_DoubleClickButton = &edit;
    Click(rows, row3.center(), QEvent::MouseButtonDblClick);
    EXPECT_EQ(edits, 1);

    // The right button opens the frame's own menu, when allowed.
    auto* menu = new QMenu(grid);
    menu->setObjectName(QStringLiteral("PopupMenuRight"));
    menu->addAction(QStringLiteral("删除"));
    Click(rows, row3.center(), QEvent::MouseButtonPress, Qt::RightButton);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    grid->SetAllowRightMenu(false);
    Click(rows, row3.center(), QEvent::MouseButtonPress, Qt::RightButton);
    EXPECT_FALSE(menu->isVisible());

    grid->Query->Close();
    grid->Grid1DblClick();
    EXPECT_EQ(edits, 1);
}

TEST_F(DataGridFrameTest, WidthsAreSavedOnlyWhenClearlyChanged)
{
    TNoteTestGrid* grid = NewGrid();
    const int idWidth = grid->DesignedColumnWidth(QStringLiteral("ArticleID"));
    const int titleWidth = grid->DesignedColumnWidth(QStringLiteral("Title"));
    const int groupWidth = grid->DesignedColumnWidth(QStringLiteral("GroupID"));
    grid->SetColumnWidth(QStringLiteral("Title"), titleWidth + 4);
    grid->SetColumnWidth(QStringLiteral("ArticleID"), idWidth + 6);
    grid->SetColumnWidth(QStringLiteral("GroupID"), groupWidth * 4);
    // Widths survive the reopening of the query.
    ASSERT_TRUE(grid->RefreshAllRecords_Reopen());
    EXPECT_EQ(grid->ColumnWidth(QStringLiteral("ArticleID")), idWidth + 6);
    EXPECT_EQ(grid->FGrid->horizontalHeader()->sectionSize(0), idWidth + 6);
    CloseForm();

    EXPECT_EQ(TxIniFile::ReadOneSectionStringsText(App->GetOptionsIniFilePath(), WidthsSection()),
              QStringLiteral("ARTICLEID=%1").arg(idWidth + 6));
    EXPECT_TRUE(Ini(QStringLiteral("DBGridOrders"), QStringLiteral("NoteTestForm.NoteTestGrid.Grid1")).isEmpty());

    // Read back; a saved width four times the designed one is not applied.
    TxIniFile::WriteString(App->GetOptionsIniFilePath(), WidthsSection(), QStringLiteral("TITLE"),
                           QString::number(titleWidth * 4));
    grid = NewGrid();
    EXPECT_EQ(grid->ColumnWidth(QStringLiteral("ArticleID")), idWidth + 6);
    EXPECT_EQ(grid->ColumnWidth(QStringLiteral("Title")), titleWidth);
    EXPECT_FALSE(grid->IsWidthAsDesigned());

    // Back to the designed widths: the section goes away.
    grid->popBase_ResetWidthsClick();
    EXPECT_TRUE(grid->IsWidthAsDesigned());
    CloseForm();
    EXPECT_TRUE(TxIniFile::ReadOneSectionStringsText(App->GetOptionsIniFilePath(), WidthsSection()).isEmpty());
}

TEST_F(DataGridFrameTest, OrderIsSavedAndErasedWhenBackToDesign)
{
    const QString key = QStringLiteral("NoteTestForm.NoteTestGrid.Grid1");
    TNoteTestGrid* grid = NewGrid();
    grid->MoveColumn(QStringLiteral("GroupID"), 0);
    EXPECT_EQ(grid->CurrentColumnOrdersText(), QStringLiteral("GROUPID,ARTICLEID,TITLE"));
    ASSERT_TRUE(grid->RefreshAllRecords_Manual());
    ASSERT_TRUE(WaitFor([grid] { return grid->Query->Active(); }));
    EXPECT_EQ(grid->CurrentColumnOrdersText(), QStringLiteral("GROUPID,ARTICLEID,TITLE"));
    CloseForm();
    EXPECT_EQ(Ini(QStringLiteral("DBGridOrders"), key), QStringLiteral("GROUPID,ARTICLEID,TITLE"));

    // A saved name that no longer exists is skipped.
    TxIniFile::WriteString(App->GetOptionsIniFilePath(), QStringLiteral("DBGridOrders"), key,
                           QStringLiteral("Gone,Title,GroupID"));
    grid = NewGrid();
    EXPECT_EQ(grid->CurrentColumnOrdersText(), QStringLiteral("TITLE,GROUPID,ARTICLEID"));
    QHeaderView* h = grid->FGrid->horizontalHeader();
    EXPECT_EQ(h->visualIndex(grid->GridModel()->ColumnOfField(QStringLiteral("Title"))), 0);

    // Moved back by hand to the designed order: the key is erased.
    grid->MoveColumn(QStringLiteral("ArticleID"), 0);
    grid->MoveColumn(QStringLiteral("Title"), 1);
    EXPECT_TRUE(grid->IsOrderAsDesigned());
    CloseForm();
    TIniDocument ini;
    ASSERT_TRUE(ini.LoadFromFile(App->GetOptionsIniFilePath()));
    EXPECT_FALSE(ini.KeyExists(QStringLiteral("DBGridOrders"), key));

    // The tools menu puts order and widths back in one go.
    grid = NewGrid();
    grid->MoveColumn(QStringLiteral("Title"), 2);
    grid->SetColumnWidth(QStringLiteral("Title"), 30);
    grid->popBase_ResetAllClick();
    EXPECT_TRUE(grid->IsOrderAsDesigned());
    EXPECT_TRUE(grid->IsWidthAsDesigned());
}

TEST_F(DataGridFrameTest, AfterScrollActionRunsOnceAfterABurst)
{
    TNoteTestGrid* grid = NewGrid();
    QAction action;
    int runs = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++runs; });
    grid->FAction_AfterScroll = &action;
    ASSERT_TRUE(WaitFor([&] { return runs == 1; }));   // the tick of the opening
    ProcessPendingEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(grid->FTimerScroll->isActive());

    // Moves with the event loop running between them, each one while the delay still runs: every
    // move starts the delay again, so the action waits for the end of the burst and runs once.
    runs = 0;
    grid->Query->First();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(WaitFor([&] { return grid->FTimerScroll->remainingTime() <= 50; }));   // half of it gone
        ASSERT_TRUE(grid->Query->Next());
        EXPECT_GT(grid->FTimerScroll->remainingTime(), 50) << "a move did not start the delay again";
    }
    EXPECT_EQ(runs, 0);
    ASSERT_TRUE(WaitFor([&] { return runs == 1; }));
    ProcessPendingEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(grid->FTimerScroll->isActive());

    // Posts and deletes also run the after-modify action.
    QAction modified;
    int modifies = 0;
    QObject::connect(&modified, &QAction::triggered, [&] { ++modifies; });
    grid->FAction_AfterModify = &modified;
    ASSERT_TRUE(grid->Query->Edit());
    ASSERT_TRUE(grid->Query->FieldByName(QStringLiteral("Title"))->SetAsString(QStringLiteral("改过")));
    ASSERT_TRUE(grid->Query->Post());
    EXPECT_EQ(modifies, 1);
}

TEST_F(DataGridFrameTest, DeleteAsksFirstAndReportsFailure)
{
    TScopedPrompt scoped;
    TNoteTestGrid* grid = NewGrid();
    grid->Query->Locate(QStringLiteral("ArticleID"), 5);

    scoped.Prompt.Answers.push_back(MsgAnswer::No);
    EXPECT_FALSE(grid->Sub_Base_DeleteCurrentRecord(QStringLiteral("Title")));
    ASSERT_EQ(scoped.Prompt.History.size(), 1u);
    EXPECT_EQ(scoped.Prompt.History[0].text, QStringLiteral("真的要删除记录<笔记5>吗？"));
    EXPECT_EQ(scoped.Prompt.History[0].caption, QStringLiteral("删除确认"));
    EXPECT_EQ(scoped.Prompt.History[0].flags, MsgFlags::IconQuestion | MsgFlags::YesNo);
    EXPECT_EQ(Count(QStringLiteral("T_007_ARTICLE")), 10);

    scoped.Prompt.Answers.push_back(MsgAnswer::Yes);
    EXPECT_TRUE(grid->Sub_Base_DeleteCurrentRecord(QStringLiteral("Title")));
    EXPECT_EQ(Count(QStringLiteral("T_007_ARTICLE")), 9);
    EXPECT_EQ(grid->Query->RecordCount(), 9);

    // An empty title asks the general question.
    grid->Query->Locate(QStringLiteral("ArticleID"), 3);
    scoped.Prompt.Answers.push_back(MsgAnswer::No);
    EXPECT_FALSE(grid->Sub_Base_DeleteCurrentRecord(QStringLiteral("Title")));
    EXPECT_EQ(scoped.Prompt.History.back().text, QStringLiteral("真的要删除选中的记录吗？"));

    // A delete that fails is shown and not taken as done.
    grid->Query->BeforeDelete = [](TDataSet*) { throw std::runtime_error("record is locked"); };
    scoped.Prompt.History.clear();
    scoped.Prompt.Answers.push_back(MsgAnswer::Yes);
    EXPECT_FALSE(grid->Sub_Base_DeleteCurrentRecord(QStringLiteral("Title")));
    ASSERT_EQ(scoped.Prompt.History.size(), 2u);
    EXPECT_TRUE(scoped.Prompt.History[1].text.contains(QStringLiteral("record is locked")));
    EXPECT_EQ(scoped.Prompt.History[1].flags, MsgFlags::IconStop);
    EXPECT_EQ(Count(QStringLiteral("T_007_ARTICLE")), 9);

    // Nothing to delete: no question at all.
    grid->Query->BeforeDelete = nullptr;
    grid->Query->Close();
    scoped.Prompt.History.clear();
    EXPECT_FALSE(grid->Sub_Base_DeleteCurrentRecord(QStringLiteral("Title")));
    EXPECT_TRUE(scoped.Prompt.History.empty());
}

TEST_F(DataGridFrameTest, MovingToAnotherGroup)
{
    TScopedPrompt scoped;
    TNoteTestGrid* grid = NewGrid();
    const auto groupOf = [this](int id) {
        return Scalar(QStringLiteral("select GROUPID from T_007_ARTICLE where ARTICLEID = %1").arg(id)).toInt();
    };

    // By drag: an UPDATE of the table, then the list re-read in place.
    grid->Query->Locate(QStringLiteral("ArticleID"), 2);
    EXPECT_FALSE(grid->Sub_Base_ChangeGroupID_AfterDrag(1));   // already there
    EXPECT_TRUE(grid->Sub_Base_ChangeGroupID_AfterDrag(7));
    EXPECT_EQ(groupOf(2), 7);
    EXPECT_EQ(grid->GetCurrentGroupID(), 7);
    EXPECT_EQ(grid->GetCurrentKeyID(), 2);

    // The drag carries the record's key and table.
    const TRecordDragData drag = grid->CurrentDragData();
    EXPECT_EQ(drag.TableName, QStringLiteral("T_007_ARTICLE"));
    EXPECT_EQ(drag.Ids, QList<int>{2});
    EXPECT_EQ(grid->DragSourceWidget(), grid->FGrid);
    EXPECT_TRUE(grid->HasDragRecords());

    // A row that is gone from the table is reported, not shown as moved.
    Exec(QStringLiteral("delete from T_007_ARTICLE where ARTICLEID = 2"));
    EXPECT_FALSE(grid->Sub_Base_ChangeGroupID_AfterDrag(8));
    ASSERT_EQ(scoped.Prompt.History.size(), 1u);
    EXPECT_EQ(scoped.Prompt.History[0].flags, MsgFlags::IconStop);

    // By menu: edit, set, post through the query.
    grid->Query->Locate(QStringLiteral("ArticleID"), 4);
    EXPECT_TRUE(grid->Sub_Base_ChangeGroupID_AfterMove(9));
    EXPECT_EQ(groupOf(4), 9);
    EXPECT_EQ(grid->Query->State(), dsBrowse);

    // A failed post is shown and the row keeps its group.
    grid->Query->BeforePost = [](TDataSet*) { throw std::runtime_error("disk full"); };
    EXPECT_FALSE(grid->Sub_Base_ChangeGroupID_AfterMove(3));
    EXPECT_EQ(grid->Query->State(), dsBrowse);
    EXPECT_EQ(grid->GetCurrentGroupID(), 9);
    EXPECT_EQ(groupOf(4), 9);
    EXPECT_TRUE(scoped.Prompt.History.back().text.contains(QStringLiteral("disk full")));
}

TEST_F(DataGridFrameTest, ExportWritesTheChosenFormat)
{
    TScopedPrompt scoped;
    TNoteTestGrid* grid = NewGrid();
    grid->ExportModuleName = QStringLiteral("记事");
    TxClock::SetFixedNow(EncodeDateTime(2024, 5, 1, 9, 3, 7));
    const QString target = Folder() + QStringLiteral("/report");
    scoped.Prompt.TextAnswers.push_back(target);
    scoped.Prompt.FilterAnswers.push_back(2);   // csv
    scoped.Prompt.Answers.push_back(MsgAnswer::No);
    EXPECT_TRUE(grid->Sub_ExportToFile_ByModuleName(grid->ExportModuleName));
    TxClock::ClearFixedNow();

    ASSERT_EQ(scoped.Prompt.History.size(), 2u);
    EXPECT_TRUE(scoped.Prompt.History[0].text.endsWith(QStringLiteral("记事_20240501_090307.xls")));
    EXPECT_EQ(scoped.Prompt.History[1].text,
              QStringLiteral("导出成功！目标文件：%1.csv\r\n\r\n立即打开查看吗？").arg(target));
    EXPECT_EQ(scoped.Prompt.History[1].caption, QStringLiteral("导出成功！"));
    QFile f(target + QStringLiteral(".csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll().mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[0], QStringLiteral("编号,文档标题,分组"));
    EXPECT_EQ(lines[10], QStringLiteral("10,笔记10,2"));

    // Cancelled dialog: nothing written, nothing more asked.
    scoped.Prompt.History.clear();
    EXPECT_FALSE(grid->Sub_ExportToFile_ByModuleName(QString()));
    EXPECT_EQ(scoped.Prompt.History.size(), 1u);

    // "report" again: the dialog saw no "report" to warn about, but "report.csv" exists now. It
    // is replaced only after a question; "No" leaves it untouched.
    const QByteArray before = [&] {
        QFile g(target + QStringLiteral(".csv"));
        return g.open(QIODevice::ReadOnly) ? g.readAll() : QByteArray();
    }();
    for (const int answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        scoped.Prompt.History.clear();
        grid->Query->Last();
        scoped.Prompt.TextAnswers.push_back(target);
        scoped.Prompt.FilterAnswers.push_back(2);
        scoped.Prompt.Answers.push_back(answer);             // the question
        if (answer == MsgAnswer::Yes)
            scoped.Prompt.Answers.push_back(MsgAnswer::No);  // "open it now?"
        EXPECT_EQ(grid->Sub_ExportToFile_ByModuleName(grid->ExportModuleName), answer == MsgAnswer::Yes)
            << scoped.Prompt.Texts().join(" / ").toStdString();
        ASSERT_GE(scoped.Prompt.History.size(), 2u);
        EXPECT_EQ(scoped.Prompt.History[1].text, TGridExport::ReplaceQuestion(target + QStringLiteral(".csv")));
        EXPECT_EQ(scoped.Prompt.History[1].flags, MsgFlags::YesNo | MsgFlags::IconWarning);
        if (answer == MsgAnswer::No) {
            EXPECT_EQ(scoped.Prompt.History.size(), 2u);
            QFile g(target + QStringLiteral(".csv"));
            ASSERT_TRUE(g.open(QIODevice::ReadOnly));
            EXPECT_EQ(g.readAll(), before);
        }
    }
}

TEST_F(DataGridFrameTest, CheckedColumnCountsAndSums)
{
    TNoteTestGrid* grid = NewGrid();
    grid->Query->Locate(QStringLiteral("ArticleID"), 4);
    EXPECT_TRUE(grid->Chk_SetCheckedByFieldName(QStringLiteral("GroupID"), 2));
    EXPECT_EQ(grid->Chk_GetCheckedRecordCount(), 5);
    EXPECT_DOUBLE_EQ(grid->Chk_SumOfChecked(QStringLiteral("ArticleID")), 6 + 7 + 8 + 9 + 10);
    EXPECT_EQ(grid->GetCurrentKeyID(), 4);   // the walk keeps the current row
    EXPECT_FALSE(grid->CurrentIsChecked());
    EXPECT_TRUE(grid->Chk_ReverseChecked());
    EXPECT_EQ(grid->Chk_GetCheckedRecordCount(), 5);
    EXPECT_TRUE(grid->CurrentIsChecked());
    EXPECT_TRUE(grid->Chk_ClearChecked());
    EXPECT_EQ(grid->Chk_GetCheckedRecordCount(), 0);

    TIntegerWithCountList groups;
    grid->PickIntegerWithCountList(QStringLiteral("GroupID"), groups);
    ASSERT_EQ(groups.Count(), 2);
    EXPECT_EQ(groups.Find_ByKey(1)->Count, 5);
    // Empty titles are not counted.
    EXPECT_EQ(grid->PickStringWithCountList_ReturnList(QStringLiteral("Title")).Count(), 9);
    EXPECT_EQ(grid->GetCurrentKeyID(), 4);

    // Footer sums follow the rows; the footer only shows once it has something to show.
    EXPECT_TRUE(grid->FGridFooter->isHidden());
    grid->SetFooterSumFields(QStringLiteral("ArticleID|GroupID"));
    EXPECT_FALSE(grid->FGridFooter->isHidden());
    EXPECT_EQ(grid->FGridFooter->CellText(QStringLiteral("ArticleID")), QStringLiteral("55"));
    EXPECT_EQ(grid->FGridFooter->CellText(QStringLiteral("GroupID")), QStringLiteral("15"));
    EXPECT_TRUE(grid->FGridFooter->CellText(QStringLiteral("Title")).isEmpty());
    ASSERT_TRUE(grid->Query->Delete());
    EXPECT_EQ(grid->FGridFooter->CellText(QStringLiteral("ArticleID")), QStringLiteral("51"));
    Exec(QStringLiteral("update T_007_ARTICLE set GROUPID = 5 where ARTICLEID = 1"));
    ASSERT_TRUE(grid->RefreshAllRecords_Default());
    EXPECT_EQ(grid->FGridFooter->CellText(QStringLiteral("GroupID")), QStringLiteral("18"));
    grid->HideFooter();
    EXPECT_TRUE(grid->FGridFooter->isHidden());
}

#include "data_grid_frame_test.moc"

// The list closes and fills again 100 ms later by a timer, never inside a nested event loop: a
// newer list replaces one still waiting, and nothing is filled once the program is ending.
TEST_F(DataGridFrameTest, CloseAndWaitFillsTheListByATimerAndTheNewestAskWins)
{
    TNoteTestGrid* grid = NewGrid();
    const auto listing = [grid](const QString& AWhere) {
        return [grid, AWhere] {
            TAnyDB_Firedac db = AnyDB->Statement();
            db.SetSqlText(QStringLiteral("select * from T_007_ARTICLE where %1 order by ArticleID").arg(AWhere));
            if (!db.OpenDataSet(grid->Query))
                return false;
            grid->Query->Last();
            return true;
        };
    };
    ASSERT_TRUE(grid->CloseDataSetAndDelay100ms(listing(QStringLiteral("GroupID=1"))));
    // Back at once, the list empty until the pause is over.
    EXPECT_FALSE(grid->Query->Active());
    EXPECT_TRUE(grid->IsReloadPending());
    // A second ask while the first waits: the list is closed already, so it runs at once and the
    // first one never does.
    ASSERT_TRUE(grid->CloseDataSetAndDelay100ms(listing(QStringLiteral("GroupID=2"))));
    EXPECT_FALSE(grid->IsReloadPending());
    EXPECT_EQ(grid->Query->RecordCount(), 5);
    EXPECT_EQ(grid->GetCurrentKeyID(), 10);
    ProcessEventsFor(250);
    EXPECT_EQ(grid->GetCurrentKeyID(), 10);

    // Left alone, the pause runs out and the list fills.
    ASSERT_TRUE(grid->CloseDataSetAndDelay100ms(listing(QStringLiteral("GroupID=1"))));
    ASSERT_TRUE(WaitFor([grid] { return grid->Query->Active(); }));
    EXPECT_EQ(grid->GetCurrentKeyID(), 5);

    // The program begins closing during the pause: nothing is filled while it closes; should the
    // closing be called off, the list is filled as asked.
    ASSERT_TRUE(grid->CloseDataSetAndDelay100ms(listing(QStringLiteral("GroupID=2"))));
    TxProgramClosing::SetEnding(true);
    ProcessEventsFor(300);
    EXPECT_FALSE(grid->Query->Active());
    TxProgramClosing::SetEnding(false);
    ASSERT_TRUE(WaitFor([grid] { return grid->Query->Active(); }));
    EXPECT_EQ(grid->GetCurrentKeyID(), 10);

    // The connection closed during the pause (the exit backup detaches first): nothing is opened
    // on it and nothing is reported.
    TScopedPrompt prompt;
    ASSERT_TRUE(grid->CloseDataSetAndDelay100ms(listing(QStringLiteral("GroupID=1"))));
    FDatabase.CloseConnection();
    ASSERT_TRUE(WaitFor([grid] { return !grid->IsReloadPending(); }));
    EXPECT_FALSE(grid->Query->Active());
    EXPECT_TRUE(prompt.Prompt.History.empty());

    // A frame that goes with its pause pending takes the pause with it.
    ASSERT_TRUE(FDatabase.OpenConnection());
    grid = NewGrid();
    bool ran = false;
    ASSERT_TRUE(grid->CloseDataSetAndDelay100ms([&ran] { return ran = true; }));
    CloseForm();
    ProcessEventsFor(250);
    EXPECT_FALSE(ran);
}

TEST_F(DataGridFrameTest, TheRefreshButtonEmptiesTheListForAMoment)
{
    TNoteTestGrid* grid = NewGrid();
    grid->Query->First();
    Exec(QStringLiteral("delete from T_007_ARTICLE where ArticleID=10"));
    grid->btnBaseRefresh->click();
    EXPECT_FALSE(grid->Query->Active());
    ASSERT_TRUE(WaitFor([grid] { return grid->Query->Active(); }));
    EXPECT_EQ(grid->Query->RecordCount(), 9);
    EXPECT_EQ(grid->GetCurrentKeyID(), 9);   // on the last row
}
