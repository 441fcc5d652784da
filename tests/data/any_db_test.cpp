// The database object against a real embedded database.

#include "any_db_fixture.h"

#include "data/dataset.h"
#include "data/field.h"
#include "platform/user_prompt.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>

namespace {

// Returns the SHA-256 of the whole file, or an empty array when the file cannot be opened for
// reading.
QByteArray FileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// FAnyDB and the helpers Exec, Scalar, Count, Db and CreateProgramDomains come from TAnyDbFixture;
// this empty subclass only gives the tests their suite name.
class AnyDb : public TAnyDbFixture {};

TEST_F(AnyDb, InsertUpdateDeleteAndTheirCounters)
{
    CreateProgramDomains();
    // The quoted column types are domains, so CreateProgramDomains must run first. Unquoted names
    // are case-insensitive, which is why later calls can write t_007_Group.
    Exec(QStringLiteral(R"(create table T_007_GROUP (GROUPID "_INTEGER" not null primary key,
        GROUPNAME "_VARCHAR_50", CATEGORYID "_INTEGER", PARENTGROUPID "_INTEGER"))"));

    // Parameters pile up on the object until a Do call runs. DoInsert builds its column list from
    // them.
    FAnyDB.AddInParam(QStringLiteral("GroupID"), 1);
    FAnyDB.AddInParam(QStringLiteral("GroupName"), QStringLiteral("公司文档"));
    EXPECT_TRUE(FAnyDB.DoInsert(QStringLiteral("t_007_Group")));
    EXPECT_EQ(FAnyDB.LastInsertRowCount, 1);

    // A where-parameter the statement text does not use is simply not bound.
    FAnyDB.SetSqlText(QStringLiteral("update t_007_Group set CategoryID=1 where GroupID=:GroupID"));
    // GroupID matches the :GroupID placeholder and is bound. Other has no placeholder, and the
    // update still succeeds.
    FAnyDB.AddWhereParam(QStringLiteral("GroupID"), 1);
    FAnyDB.AddWhereParam(QStringLiteral("Other"), 5);
    EXPECT_TRUE(FAnyDB.DoUpdate());
    EXPECT_EQ(FAnyDB.LastUpdateRowCount, 1);

    // A row that does not exist: the update still answers true, the count tells.
    FAnyDB.AddInParam(QStringLiteral("GroupName"), QStringLiteral("x"));
    // This form names the key field and its value. The GroupName parameter added just before
    // becomes the set list.
    EXPECT_TRUE(FAnyDB.DoUpdate(QStringLiteral("t_007_Group"), QStringLiteral("GroupID"), 42));
    EXPECT_EQ(FAnyDB.LastUpdateRowCount, 0);

    // 60 characters into a _VARCHAR_50 column keep their first 50.
    const QString sixty = QString(30, QChar(0x8BB0)) + QString(30, u'a');
    // The string is 30 CJK characters plus 30 'a'. Cutting it to 50 keeps all 30 CJK characters
    // and 20 'a'. The limit counts characters, not bytes.
    FAnyDB.AddInParam(QStringLiteral("GroupName"), sixty);
    EXPECT_TRUE(FAnyDB.DoUpdate(QStringLiteral("t_007_Group"), QStringLiteral("GroupID"), 1));
    EXPECT_EQ(Scalar(QStringLiteral("select GroupName from t_007_Group where GroupID=1")).toString(), sixty.left(50));

    // A failing statement: -1 rows, false, the engine's message kept, the object cleared.
    FAnyDB.AddInParam(QStringLiteral("NoSuchColumn"), 1);
    EXPECT_FALSE(FAnyDB.DoUpdate(QStringLiteral("t_007_Group"), QStringLiteral("GroupID"), 1));
    // Failure gives -1 rather than the 0 above, so callers can tell an error from an update that
    // matched no rows.
    EXPECT_EQ(FAnyDB.LastUpdateRowCount, -1);
    EXPECT_FALSE(FAnyDB.LastExceptionMessage.isEmpty());
    // The SQL text is emptied even after an error, so the next statement does not inherit the
    // failed one.
    EXPECT_EQ(FAnyDB.SqlText(), QString());

    // Deleting a row that does not exist still answers true.
    EXPECT_TRUE(FAnyDB.DoDelete(QStringLiteral("t_007_Group"), QStringLiteral("GroupID"), 7));
    // The row with key 1 is untouched, so one row is still counted.
    EXPECT_EQ(Count(QStringLiteral("t_007_Group")), 1);
    EXPECT_TRUE(FAnyDB.DoDelete(QStringLiteral("t_007_Group"), QStringLiteral("GroupID"), 1));
    EXPECT_EQ(Count(QStringLiteral("t_007_Group")), 0);
}

// GetNextKeyID takes one more than the largest ID across the listed tables. The cases separate
// names with backslash, comma, semicolon or hyphen.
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

    // A new row gets a key above every named table's largest.
    FAnyDB.AddInParam(QStringLiteral("ID"), 1000);   // replaced by the new key
    FAnyDB.AddInParam(QStringLiteral("Name"), QStringLiteral("n"));
    // The extra list uses a pipe. The largest key seen is t_b's 7, so the new row gets 8,
    // overriding the 1000 passed in.
    EXPECT_EQ(FAnyDB.DoInsert_ReturnNewNextID(QStringLiteral("t_a"), QStringLiteral("ID"), QStringLiteral("t_b|t_empty")), 8);
    EXPECT_EQ(Scalar(QStringLiteral("select Name from t_a where ID=8")).toString(), QStringLiteral("n"));
    EXPECT_EQ(FAnyDB.SqlText(), QString());
    // On success both the SQL text and the parameter list are cleared.
    EXPECT_EQ(FAnyDB.Params().GetCount(), 0);

    // A failing insert answers 0 and leaves nothing behind.
    FAnyDB.AddInParam(QStringLiteral("NoSuchColumn"), 1);
    // The failing insert answers 0, which is never a key produced here since keys start at 1.
    EXPECT_EQ(FAnyDB.DoInsert_ReturnNewNextID(QStringLiteral("t_a"), QStringLiteral("ID")), 0);
    EXPECT_EQ(FAnyDB.SqlText(), QString());
    EXPECT_EQ(FAnyDB.Params().GetCount(), 0);
    EXPECT_FALSE(FAnyDB.LastExceptionMessage.isEmpty());
    // Three rows means IDs 3, 5 and 8; the failed insert added nothing.
    EXPECT_EQ(Count(QStringLiteral("t_a")), 3);
}

TEST_F(AnyDb, MemoTextGoesIntoTextBlobsAsUtf8)
{
    CreateNotepadTables();
    // The text holds CJK characters, a BMP symbol, an emoji outside the BMP and a CRLF. These
    // exercise multi-byte and surrogate-pair encoding.
    const QString text = QStringLiteral("中文记事 ✓ 😀\r\nsecond line");
    FAnyDB.AddInParam(QStringLiteral("ArticleID"), 1);
    FAnyDB.AddInParam_Memo(QStringLiteral("Content"), text);
    ASSERT_TRUE(FAnyDB.DoInsert(QStringLiteral("t_007_Article"))) << qPrintable(FAnyDB.LastExceptionMessage);
    // octet_length counts stored bytes, so equality with the UTF-8 size shows the text was stored
    // as UTF-8.
    EXPECT_EQ(Scalar(QStringLiteral("select octet_length(Content) from t_007_Article")).toLongLong(),
              text.toUtf8().size());
    QStringList read;
    FAnyDB.DoSelect_Strings(QStringLiteral("select Content from t_007_Article where ArticleID=1"), read);
    EXPECT_EQ(read, QStringList({text}));

    // An empty memo stores no text.
    FAnyDB.AddInParam_Memo(QStringLiteral("Content"), QString());
    // The update form again takes its set list from the memo parameter added just before.
    ASSERT_TRUE(FAnyDB.DoUpdate(QStringLiteral("t_007_Article"), QStringLiteral("ArticleID"), 1));
    FAnyDB.DoSelect_Strings(QStringLiteral("select Content from t_007_Article where ArticleID=1"), read);
    EXPECT_EQ(read, QStringList({QString()}));
}

TEST_F(AnyDb, SelectsAndConversions)
{
    Exec(QStringLiteral("create table t_v (ID integer, Name varchar(20), Amount double precision, Stamp timestamp)"));
    Exec(QStringLiteral("insert into t_v values (1, 'one', 2.5, '2024-03-05 12:00:00')"));
    Exec(QStringLiteral("insert into t_v values (2, '12', null, null)"));

    EXPECT_EQ(FAnyDB.DoSelect_ScalarInt(QStringLiteral("select count(*) from t_v")), 2);
    // Text that is a number reads as one; other text, NULL and no row read as 0.
    EXPECT_EQ(FAnyDB.DoSelect_ScalarInt(QStringLiteral("select Name from t_v"), QStringLiteral("ID"), 2), 12);
    EXPECT_EQ(FAnyDB.DoSelect_ScalarInt(QStringLiteral("select Name from t_v where ID=1")), 0);
    EXPECT_EQ(FAnyDB.DoSelect_ScalarInt(QStringLiteral("select Amount from t_v where ID=2")), 0);
    EXPECT_EQ(FAnyDB.DoSelect_ScalarInt(QStringLiteral("select ID from t_v where ID=3")), 0);
    // Invalid SQL still yields 0, so LastExceptionMessage is what tells an error from a real zero.
    EXPECT_EQ(FAnyDB.DoSelect_ScalarInt(QStringLiteral("select nothing from nowhere")), 0);
    EXPECT_FALSE(FAnyDB.LastExceptionMessage.isEmpty());

    QVariant a;
    FAnyDB.SetSqlText(QStringLiteral("select Name, ID from t_v"));
    FAnyDB.AddWhereParam(QStringLiteral("ID"), 1);
    // The answer is the first column of the result, Name.
    EXPECT_TRUE(FAnyDB.DoSelect_ScalarVariant(a));
    EXPECT_EQ(a.toString(), QStringLiteral("one"));
    FAnyDB.SetSqlText(QStringLiteral("select Name from t_v where ID=3"));
    EXPECT_FALSE(FAnyDB.DoSelect_ScalarVariant(a));

    QStringList names{QStringLiteral("stale")};
    // The list is replaced, not appended to: "stale" is gone. The return value is the row count.
    EXPECT_EQ(FAnyDB.DoSelect_Strings(QStringLiteral("select Name from t_v order by ID"), names), 2);
    EXPECT_EQ(names, QStringList({QStringLiteral("one"), QStringLiteral("12")}));
    FAnyDB.DoSelect_Strings(QStringLiteral("select Amount from t_v order by ID"), names);
    // The double 2.5 reads as "2.5" and NULL as an empty string.
    EXPECT_EQ(names, QStringList({QStringLiteral("2.5"), QString()}));

    // Clears anything left from the earlier calls before the helper builds its own statement.
    FAnyDB.ClearSqlTextAndParams();
    EXPECT_TRUE(FAnyDB.IsExistRecord_ByFieldNameValue(QStringLiteral("t_v"), QStringLiteral("ID"), 2));
    EXPECT_FALSE(FAnyDB.IsExistRecord_ByFieldNameValue(QStringLiteral("t_v"), QStringLiteral("ID"), 5));
}

TEST_F(AnyDb, OpenDataSetAndTheKeyedPost)
{
    CreateNotepadTables();
    TDataSet ds;
    FAnyDB.ClearSqlTextAndParams();
    FAnyDB.SetSqlNewLine(QStringLiteral("Select * from t_007_Article"));
    FAnyDB.SetSqlNewLine(QStringLiteral("where 1=1"));
    // Empty entries in the field list are given alongside Title and Content.
    FAnyDB.AddSQLText_And_Likes(QStringLiteral("Title,Content,,"), QStringLiteral("abc"));
    FAnyDB.AddSqlText(QStringLiteral("order by ArticleID"));
    ASSERT_TRUE(FAnyDB.OpenDataSet(&ds)) << qPrintable(FAnyDB.LastExceptionMessage);
    EXPECT_TRUE(ds.IsEmpty());
    // Opening a dataset also clears the SQL text on success.
    EXPECT_EQ(FAnyDB.SqlText(), QString());

    // A new row keyed by the program: one more than the largest key.
    Exec(QStringLiteral("insert into t_007_Article (ArticleID, Title) values (4, 'x abc y')"));
    // Opens the table with no rows and appends one. The appended row's Title is empty, while Flag
    // already holds a value.
    ASSERT_TRUE(FAnyDB.OpenDataSet_NoRecord_ThenAppend(&ds, QStringLiteral("t_007_Article")));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Title"))->AsVariant().toString(), QString());
    EXPECT_FALSE(ds.FieldByName(QStringLiteral("Flag"))->IsNull());
    ds.FieldByName(QStringLiteral("Title"))->SetAsString(QStringLiteral("new"));
    // Only row 4 exists, so the next key is 4+1 = 5.
    const int key = FAnyDB.GetNextKeyID(QStringLiteral("t_007_Article"), QStringLiteral("ArticleID"));
    EXPECT_EQ(key, 5);
    ds.FieldByName(QStringLiteral("ArticleID"))->SetAsInteger(key);
    // Post writes the appended row to the table.
    ASSERT_TRUE(ds.Post()) << qPrintable(ds.LastError());
    EXPECT_EQ(Scalar(QStringLiteral("select Title from t_007_Article where ArticleID=5")).toString(), QStringLiteral("new"));

    ASSERT_TRUE(FAnyDB.OpenDataSet_ByID(&ds, QStringLiteral("t_007_Article"), QStringLiteral("ArticleID"), 4));
    EXPECT_EQ(ds.RecordCount(), 1);
    // DoSelect_DataSet hands back a dataset the caller owns, hence the unique_ptr. Its field/value
    // arguments filter to ArticleID 5.
    std::unique_ptr<TDataSet> selected(FAnyDB.DoSelect_DataSet(QStringLiteral("select * from t_007_Article"),
                                                               QStringLiteral("ArticleID"), 5));
    ASSERT_TRUE(selected && selected->Active());
    EXPECT_EQ(selected->FieldByName(QStringLiteral("Title"))->AsString(), QStringLiteral("new"));

    // Failures answer false and say why.
    FAnyDB.LastExceptionMessage.clear();
    EXPECT_FALSE(FAnyDB.OpenDataSet(&ds, QStringLiteral("select * from t_nope"), QStringLiteral("ID"), 1));
    EXPECT_FALSE(ds.Active());
    EXPECT_FALSE(FAnyDB.LastExceptionMessage.isEmpty());
    EXPECT_EQ(FAnyDB.SqlText(), QString());
    FAnyDB.SetSqlText(QStringLiteral("select * from t_007_Article"));
    // A null dataset answers false, and the SQL text is still cleared.
    EXPECT_FALSE(FAnyDB.OpenDataSet(nullptr));
    EXPECT_EQ(FAnyDB.SqlText(), QString());
    // On failure a dataset object is still returned, so callers must check Active rather than
    // null.
    std::unique_ptr<TDataSet> failed(FAnyDB.DoSelect_DataSet(QStringLiteral("select * from t_nope")));
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->Active());
}

TEST_F(AnyDb, CommitEndsTheConnectionsTransaction)
{
    Exec(QStringLiteral("create table t_tr (ID integer)"));
    // The transaction is started on the fixture's connection directly. CommitTrans on FAnyDB then
    // ends that same transaction.
    ASSERT_TRUE(Db().StartTransaction());
    EXPECT_TRUE(FAnyDB.DoExecNonQuery(QStringLiteral("insert into t_tr values (2)")));
    EXPECT_TRUE(FAnyDB.CommitTrans());
    EXPECT_FALSE(Db().InTransaction());
    // With no transaction running, CommitTrans still answers true.
    EXPECT_TRUE(FAnyDB.CommitTrans());   // nothing running: nothing to do
    EXPECT_EQ(Count(QStringLiteral("t_tr")), 1);
}

// This test builds its own connection rather than using the fixture.
TEST(AnyDbConnection, GarbageFileIsRefusedAndLeftUntouched)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("mini007.fdb"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 64 KiB of random bytes is not a valid database file, so opening it must fail.
        QByteArray junk(64 * 1024, '\0');
        for (char& c : junk)
            c = static_cast<char>(QRandomGenerator::global()->bounded(256));
        file.write(junk);
    }
    const QByteArray before = FileHash(path);

    // TScopedPrompt records prompts in History instead of showing them, which lets the test check
    // that nothing was shown.
    TScopedPrompt prompt;
    TFbConnection connection;
    TAnyDB_Firedac_Firebird db;
    // The connection and db are both locals here, so the bound connection outlives every use of
    // db.
    db.BindConnection(&connection);
    db.SetConnectionParams_Local_UTF8(path);
    EXPECT_FALSE(db.OpenConnection());
    EXPECT_FALSE(db.IsConnected());
    // The error comes back as a value with the whole message; nothing is shown from here.
    EXPECT_TRUE(prompt.Prompt.History.empty());
    EXPECT_EQ(db.LastError().Kind, TDbErrorKind::Connect);
    const QString text = db.LastError().Text;
    // The expected layout is a heading line, 49 dashes, the path, 49 dashes again, then at least
    // one non-empty detail line.
    const QString dashes(49, u'-');
    const QStringList lines = text.split(u'\n');
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("数据库连接失败！"));
    EXPECT_EQ(lines[1], dashes);
    EXPECT_EQ(lines[2], path);
    EXPECT_EQ(lines[3], dashes);
    EXPECT_FALSE(lines[4].isEmpty());
    // The default password must not appear in the error text.
    EXPECT_FALSE(text.contains(TFirebirdConnectionParams::DefaultPassword()));
    // An unchanged hash shows the failed open wrote nothing into the file.
    EXPECT_EQ(FileHash(path), before);
}
