/*
 * Checks the sum store against a real database prepared by the shared fixture. The first schema
 * script creates the tables, the system row and the stored schema version, and tables from older
 * programs are upgraded. The per-kind input text of the system row, inserts and updates of saved
 * sums with their length rules, and the calculated columns of the history listing are also
 * covered.
 */
#include "sum_fixture.h"

#include "data/dataset.h"
#include "data/schema_upgrade.h"
#include "data/sys_record.h"
#include "kiblets/001/sum_dataset.h"

#include <memory>
#include <vector>

namespace {

class SumStoreTest : public TSumFixture {};

TEST_F(SumStoreTest, FirstScriptMakesBothTablesWithTheSystemRowAndTitleLast)
{
    EXPECT_EQ(Count(QStringLiteral("T_SYS")), 1);
    EXPECT_EQ(Scalar(QStringLiteral("select ID from T_SYS")).toInt(), 1);
    TFbRows rows;
    ASSERT_TRUE(Db().Select(QStringLiteral("select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS "
                                           "where RDB$RELATION_NAME='T_001_SUM' order by RDB$FIELD_POSITION"),
                            {}, rows));
    QStringList columns;
    for (const auto& r : rows.Rows)
        columns << r.value(0).toString();
    // TITLE must be the last column, whether the table was made fresh or had the column added by
    // the upgrade.
    EXPECT_EQ(columns, (QStringList{"SUMID", "KIND", "INPUTVALUESTEXT", "INPUTVALUESDESC", "NUMBERCOUNT", "SUMQTY",
                                    "SUMVALUE", "CREATIONDATETIME", "REMARK", "TITLE"}));
    int version = 0;
    TDbError error;
    TSchemaUpgrader upgrader(&Db());
    ASSERT_TRUE(upgrader.ReadStoredVersion(1, version, error));
    EXPECT_EQ(version, T001DatabaseUpdate::Schema().LatestVersion());
    // A second start changes nothing.
    EXPECT_FALSE(T001DatabaseUpdate::AlterStruct_All(&Db(), error));
    EXPECT_FALSE(error.IsError());
    EXPECT_EQ(Count(QStringLiteral("T_SYS")), 1);
}

TEST_F(SumStoreTest, TablesFromBeforeStoredVersionsGetTitleOnlyWhenTheyLackIt)
{
    struct Case {
        const char* name;
        bool withTitle;
        bool changed;
    };
    const std::vector<Case> cases = {{"older program, no TITLE", false, true}, {"TITLE already there", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made by a program that stored no versions.
        Exec(QStringLiteral("delete from T_001_SUM"));
        // Removing the version row makes the table look as if it came from a program that stored
        // no versions.
        Exec(QStringLiteral("delete from T_KIBLET_SCHEMA where KIBLETID=1"));
        if (!c.withTitle)
            Exec(QStringLiteral("ALTER TABLE T_001_SUM DROP TITLE"));
        Exec(QStringLiteral("insert into T_001_SUM (SUMID, KIND, INPUTVALUESTEXT, SUMVALUE) values (1, 1, '1', 1)"));
        TDbError error;
        // The upgrade reports a change only when it has to add TITLE, and in both cases it records
        // version 1 while keeping the existing row.
        EXPECT_EQ(T001DatabaseUpdate::AlterStruct_All(&Db(), error), c.changed);
        ASSERT_FALSE(error.IsError()) << qPrintable(error.Text);
        int version = 0;
        ASSERT_TRUE(TSchemaUpgrader(&Db()).ReadStoredVersion(1, version, error));
        EXPECT_EQ(version, 1);
        EXPECT_DOUBLE_EQ(Stored(1).SumValue, 1);
        // Saving works on it.
        EXPECT_EQ(AddRecord(1, QStringLiteral("午饭"), QStringLiteral("2"), 2), 2);
        EXPECT_EQ(Stored(2).Title, QStringLiteral("午饭"));
        // Once the version is stored, a further run changes nothing.
        EXPECT_FALSE(T001DatabaseUpdate::AlterStruct_All(&Db(), error));
    }
}

TEST_F(SumStoreTest, SystemRowIsRecreatedWhenLostAndInputsAreWrittenOneByOne)
{
    Exec(QStringLiteral("delete from T_SYS"));
    // Loading the system record recreates the row when it is missing.
    LoadSysRecord();
    EXPECT_EQ(Count(QStringLiteral("T_SYS")), 1);

    T001SumStore store(AnyDB);
    // Each kind's input text is written separately, so kind 3 stays empty. The in-memory record
    // follows the last save, and kind 4 is refused.
    ASSERT_TRUE(store.SaveSysInput(*Sys, 2, QStringLiteral("RowCount=10\r\n1@Value=5")));
    ASSERT_TRUE(store.SaveSysInput(*Sys, 1, QStringLiteral("1\r\n2")));
    EXPECT_EQ(StoredSysText(2), QStringLiteral("RowCount=10\r\n1@Value=5"));
    EXPECT_EQ(StoredSysText(1), QStringLiteral("1\r\n2"));
    EXPECT_EQ(StoredSysText(3), QString());
    EXPECT_EQ(Sys->Sum1_InputValuesText, QStringLiteral("1\r\n2"));
    EXPECT_FALSE(store.SaveSysInput(*Sys, 4, QStringLiteral("x")));
}

TEST_F(SumStoreTest, AStoreOnAnotherDatabaseLeavesTheProgramsSystemRecordAlone)
{
    SetStoredSysText(1, QStringLiteral("7"));
    // A store without a database fails on its own; the program's record stays bound to the
    // program's database and keeps its text.
    const T001SumStore elsewhere(nullptr);
    TSys record;
    TDbError error;
    // A store without a database reports NotConnected, and its failed save must not touch the
    // program's in-memory record.
    EXPECT_FALSE(elsewhere.LoadSysRecord(record, &error));
    EXPECT_EQ(error.Kind, TDbErrorKind::NotConnected);
    EXPECT_FALSE(elsewhere.SaveSysInput(*Sys, 1, QStringLiteral("8")));
    EXPECT_NE(Sys->Sum1_InputValuesText, QStringLiteral("8"));
    ASSERT_TRUE(Sys->LoadFromDB());
    EXPECT_EQ(Sys->Sum1_InputValuesText, QStringLiteral("7"));
    ASSERT_TRUE(T001SumStore(AnyDB).LoadSysRecord(record));
    EXPECT_EQ(record.Sum1_InputValuesText, QStringLiteral("7"));
}

TEST_F(SumStoreTest, RecordsInsertUpdateAndTheNewestOfAMode)
{
    const int first = AddRecord(1, QStringLiteral("一"), QStringLiteral("1\r\n2"), 3);
    const int second = AddRecord(2, QStringLiteral("二"), QStringLiteral("RowCount=10"), 0);
    const int third = AddRecord(1, QStringLiteral("三"), QStringLiteral("5"), 5);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(third, 3);

    // Load_LastRecord picks the highest SumID of the given kind, which is 3 for kind 1, and
    // returns false when a kind has no records.
    T001_Sum last;
    ASSERT_TRUE(last.Load_LastRecord(AnyDB, 1));
    EXPECT_EQ(last.SumID, 3);
    EXPECT_EQ(last.Title, QStringLiteral("三"));
    EXPECT_DOUBLE_EQ(last.CreationDateTime, Day0);
    T001_Sum none;
    EXPECT_FALSE(none.Load_LastRecord(AnyDB, 3));

    last.InputValuesText = QStringLiteral("6");
    last.SumValue = 6;
    last.InputValuesDesc = QString(250, QLatin1Char('x'));
    // The update keeps the title and cuts the 250-character description to 200.
    ASSERT_TRUE(last.DB_Update_All(AnyDB));
    const T001_Sum stored = Stored(3);
    EXPECT_EQ(stored.InputValuesText, QStringLiteral("6"));
    EXPECT_EQ(stored.InputValuesDesc.size(), 200);
    EXPECT_EQ(stored.Title, QStringLiteral("三"));

    T001_Sum gone = stored;
    gone.SumID = 99;
    TDbError error;
    // Updating a SumID that no row has fails with NotFound instead of succeeding silently.
    EXPECT_FALSE(gone.DB_Update_All(AnyDB, &error));
    EXPECT_EQ(error.Kind, TDbErrorKind::NotFound);
}

TEST_F(SumStoreTest, OverlongTitlesAndRemarksAreRefusedInWords)
{
    T001_Sum sum;
    sum.Kind = 1;
    // Lengths are counted in characters, so 51 Chinese characters exceed the 50 allowed. The
    // message states both the limit and the actual count.
    sum.Title = QString(51, QChar(0x6C49));
    TDbError error;
    EXPECT_FALSE(sum.DB_Insert(AnyDB, &error));
    EXPECT_EQ(error.Text, QStringLiteral("名称标题最多50个字，现在有51个字。"));
    sum.Title = QString(50, QChar(0x6C49));
    sum.Remark = QString(60, QLatin1Char('r'));
    EXPECT_FALSE(sum.DB_Insert(AnyDB, &error));
    EXPECT_EQ(error.Text, QStringLiteral("备注最多50个字，现在有60个字。"));
    // Neither refused insert wrote a row, and exactly 50 characters in each field is accepted.
    EXPECT_EQ(Count(QStringLiteral("T_001_SUM")), 0);
    sum.Remark = QString(50, QLatin1Char('r'));
    ASSERT_TRUE(sum.DB_Insert(AnyDB, &error)) << qPrintable(error.Text);
    EXPECT_EQ(Stored(sum.SumID).Title, QString(50, QChar(0x6C49)));
}

TEST_F(SumStoreTest, HistoryListShowsItsCalculatedColumns)
{
    AddRecord(1, QStringLiteral("today"), QStringLiteral("1?\r\n \r\n 2 "), 3, Day0 - 0.1);
    AddRecord(3, QStringLiteral("money"), QStringLiteral("RowCount=10\r\n1@Money=5"), 5.5, Day0 - 2);
    AddRecord(2, QStringLiteral("old"), QStringLiteral("RowCount=10"), 1e20, Day0 - 3);
    Exec(QStringLiteral("update T_001_SUM set SUMQTY=2.5, NUMBERCOUNT=7 where KIND=3"));
    Exec(QStringLiteral("update T_001_SUM set NUMBERCOUNT=2 where KIND<>3"));

    TDataSet query;
    T001_Sum_DataSet::DeclareFields(&query);
    TAnyDB_Firedac listing = T001SumStore(AnyDB).List_All();
    ASSERT_TRUE(T001SumStore::Open(listing, &query));
    ASSERT_EQ(query.RecordCount(), 3);
    const auto text = [&](int ARow, const char* AField) {
        return query.DisplayTextAt(ARow, query.FindField(QLatin1String(AField)));
    };
    // Recent dates get a relative-day label and older ones none. Kind 3 values show as currency
    // with two decimals, while other kinds show plain numbers, and 1e20 shows as "1E20".
    EXPECT_EQ(text(0, "Calc_CreationDateTime"), QStringLiteral("2024-05-10 06:36 (今天)"));
    EXPECT_EQ(text(1, "Calc_CreationDateTime"), QStringLiteral("2024-05-08 09:00 (前天)"));
    EXPECT_EQ(text(2, "Calc_CreationDateTime"), QStringLiteral("2024-05-07 09:00"));
    EXPECT_EQ(text(0, "Calc_SumValue"), QStringLiteral("3"));
    EXPECT_EQ(text(1, "Calc_SumValue"), QStringLiteral("￥5.50"));
    EXPECT_EQ(text(2, "Calc_SumValue"), QStringLiteral("1E20"));
    EXPECT_EQ(text(0, "Calc_NumberCount_SumQty"), QStringLiteral("2"));
    // Kind 3 shows the summed quantity, and other kinds show the number count.
    EXPECT_EQ(text(1, "Calc_NumberCount_SumQty"), QStringLiteral("2.5"));
    // Kind 1 input lines are cleaned, blank lines are dropped, and the rest are joined with "，",
    // while kind 3 text is shown as stored.
    EXPECT_EQ(text(0, "Calc_InputValuesText"), QStringLiteral("1，2"));
    EXPECT_EQ(text(1, "Calc_InputValuesText"), QStringLiteral("RowCount=10\r\n1@Money=5"));
}

} // namespace
