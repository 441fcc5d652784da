/*
 * Exercises TDataSet, a cursor over the rows of a select that writes edits back to the table.
 * Navigation uses a 1-based RecNo with Bof and Eof. Edit, Append and Insert move the state from
 * dsBrowse to dsEdit or dsInsert, and Post or Cancel bring it back; Post writes only changed
 * columns and rereads the row. Before* handlers can refuse a step through AbortDataSetOperation or
 * by throwing. Blobs are fetched only when read, calculated fields come from OnCalcFields, and
 * SetUpdateTable names the target of a join. The fixture inserts five notes and sets the select
 * without opening it.
 */
#include "data/db_fixture.h"

#include "data/dataset.h"

#include <stdexcept>

namespace {

// Concatenates unit the given number of times; zero or fewer gives an empty string.
QString Repeat(const QString& unit, int times)
{
    QString s;
    for (int i = 0; i < times; ++i)
        s += unit;
    return s;
}

} // namespace

// Notes 1..5 in groups 1 and 2, each with a content blob.
class DataSetTest : public TDbFixture {
protected:
    // IDs 1 to 3 go to group 1 and IDs 4 and 5 to group 2; each note's creation day equals its ID,
    // so ID 5 is the latest.
    void SetUp() override
    {
        TDbFixture::SetUp();
        CreateNotepadTables();
        for (int id = 1; id <= 5; ++id) {
            Exec(QStringLiteral("insert into t_007_Article (ArticleID, GroupID, Title, Content, Flag, CreationDateTime) "
                                "values (:ID, :G, :T, :C, 0, :D)"),
                 {{"ID", id},
                  {"G", id <= 3 ? 1 : 2},
                  {"T", QStringLiteral("Note %1").arg(id)},
                  {"C", QStringLiteral("Content of note %1").arg(id)},
                  {"D", EncodeDateTime(2024, 1, id, 9, 0, 0)}});
        }
        FData.SetConnection(&Db());
        FData.SetSQL(QStringLiteral("select * from t_007_Article order by ArticleID"));
    }

    void TearDown() override
    {
        FData.Close();
        TDbFixture::TearDown();
    }

    // Reads one column of one article straight from the table, past FData, so tests see what was
    // really written; a NULL comes back as an invalid QVariant.
    QVariant Stored(const QString& column, int id)
    {
        return Scalar(QStringLiteral("select %1 from t_007_Article where ArticleID=:ID").arg(column), {{"ID", id}});
    }

    TDataSet FData;
};

TEST_F(DataSetTest, OpensAndMovesOverTheRows)
{
    ASSERT_TRUE(FData.Open()) << qPrintable(FData.LastError());
    EXPECT_EQ(FData.State(), dsBrowse);
    EXPECT_EQ(FData.RecordCount(), 5);
    // Right after Open the cursor is on record 1 and Bof is already true.
    EXPECT_EQ(FData.RecNo(), 1);
    EXPECT_TRUE(FData.Bof());
    EXPECT_FALSE(FData.Eof());

    QStringList titles;
    for (FData.First(); !FData.Eof(); FData.Next())
        titles << FData.FieldByName(QStringLiteral("title"))->AsString();
    EXPECT_EQ(titles.size(), 5);
    EXPECT_EQ(titles.last(), QStringLiteral("Note 5"));
    // Next past the last record sets Eof but leaves RecNo on 5.
    EXPECT_EQ(FData.RecNo(), 5);

    // MoveBy returns the distance actually moved: from record 5, asking for -10 stops at record 1
    // after -4.
    EXPECT_EQ(FData.MoveBy(-10), -4);
    EXPECT_TRUE(FData.Bof());
    ASSERT_TRUE(FData.SetRecNo(3));
    EXPECT_EQ(FData.FieldByName(QStringLiteral("ArticleID"))->AsInteger(), 3);
    // Last sets Eof as well, and field names match in any letter case.
    ASSERT_TRUE(FData.Last());
    EXPECT_TRUE(FData.Eof());
    EXPECT_EQ(FData.FieldByName(QStringLiteral("ARTICLEID"))->AsInteger(), 5);

    // Field descriptions from the columns.
    TField* title = FData.FieldByName(QStringLiteral("Title"));
    EXPECT_EQ(title->DataType(), ftString);
    // Size and Origin come from the column: 200 characters, and table and column joined by a dot
    // in upper case.
    EXPECT_EQ(title->Size(), 200);
    EXPECT_EQ(title->Origin(), QStringLiteral("T_007_ARTICLE.TITLE"));
    EXPECT_EQ(FData.FieldByName(QStringLiteral("Content"))->DataType(), ftMemo);
    EXPECT_EQ(FData.FieldByName(QStringLiteral("CreationDateTime"))->DataType(), ftDateTime);
    EXPECT_EQ(FData.FieldByName(QStringLiteral("CreationDateTime"))->AsString(), QStringLiteral("2024-01-05 09:00:00"));
    EXPECT_NEAR(FData.FieldByName(QStringLiteral("CreationDateTime"))->AsDateTime(), EncodeDateTime(2024, 1, 5, 9, 0, 0), 1e-9);
    EXPECT_TRUE(FData.FieldByName(QStringLiteral("UpdateDateTime"))->IsNull());
    EXPECT_EQ(FData.FieldByName(QStringLiteral("UpdateDateTime"))->AsString(), QString());

    // A missing field reads NULL and refuses writes instead of crashing the caller.
    TField* missing = FData.FieldByName(QStringLiteral("NoSuchField"));
    // FieldByName returns a field even for an unknown name; FindField is how to test whether a
    // field exists.
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->IsNull());
    EXPECT_FALSE(FData.FindField(QStringLiteral("NoSuchField")));

    ASSERT_TRUE(FData.Close());
    // Closing drops the rows, so RecordCount goes back to 0.
    EXPECT_EQ(FData.RecordCount(), 0);
    EXPECT_FALSE(FData.Active());
}

TEST_F(DataSetTest, LocatesRowsAndReturnsToBookmarks)
{
    ASSERT_TRUE(FData.Open());
    // loCaseInsensitive matches "note 4" against "Note 4"; the plain call that follows fails and
    // leaves the cursor where it was.
    EXPECT_TRUE(FData.Locate(QStringLiteral("Title"), QStringLiteral("note 4"), loCaseInsensitive));
    EXPECT_EQ(FData.RecNo(), 4);
    EXPECT_FALSE(FData.Locate(QStringLiteral("Title"), QStringLiteral("note 4")));   // letter case counts by default
    EXPECT_EQ(FData.RecNo(), 4);
    EXPECT_TRUE(FData.Locate(QStringLiteral("ArticleID"), QStringLiteral("2")));      // value converted to the field's type
    EXPECT_EQ(FData.RecNo(), 2);
    // loPartialKey matches by prefix and stops at the first hit, record 1; a null QVariant matches
    // a NULL.
    EXPECT_TRUE(FData.Locate(QStringLiteral("Title"), QStringLiteral("Note"), loPartialKey));
    EXPECT_EQ(FData.RecNo(), 1);
    EXPECT_TRUE(FData.Locate(QStringLiteral("UpdateDateTime"), QVariant()));   // NULL finds NULL
    // FindRow answers a 0-based row index: the first group 2 note is ID 4, record 4, reported as
    // 3.
    EXPECT_EQ(FData.FindRow(QStringLiteral("GroupID"), 2), 3);

    ASSERT_TRUE(FData.SetRecNo(4));
    const TBookmark mark = FData.GetBookmark();
    // The bookmark holds the key value rather than a position, which is why it survives the
    // refresh.
    EXPECT_EQ(mark.Key.toInt(), 4);
    // ID 0 sorts ahead of the others, so after Refresh the cursor keeps ID 4, now record 5 of 6.
    Exec(QStringLiteral("insert into t_007_Article (ArticleID, Title) values (0, 'first now')"));
    ASSERT_TRUE(FData.Refresh());
    EXPECT_EQ(FData.RecordCount(), 6);
    EXPECT_EQ(FData.FieldByName(QStringLiteral("ArticleID"))->AsInteger(), 4);   // same key after refresh
    ASSERT_TRUE(FData.First());
    EXPECT_TRUE(FData.BookmarkValid(mark));
    ASSERT_TRUE(FData.GotoBookmark(mark));
    EXPECT_EQ(FData.FieldByName(QStringLiteral("ArticleID"))->AsInteger(), 4);
    EXPECT_EQ(FData.RecNo(), 5);
}

TEST_F(DataSetTest, PostWritesOnlyTheChangedColumns)
{
    ASSERT_TRUE(FData.Open());
    ASSERT_TRUE(FData.Locate(QStringLiteral("ArticleID"), 2));
    ASSERT_TRUE(FData.Edit());
    EXPECT_EQ(FData.State(), dsEdit);
    ASSERT_TRUE(FData.FieldByName(QStringLiteral("Title"))->SetAsString(QStringLiteral("Renamed")));
    // OldValue keeps the value read before Edit.
    EXPECT_EQ(FData.FieldByName(QStringLiteral("Title"))->OldValue().toString(), QStringLiteral("Note 2"));
    // Meanwhile another statement changes other columns of the same row.
    Exec(QStringLiteral("update t_007_Article set Flag=3, Content='changed elsewhere', GroupID=7 where ArticleID=2"));
    // Assigning an unchanged value writes nothing either.
    ASSERT_TRUE(FData.FieldByName(QStringLiteral("GroupID"))->SetAsInteger(1));
    // GroupID was 1 when read, so setting 1 again is no change and the other statement's 7
    // survives the post.
    ASSERT_TRUE(FData.Post()) << qPrintable(FData.LastError());
    EXPECT_EQ(FData.State(), dsBrowse);

    EXPECT_EQ(Stored(QStringLiteral("Title"), 2).toString(), QStringLiteral("Renamed"));
    EXPECT_EQ(Stored(QStringLiteral("Flag"), 2).toInt(), 3);
    EXPECT_EQ(Stored(QStringLiteral("Content"), 2).toString(), QStringLiteral("changed elsewhere"));
    EXPECT_EQ(Stored(QStringLiteral("GroupID"), 2).toInt(), 7);
    // The row is read back after posting, so it shows what the table holds now.
    EXPECT_EQ(FData.FieldByName(QStringLiteral("Flag"))->AsInteger(), 3);
    EXPECT_EQ(FData.FieldByName(QStringLiteral("Content"))->AsString(), QStringLiteral("changed elsewhere"));
    EXPECT_EQ(FData.RecNo(), 2);

    // Cancel drops the edit.
    ASSERT_TRUE(FData.Edit());
    FData.FieldByName(QStringLiteral("Title"))->SetAsString(QStringLiteral("Not kept"));
    ASSERT_TRUE(FData.Cancel());
    EXPECT_EQ(FData.FieldByName(QStringLiteral("Title"))->AsString(), QStringLiteral("Renamed"));
    EXPECT_EQ(Stored(QStringLiteral("Title"), 2).toString(), QStringLiteral("Renamed"));

    // Outside edit mode a field refuses changes.
    EXPECT_FALSE(FData.FieldByName(QStringLiteral("Title"))->SetAsString(QStringLiteral("x")));
    // The refusal's reason is left in LastError, and it mentions "edit".
    EXPECT_TRUE(FData.LastError().contains(QStringLiteral("edit")));
}

TEST_F(DataSetTest, InsertsDeletesAndRefreshesRows)
{
    ASSERT_TRUE(FData.Open());
    // 199 CJK characters, an emoji outside the BMP that takes two UTF-16 units, and "more" make
    // 204 characters for a 200-character column. The cut keeps 199 plus the whole emoji: 200
    // characters but 201 UTF-16 units, so length is counted in characters and the surrogate pair
    // is never split.
    const QString longTitle = Repeat(QStringLiteral("标"), 199) + QStringLiteral("\U0001F600") + QStringLiteral("more");
    // OnNewRecord runs inside Append, so defaults are in place before the caller types anything.
    FData.OnNewRecord = [](TDataSet* ds) { ds->FieldByName(QStringLiteral("Flag"))->SetAsInteger(2); };
    ASSERT_TRUE(FData.Append());
    EXPECT_EQ(FData.State(), dsInsert);
    // Append adds the new row after the last: 6 records, with the cursor on record 6.
    EXPECT_EQ(FData.RecordCount(), 6);
    EXPECT_EQ(FData.RecNo(), 6);
    EXPECT_EQ(FData.FieldByName(QStringLiteral("Flag"))->AsInteger(), 2);
    FData.FieldByName(QStringLiteral("ArticleID"))->SetAsInteger(10);
    FData.FieldByName(QStringLiteral("Title"))->SetAsString(longTitle);
    // A title longer than its column is cut at a character boundary as soon as it is set.
    EXPECT_EQ(FData.FieldByName(QStringLiteral("Title"))->AsString(), Repeat(QStringLiteral("标"), 199) + QStringLiteral("\U0001F600"));
    FData.FieldByName(QStringLiteral("Content"))->SetAsString(QStringLiteral("new content"));
    ASSERT_TRUE(FData.Post()) << qPrintable(FData.LastError());
    EXPECT_EQ(Stored(QStringLiteral("Title"), 10).toString(), Repeat(QStringLiteral("标"), 199) + QStringLiteral("\U0001F600"));
    EXPECT_EQ(Stored(QStringLiteral("Flag"), 10).toInt(), 2);
    EXPECT_EQ(Stored(QStringLiteral("Content"), 10).toString(), QStringLiteral("new content"));
    EXPECT_FALSE(Stored(QStringLiteral("GroupID"), 10).isValid());   // never assigned, never written

    // Insert before the current row, then give it up.
    ASSERT_TRUE(FData.SetRecNo(2));
    // Insert puts the new row at the cursor, so it becomes record 2 and the count goes to 7;
    // Cancel removes it and the cursor is back on ID 2.
    ASSERT_TRUE(FData.Insert());
    EXPECT_EQ(FData.RecNo(), 2);
    EXPECT_EQ(FData.RecordCount(), 7);
    ASSERT_TRUE(FData.Cancel());
    EXPECT_EQ(FData.RecordCount(), 6);
    EXPECT_EQ(FData.FieldByName(QStringLiteral("ArticleID"))->AsInteger(), 2);

    // Moving away from an unchanged new row drops it; from a changed one posts it.
    ASSERT_TRUE(FData.Append());
    ASSERT_TRUE(FData.First());
    EXPECT_EQ(FData.RecordCount(), 6);
    ASSERT_TRUE(FData.Append());
    FData.FieldByName(QStringLiteral("ArticleID"))->SetAsInteger(11);
    ASSERT_TRUE(FData.First());
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from t_007_Article where ArticleID=11")).toInt(), 1);

    // Delete by key.
    ASSERT_TRUE(FData.Locate(QStringLiteral("ArticleID"), 3));
    ASSERT_TRUE(FData.Delete()) << qPrintable(FData.LastError());
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from t_007_Article where ArticleID=3")).toInt(), 0);
    // 5 notes, plus IDs 10 and 11, minus ID 3 leave 6; after Delete the cursor sits on the next
    // row, ID 4.
    EXPECT_EQ(FData.RecordCount(), 6);
    EXPECT_EQ(FData.FieldByName(QStringLiteral("ArticleID"))->AsInteger(), 4);

    // RefreshRecord takes changes made elsewhere; a row deleted elsewhere leaves the list.
    Exec(QStringLiteral("update t_007_Article set Title='outside' where ArticleID=4"));
    ASSERT_TRUE(FData.RefreshRecord());
    EXPECT_EQ(FData.FieldByName(QStringLiteral("Title"))->AsString(), QStringLiteral("outside"));
    Exec(QStringLiteral("delete from t_007_Article where ArticleID=4"));
    ASSERT_TRUE(FData.RefreshRecord());
    // The row deleted elsewhere drops out, leaving 5, and the cursor moves on to ID 5.
    EXPECT_EQ(FData.RecordCount(), 5);
    EXPECT_EQ(FData.FieldByName(QStringLiteral("ArticleID"))->AsInteger(), 5);
}

TEST_F(DataSetTest, BeforeEventsRefuseAndNothingHappens)
{
    ASSERT_TRUE(FData.Open());
    ASSERT_TRUE(FData.SetRecNo(2));
    // AbortDataSetOperation refuses silently: each move returns false, the cursor stays on record
    // 2 and LastError stays empty.
    FData.BeforeScroll = [](TDataSet*) { AbortDataSetOperation(); };
    EXPECT_FALSE(FData.Next());
    EXPECT_FALSE(FData.Last());
    EXPECT_FALSE(FData.Locate(QStringLiteral("ArticleID"), 5));
    EXPECT_EQ(FData.RecNo(), 2);
    EXPECT_TRUE(FData.LastError().isEmpty());
    FData.BeforeScroll = nullptr;

    FData.BeforePost = [](TDataSet*) { AbortDataSetOperation(); };
    ASSERT_TRUE(FData.Edit());
    FData.FieldByName(QStringLiteral("Title"))->SetAsString(QStringLiteral("held back"));
    // A refused Post keeps dsEdit and the typed text, and writes nothing.
    EXPECT_FALSE(FData.Post());
    EXPECT_EQ(FData.State(), dsEdit);
    EXPECT_EQ(Stored(QStringLiteral("Title"), 2).toString(), QStringLiteral("Note 2"));
    EXPECT_FALSE(FData.Next());   // leaving the row needs the post the handler refuses
    EXPECT_EQ(FData.RecNo(), 2);
    EXPECT_EQ(FData.FieldByName(QStringLiteral("Title"))->AsString(), QStringLiteral("held back"));
    FData.BeforePost = nullptr;
    ASSERT_TRUE(FData.Cancel());

    FData.BeforeDelete = [](TDataSet*) { AbortDataSetOperation(); };
    EXPECT_FALSE(FData.Delete());
    EXPECT_EQ(FData.RecordCount(), 5);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from t_007_Article")).toInt(), 5);
    FData.BeforeDelete = nullptr;

    // Any other exception refuses too, and its text is kept.
    FData.BeforeEdit = [](TDataSet*) { throw std::runtime_error("no editing now"); };
    EXPECT_FALSE(FData.Edit());
    EXPECT_EQ(FData.State(), dsBrowse);
    EXPECT_EQ(FData.LastError(), QStringLiteral("no editing now"));
    FData.BeforeEdit = nullptr;

    FData.BeforeClose = [](TDataSet*) { AbortDataSetOperation(); };
    // An abort in BeforeClose keeps the dataset open.
    EXPECT_FALSE(FData.Close());
    EXPECT_TRUE(FData.Active());
    FData.BeforeClose = nullptr;
}

// Leaving an edited row fires BeforeScroll while the state is still dsEdit. It then posts through
// BeforePost and AfterPost, and only then moves and fires AfterScroll on record 2. The stamp set
// in BeforeScroll is part of the written row.
TEST_F(DataSetTest, LeavingAnEditedRowPostsItAfterBeforeScroll)
{
    ASSERT_TRUE(FData.Open());
    QStringList events;
    FData.BeforeScroll = [&](TDataSet* ds) {
        // The handler still sees the edit and stamps the row before it is written.
        events << QStringLiteral("BeforeScroll:%1").arg(ds->State() == dsEdit ? "edit" : "browse");
        if (ds->State() == dsEdit)
            ds->FieldByName(QStringLiteral("UpdateDateTime"))->SetAsDateTime(EncodeDateTime(2024, 6, 1, 12, 0, 0));
    };
    FData.BeforePost = [&](TDataSet*) { events << QStringLiteral("BeforePost"); };
    FData.AfterPost = [&](TDataSet*) { events << QStringLiteral("AfterPost"); };
    FData.AfterScroll = [&](TDataSet* ds) { events << QStringLiteral("AfterScroll:%1").arg(ds->RecNo()); };
    ASSERT_TRUE(FData.Edit());
    FData.FieldByName(QStringLiteral("Content"))->SetAsString(QStringLiteral("typed"));
    ASSERT_TRUE(FData.Next());
    EXPECT_EQ(events, (QStringList{QStringLiteral("BeforeScroll:edit"), QStringLiteral("BeforePost"),
                                   QStringLiteral("AfterPost"), QStringLiteral("AfterScroll:2")}));
    EXPECT_EQ(Stored(QStringLiteral("Content"), 1).toString(), QStringLiteral("typed"));
    EXPECT_NEAR(Stored(QStringLiteral("UpdateDateTime"), 1).toDouble(), EncodeDateTime(2024, 6, 1, 12, 0, 0), 1e-9);
}

TEST_F(DataSetTest, FailedPostKeepsEveryValueTyped)
{
    ASSERT_TRUE(FData.Open());
    ASSERT_TRUE(FData.SetRecNo(3));
    ASSERT_TRUE(FData.Edit());
    FData.FieldByName(QStringLiteral("Title"))->SetAsString(QStringLiteral("my careful words"));
    // ID 1 is already taken, so the update breaks the primary key; the error text is expected to
    // contain "PRIMARY".
    FData.FieldByName(QStringLiteral("ArticleID"))->SetAsInteger(1);   // a key that is taken
    EXPECT_FALSE(FData.Post());
    EXPECT_TRUE(FData.LastError().contains(QStringLiteral("PRIMARY"))) << qPrintable(FData.LastError());
    EXPECT_EQ(FData.State(), dsEdit);
    EXPECT_TRUE(FData.Modified());
    EXPECT_EQ(FData.FieldByName(QStringLiteral("Title"))->AsString(), QStringLiteral("my careful words"));
    EXPECT_EQ(Stored(QStringLiteral("Title"), 3).toString(), QStringLiteral("Note 3"));   // nothing half-written
    // Closing cannot drop the words either: it needs the post, which still fails.
    EXPECT_FALSE(FData.Close());
    EXPECT_EQ(FData.FieldByName(QStringLiteral("Title"))->AsString(), QStringLiteral("my careful words"));
    // Put right, the same edit goes through.
    FData.FieldByName(QStringLiteral("ArticleID"))->SetAsInteger(3);
    ASSERT_TRUE(FData.Post()) << qPrintable(FData.LastError());
    EXPECT_EQ(Stored(QStringLiteral("Title"), 3).toString(), QStringLiteral("my careful words"));

    // A row deleted by someone else cannot be updated: the edit stays.
    Exec(QStringLiteral("delete from t_007_Article where ArticleID=3"));
    ASSERT_TRUE(FData.Edit());
    FData.FieldByName(QStringLiteral("Title"))->SetAsString(QStringLiteral("orphan"));
    // The update finds no row for ID 3, and that counts as a failed Post: the state and the typed
    // text stay.
    EXPECT_FALSE(FData.Post());
    EXPECT_EQ(FData.State(), dsEdit);
    EXPECT_EQ(FData.FieldByName(QStringLiteral("Title"))->AsString(), QStringLiteral("orphan"));
    ASSERT_TRUE(FData.Cancel());
}

TEST_F(DataSetTest, BlobsAreReadOnlyWhenAskedAndOnce)
{
    QString big;
    // Built past 300000 UTF-16 units of CJK, ASCII and emoji, so the blob is large and multi-byte.
    while (big.size() < 300000)
        big += QStringLiteral("大文本 big text \U0001F600 ");
    Exec(QStringLiteral("update t_007_Article set Content=:C where ArticleID=5"), {{"C", big}});
    ASSERT_TRUE(FData.Open());
    EXPECT_EQ(FData.BlobReadCount(), 0);
    // Opening reads no blob. A memo shows "(MEMO)" and reports whether it is NULL without being
    // fetched.
    for (FData.First(); !FData.Eof(); FData.Next())
        EXPECT_EQ(FData.FieldByName(QStringLiteral("Content"))->DisplayText(), QStringLiteral("(MEMO)"));
    EXPECT_FALSE(FData.FieldByName(QStringLiteral("Content"))->IsNull());
    EXPECT_EQ(FData.BlobReadCount(), 0);
    // The walk left the cursor on ID 5. The first AsString fetches the blob and the second reuses
    // it, so the count is 1; another row's blob makes 2.
    EXPECT_EQ(FData.FieldByName(QStringLiteral("Content"))->AsString(), big);
    EXPECT_EQ(FData.FieldByName(QStringLiteral("Content"))->AsString(), big);
    EXPECT_EQ(FData.BlobReadCount(), 1);
    ASSERT_TRUE(FData.First());
    EXPECT_EQ(FData.FieldByName(QStringLiteral("Content"))->AsString(), QStringLiteral("Content of note 1"));
    EXPECT_EQ(FData.BlobReadCount(), 2);

    // Editing another column leaves an unread blob unread and unwritten.
    ASSERT_TRUE(FData.SetRecNo(2));
    ASSERT_TRUE(FData.Edit());
    FData.FieldByName(QStringLiteral("Flag"))->SetAsInteger(1);
    ASSERT_TRUE(FData.Post());
    // Posting a Flag change neither fetches nor rewrites the unread Content: the count stays 2 and
    // the table keeps the original text.
    EXPECT_EQ(FData.BlobReadCount(), 2);
    EXPECT_EQ(Stored(QStringLiteral("Content"), 2).toString(), QStringLiteral("Content of note 2"));

    // A blob id read before the row changed elsewhere still leads to the row's content.
    Exec(QStringLiteral("update t_007_Article set Content='rewritten' where ArticleID=4"));
    ASSERT_TRUE(FData.SetRecNo(4));
    const QString content = FData.FieldByName(QStringLiteral("Content"))->AsString();
    // Both the old and the new text are accepted; the read must simply return one of them.
    EXPECT_TRUE(content == QStringLiteral("rewritten") || content == QStringLiteral("Content of note 4"));
}

TEST_F(DataSetTest, CalculatedFieldsAreComputedPerRow)
{
    // Calculated fields are added before Open and get their values only from OnCalcFields, which
    // runs per row.
    TField* label = FData.AddCalcField(QStringLiteral("Calc_Label"), ftString, 50);
    ASSERT_NE(label, nullptr);
    int calls = 0;
    FData.OnCalcFields = [&](TDataSet* ds) {
        ++calls;
        ds->FieldByName(QStringLiteral("Calc_Label"))
            ->SetAsString(QStringLiteral("#%1 %2").arg(ds->FieldByName(QStringLiteral("ArticleID"))->AsInteger())
                              .arg(ds->FieldByName(QStringLiteral("Title"))->AsString()));
    };
    ASSERT_TRUE(FData.Open());
    EXPECT_EQ(FData.FieldByName(QStringLiteral("Calc_Label"))->FieldKind(), fkCalculated);
    EXPECT_EQ(label->AsString(), QStringLiteral("#1 Note 1"));
    // DisplayTextAt takes a 0-based row, so 3 is ID 4, and the cursor stays on record 1.
    EXPECT_EQ(FData.DisplayTextAt(3, label), QStringLiteral("#4 Note 4"));   // any row, cursor unmoved
    EXPECT_EQ(FData.RecNo(), 1);
    // Calculated fields follow an edit at once and cannot be set from outside the callback.
    ASSERT_TRUE(FData.Edit());
    FData.FieldByName(QStringLiteral("Title"))->SetAsString(QStringLiteral("Edited"));
    EXPECT_EQ(label->AsString(), QStringLiteral("#1 Edited"));
    EXPECT_FALSE(label->SetAsString(QStringLiteral("forced")));
    ASSERT_TRUE(FData.Post());
    EXPECT_EQ(label->AsString(), QStringLiteral("#1 Edited"));
    EXPECT_GT(calls, 0);
    // Values are kept per row until something they read outside the dataset changes.
    QString suffix;
    FData.OnCalcFields = [&](TDataSet* ds) {
        ds->FieldByName(QStringLiteral("Calc_Label"))->SetAsString(ds->FieldByName(QStringLiteral("Title"))->AsString() + suffix);
    };
    FData.RecalcFields();
    EXPECT_EQ(FData.DisplayTextAt(1, label), QStringLiteral("Note 2"));
    // Results are cached per row: changing suffix alone still shows "Note 2", and only
    // RecalcFields produces "Note 2!".
    suffix = QStringLiteral("!");
    EXPECT_EQ(FData.DisplayTextAt(1, label), QStringLiteral("Note 2"));
    FData.RecalcFields();
    EXPECT_EQ(FData.DisplayTextAt(1, label), QStringLiteral("Note 2!"));
    // Fields declared before opening keep their place and settings across Close / Open.
    label->SetDisplayLabel(QStringLiteral("标签"));
    ASSERT_TRUE(FData.Close());
    ASSERT_TRUE(FData.Open());
    EXPECT_EQ(FData.FieldByName(QStringLiteral("Calc_Label"))->DisplayLabel(), QStringLiteral("标签"));
    // Calculated fields come after the select's columns, so the label is the last field after
    // reopening.
    EXPECT_EQ(label->Index(), FData.FieldCount() - 1);
}

TEST_F(DataSetTest, WritesGoToTheNamedTableAndKey)
{
    // A join can be edited when its table and key are named; columns of the other table cannot.
    Exec(QStringLiteral("update T_007_GROUP set GROUPNAME='Company' where GROUPID=1"));
    FData.SetSQL(QStringLiteral("select a.ArticleID, a.Title, g.GroupName from t_007_Article a "
                                "left join t_007_Group g on g.GroupID = a.GroupID where a.GroupID = :GroupID order by a.ArticleID"));
    // SetParam binds :GroupID; group 1 holds IDs 1 to 3.
    FData.SetParam(QStringLiteral("GroupID"), 1);
    ASSERT_TRUE(FData.Open()) << qPrintable(FData.LastError());
    EXPECT_EQ(FData.RecordCount(), 3);
    ASSERT_TRUE(FData.Edit());
    FData.FieldByName(QStringLiteral("Title"))->SetAsString(QStringLiteral("joined"));
    // With no update table named, a join cannot be posted, and LastError points to SetUpdateTable.
    EXPECT_FALSE(FData.Post());
    EXPECT_TRUE(FData.LastError().contains(QStringLiteral("SetUpdateTable"))) << qPrintable(FData.LastError());
    // With the table and key named, Post writes Title to t_007_Article by ArticleID, and the
    // reread row still shows the joined GroupName.
    FData.SetUpdateTable(QStringLiteral("t_007_Article"), QStringLiteral("ArticleID"));
    ASSERT_TRUE(FData.Post()) << qPrintable(FData.LastError());
    EXPECT_EQ(Stored(QStringLiteral("Title"), 1).toString(), QStringLiteral("joined"));
    EXPECT_EQ(FData.FieldByName(QStringLiteral("GroupName"))->AsString(), QStringLiteral("Company"));
    ASSERT_TRUE(FData.Edit());
    // GroupName belongs to the other table, so editing it makes Post fail; Cancel drops the edit
    // and t_007_Group keeps its value.
    FData.FieldByName(QStringLiteral("GroupName"))->SetAsString(QStringLiteral("Other"));
    EXPECT_FALSE(FData.Post());
    ASSERT_TRUE(FData.Cancel());
    EXPECT_EQ(Scalar(QStringLiteral("select GroupName from t_007_Group where GroupID=1")).toString(),
              QStringLiteral("Company"));
}

// Plain fixture without the notepad tables; each test builds what it needs.
class DataSetTypesTest : public TDbFixture {
};

TEST_F(DataSetTypesTest, EveryColumnTypeReadsAndWritesThroughFields)
{
    CreateProgramDomains();
    // Column types come from the program's quoted domains as well as built-in types. "_BOOL" reads
    // as ftSmallint, while the built-in boolean is ftBoolean with the text "True".
    Exec(QStringLiteral(R"(create table T_ALL (ID "_INTEGER" not null primary key, SI smallint, BI bigint, B "_BOOL",
        D "_DOUBLE", N2 "_NUM_15_2", N5 "_NUM_18_5", NS numeric(4,1), TS "_TIMESTAMP", DT date, TM time,
        V "_VARCHAR_10", C char(5), TX "_TEXT_1024", BIN "_BIN_1024", FL boolean, OC varchar(4) character set octets))"));
    struct TCase {
        const char* Field;
        TFieldType Type;
        QVariant Value;     // as written and as read back
        QString Text;       // AsString of the value
    };
    const TDateTime stamp = EncodeDateTime(2023, 11, 5, 14, 30, 15, 0);
    // Values sit at the edges. -32768 is the smallest smallint. -9007199254740993 lies past 2^53,
    // where a double no longer holds every integer, so it must travel as a 64-bit integer. 0.1 +
    // 0.2 prints as "0.3", and 0.75 of a day is 18:00:00 (0.75 × 24). The 10-long varchar holds 7
    // CJK characters, an emoji and "ab", ten characters. char(5) "ab" reads back without padding,
    // and the byte values keep a zero byte.
    const TCase cases[] = {
        {"SI", ftSmallint, -32768, QStringLiteral("-32768")},
        {"BI", ftLargeint, QVariant(Q_INT64_C(-9007199254740993)), QStringLiteral("-9007199254740993")},
        {"B", ftSmallint, 1, QStringLiteral("1")},
        {"D", ftFloat, 0.1 + 0.2, QStringLiteral("0.3")},
        {"N2", ftNumeric, -1234567.89, QStringLiteral("-1234567.89")},
        {"N5", ftNumeric, 0.00001, QStringLiteral("0.00001")},
        {"NS", ftNumeric, -12.5, QStringLiteral("-12.5")},
        {"TS", ftDateTime, stamp, QStringLiteral("2023-11-05 14:30:15")},
        {"DT", ftDate, EncodeDate(1899, 12, 29), QStringLiteral("1899-12-29")},
        {"TM", ftTime, 0.75, QStringLiteral("18:00:00")},
        {"V", ftString, QStringLiteral("十个字符的标题\U0001F600ab"), QStringLiteral("十个字符的标题\U0001F600ab")},
        {"C", ftString, QStringLiteral("ab"), QStringLiteral("ab")},
        {"TX", ftMemo, QStringLiteral("多行\r\ntext"), QStringLiteral("多行\r\ntext")},
        {"BIN", ftBlob, QByteArray("\x00\xff\x10", 3), QString::fromLatin1(QByteArray("\x00\xff\x10", 3))},
        {"FL", ftBoolean, true, QStringLiteral("True")},
        {"OC", ftBytes, QByteArray("\x01\x00", 2), QString::fromLatin1(QByteArray("\x01\x00", 2))},
    };
    // Row 1 gets every value; row 2 stays NULL throughout for the checks further down.
    Exec(QStringLiteral("insert into T_ALL (ID) values (1)"));
    Exec(QStringLiteral("insert into T_ALL (ID) values (2)"));

    TDataSet data;
    data.SetConnection(&Db());
    data.SetSQL(QStringLiteral("select * from T_ALL order by ID"));
    ASSERT_TRUE(data.Open()) << qPrintable(data.LastError());
    // Written through the fields of row 1...
    ASSERT_TRUE(data.Edit());
    for (const TCase& c : cases) {
        TField* field = data.FieldByName(QString::fromLatin1(c.Field));
        EXPECT_EQ(field->DataType(), c.Type) << c.Field;
        EXPECT_TRUE(field->IsNull()) << c.Field;
        // Every field starts NULL and must take its value through the one generic SetValue.
        EXPECT_TRUE(field->SetValue(c.Value)) << c.Field << " " << qPrintable(data.LastError());
    }
    ASSERT_TRUE(data.Post()) << qPrintable(data.LastError());
    // ...stored exactly (seen by a plain select) and shown again after the row was read back.
    TFbRows rows;
    ASSERT_TRUE(Db().Select(QStringLiteral("select * from T_ALL where ID=1"), {}, rows));
    for (const TCase& c : cases) {
        const QVariant stored = rows.Rows.at(0).at(rows.ColumnIndex(QString::fromLatin1(c.Field)));
        const TField* field = data.FieldByName(QString::fromLatin1(c.Field));
        // Doubles compare within 1e-9, byte arrays byte for byte, and everything else through its
        // string form, both as the plain select sees it and as the field reads after the post's
        // reread.
        if (c.Value.typeId() == QMetaType::Double) {
            EXPECT_NEAR(stored.toDouble(), c.Value.toDouble(), 1e-9) << c.Field;
            EXPECT_NEAR(field->AsFloat(), c.Value.toDouble(), 1e-9) << c.Field;
        } else if (c.Value.typeId() == QMetaType::QByteArray) {
            EXPECT_EQ(stored.toByteArray(), c.Value.toByteArray()) << c.Field;
            EXPECT_EQ(field->AsBytes(), c.Value.toByteArray()) << c.Field;
        } else {
            EXPECT_EQ(stored.toString(), c.Value.toString()) << c.Field;
            EXPECT_EQ(field->AsVariant().toString(), c.Value.toString()) << c.Field;
        }
        EXPECT_EQ(field->AsString(), c.Text) << c.Field;
    }
    // Row 2 stays NULL everywhere and reads as empty / zero.
    ASSERT_TRUE(data.Next());
    for (const TCase& c : cases) {
        const TField* field = data.FieldByName(QString::fromLatin1(c.Field));
        EXPECT_TRUE(field->IsNull()) << c.Field;
        EXPECT_EQ(field->AsString(), QString()) << c.Field;
        EXPECT_EQ(field->AsFloat(), 0.0) << c.Field;
    }
    // Texts for numbers and dates are read in the C locale; a bad one is refused with a reason.
    ASSERT_TRUE(data.Edit());
    EXPECT_TRUE(data.FieldByName(QStringLiteral("N2"))->SetAsString(QStringLiteral("12.25")));
    EXPECT_TRUE(data.FieldByName(QStringLiteral("TS"))->SetAsString(QStringLiteral("2024-02-29 23:59:58")));
    // A comma decimal is refused under the C locale, 40000 is past the smallint maximum of 32767,
    // and February has no thirtieth day.
    EXPECT_FALSE(data.FieldByName(QStringLiteral("SI"))->SetAsString(QStringLiteral("12,5")));
    EXPECT_FALSE(data.FieldByName(QStringLiteral("SI"))->SetAsInteger(40000));
    EXPECT_FALSE(data.FieldByName(QStringLiteral("TS"))->SetAsString(QStringLiteral("2024-02-30")));
    EXPECT_FALSE(data.LastError().isEmpty());
    // Refused sets leave the field as it was and do not block Post: SI stays NULL while N2 and TS
    // are written.
    ASSERT_TRUE(data.Post()) << qPrintable(data.LastError());
    EXPECT_EQ(Scalar(QStringLiteral("select N2 from T_ALL where ID=2")).toDouble(), 12.25);
    EXPECT_NEAR(Scalar(QStringLiteral("select TS from T_ALL where ID=2")).toDouble(), EncodeDateTime(2024, 2, 29, 23, 59, 58), 1e-9);
    EXPECT_FALSE(Scalar(QStringLiteral("select SI from T_ALL where ID=2")).isValid());
}
