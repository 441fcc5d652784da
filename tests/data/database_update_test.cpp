// The database file, the script runner, the notepad's tables, large texts and the system record.

#include "any_db_fixture.h"

#include "data/database_file.h"
#include "data/database_update.h"
#include "data/dm_db.h"
#include "data/large_text.h"
#include "data/sys_record.h"
#include "util/tx_res.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Reads every row of t_007_Group in GroupID order and formats each as "id name category parent",
// so a whole table compares against kDefaultGroups with one list equality. A failed select is
// reported through EXPECT_TRUE with the connection's last error but does not stop the test; the
// loop then formats whatever rows holds.
QStringList Groups(TFbConnection& db)
{
    TFbRows rows;
    EXPECT_TRUE(db.Select(QStringLiteral("select GroupID, GroupName, CategoryID, ParentGroupID from t_007_Group "
                                         "order by GroupID"),
                          {}, rows))
        << qPrintable(db.LastError());
    QStringList result;
    for (const auto& row : rows.Rows)
        result << QStringLiteral("%1 %2 %3 %4")
                      .arg(row[0].toInt())
                      .arg(row[1].toString())
                      .arg(row[2].toInt())
                      .arg(row[3].toInt());
    return result;
}

// The rows the notepad's first script inserts, in the format Groups produces: IDs 1 to 4, each in
// category 1 with parent 0.
const QStringList kDefaultGroups{QStringLiteral("1 公司文档 1 0"), QStringLiteral("2 个人日记 1 0"),
                                 QStringLiteral("3 技术文档 1 0"), QStringLiteral("4 运营文档 1 0")};

} // namespace

// Each case pins one rule. A separator line ends a statement, and ";" splits too, even when the
// separator is "---" or empty. "//" drops the rest of its line but keeps the text before it,
// trailing space included, and line breaks inside a statement stay. Pieces left empty are dropped,
// so runs of separators add nothing. "?" characters vanish, so "?insert ?x;  ;" yields only
// "insert x". "---" inside a line splits nothing when the separator is ";".
TEST(SqlScript, SplittingRules)
{
    struct TCase {
        QString Script;
        QString Separator;
        QStringList Expected;
    };
    const QList<TCase> cases{
        {QStringLiteral("create table a (x int)\r\n---\r\ncreate table b (y int)"), QStringLiteral("---"),
         {QStringLiteral("create table a (x int)"), QStringLiteral("create table b (y int)")}},
        {QStringLiteral("// heading\r\n\r\nselect 1 // tail\r\nfrom x\r\n---\r\n---\r\n---\r\nb;c;"),
         QStringLiteral("---"), {QStringLiteral("select 1 \r\nfrom x"), QStringLiteral("b"), QStringLiteral("c")}},
        {QStringLiteral("?insert ?x;  ;\r\n"), QStringLiteral("---"), {QStringLiteral("insert x")}},
        {QStringLiteral("---\r\n// only a comment\r\n---"), QStringLiteral("---"), {}},
        {QStringLiteral("a---b;c"), QStringLiteral(";"), {QStringLiteral("a---b"), QStringLiteral("c")}},
        {QStringLiteral("a---b;c"), QString(), {QStringLiteral("a---b"), QStringLiteral("c")}},
        {QStringLiteral("a\r\ngo\r\nb"), QStringLiteral("go"), {QStringLiteral("a"), QStringLiteral("b")}},
    };
    // The script is printed with each mismatch so a failing case can be told apart.
    for (const TCase& c : cases)
        EXPECT_EQ(TDatabaseUpdateUtils::SplitSqlScript(c.Script, c.Separator), c.Expected) << qPrintable(c.Script);
}

// The three cases fit the excess of the first argument over the second, never below zero: 80 and
// 50 give 30, while 30 and 50, or 50 and 50, give 0.
TEST(SqlScript, SkipNumber)
{
    EXPECT_EQ(TxFirebird::GetSkipNumber(30, 50), 0);
    EXPECT_EQ(TxFirebird::GetSkipNumber(80, 50), 30);
    EXPECT_EQ(TxFirebird::GetSkipNumber(50, 50), 0);
}

// The resource resolves both as "sql_007_001" for raw bytes and as "SQL_007_001" for text. The
// script holds ten statements: create and primary key pairs for the group and large-text tables,
// the article table from index 4, the insert of group 1 at index 6 and that of group 4 at index 9.
TEST(NotepadScript, ResourceHoldsTheNotepadTables)
{
    const QByteArray bytes = TxRes::ReadBytes(QStringLiteral("sql_007_001"));
    // The raw bytes start with a UTF-8 byte order mark; since statement 0 must begin with "CREATE
    // TABLE", the text read from the resource must not carry that mark into the first statement.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList statements =
        TDatabaseUpdateUtils::SplitSqlScript(TxRes::ReadStringsFromRes(QStringLiteral("SQL_007_001")), QStringLiteral("---"));
    ASSERT_EQ(statements.size(), 10);
    EXPECT_TRUE(statements[0].startsWith(QStringLiteral("CREATE TABLE T_007_GROUP")));
    EXPECT_EQ(statements[1], QStringLiteral("ALTER TABLE T_007_GROUP ADD CONSTRAINT PK_T_007_GROUP PRIMARY KEY (GROUPID)"));
    EXPECT_TRUE(statements[2].startsWith(QStringLiteral("CREATE TABLE T_007_LARGETEXT")));
    EXPECT_EQ(statements[3],
              QStringLiteral("ALTER TABLE T_007_LARGETEXT ADD CONSTRAINT PK_T_007_LARGETEXT PRIMARY KEY (LARGEID)"));
    EXPECT_TRUE(statements[4].startsWith(QStringLiteral("CREATE TABLE T_007_ARTICLE")));
    EXPECT_EQ(statements[6], QStringLiteral("INSERT INTO T_007_GROUP (GROUPID, GROUPNAME, CATEGORYID, PARENTGROUPID) "
                                            "VALUES (1, '公司文档', 1, 0)"));
    EXPECT_EQ(statements[9], QStringLiteral("INSERT INTO T_007_GROUP (GROUPID, GROUPNAME, CATEGORYID, PARENTGROUPID) "
                                            "VALUES (4, '运营文档', 1, 0)"));
}

class ScriptRun : public TAnyDbFixture {};

// The second statement re-creates t1 and fails; the runner carries on, so t2 is still made. The
// call returns false, ExecutedCount counts only the two statements that succeeded, and each entry
// of Errors begins with the failing statement's text.
TEST_F(ScriptRun, FailingStatementsAreSkippedButReported)
{
    TSqlScriptResult result;
    EXPECT_FALSE(TDatabaseUpdateUtils::ExecSqlScript(
        &Db(), QStringLiteral("create table t1 (a int)\r\n---\r\ncreate table t1 (a int)\r\n---\r\ncreate table t2 (a int)"),
        QStringLiteral("---"), &result));
    EXPECT_EQ(result.ExecutedCount, 2);
    EXPECT_EQ(result.FailedCount, 1);
    ASSERT_EQ(result.Errors.size(), 1);
    EXPECT_TRUE(result.Errors[0].startsWith(QStringLiteral("create table t1")));
    // Lists may be split by "|" or ",". Names match in any letter case: t1 was created lower-case
    // and "T1" finds it. Every listed table must exist, and a list of only separators and spaces
    // counts as found.
    EXPECT_TRUE(TDatabaseUpdateUtils::IsExistTables(&Db(), QStringLiteral("T1|t2")));
    EXPECT_FALSE(TDatabaseUpdateUtils::IsExistTables(&Db(), QStringLiteral("t1,t3")));
    EXPECT_TRUE(TDatabaseUpdateUtils::IsExistTables(&Db(), QStringLiteral(" , ")));
    EXPECT_TRUE(TDatabaseUpdateUtils::IsExistTable(&Db(), QStringLiteral("T2")));

    // Without a result pointer only the return value reports success; ";" splits the two inserts
    // even though the separator given is "---".
    EXPECT_TRUE(TDatabaseUpdateUtils::ExecSqlScript(&Db(), QStringLiteral("insert into t2 values (1);insert into t2 values (2)"),
                                                    QStringLiteral("---")));
    EXPECT_EQ(Count(QStringLiteral("t2")), 2);
    // An unknown resource name is a failure, not an empty script.
    EXPECT_FALSE(TDatabaseUpdateUtils::ExecResSql(&Db(), QStringLiteral("no_such_script")));
}

// SaveToDB on an ID already stored updates that row instead of adding one, and ReadFromDB of an ID
// never stored gives an empty string.
TEST_F(ScriptRun, LargeTextInsertThenUpdate)
{
    CreateNotepadTables();
    EXPECT_EQ(TLargeTextUtils::GetTableName(), QStringLiteral("t_007_LargeText"));
    EXPECT_EQ(TLargeTextUtils::ReadFromDB(FDatabase, 1), QString());

    EXPECT_TRUE(TLargeTextUtils::SaveToDB(FDatabase, 1, QStringLiteral("GroupOrderText"), QStringLiteral("3,1,2")));
    EXPECT_EQ(Count(QStringLiteral("t_007_LargeText")), 1);
    EXPECT_EQ(TLargeTextUtils::ReadFromDB(FDatabase, 1), QStringLiteral("3,1,2"));

    // 5000 copies of U+6587, three UTF-8 bytes each, plus the five bytes of "\r\nend" make 15005
    // bytes; octet_length must report exactly that, so the text is stored as UTF-8 with nothing
    // cut.
    const QString longText = QString(5000, QChar(0x6587)) + QStringLiteral("\r\nend");
    EXPECT_TRUE(TLargeTextUtils::SaveToDB(FDatabase, 1, QStringLiteral("GroupOrderText"), longText));
    EXPECT_EQ(Count(QStringLiteral("t_007_LargeText")), 1);
    EXPECT_EQ(TLargeTextUtils::ReadFromDB(FDatabase, 1), longText);
    EXPECT_EQ(Scalar(QStringLiteral("select octet_length(LargeText) from t_007_LargeText")).toLongLong(),
              longText.toUtf8().size());
}

// Without the notepad tables, saving reports false and reading gives an empty string instead of
// throwing.
TEST_F(ScriptRun, LargeTextWithoutTableFailsQuietly)
{
    EXPECT_FALSE(TLargeTextUtils::SaveToDB(FDatabase, 1, QStringLiteral("GroupOrderText"), QStringLiteral("1")));
    EXPECT_EQ(TLargeTextUtils::ReadFromDB(FDatabase, 1), QString());
}

// T_SYS is built by hand with three sum text columns. LoadFromDB fails both unbound and with no
// rows in the table. SaveToDB_001_Sum_InputValuesText(n) writes the nth sum's text into row ID 1.
// It reports false before DB_InsertDefaultRecord_ID_1 has made that row, and also for 4, past the
// three sums. Reloading shows only Sum2 written and Sum1 still empty.
TEST_F(ScriptRun, SystemRecordSavesAnswerTheRealResult)
{
    CreateProgramDomains();
    Exec(QStringLiteral(R"(CREATE TABLE T_SYS (ID "_INTEGER" NOT NULL, SUM1_INPUTVALUESTEXT "_TEXT_0256",
        SUM2_INPUTVALUESTEXT "_TEXT_0256", SUM3_INPUTVALUESTEXT "_TEXT_0256"))"));
    TSys sys;
    EXPECT_FALSE(sys.LoadFromDB());   // bound to no database
    sys.BindDatabase(&FDatabase);
    EXPECT_FALSE(sys.LoadFromDB());
    sys.Sum2_InputValuesText = QStringLiteral("1+2");
    // No row 1 yet: nothing was written, and the answer says so.
    EXPECT_FALSE(sys.SaveToDB_001_Sum_InputValuesText(2));
    EXPECT_TRUE(sys.DB_InsertDefaultRecord_ID_1());
    EXPECT_TRUE(sys.SaveToDB_001_Sum_InputValuesText(2));
    EXPECT_FALSE(sys.SaveToDB_001_Sum_InputValuesText(4));
    // The notepad keeps nothing in this table.
    EXPECT_TRUE(sys.SaveToDB());

    TSys loaded;
    loaded.BindDatabase(&FDatabase);
    ASSERT_TRUE(loaded.LoadFromDB());
    EXPECT_EQ(loaded.ID, 1);
    EXPECT_EQ(loaded.Sum1_InputValuesText, QString());
    EXPECT_EQ(loaded.Sum2_InputValuesText, QStringLiteral("1+2"));
}

TEST(DatabaseFile, FirstStartCreatesTheFileAndTheNotepadTables)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("mini007.fdb"));
    QString error;
    ASSERT_TRUE(TDatabaseFileUtils::TryCreateFdbFile(path, QStringLiteral("mini_empty_fdb"), &error)) << qPrintable(error);
    // Nothing but the finished file is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("mini007.fdb")}));

    TDmDB dm;
    TAnyDB_Firedac_Firebird db;
    db.BindConnection(dm.Connection());
    db.SetConnectionParams_Local_UTF8(path);
    ASSERT_TRUE(db.OpenConnection()) << qPrintable(db.LastExceptionMessage);
    TFbConnection& c = *db.Connection();
    TAnyDB_Firedac q = db.Statement();

    QStringList tables;
    // A fresh file holds no user tables, so GetTableNameList reports false and leaves the list
    // empty.
    EXPECT_FALSE(TDatabaseUpdateUtils::GetTableNameList(&c, tables));
    EXPECT_TRUE(tables.isEmpty());
    EXPECT_EQ(q.DoSelect_ScalarInt(QStringLiteral("select mon$page_size from mon$database")), 16384);
    QStringList charSet;
    q.DoSelect_Strings(QStringLiteral("select trim(rdb$character_set_name) from rdb$database"), charSet);
    EXPECT_EQ(charSet, QStringList({QStringLiteral("UTF8")}));
    QStringList domains;
    q.DoSelect_Strings(QStringLiteral("select trim(rdb$field_name) from rdb$fields "
                                      "where rdb$field_name starting with '_' order by 1"),
                       domains);
    // The query orders by name, so the expected DomainNames list is sorted before comparing.
    EXPECT_EQ(domains,
              [] {
                  QStringList names = TDatabaseFileUtils::DomainNames();
                  names.sort();
                  return names;
              }());

    // The notepad's first script runs on it without a failing statement.
    TSqlScriptResult result;
    // All ten statements of the notepad script must succeed on the new file; any errors are joined
    // into the failure message.
    EXPECT_TRUE(TDatabaseUpdateUtils::ExecResSql(&c, QStringLiteral("SQL_007_001"), &result))
        << qPrintable(result.Errors.join(u'\n'));
    EXPECT_EQ(result.ExecutedCount, 10);
    // The connection is closed and reopened before listing tables, so the list is read through a
    // fresh connection after the script's DDL.
    db.CloseConnection();
    ASSERT_TRUE(db.OpenConnection());
    ASSERT_TRUE(TDatabaseUpdateUtils::GetTableNameList(&c, tables));
    EXPECT_EQ(tables, QStringList({QStringLiteral("T_007_ARTICLE"), QStringLiteral("T_007_GROUP"),
                                   QStringLiteral("T_007_LARGETEXT")}));
    EXPECT_EQ(Groups(c), kDefaultGroups);
    db.CloseConnection();

    // An existing file is never replaced.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file's SHA-256 is taken here so the later calls can be shown to leave its bytes
    // untouched.
    const QByteArray hash = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    file.close();
    EXPECT_FALSE(TDatabaseFileUtils::CreateEmptyDatabase(path, &error));
    // ... but one that others could read becomes private at start.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                | QFileDevice::ReadOther));
    EXPECT_TRUE(TDatabaseFileUtils::TryCreateFdbFile(path));
    EXPECT_EQ(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256), hash);

    // A database the engine makes is the user's alone, whatever the umask.
    const mode_t oldMask = ::umask(0);
    const QString made = dir.filePath(QStringLiteral("made.fdb"));
    const bool created = TDatabaseFileUtils::CreateEmptyDatabase(made, &error);
    ::umask(oldMask);
    ASSERT_TRUE(created) << qPrintable(error);
    EXPECT_EQ(QFile::permissions(made) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
