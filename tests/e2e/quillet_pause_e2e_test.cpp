// The notepad ended by SIGTERM right after a click on the tree, while the list waits out the
// 100 ms before it fills again: the program ends at once and cleanly, and nothing of the list
// runs on the database after the closing steps let it go.
#include "e2e/e2e_notepad.h"

#include "data/fb_connection.h"
#include "util/ini_document.h"

#include <csignal>

namespace {

class QuilletListPause : public TNotepadWindowTest {
protected:
    void SetUpNotebook() override
    {
        // The first start makes the database; then a note with a star, so that the list changes.
        Start();
        ASSERT_TRUE(WaitForMainWindow());
        ASSERT_TRUE(Stop(SIGTERM));
        TFbConnection db;
        TFbConnectParams params;
        params.DatabasePath = FProgramDir + "/mini007.fdb";
        ASSERT_TRUE(db.Attach(params)) << db.LastError().toStdString();
        ASSERT_EQ(db.Execute("insert into T_007_ARTICLE (ARTICLEID, GROUPID, TITLE, CONTENT, FLAG, CREATIONDATETIME, "
                             "UPDATEDATETIME) values (1, 1, 'E2E', 'kept', 1, '2024-05-10 09:00', '2024-05-10 09:00')"),
                  1)
            << db.LastError().toStdString();
        db.Detach();
    }
};

} // namespace

TEST_F(QuilletListPause, ASignalWhileAListWaitsEndsTheProgramCleanly)
{
    Start();
    ASSERT_TRUE(WaitForMainWindow());
    ASSERT_TRUE(WaitForRows(kMainWindow, {"frmGrid", "Grid1"}, 1));
    for (int round = 0; round < 2; ++round) {
        SyncWithProgram();
        // The click starts the pause; the signal follows straight after it.
        ASSERT_TRUE(ClickItem("tv", QStringLiteral("收藏")));
        ASSERT_TRUE(Stop(SIGTERM)) << "the program did not end";
        EXPECT_EQ(FProgram->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(FProgram->exitCode(), 0);
        if (round == 0) {
            Start();
            ASSERT_TRUE(WaitForMainWindow());
            ASSERT_TRUE(WaitForRows(kMainWindow, {"frmGrid", "Grid1"}, 1));
        }
    }

    QFile log(FDir.filePath("program.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString said = QString::fromUtf8(log.readAll());
    EXPECT_FALSE(said.contains(QStringLiteral("读取文档列表失败"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("while a dialog or a wait"))) << said.toStdString();

    TIniDocument ini;
    ASSERT_TRUE(ini.LoadFromFile(FProgramDir + "/Options.ini"));
    EXPECT_EQ(ini.ReadString("Main-007", "LaunchCount"), "3");
    TFbConnection db;
    TFbConnectParams params;
    params.DatabasePath = FProgramDir + "/mini007.fdb";
    ASSERT_TRUE(db.Attach(params)) << db.LastError().toStdString();
    TFbRows rows;
    ASSERT_TRUE(db.Select("select Title, Content from t_007_Article", {}, rows));
    ASSERT_EQ(rows.Rows.size(), 1);
    EXPECT_EQ(rows.Rows[0][1].toString(), "kept");
    db.Detach();
}
