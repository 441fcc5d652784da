// Two programs starting at the same moment on one empty database: the schema scripts run once,
// and both start. Once on a local file (two attachments in one process), once on a real server.

#include "data/database_file.h"
#include "data/schema_upgrade.h"
#include "support/fb_test_server.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

namespace {

TKibletSchema NotepadSchema()
{
    TKibletSchema schema;
    schema.KibletID = 7;
    schema.MarkerTable = QStringLiteral("t_007_Article");
    schema.FirstTables = {QStringLiteral("t_007_Group"), QStringLiteral("t_007_LargeText"),
                          QStringLiteral("t_007_Article")};
    schema.Steps = {{1, QStringLiteral("SQL_007_001")}, {2, QStringLiteral("SQL_007_002")}};
    return schema;
}

struct TClientRun {
    TSchemaUpgradeResult Result;
    TDbError Error;
    QString AttachError;
};

// Both clients attach first, then start the upgrade together.
void StartTogether(const TFbConnectParams& AParams, TClientRun (&ARuns)[2], std::atomic<int>& AFirstScriptReads)
{
    std::latch ready(2);
    auto client = [&](TClientRun& ARun) {
        TFbConnection c;
        const bool attached = c.Attach(AParams);
        if (!attached)
            ARun.AttachError = c.LastError();
        ready.arrive_and_wait();
        if (!attached)
            return;
        TSchemaUpgrader upgrader(&c, [&](const QString& AName) {
            if (AName == QLatin1String("SQL_007_001"))
                ++AFirstScriptReads;
            return TSchemaUpgrader::ReadResourceScript(AName);
        });
        ARun.Result = upgrader.Run(NotepadSchema(), ARun.Error);
        c.Detach();
    };
    std::thread a(client, std::ref(ARuns[0]));
    std::thread b(client, std::ref(ARuns[1]));
    a.join();
    b.join();
}

void ExpectRanOnce(const TFbConnectParams& AParams)
{
    TClientRun runs[2];
    std::atomic<int> firstScriptReads{0};
    StartTogether(AParams, runs, firstScriptReads);
    for (const TClientRun& run : runs) {
        ASSERT_TRUE(run.AttachError.isEmpty()) << qPrintable(run.AttachError);
        EXPECT_FALSE(run.Error.IsError()) << qPrintable(run.Error.Text);
        EXPECT_EQ(run.Result.ToVersion, 2);
    }
    EXPECT_EQ(firstScriptReads.load(), 1);
    // One of them made the tables; the other found them made.
    EXPECT_NE(runs[0].Result.FromVersion == 0, runs[1].Result.FromVersion == 0);

    TFbConnection c;
    ASSERT_TRUE(c.Attach(AParams)) << qPrintable(c.LastError());
    QVariant groups, version;
    ASSERT_TRUE(c.SelectScalar(QStringLiteral("select count(*) from T_007_GROUP"), {}, groups)) << qPrintable(c.LastError());
    EXPECT_EQ(groups.toInt(), 4);
    ASSERT_TRUE(c.SelectScalar(QStringLiteral("select SCHEMAVERSION from T_KIBLET_SCHEMA where KIBLETID=7"), {}, version));
    EXPECT_EQ(version.toInt(), 2);
    c.Detach();
}

} // namespace

TEST(SharedSchema, TwoClientsOnAnEmptyLocalFileRunTheScriptsOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("shared.fdb"));
    QString error;
    ASSERT_TRUE(TDatabaseFileUtils::CreateEmptyDatabase(path, &error)) << qPrintable(error);
    TFbConnectParams params;
    params.DatabasePath = path;
    params.Password = QStringLiteral("test");
    ExpectRanOnce(params);
}

TEST(SharedSchema, TwoClientsOnAnEmptyServerDatabaseMakeTheDomainsAndTablesOnce)
{
    QString why;
    if (!TFbTestServer::Available(&why))
        GTEST_SKIP() << qPrintable(why);
    TFbTestServer* server = SharedTestServer(&why);
    ASSERT_NE(server, nullptr) << qPrintable(why);
    const QString path = server->DataFolder() + QStringLiteral("/schema-once.fdb");
    ASSERT_TRUE(server->CreateDatabase(path, &why)) << qPrintable(why);
    // Made on the server as an administrator would: empty, without the program's domains.
    ExpectRanOnce(server->Params(path));

    // A third start later finds everything and takes no lock at all.
    TFbConnection c;
    ASSERT_TRUE(c.Attach(server->Params(path)));
    TDbError error;
    const TSchemaUpgradeResult again = TSchemaUpgrader(&c).Run(NotepadSchema(), error);
    EXPECT_FALSE(error.IsError()) << qPrintable(error.Text);
    EXPECT_FALSE(again.Changed);
    EXPECT_EQ(again.ToVersion, 2);
}
