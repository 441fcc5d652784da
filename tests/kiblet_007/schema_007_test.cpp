// The notepad's schema steps: the first start, later starts, databases from before stored versions.

#include "data/database_update.h"
#include "data/db_fixture.h"

#include "data/schema_upgrade.h"
#include "kiblets/007/kiblet_hook_007.h"
#include "kiblets/007/note_store.h"
#include "kiblets/007/schema_007.h"
#include "util/tx_res.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace {

QStringList Groups(TFbConnection& ADb)
{
    TFbRows rows;
    EXPECT_TRUE(ADb.Select(QStringLiteral("select GROUPID, GROUPNAME from T_007_GROUP order by GROUPID"), {}, rows))
        << qPrintable(ADb.LastError());
    QStringList result;
    for (const auto& row : rows.Rows)
        result << QStringLiteral("%1 %2").arg(row[0].toInt()).arg(row[1].toString());
    return result;
}

} // namespace

TEST(NotepadSchemaSteps, EveryScriptTheProgramCarriesIsDeclaredInOrder)
{
    const TKibletSchema schema = T007DatabaseUpdate::Schema();
    EXPECT_EQ(schema.KibletID, 7);
    ASSERT_FALSE(schema.Steps.isEmpty());
    EXPECT_EQ(schema.Steps.first().ScriptResName, QStringLiteral("SQL_007_001"));

    // A script resource added without its step (or the reverse) would never run.
    QStringList carried;
    const QRegularExpression numbered(QStringLiteral("^sql_007_(\\d{3})$"), QRegularExpression::CaseInsensitiveOption);
    QDirIterator it(QStringLiteral(":/res"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        if (numbered.match(name).hasMatch())
            carried << name.toUpper();
    }
    carried.sort();
    QStringList declared;
    for (int i = 0; i < schema.Steps.size(); ++i) {
        EXPECT_EQ(schema.Steps[i].Version, i + 1);
        EXPECT_EQ(schema.Steps[i].ScriptResName, QStringLiteral("SQL_007_%1").arg(i + 1, 3, 10, QLatin1Char('0')));
        declared << schema.Steps[i].ScriptResName.toUpper();
    }
    EXPECT_EQ(carried, declared);
}

class NotepadSchema : public TDbFixture {
protected:
    int StoredVersion()
    {
        int version = -1;
        TDbError error;
        EXPECT_TRUE(TSchemaUpgrader(&Db()).ReadStoredVersion(7, version, error)) << qPrintable(error.Text);
        return version;
    }

    void RecreateDatabase()
    {
        FDb->Detach();
        QFile::remove(DatabasePath());
        ASSERT_TRUE(FDb->CreateDatabase(FParams)) << qPrintable(FDb->LastError());
    }
};

TEST_F(NotepadSchema, FirstStartMakesTheTablesAndGroupsAndLaterStartsChangeNothing)
{
    CreateProgramDomains();
    TKibletInterface_007_Quillet hook;
    TDbError error;
    EXPECT_TRUE(hook.TryUpdateDatabaseStruct(&Db(), error));
    ASSERT_FALSE(error.IsError()) << qPrintable(error.Text);
    EXPECT_TRUE(TDatabaseUpdateUtils::IsExistTables(&Db(), QStringLiteral("t_007_Group|t_007_LargeText|t_007_Article")));
    EXPECT_EQ(Groups(Db()), QStringList({QStringLiteral("1 公司文档"), QStringLiteral("2 个人日记"),
                                         QStringLiteral("3 技术文档"), QStringLiteral("4 运营文档")}));
    EXPECT_EQ(StoredVersion(), T007DatabaseUpdate::Schema().LatestVersion());
    // The notebook has an identity of its own, written once.
    const QString identity = T007NoteStore::ReadNotebookIdentity(&Db(), &error);
    EXPECT_EQ(identity.size(), 36) << qPrintable(identity) << qPrintable(error.Text);

    // Groups renamed or deleted since then stay as the user left them.
    Exec(QStringLiteral("update T_007_GROUP set GROUPNAME='改过' where GROUPID=1"));
    Exec(QStringLiteral("delete from T_007_GROUP where GROUPID=4"));
    EXPECT_FALSE(hook.TryUpdateDatabaseStruct(&Db(), error));
    EXPECT_FALSE(error.IsError()) << qPrintable(error.Text);
    EXPECT_EQ(Groups(Db()), QStringList({QStringLiteral("1 改过"), QStringLiteral("2 个人日记"),
                                         QStringLiteral("3 技术文档")}));
    EXPECT_EQ(T007NoteStore::ReadNotebookIdentity(&Db()), identity);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from T_007_NOTEBOOK")).toInt(), 1);
}

TEST_F(NotepadSchema, EveryNotebookGetsAnIdentityOfItsOwn)
{
    // A notebook from before identities gets one with the upgrade; another notebook, another one.
    CreateNotepadTables();
    TDbError error;
    EXPECT_TRUE(T007NoteStore::ReadNotebookIdentity(&Db(), &error).isEmpty());
    EXPECT_TRUE(error.IsError());
    error = TDbError();
    T007DatabaseUpdate::AlterStruct_All(&Db(), error);
    ASSERT_FALSE(error.IsError()) << qPrintable(error.Text);
    const QString first = T007NoteStore::ReadNotebookIdentity(&Db());
    EXPECT_FALSE(first.isEmpty());
    // The identity's script again, as a notebook without one would run it (the later versions
    // make tables and cannot run twice).
    Exec(QStringLiteral("delete from T_007_NOTEBOOK"));
    TSqlScriptResult again;
    ASSERT_TRUE(TDatabaseUpdateUtils::ExecResSql(&Db(), QStringLiteral("SQL_007_005"), &again))
        << qPrintable(again.Errors.join(u'\n'));
    const QString second = T007NoteStore::ReadNotebookIdentity(&Db());
    EXPECT_FALSE(second.isEmpty());
    EXPECT_NE(second, first);
}

TEST_F(NotepadSchema, DatabaseFromBeforeStoredVersionsIsNotScriptedAgain)
{
    CreateNotepadTables();
    Exec(QStringLiteral("delete from T_007_GROUP where GROUPID=4"));
    Exec(QStringLiteral("insert into T_007_ARTICLE (ARTICLEID, GROUPID, TITLE) values (1, 1, '旧笔记')"));
    TDbError error;
    // Only the version is written, once.
    EXPECT_TRUE(T007DatabaseUpdate::AlterStruct_All(&Db(), error));
    ASSERT_FALSE(error.IsError()) << qPrintable(error.Text);
    EXPECT_EQ(StoredVersion(), T007DatabaseUpdate::Schema().LatestVersion());
    EXPECT_EQ(Groups(Db()).size(), 3);
    EXPECT_EQ(Scalar(QStringLiteral("select TITLE from T_007_ARTICLE where ARTICLEID=1")).toString(),
              QStringLiteral("旧笔记"));
    EXPECT_FALSE(T007DatabaseUpdate::AlterStruct_All(&Db(), error));
    EXPECT_FALSE(error.IsError()) << qPrintable(error.Text);
}

TEST_F(NotepadSchema, TextTriggerIsAVersionMadeOnceAndNotAtEveryStart)
{
    // The trigger as programs before its version made it at every start.
    const QString olderTrigger = QStringLiteral(
        "CREATE TRIGGER T_007_ARTICLE_TEXT FOR T_007_ARTICLE ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0 AS\n"
        "DECLARE VARIABLE NEWGENERATION BIGINT;\n"
        "BEGIN\n"
        "  NEWGENERATION = GEN_ID(G_007_ARTICLE_TEXT, 1);\n"
        "END");
    struct Case {
        const char* name;
        bool fresh;            // a new notebook, else one at the version before the trigger's
        bool olderTrigger;     // the trigger is there already
    };
    const Case cases[] = {{"new notebook", true, false},
                          {"previous version, trigger made by an older program", false, true},
                          {"previous version, no trigger", false, false}};
    const TKibletSchema schema = T007DatabaseUpdate::Schema();
    int triggerVersion = 0;
    for (const TSchemaStep& step : schema.Steps)
        if (step.ScriptResName == QLatin1String("SQL_007_006"))
            triggerVersion = step.Version;
    ASSERT_GT(triggerVersion, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecreateDatabase();
        CreateProgramDomains();
        TDbError error;
        if (!c.fresh) {
            TKibletSchema before = schema;
            before.Steps = schema.Steps.mid(0, triggerVersion - 1);
            TSchemaUpgrader(&Db()).Run(before, error);
            ASSERT_FALSE(error.IsError()) << qPrintable(error.Text);
            ASSERT_EQ(StoredVersion(), triggerVersion - 1);
            if (c.olderTrigger)
                Exec(olderTrigger);
        }
        EXPECT_TRUE(T007DatabaseUpdate::AlterStruct_All(&Db(), error));
        ASSERT_FALSE(error.IsError()) << qPrintable(error.Text);
        EXPECT_EQ(StoredVersion(), schema.LatestVersion());
        bool active = false;
        EXPECT_TRUE(T007NoteStore::HasTextTrigger(Db(), active, error));
        EXPECT_TRUE(active);
        // The version's body: only a change of the text moves the generation.
        Exec(QStringLiteral("insert into T_007_ARTICLE (ARTICLEID, GROUPID, TITLE) values (1, 1, 'a')"));
        qint64 generation = 0;
        ASSERT_TRUE(T007NoteStore::ReadTextGeneration(Db(), generation));
        Exec(QStringLiteral("update T_007_ARTICLE set FLAG=1 where ARTICLEID=1"));
        qint64 unchanged = 0;
        ASSERT_TRUE(T007NoteStore::ReadTextGeneration(Db(), unchanged));
        EXPECT_EQ(unchanged, generation);

        // A later start runs no statement on it: a trigger dropped since is not made again.
        Exec(QStringLiteral("DROP TRIGGER T_007_ARTICLE_TEXT"));
        EXPECT_FALSE(T007DatabaseUpdate::AlterStruct_All(&Db(), error));
        EXPECT_FALSE(error.IsError()) << qPrintable(error.Text);
        EXPECT_FALSE(T007NoteStore::HasTextTrigger(Db(), active, error));
        EXPECT_FALSE(error.IsError());
    }
}

TEST_F(NotepadSchema, ArticleTableAloneCountsAsTheFirstVersion)
{
    // The article table decides, as it always did: a missing group table is not repaired.
    CreateProgramDomains();
    Exec(QStringLiteral(R"(CREATE TABLE T_007_ARTICLE (ARTICLEID "_INTEGER" NOT NULL, GROUPID "_INTEGER",
        TITLE "_VARCHAR_200", CONTENT "_TEXT_1024", FLAG "_INTEGER", CREATIONDATETIME "_TIMESTAMP",
        UPDATEDATETIME "_TIMESTAMP"))"));
    TDbError error;
    EXPECT_TRUE(T007DatabaseUpdate::AlterStruct_All(&Db(), error));
    EXPECT_FALSE(error.IsError()) << qPrintable(error.Text);
    EXPECT_FALSE(TDatabaseUpdateUtils::IsExistTable(&Db(), QStringLiteral("t_007_Group")));
}

TEST_F(NotepadSchema, FailureComesBackAsASchemaError)
{
    // A version table someone else made, without the version column: nothing can be decided,
    // so nothing is made.
    Exec(QStringLiteral("CREATE TABLE T_KIBLET_SCHEMA (KIBLETID INTEGER NOT NULL)"));
    TKibletInterface_007_Quillet hook;
    TDbError error;
    hook.TryUpdateDatabaseStruct(&Db(), error);
    EXPECT_EQ(error.Kind, TDbErrorKind::Schema);
    EXPECT_TRUE(error.Text.contains(QStringLiteral("SCHEMAVERSION"))) << qPrintable(error.Text);
    EXPECT_FALSE(TDatabaseUpdateUtils::IsExistTable(&Db(), QStringLiteral("t_007_Article")));
}
