// Stored schema versions and the numbered scripts that bring a Kiblet's tables up to date.

#include "data/db_fixture.h"

#include "data/schema_upgrade.h"

#include <QMap>

#include <ostream>
#include <vector>

// gtest calls this overload to print QString values in failure messages, showing quoted text
// instead of raw bytes.
static inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The notepad's first version as the notepad declares it (this test program does not link the
// notepad): its own script resource, marker table and tables.
TKibletSchema NotepadFirstVersion()
{
    TKibletSchema schema;
    schema.KibletID = 7;
    schema.MarkerTable = QStringLiteral("t_007_Article");
    schema.FirstTables = {QStringLiteral("t_007_Group"), QStringLiteral("t_007_LargeText"),
                          QStringLiteral("t_007_Article")};
    // Each step pairs a schema version with the resource that holds its script; version 1 is the
    // first script.
    schema.Steps = {{1, QStringLiteral("SQL_007_001")}};
    return schema;
}

// The program's resources with scripts added; every name asked for is recorded.
TSchemaScriptReader ResourcesWith(const QMap<QString, QString>& AScripts, QStringList* ARead = nullptr)
{
    // The map and the list pointer are captured by value. Each name is recorded before the lookup,
    // including names served from the real resources, so a test can check which scripts were read
    // and in what order.
    return [AScripts, ARead](const QString& AName) {
        if (ARead)
            *ARead << AName;
        return AScripts.contains(AName) ? AScripts.value(AName) : TSchemaUpgrader::ReadResourceScript(AName);
    };
}

// Version 2 adds a column and a table; version 3 fills what version 2 made, which only works in
// a transaction of its own.
const QString kVersion2 = QStringLiteral("// a marker for notes the search index has seen\r\n"
                                         "ALTER TABLE T_007_ARTICLE ADD INDEXED \"_INTEGER\"\r\n"
                                         "---\r\n"
                                         "CREATE TABLE T_007_TAG (TAGID \"_INTEGER\" NOT NULL, TAGNAME \"_VARCHAR_50\")\r\n");
// Lines of "---" separate a script's statements. The UPDATE needs the INDEXED column that
// kVersion2 adds; the ColumnUsedInTheScriptThatAddsIt case shows why it must be its own version.
const QString kVersion3 = QStringLiteral("UPDATE T_007_ARTICLE SET INDEXED = 0\r\n"
                                         "---\r\n"
                                         "INSERT INTO T_007_TAG (TAGID, TAGNAME) VALUES (1, '重要')\r\n");

} // namespace

class SchemaUpgrade : public TDbFixture {
protected:
    // Kiblet 7 unless told otherwise. The result is 0 when nothing is stored, and -1 only when
    // reading failed, which also fails the test.
    int StoredVersion(int AKibletID = 7)
    {
        int version = -1;
        TDbError error;
        EXPECT_TRUE(TSchemaUpgrader(&Db()).ReadStoredVersion(AKibletID, version, error)) << qPrintable(error.Text);
        return version;
    }

    // Catalog names are stored in upper case, so callers pass upper-case table and column names.
    bool HasColumn(const QString& ATable, const QString& AColumn)
    {
        return Scalar(QStringLiteral("select count(*) from rdb$relation_fields "
                                     "where rdb$relation_name=:T and rdb$field_name=:C"),
                      {{"T", ATable}, {"C", AColumn}})
                   .toInt()
               > 0;
    }

    // QStringList::contains is case-sensitive, so the name must match the listed spelling exactly.
    bool HasTable(const QString& ATable)
    {
        QStringList names;
        EXPECT_TRUE(Db().TableNames(names));
        return names.contains(ATable);
    }

    // The table name is pasted into the SQL text, so only fixed test names are passed.
    int Count(const QString& ATable) { return Scalar(QStringLiteral("select count(*) from ") + ATable).toInt(); }

    // A notepad database at version 1 holding one note.
    void MakeVersion1WithANote()
    {
        // Domains come first because the first script's columns use them.
        CreateProgramDomains();
        TDbError error;
        const TSchemaUpgradeResult result = TSchemaUpgrader(&Db()).Run(NotepadFirstVersion(), error);
        ASSERT_FALSE(error.IsError()) << qPrintable(error.Text);
        ASSERT_EQ(result.ToVersion, 1);
        // Unquoted t_007_Article and T_007_ARTICLE name the same table. The note's Chinese text
        // and CRLF let later checks see that an upgrade kept stored data exactly.
        Exec(QStringLiteral("insert into T_007_ARTICLE (ARTICLEID, GROUPID, TITLE, CONTENT) values (1, 2, '日记', :C)"),
             {{"C", QStringLiteral("多年的笔记\r\nline 2")}});
    }

    void ExpectNoteIntact()
    {
        EXPECT_EQ(Scalar(QStringLiteral("select CONTENT from T_007_ARTICLE where ARTICLEID=1")).toString(),
                  QStringLiteral("多年的笔记\r\nline 2"));
    }
};

TEST_F(SchemaUpgrade, EmptyDatabaseGetsTheFirstScriptAndItsVersion)
{
    CreateProgramDomains();
    // A database without any version row reads as version 0.
    EXPECT_EQ(StoredVersion(), 0);
    TDbError error;
    TSchemaUpgradeResult result = TSchemaUpgrader(&Db()).Run(NotepadFirstVersion(), error);
    ASSERT_FALSE(error.IsError()) << qPrintable(error.Text);
    EXPECT_TRUE(result.Changed);
    EXPECT_EQ(result.FromVersion, 0);
    EXPECT_EQ(result.ToVersion, 1);
    EXPECT_EQ(StoredVersion(), 1);
    // The first script seeds four groups.
    EXPECT_EQ(Count(QStringLiteral("T_007_GROUP")), 4);

    // The next start finds everything in place, whatever happened to the groups meanwhile.
    Exec(QStringLiteral("delete from T_007_GROUP where GROUPID=4"));
    result = TSchemaUpgrader(&Db()).Run(NotepadFirstVersion(), error);
    EXPECT_FALSE(error.IsError());
    EXPECT_FALSE(result.Changed);
    EXPECT_EQ(result.FromVersion, 1);
    EXPECT_EQ(Count(QStringLiteral("T_007_GROUP")), 3);
}

TEST_F(SchemaUpgrade, UpgradeScriptsRunOnceInOrderWithTheirVersion)
{
    MakeVersion1WithANote();
    TKibletSchema schema = NotepadFirstVersion();
    schema.Steps << TSchemaStep{2, QStringLiteral("SQL_007_002")} << TSchemaStep{3, QStringLiteral("SQL_007_003")};
    QStringList read;
    TSchemaUpgrader upgrader(&Db(), ResourcesWith({{QStringLiteral("SQL_007_002"), kVersion2},
                                                   {QStringLiteral("SQL_007_003"), kVersion3}},
                                                  &read));
    TDbError error;
    TSchemaUpgradeResult result = upgrader.Run(schema, error);
    ASSERT_FALSE(error.IsError()) << qPrintable(error.Text);
    EXPECT_TRUE(result.Changed);
    EXPECT_EQ(result.FromVersion, 1);
    EXPECT_EQ(result.ToVersion, 3);
    // The first script is not read at all because version 1 is already stored. 002 and 003 run in
    // version order.
    EXPECT_EQ(read, QStringList({QStringLiteral("SQL_007_002"), QStringLiteral("SQL_007_003")}));
    EXPECT_EQ(StoredVersion(), 3);
    EXPECT_EQ(Scalar(QStringLiteral("select INDEXED from T_007_ARTICLE where ARTICLEID=1")).toInt(), 0);
    EXPECT_EQ(Count(QStringLiteral("T_007_TAG")), 1);
    ExpectNoteIntact();

    // Running again runs nothing.
    read.clear();
    result = upgrader.Run(schema, error);
    EXPECT_FALSE(error.IsError()) << qPrintable(error.Text);
    EXPECT_FALSE(result.Changed);
    EXPECT_EQ(result.FromVersion, 3);
    EXPECT_EQ(result.ToVersion, 3);
    // Nothing is read on the second run, since the stored version already equals the last step.
    EXPECT_TRUE(read.isEmpty());
    EXPECT_EQ(Count(QStringLiteral("T_007_TAG")), 1);
}

struct TFailingScript {
    const char* Name;
    const char* Script;
    const char* FailingLine;   // the statement the error must name
    const char* EngineText;    // part of the engine's message
};

// Runs the same test body once for each TFailingScript given to INSTANTIATE_TEST_SUITE_P below.
class SchemaUpgradeFailure : public SchemaUpgrade, public ::testing::WithParamInterface<TFailingScript> {};

TEST_P(SchemaUpgradeFailure, LeavesTheOldVersionWithNothingApplied)
{
    const TFailingScript& c = GetParam();
    MakeVersion1WithANote();
    TKibletSchema schema = NotepadFirstVersion();
    schema.Steps << TSchemaStep{2, QStringLiteral("SQL_007_002")} << TSchemaStep{3, QStringLiteral("SQL_007_003")};
    TSchemaUpgrader upgrader(&Db(), ResourcesWith({{QStringLiteral("SQL_007_002"), QString::fromUtf8(c.Script)},
                                                   {QStringLiteral("SQL_007_003"), kVersion3}}));
    TDbError error;
    const TSchemaUpgradeResult result = upgrader.Run(schema, error);
    ASSERT_TRUE(error.IsError());
    EXPECT_EQ(error.Kind, TDbErrorKind::Schema);
    // The error names the resource, the failing statement and the engine's message, so a bad
    // script can be found from the text alone.
    EXPECT_TRUE(error.Text.contains(QStringLiteral("SQL_007_002"))) << qPrintable(error.Text);
    EXPECT_TRUE(error.Text.contains(QString::fromUtf8(c.FailingLine))) << qPrintable(error.Text);
    EXPECT_TRUE(error.Text.contains(QString::fromUtf8(c.EngineText), Qt::CaseInsensitive)) << qPrintable(error.Text);
    EXPECT_FALSE(result.Changed);
    EXPECT_EQ(result.ToVersion, 1);

    EXPECT_EQ(StoredVersion(), 1);
    // The statements before the failing one were undone as well. The column, the table and the
    // GROUPNAME update are all absent, and group 1 keeps the name the first script gave it.
    EXPECT_FALSE(HasColumn(QStringLiteral("T_007_ARTICLE"), QStringLiteral("INDEXED")));
    EXPECT_FALSE(HasTable(QStringLiteral("T_007_TAG")));
    EXPECT_EQ(Scalar(QStringLiteral("select GROUPNAME from T_007_GROUP where GROUPID=1")).toString(),
              QStringLiteral("公司文档"));
    ExpectNoteIntact();

    // Once the script is put right, the next start applies it and the one after it.
    TSchemaUpgrader fixed(&Db(), ResourcesWith({{QStringLiteral("SQL_007_002"), kVersion2},
                                                {QStringLiteral("SQL_007_003"), kVersion3}}));
    // From version 1 the fixed reader applies 002 and then 003 in one run.
    EXPECT_EQ(fixed.Run(schema, error).ToVersion, 3);
    EXPECT_FALSE(error.IsError()) << qPrintable(error.Text);
    EXPECT_EQ(StoredVersion(), 3);
    ExpectNoteIntact();
}

// The first case puts three good statements before one that spans two lines; FailingLine holds
// only its first line. The lambda turns each case's Name into its test name.
INSTANTIATE_TEST_SUITE_P(
    Scripts, SchemaUpgradeFailure,
    ::testing::Values(
        TFailingScript{"BadStatementAfterGoodOnes",
                       "ALTER TABLE T_007_ARTICLE ADD INDEXED \"_INTEGER\"\r\n---\r\n"
                       "CREATE TABLE T_007_TAG (TAGID \"_INTEGER\")\r\n---\r\n"
                       "UPDATE T_007_GROUP SET GROUPNAME = 'x'\r\n---\r\n"
                       "INSERT INTO T_NO_SUCH_TABLE\r\n(A) VALUES (1)",
                       "INSERT INTO T_NO_SUCH_TABLE", "T_NO_SUCH_TABLE"},
        // The engine applies DDL at commit: what a script creates cannot be used in the same script.
        TFailingScript{"ColumnUsedInTheScriptThatAddsIt",
                       "ALTER TABLE T_007_ARTICLE ADD INDEXED \"_INTEGER\"\r\n---\r\n"
                       "UPDATE T_007_ARTICLE SET INDEXED = 0",
                       "UPDATE T_007_ARTICLE SET INDEXED = 0", "INDEXED"}),
    [](const ::testing::TestParamInfo<TFailingScript>& AInfo) { return std::string(AInfo.param.Name); });

TEST(SchemaStepText, AScriptIsCutAtEverySemicolonAStatementIsKeptWhole)
{
    // The text starts with a byte order mark and a // comment line, and the trigger body holds two
    // semicolons, one inside a quoted literal.
    const QString text = QStringLiteral("\xFEFF// made once\r\n"
                                        "CREATE TRIGGER T1 FOR T_007_ARTICLE AS\r\n"
                                        "BEGIN\r\n"
                                        "  NEW.TITLE = 'a;b';\r\n"
                                        "END\r\n");
    const TSchemaStep script{2, QStringLiteral("S")};
    // As a script the text is cut at both semicolons, the quoted one too, giving three pieces.
    EXPECT_EQ(script.Statements(text).size(), 3);
    const TSchemaStep statement{2, QStringLiteral("S"), TSchemaStepKind::Statement};
    // As one statement the mark and comment line are dropped, CRLF becomes LF and trailing line
    // breaks go, while the body stays whole.
    EXPECT_EQ(statement.Statements(text),
              QStringList{QStringLiteral("CREATE TRIGGER T1 FOR T_007_ARTICLE AS\nBEGIN\n  NEW.TITLE = 'a;b';\nEND")});
    EXPECT_TRUE(statement.Statements(QStringLiteral("// nothing but a comment\r\n")).isEmpty());
}

TEST_F(SchemaUpgrade, AStatementStepRunsWholeWithItsVersion)
{
    MakeVersion1WithANote();
    // A trigger body holds ";": cut like a script it could never be made.
    const QString trigger = QStringLiteral("// upper-case titles\r\n"
                                           "CREATE TRIGGER T_007_ARTICLE_UPPER FOR T_007_ARTICLE BEFORE INSERT AS\r\n"
                                           "BEGIN\r\n"
                                           "  NEW.TITLE = UPPER(NEW.TITLE);\r\n"
                                           "END\r\n");
    TKibletSchema schema = NotepadFirstVersion();
    schema.Steps << TSchemaStep{2, QStringLiteral("SQL_007_002"), TSchemaStepKind::Statement};
    TSchemaUpgrader upgrader(&Db(), ResourcesWith({{QStringLiteral("SQL_007_002"), trigger}}));
    TDbError error;
    EXPECT_EQ(upgrader.Run(schema, error).ToVersion, 2);
    ASSERT_FALSE(error.IsError()) << qPrintable(error.Text);
    EXPECT_EQ(StoredVersion(), 2);
    // The trigger made by version 2 turns 'abc' into 'ABC', proving it was created as a whole.
    Exec(QStringLiteral("insert into T_007_ARTICLE (ARTICLEID, GROUPID, TITLE) values (2, 1, 'abc')"));
    EXPECT_EQ(Scalar(QStringLiteral("select TITLE from T_007_ARTICLE where ARTICLEID=2")).toString(),
              QStringLiteral("ABC"));

    // The first version is always a script.
    TKibletSchema firstAsStatement = NotepadFirstVersion();
    firstAsStatement.Steps.first().Kind = TSchemaStepKind::Statement;
    // Marking the first step as a statement is refused with a Schema error.
    TSchemaUpgrader(&Db()).Run(firstAsStatement, error);
    EXPECT_EQ(error.Kind, TDbErrorKind::Schema);
}

TEST_F(SchemaUpgrade, DatabaseMadeBeforeVersionsCountsAsVersion1)
{
    // Made by an earlier program: the notepad's tables and no version anywhere. A group deleted
    // since then shows whether the first script ran again.
    CreateNotepadTables();
    Exec(QStringLiteral("delete from T_007_GROUP where GROUPID=4"));
    // Without a version table, only the marker table shows the notepad is there.
    ASSERT_FALSE(HasTable(TSchemaUpgrader::VersionTableName()));

    TKibletSchema schema = NotepadFirstVersion();
    schema.Steps << TSchemaStep{2, QStringLiteral("SQL_007_002")};
    QStringList read;
    TDbError error;
    TSchemaUpgradeResult result =
        TSchemaUpgrader(&Db(), ResourcesWith({{QStringLiteral("SQL_007_002"), kVersion2}}, &read)).Run(schema, error);
    ASSERT_FALSE(error.IsError()) << qPrintable(error.Text);
    EXPECT_TRUE(result.Changed);
    EXPECT_EQ(result.FromVersion, 1);
    EXPECT_EQ(result.ToVersion, 2);
    // The first script is only read, for the columns it adds (none here).
    EXPECT_EQ(read, QStringList({QStringLiteral("SQL_007_001"), QStringLiteral("SQL_007_002")}));
    EXPECT_EQ(StoredVersion(), 2);
    EXPECT_EQ(Count(QStringLiteral("T_007_GROUP")), 3);

    // A version table that holds another Kiblet's row only: the same, and storing the version
    // alone changes no table.
    Exec(QStringLiteral("update T_KIBLET_SCHEMA set KIBLETID=6 where KIBLETID=7"));
    result = TSchemaUpgrader(&Db()).Run(NotepadFirstVersion(), error);
    EXPECT_FALSE(error.IsError()) << qPrintable(error.Text);
    EXPECT_FALSE(result.Changed);
    EXPECT_EQ(result.ToVersion, 1);
    EXPECT_EQ(StoredVersion(), 1);
    EXPECT_EQ(StoredVersion(6), 2);
    EXPECT_EQ(Count(QStringLiteral("T_007_GROUP")), 3);
}

TEST_F(SchemaUpgrade, TablesFromBeforeVersionsGetTheColumnsTheFirstScriptAdds)
{
    // An older program made the table before its last column existed; the first script ends
    // with the statement that adds it.
    TKibletSchema schema;
    schema.KibletID = 9;
    schema.MarkerTable = QStringLiteral("T_009_SUM");
    schema.FirstTables = {QStringLiteral("T_009_SUM")};
    schema.Steps = {{1, QStringLiteral("SQL_009_001")}};
    // The extra spaces in the ADD TITLE statement have to be recognised like any other. The
    // statement on T_009_OTHER must not run, since that table was never one of FirstTables.
    const auto script = [](const QString& ATitleDomain) {
        return QStringLiteral("CREATE TABLE T_009_SUM (SUMID \"_INTEGER\" NOT NULL)\r\n---\r\n"
                              "ALTER TABLE T_009_SUM ADD CONSTRAINT PK_T_009_SUM PRIMARY KEY (SUMID)\r\n---\r\n"
                              "ALTER TABLE T_009_SUM    ADD TITLE \"%1\"\r\n---\r\n"
                              "ALTER TABLE T_009_OTHER ADD X \"_INTEGER\"")
            .arg(ATitleDomain);
    };
    struct Case {
        const char* name;
        bool withTitle;
        QString titleDomain;
        bool changed;
        int version;
        bool error;
    };
    // Without the column it is added and the run changes the database. With it, version 1 is
    // stored and nothing changes. With an unknown domain the run fails and stores no version.
    const std::vector<Case> cases = {
        {"lacks the column", false, QStringLiteral("_VARCHAR_50"), true, 1, false},
        {"has the column", true, QStringLiteral("_VARCHAR_50"), false, 1, false},
        {"the column cannot be added", false, QStringLiteral("_NO_SUCH_DOMAIN"), false, 0, true},
    };
    CreateProgramDomains();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three cases share one database, so each starts by removing the previous case's
        // version row and table.
        if (HasTable(TSchemaUpgrader::VersionTableName()))
            Exec(QStringLiteral("delete from T_KIBLET_SCHEMA where KIBLETID=9"));
        if (HasTable(QStringLiteral("T_009_SUM")))
            Exec(QStringLiteral("DROP TABLE T_009_SUM"));
        Exec(c.withTitle ? QStringLiteral(R"(CREATE TABLE T_009_SUM (SUMID "_INTEGER" NOT NULL, TITLE "_VARCHAR_50"))")
                         : QStringLiteral(R"(CREATE TABLE T_009_SUM (SUMID "_INTEGER" NOT NULL))"));
        // The existing row must survive whatever the run adds.
        Exec(QStringLiteral("insert into T_009_SUM (SUMID) values (1)"));
        TDbError error;
        const TSchemaUpgradeResult result =
            TSchemaUpgrader(&Db(), ResourcesWith({{QStringLiteral("SQL_009_001"), script(c.titleDomain)}}))
                .Run(schema, error);
        EXPECT_EQ(error.IsError(), c.error) << qPrintable(error.Text);
        EXPECT_EQ(result.Changed, c.changed);
        EXPECT_EQ(StoredVersion(9), c.version);
        EXPECT_EQ(HasColumn(QStringLiteral("T_009_SUM"), QStringLiteral("TITLE")), !c.error);
        EXPECT_EQ(Count(QStringLiteral("T_009_SUM")), 1);
        // Only the missing column: no key was added, no other table made.
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from rdb$relation_constraints "
                                        "where rdb$relation_name='T_009_SUM' and rdb$constraint_type='PRIMARY KEY'"))
                      .toInt(),
                  0);
        EXPECT_FALSE(HasTable(QStringLiteral("T_009_OTHER")));
    }
}

TEST_F(SchemaUpgrade, MissingDomainsAreMadeAndAPartlyMadeSchemaIsCompleted)
{
    // An earlier first start on a database made empty (as on a server) stopped after two domains
    // and the group table.
    Exec(QStringLiteral(R"(CREATE DOMAIN "_INTEGER" AS INTEGER)"));
    Exec(QStringLiteral(R"(CREATE DOMAIN "_VARCHAR_50" AS VARCHAR(50) CHARACTER SET UTF8)"));
    Exec(QStringLiteral(R"(CREATE TABLE T_007_GROUP (GROUPID "_INTEGER" NOT NULL, GROUPNAME "_VARCHAR_50",
        CATEGORYID "_INTEGER", PARENTGROUPID "_INTEGER"))"));
    TDbError error;
    const TSchemaUpgradeResult result = TSchemaUpgrader(&Db()).Run(NotepadFirstVersion(), error);
    EXPECT_FALSE(error.IsError()) << qPrintable(error.Text);
    EXPECT_TRUE(result.Changed);
    EXPECT_EQ(result.ToVersion, 1);
    EXPECT_EQ(StoredVersion(), 1);
    // Each program domain exists exactly once: the missing ones were made and the two present ones
    // were not made again.
    for (const QString& domain : TDatabaseFileUtils::DomainNames())
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from rdb$fields where rdb$field_name=:N"), {{"N", domain}}).toInt(), 1)
            << qPrintable(domain);
    EXPECT_TRUE(HasTable(QStringLiteral("T_007_ARTICLE")));
    // The existing group table was kept and received the four seeded groups.
    EXPECT_EQ(Count(QStringLiteral("T_007_GROUP")), 4);
}

TEST_F(SchemaUpgrade, ATableOfThatNameMadeBySomethingElseStopsTheFirstScript)
{
    // Not a half-made notebook: a group table without the notebook's columns is in the way, and
    // starting on it would fail at the first group written.
    CreateProgramDomains();
    Exec(QStringLiteral("CREATE TABLE T_007_GROUP (X VARCHAR(3))"));
    TDbError error;
    const TSchemaUpgradeResult result = TSchemaUpgrader(&Db()).Run(NotepadFirstVersion(), error);
    EXPECT_EQ(error.Kind, TDbErrorKind::Schema);
    // The error quotes the columns the first script writes, so the conflicting table can be
    // identified.
    EXPECT_TRUE(error.Text.contains(QStringLiteral("T_007_GROUP (GROUPID, GROUPNAME, CATEGORYID, PARENTGROUPID)"),
                                    Qt::CaseInsensitive))
        << qPrintable(error.Text);
    EXPECT_EQ(StoredVersion(), 0);
    EXPECT_EQ(result.ToVersion, 0);
}

TEST_F(SchemaUpgrade, BadDeclarationsAndNewerDatabasesChangeNothing)
{
    CreateNotepadTables();
    const auto withSteps = [](QList<TSchemaStep> ASteps) {
        TKibletSchema schema = NotepadFirstVersion();
        schema.Steps = ASteps;
        return schema;
    };
    const QString v1 = QStringLiteral("SQL_007_001");
    const QString v2 = QStringLiteral("SQL_007_002");
    TKibletSchema noMarker = NotepadFirstVersion();
    noMarker.MarkerTable.clear();
    // The rejected declarations are: no steps, a first version other than 1, a gap from 1 to 3,
    // version 1 twice, an empty resource name, and no marker table.
    const QList<TKibletSchema> bad{withSteps({}), withSteps({{2, v1}}), withSteps({{1, v1}, {3, v2}}),
                                   withSteps({{1, v1}, {1, v2}}), withSteps({{1, QString()}}), noMarker};
    for (const TKibletSchema& schema : bad) {
        TDbError error;
        const TSchemaUpgradeResult result = TSchemaUpgrader(&Db()).Run(schema, error);
        EXPECT_EQ(error.Kind, TDbErrorKind::Schema) << qPrintable(error.Text);
        EXPECT_FALSE(result.Changed);
    }
    // The rejected declarations did not even create the version table.
    EXPECT_FALSE(HasTable(TSchemaUpgrader::VersionTableName()));

    // A database a newer program has brought further is left as it is.
    TDbError error;
    // Stores version 1 for the tables CreateNotepadTables made, so the row exists for the update
    // below.
    TSchemaUpgrader(&Db()).Run(NotepadFirstVersion(), error);
    Exec(QStringLiteral("update T_KIBLET_SCHEMA set SCHEMAVERSION=5 where KIBLETID=7"));
    const TSchemaUpgradeResult result = TSchemaUpgrader(&Db()).Run(withSteps({{1, v1}, {2, v2}}), error);
    EXPECT_FALSE(error.IsError()) << qPrintable(error.Text);
    EXPECT_FALSE(result.Changed);
    // The stored 5 is beyond the declared 2 and is reported unchanged, with no step run.
    EXPECT_EQ(result.ToVersion, 5);
    EXPECT_EQ(StoredVersion(), 5);

    TFbConnection detached;
    TSchemaUpgrader(&detached).Run(NotepadFirstVersion(), error);
    // A connection never attached gives NotConnected instead of a Schema error.
    EXPECT_EQ(error.Kind, TDbErrorKind::NotConnected);
}
