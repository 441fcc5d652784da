// The database object against a real embedded database.

#include "any_db_fixture.h"

#include "data/dataset.h"
#include "data/field.h"
#include "platform/user_prompt.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>

namespace {

QByteArray FileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class AnyDb : public TAnyDbFixture {};

TEST_F(AnyDb, InsertUpdateDeleteAndTheirCounters)
{
    CreateProgramDomains();
    Exec(QStringLiteral(R"(create table T_007_GROUP (GROUPID "_INTEGER" not null primary key,
        GROUPNAME "_VARCHAR_50", CATEGORYID "_INTEGER", PARENTGROUPID "_INTEGER"))"));

    FAnyDB.AddInParam(QStringLiteral("GroupID"), 1);
    FAnyDB.AddInParam(QStringLiteral("GroupName"), QStringLiteral("公司文档"));
    EXPECT_TRUE(FAnyDB.DoInsert(QStringLiteral("t_007_Group")));
    EXPECT_EQ(FAnyDB.LastInsertRowCount, 1);

    // A where-parameter the statement text does not use is simply not bound.
    FAnyDB.SetSqlText(QStringLiteral("update t_007_Group set CategoryID=1 where GroupID=:GroupID"));
    FAnyDB.AddWhereParam(QStringLiteral("GroupID"), 1);
    FAnyDB.AddWhereParam(QStringLiteral("Other"), 5);
    EXPECT_TRUE(FAnyDB.DoUpdate());
    EXPECT_EQ(FAnyDB.LastUpdateRowCount, 1);

    // A row that does not exist: the update still answers true, the count tells.
    FAnyDB.AddInParam(QStringLiteral("GroupName"), QStringLiteral("x"));
    EXPECT_TRUE(FAnyDB.DoUpdate(QStringLiteral("t_007_Group"), QStringLiteral("GroupID"), 42));
    EXPECT_EQ(FAnyDB.LastUpdateRowCount, 0);

    // 60 characters into a _VARCHAR_50 column keep their first 50.
    const QString sixty = QString(30, QChar(0x8BB0)) + QString(30, u'a');
    FAnyDB.AddInParam(QStringLiteral("GroupName"), sixty);
    EXPECT_TRUE(FAnyDB.DoUpdate(QStringLiteral("t_007_Group"), QStringLiteral("GroupID"), 1));
    EXPECT_EQ(FAnyDB.DoSelect_ScalarStr(QStringLiteral("select GroupName from t_007_Group"), QStringLiteral("GroupID"), 1),
              sixty.left(50));

    // A failing statement: -1 rows, false, the engine's message kept, the object cleared.
    FAnyDB.AddInParam(QStringLiteral("NoSuchColumn"), 1);
    EXPECT_FALSE(FAnyDB.DoUpdate(QStringLiteral("t_007_Group"), QStringLiteral("GroupID"), 1));
    EXPECT_EQ(FAnyDB.LastUpdateRowCount, -1);
    EXPECT_FALSE(FAnyDB.LastExceptionMessage.isEmpty());
    EXPECT_EQ(FAnyDB.SqlText(), QString());

    EXPECT_TRUE(FAnyDB.DoDelete(QStringLiteral("t_007_Group"), QStringLiteral("GroupID"), 7));
    EXPECT_EQ(FAnyDB.LastDeleteRowCount, 0);
    EXPECT_TRUE(FAnyDB.DoDelete(QStringLiteral("t_007_Group"), QStringLiteral("GroupID"), 1));
    EXPECT_EQ(FAnyDB.LastDeleteRowCount, 1);
    EXPECT_EQ(Count(QStringLiteral("t_007_Group")), 0);
}

TEST_F(AnyDb, NextKeysOverSeveralTables)
{
    Exec(QStringLiteral("create table t_a (ID integer, GroupID integer, Name varchar(20))"));
    Exec(QStringLiteral("create table t_b (ID integer)"));
    Exec(QStringLiteral("create table t_empty (ID integer)"));
    Exec(QStringLiteral("insert into t_a (ID, GroupID) values (3, 1)"));
    Exec(QStringLiteral("insert into t_a (ID, GroupID) values (5, 2)"));
    Exec(QStringLiteral("insert into t_b (ID) values (7)"));

    struct TCase {
        const char* Tables;
        int Expected;
    };
    const TCase cases[] = {
        {"t_empty", 1},
        {"t_a", 6},
        {"t_a \\ t_b", 8},
        {"t_a,t_missing", 6},
        {"t_missing", 1},
        {"t_b;t_a-t_empty", 8},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FAnyDB.GetNextKeyID(QString::fromLatin1(c.Tables), QStringLiteral("ID")), c.Expected) << c.Tables;

    EXPECT_EQ(FAnyDB.GetNextKeyID(QStringLiteral("t_a"), QStringLiteral("ID"), QStringLiteral("GroupID"), 1), 4);
    EXPECT_EQ(FAnyDB.GetNextKeyID(QStringLiteral("t_a；t_b"), QStringLiteral("ID"), QStringLiteral("GroupID"), 1), 8);
    EXPECT_EQ(FAnyDB.GetNextKeyID_WithOtherTables(QStringLiteral("t_a"), QStringLiteral("ID"), QStringLiteral("t_b t_empty")), 8);

    // A new row gets a key above every named table's largest.
    FAnyDB.AddInParam(QStringLiteral("ID"), 1000);   // replaced by the new key
    FAnyDB.AddInParam(QStringLiteral("Name"), QStringLiteral("n"));
    EXPECT_EQ(FAnyDB.DoInsert_ReturnNewNextID(QStringLiteral("t_a"), QStringLiteral("ID"), QStringLiteral("t_b|t_empty")), 8);
    EXPECT_EQ(Scalar(QStringLiteral("select Name from t_a where ID=8")).toString(), QStringLiteral("n"));
    EXPECT_EQ(FAnyDB.SqlText(), QString());
    EXPECT_EQ(FAnyDB.Params().GetCount(), 0);

    // A failing insert answers 0 and leaves nothing behind.
    FAnyDB.AddInParam(QStringLiteral("NoSuchColumn"), 1);
    EXPECT_EQ(FAnyDB.DoInsert_ReturnNewNextID(QStringLiteral("t_a"), QStringLiteral("ID")), 0);
    EXPECT_EQ(FAnyDB.SqlText(), QString());
    EXPECT_EQ(FAnyDB.Params().GetCount(), 0);
    EXPECT_FALSE(FAnyDB.LastExceptionMessage.isEmpty());
    EXPECT_EQ(Count(QStringLiteral("t_a")), 3);
}

TEST_F(AnyDb, NextKeyNumbersByDay)
{
    Exec(QStringLiteral("create table t_no (BillNo varchar(20), Bill_Date varchar(8), Bill_ID integer)"));
    const TDateTime day = EncodeDate(2024, 3, 5);
    EXPECT_EQ(FAnyDB.GetNextKeyNo(QStringLiteral("t_no"), QStringLiteral("BillNo"), day, QStringLiteral("KD")),
              QStringLiteral("KD202403050001"));
    Exec(QStringLiteral("insert into t_no (BillNo) values ('KD202403050009')"));
    Exec(QStringLiteral("insert into t_no (BillNo) values ('KD202403040077')"));
    Exec(QStringLiteral("insert into t_no (BillNo) values ('XX202403050099')"));
    EXPECT_EQ(FAnyDB.GetNextKeyNo(QStringLiteral("t_no"), QStringLiteral("BillNo"), day, QStringLiteral("KD")),
              QStringLiteral("KD202403050010"));

    EXPECT_EQ(FAnyDB.GetNextNo(QStringLiteral("t_no"), QStringLiteral("Bill"), day), QStringLiteral("202403050001"));
    Exec(QStringLiteral("insert into t_no (Bill_Date, Bill_ID) values ('20240305', 4)"));
    EXPECT_EQ(FAnyDB.GetNextNo(QStringLiteral("t_no"), QStringLiteral("Bill"), day), QStringLiteral("202403050005"));
}

TEST_F(AnyDb, MemoTextGoesIntoTextBlobsAsUtf8)
{
    CreateNotepadTables();
    const QString text = QStringLiteral("中文记事 ✓ 😀\r\nsecond line");
    FAnyDB.AddInParam(QStringLiteral("ArticleID"), 1);
    FAnyDB.AddInParam_Memo(QStringLiteral("Content"), text);
    ASSERT_TRUE(FAnyDB.DoInsert(QStringLiteral("t_007_Article"))) << qPrintable(FAnyDB.LastExceptionMessage);
    EXPECT_EQ(Scalar(QStringLiteral("select octet_length(Content) from t_007_Article")).toLongLong(),
              text.toUtf8().size());
    EXPECT_EQ(FAnyDB.DoSelect_ScalarStr(QStringLiteral("select Content from t_007_Article where ArticleID=1")), text);

    // An empty memo stores no text.
    FAnyDB.AddInParam_Memo(QStringLiteral("Content"), QString());
    ASSERT_TRUE(FAnyDB.DoUpdate(QStringLiteral("t_007_Article"), QStringLiteral("ArticleID"), 1));
    EXPECT_EQ(FAnyDB.DoSelect_ScalarStr(QStringLiteral("select Content from t_007_Article where ArticleID=1")), QString());
}

TEST_F(AnyDb, SelectsAndConversions)
{
    Exec(QStringLiteral("create table t_v (ID integer, Name varchar(20), Amount double precision, Stamp timestamp)"));
    Exec(QStringLiteral("insert into t_v values (1, 'one', 2.5, '2024-03-05 12:00:00')"));
    Exec(QStringLiteral("insert into t_v values (2, '12', null, null)"));

    EXPECT_EQ(FAnyDB.DoSelect_ScalarInt(QStringLiteral("select count(*) from t_v")), 2);
    EXPECT_EQ(FAnyDB.DoSelect_ScalarInt(QStringLiteral("select Name from t_v"), QStringLiteral("ID"), 2), 12);
    EXPECT_EQ(FAnyDB.DoSelect_ScalarInt(QStringLiteral("select Name from t_v"), QStringLiteral("ID"), 1), 0);
    EXPECT_DOUBLE_EQ(FAnyDB.DoSelect_ScalarFloat(QStringLiteral("select Amount from t_v"), QStringLiteral("ID"), 1), 2.5);
    EXPECT_DOUBLE_EQ(FAnyDB.DoSelect_ScalarFloat(QStringLiteral("select Amount from t_v"), QStringLiteral("ID"), 2), 0);
    EXPECT_DOUBLE_EQ(FAnyDB.DoSelect_ScalarDateTime(QStringLiteral("select Stamp from t_v"), QStringLiteral("ID"), 1),
                     EncodeDate(2024, 3, 5) + 0.5);
    EXPECT_EQ(FAnyDB.DoSelect_ScalarStr(QStringLiteral("select Amount from t_v"), QStringLiteral("ID"), 1),
              QStringLiteral("2.5"));
    EXPECT_EQ(FAnyDB.DoSelect_ScalarStr(QStringLiteral("select Name from t_v"), QStringLiteral("ID"), 3), QStringLiteral("0"));
    EXPECT_EQ(FAnyDB.DoSelect_ScalarInt(QStringLiteral("select nothing from nowhere")), 0);
    EXPECT_FALSE(FAnyDB.LastExceptionMessage.isEmpty());

    QVariant a, b;
    FAnyDB.SetSqlText(QStringLiteral("select ID, Name from t_v order by ID"));
    EXPECT_TRUE(FAnyDB.DoSelect_ScalarVariant(a, b));
    EXPECT_EQ(a.toInt(), 1);
    EXPECT_EQ(b.toString(), QStringLiteral("one"));

    EXPECT_EQ(FAnyDB.DoSelect_StringList(QStringLiteral("select Name from t_v order by ID")),
              QStringList({QStringLiteral("one"), QStringLiteral("12")}));
    EXPECT_EQ(FAnyDB.DoSelect_ValueList(QStringLiteral("select ID, Name from t_v order by ID")),
              QStringList({QStringLiteral("1=one"), QStringLiteral("2=12")}));
    EXPECT_EQ(FAnyDB.DoSelect_IntegerList(QStringLiteral("select ID from t_v order by ID")), QList<int>({1, 2}));

    QComboBox combo;
    combo.addItem(QStringLiteral("stale"));
    EXPECT_EQ(FAnyDB.DoSelect_FillComboBox(QStringLiteral("select Name from t_v order by ID"), &combo), 2);
    EXPECT_EQ(FAnyDB.DoSelect_FillComboBox_NoRepeat(QStringLiteral("select ' one ' from t_v"), &combo), 2);
    EXPECT_EQ(FAnyDB.DoSelect_FillComboBox_ID_TextID(QStringLiteral("select ID, Name from t_v order by ID"), &combo,
                                                     QStringLiteral("ID:")),
              2);
    EXPECT_EQ(combo.itemText(1), QStringLiteral("12 (ID:2)"));
    EXPECT_EQ(combo.itemData(1).toInt(), 2);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(FAnyDB.DoSelect_FillComboBox_ID_Text(QStringLiteral("select ID, Name from t_v order by ID"), &combo), 2);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("one"));

    EXPECT_TRUE(FAnyDB.DoSelect_ExistRecord(QStringLiteral("t_v"), QStringLiteral("Name"), QStringLiteral("one")));
    EXPECT_FALSE(FAnyDB.DoSelect_ExistRecord(QStringLiteral("t_v"), QStringLiteral("Name"), QStringLiteral("two")));
    FAnyDB.ClearSqlTextAndParams();
    EXPECT_TRUE(FAnyDB.IsExistRecord_ByFieldNameValue(QStringLiteral("t_v"), QStringLiteral("ID"), 2));
    EXPECT_EQ(FAnyDB.GetRecordCount_ByForeignID(QStringLiteral("t_v"), QStringLiteral("ID"), 2), 1);
    EXPECT_EQ(FAnyDB.GetRecordCount_ByTableName(QStringLiteral("t_v"), QStringLiteral("ID"), 0, 5), 0);
    EXPECT_EQ(FAnyDB.GetRecordCount_ByTableName(QStringLiteral("t_v"), -3), 2);
    EXPECT_EQ(FAnyDB.GetRecordCount_ByTableName(QStringLiteral("t_nope"), -3), -3);
}

TEST_F(AnyDb, OpenDataSetAndTheKeyedPost)
{
    CreateNotepadTables();
    TDataSet ds;
    FAnyDB.ClearSqlTextAndParams();
    FAnyDB.SetSqlNewLine(QStringLiteral("Select * from t_007_Article"));
    FAnyDB.SetSqlNewLine(QStringLiteral("where 1=1"));
    FAnyDB.AddSQLText_And_Likes(QStringLiteral("Title,Content,,"), QStringLiteral("abc"));
    FAnyDB.AddSqlText(QStringLiteral("order by ArticleID"));
    ASSERT_TRUE(FAnyDB.OpenDataSet(&ds)) << qPrintable(FAnyDB.LastExceptionMessage);
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_EQ(FAnyDB.SqlText(), QString());

    // A new row keyed by the program: one more than the largest key.
    Exec(QStringLiteral("insert into t_007_Article (ArticleID, Title) values (4, 'x abc y')"));
    ASSERT_TRUE(FAnyDB.OpenDataSet_NoRecord_ThenAppend(&ds, QStringLiteral("t_007_Article")));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Title"))->AsVariant().toString(), QString());
    EXPECT_FALSE(ds.FieldByName(QStringLiteral("Flag"))->IsNull());
    ds.FieldByName(QStringLiteral("Title"))->SetAsString(QStringLiteral("new"));
    EXPECT_EQ(FAnyDB.DoPost_ReturnNextID(&ds, QStringLiteral("t_007_Article"), QStringLiteral("ArticleID"), QString()), 5);
    EXPECT_EQ(Scalar(QStringLiteral("select Title from t_007_Article where ArticleID=5")).toString(), QStringLiteral("new"));

    ASSERT_TRUE(FAnyDB.OpenDataSet_ByID(&ds, QStringLiteral("t_007_Article"), QStringLiteral("ArticleID"), 4));
    EXPECT_EQ(ds.RecordCount(), 1);
    std::unique_ptr<TDataSet> selected(FAnyDB.DoSelect_DataSet(QStringLiteral("select * from t_007_Article"),
                                                               QStringLiteral("ArticleID"), 5));
    ASSERT_TRUE(selected && selected->Active());
    EXPECT_EQ(selected->FieldByName(QStringLiteral("Title"))->AsString(), QStringLiteral("new"));

    // Failures answer false and say why.
    FAnyDB.LastExceptionMessage.clear();
    EXPECT_FALSE(FAnyDB.OpenDataSet(&ds, QStringLiteral("select * from t_nope")));
    EXPECT_FALSE(ds.Active());
    EXPECT_FALSE(FAnyDB.LastExceptionMessage.isEmpty());
    EXPECT_EQ(FAnyDB.SqlText(), QString());
    EXPECT_FALSE(FAnyDB.OpenDataSet(nullptr, QStringLiteral("select * from t_007_Article")));
    std::unique_ptr<TDataSet> failed(FAnyDB.DoSelect_DataSet(QStringLiteral("select * from t_nope")));
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->Active());
}

TEST_F(AnyDb, TransactionsCommitAndRollBack)
{
    Exec(QStringLiteral("create table t_tr (ID integer)"));
    ASSERT_TRUE(FAnyDB.BeginTrans());
    EXPECT_TRUE(FAnyDB.DoExecNonQuery(QStringLiteral("insert into t_tr values (1)")));
    EXPECT_TRUE(FAnyDB.RollbackTrans());
    EXPECT_EQ(Count(QStringLiteral("t_tr")), 0);
    ASSERT_TRUE(FAnyDB.BeginTrans());
    EXPECT_TRUE(FAnyDB.DoExecNonQuery(QStringLiteral("insert into t_tr values (2)")));
    EXPECT_TRUE(FAnyDB.CommitTrans());
    EXPECT_TRUE(FAnyDB.CommitTrans());   // nothing running: nothing to do
    EXPECT_EQ(Count(QStringLiteral("t_tr")), 1);
    EXPECT_GT(FAnyDB.GetServerDateTime(), EncodeDate(2000, 1, 1));
}

TEST(AnyDbConnection, GarbageFileIsRefusedAndLeftUntouched)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("mini007.fdb"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray junk(64 * 1024, '\0');
        for (char& c : junk)
            c = static_cast<char>(QRandomGenerator::global()->bounded(256));
        file.write(junk);
    }
    const QByteArray before = FileHash(path);

    TScopedPrompt prompt;
    TAnyDB_Firedac_Firebird db;
    db.CreateFdConnectionAndTransaction();
    db.SetConnectionParams_Local_UTF8(path);
    EXPECT_FALSE(db.OpenConnection());
    EXPECT_FALSE(db.IsConnected());
    // The error comes back as a value with the whole message; nothing is shown from here.
    EXPECT_TRUE(prompt.Prompt.History.empty());
    EXPECT_EQ(db.LastError().Kind, TDbErrorKind::Connect);
    const QString text = db.LastError().Text;
    const QString dashes(49, u'-');
    const QStringList lines = text.split(u'\n');
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("数据库连接失败！"));
    EXPECT_EQ(lines[1], dashes);
    EXPECT_EQ(lines[2], path);
    EXPECT_EQ(lines[3], dashes);
    EXPECT_FALSE(lines[4].isEmpty());
    EXPECT_FALSE(text.contains(TFirebirdConnectionParams::DefaultPassword()));
    EXPECT_EQ(FileHash(path), before);
}
