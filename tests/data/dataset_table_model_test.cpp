/*
 * Checks TDataSetTableModel, a Qt item model over a TDataSet. Its columns are the dataset's
 * visible fields in Index order, with their labels, alignment and display formats. Its rows and
 * current row follow the dataset's opening, cursor moves, edits, inserts, deletes and disabled
 * controls. The fixture fills four articles and sets the select but leaves FData closed, so each
 * test builds its model first and sees the open arrive. TRecorder collects one argument per signal
 * emission.
 */
#include "data/db_fixture.h"

#include "data/dataset.h"
#include "data/dataset_table_model.h"

#include <QList>

namespace {

// Records the emissions of one signal (the arguments that matter here).
struct TRecorder {
    // Signal arguments in arrival order; Last gives -2 when nothing was recorded, a value apart
    // from row 0 and from -1.
    QList<int> Rows;
    int Count() const { return static_cast<int>(Rows.size()); }
    int Last() const { return Rows.isEmpty() ? -2 : Rows.last(); }
};

} // namespace

class DataSetTableModelTest : public TDbFixture {
protected:
    void SetUp() override
    {
        TDbFixture::SetUp();
        CreateNotepadTables();
        for (int id = 1; id <= 4; ++id) {
            // Flag is id % 2, so IDs 1 to 4 get 1, 0, 1, 0; row index 2, ID 3, shows flag 1 below.
            Exec(QStringLiteral("insert into t_007_Article (ArticleID, Title, Content, Flag) values (:ID, :T, 'body', :F)"),
                 {{"ID", id}, {"T", QStringLiteral("Note %1").arg(id)}, {"F", id % 2}});
        }
        FData.SetConnection(&Db());
        FData.SetSQL(QStringLiteral("select * from t_007_Article order by ArticleID"));
    }

    void TearDown() override
    {
        FData.Close();
        TDbFixture::TearDown();
    }

    TDataSet FData;
};

TEST_F(DataSetTableModelTest, ShowsVisibleFieldsWithLabelsAndAlignment)
{
    TDataSetTableModel model(&FData);
    EXPECT_EQ(model.rowCount(), 0);
    TRecorder resets;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { resets.Rows << 0; });
    ASSERT_TRUE(FData.Open());
    EXPECT_GE(resets.Count(), 1);
    EXPECT_EQ(model.rowCount(), 4);
    // Seven columns, one per field of t_007_Article while every field is visible.
    EXPECT_EQ(model.columnCount(), 7);

    // Hide all but two fields and label them, as a grid's column description does.
    for (int i = 0; i < FData.FieldCount(); ++i)
        FData.Fields(i)->SetVisible(false);
    TField* title = FData.FieldByName(QStringLiteral("Title"));
    TField* flag = FData.FieldByName(QStringLiteral("Flag"));
    title->SetVisible(true);
    title->SetDisplayLabel(QStringLiteral("文档标题"));
    flag->SetVisible(true);
    flag->SetDisplayLabel(QStringLiteral("标记"));
    flag->SetAlignment(Qt::AlignHCenter);
    // SetIndex(0) moves Flag ahead of Title, so Flag becomes column 0 even though Title comes
    // first in the table.
    flag->SetIndex(0);
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("标记"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("文档标题"));
    // Vertical headers are 1-based record numbers: row 2 shows 3.
    EXPECT_EQ(model.headerData(2, Qt::Vertical).toInt(), 3);   // record numbers
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), QStringLiteral("Note 3"));
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), QStringLiteral("1"));
    // The alignment role combines the field's horizontal alignment with AlignVCenter; a field with
    // none set gets AlignLeft.
    EXPECT_EQ(model.data(model.index(0, 0), Qt::TextAlignmentRole).toInt(), int(Qt::AlignHCenter | Qt::AlignVCenter));
    EXPECT_EQ(model.data(model.index(0, 1), Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
    // Field lookup here ignores letter case.
    EXPECT_EQ(model.ColumnOfField(QStringLiteral("TITLE")), 1);
    EXPECT_EQ(model.FieldOfColumn(0), flag);

    // A display format changes the text, not the value.
    flag->SetDisplayFormat(QStringLiteral("0.00"));
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), QStringLiteral("1.00"));
    EXPECT_EQ(model.data(model.index(2, 0), Qt::EditRole).toInt(), 1);

    ASSERT_TRUE(FData.Close());
    EXPECT_EQ(model.rowCount(), 0);
}

// RecNo is 1-based while model rows start at 0: the last of four records is row 3, and
// SetCurrentRow(1) lands on RecNo 2.
TEST_F(DataSetTableModelTest, CurrentRowFollowsTheCursorBothWays)
{
    TDataSetTableModel model(&FData);
    ASSERT_TRUE(FData.Open());
    TRecorder current;
    QObject::connect(&model, &TDataSetTableModel::CurrentRowChanged, [&](int row) { current.Rows << row; });

    ASSERT_TRUE(FData.Last());
    EXPECT_EQ(current.Last(), 3);
    EXPECT_EQ(model.CurrentRow(), 3);

    // The view picks a row: the dataset moves.
    EXPECT_TRUE(model.SetCurrentRow(1));
    EXPECT_EQ(FData.RecNo(), 2);
    EXPECT_EQ(current.Last(), 1);

    // The dataset refuses: the view is told where the cursor still is.
    FData.BeforeScroll = [](TDataSet*) { AbortDataSetOperation(); };
    current.Rows.clear();
    // When BeforeScroll aborts the move, SetCurrentRow returns false and CurrentRowChanged is sent
    // once more with the unchanged row 1, so a view that already moved its selection can go back.
    EXPECT_FALSE(model.SetCurrentRow(3));
    EXPECT_EQ(FData.RecNo(), 2);
    ASSERT_EQ(current.Count(), 1);
    EXPECT_EQ(current.Last(), 1);
    FData.BeforeScroll = nullptr;
}

TEST_F(DataSetTableModelTest, RowsFollowEditsInsertsAndDeletes)
{
    TDataSetTableModel model(&FData);
    ASSERT_TRUE(FData.Open());
    const int titleColumn = model.ColumnOfField(QStringLiteral("Title"));
    TRecorder changed, inserted, removed;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& from) { changed.Rows << from.row(); });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first) { inserted.Rows << first; });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex&, int first) { removed.Rows << first; });

    // RecNo 2 is model row 1. dataChanged arrives on SetAsString while the dataset is still in
    // edit mode, before Post.
    ASSERT_TRUE(FData.SetRecNo(2));
    ASSERT_TRUE(FData.Edit());
    FData.FieldByName(QStringLiteral("Title"))->SetAsString(QStringLiteral("typing"));
    EXPECT_EQ(model.data(model.index(1, titleColumn)).toString(), QStringLiteral("typing"));   // the edit shows at once
    EXPECT_EQ(changed.Last(), 1);
    ASSERT_TRUE(FData.Post());
    EXPECT_EQ(model.data(model.index(1, titleColumn)).toString(), QStringLiteral("typing"));

    // Append adds one model row and Cancel removes it. Deleting the first record removes row 0, so
    // the renamed ID 2 becomes row 0.
    ASSERT_TRUE(FData.Append());
    EXPECT_EQ(inserted.Count(), 1);
    EXPECT_EQ(model.rowCount(), 5);
    ASSERT_TRUE(FData.Cancel());
    EXPECT_EQ(removed.Count(), 1);
    EXPECT_EQ(model.rowCount(), 4);

    ASSERT_TRUE(FData.First());
    ASSERT_TRUE(FData.Delete());
    EXPECT_EQ(removed.Count(), 2);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(0, titleColumn)).toString(), QStringLiteral("typing"));

    // While controls are disabled the views hear nothing; enabling resets them once.
    TRecorder resets;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { resets.Rows << 0; });
    // While controls are disabled the three Posts send no dataChanged, and EnableControls sends
    // one modelReset. Three rows remain after the delete, so three rows get Flag 9.
    FData.DisableControls();
    for (FData.First(); !FData.Eof(); FData.Next()) {
        FData.Edit();
        FData.FieldByName(QStringLiteral("Flag"))->SetAsInteger(9);
        FData.Post();
    }
    const int changesWhileDisabled = changed.Count();
    FData.EnableControls();
    EXPECT_EQ(resets.Count(), 1);
    EXPECT_EQ(changed.Count(), changesWhileDisabled);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from t_007_Article where Flag=9")).toInt(), 3);
}
