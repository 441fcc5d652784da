// The real notepad on a notebook shared on a Firebird server (the test's own), on a virtual X
// display: a note another program saved while it was being edited here shows both texts, and a
// SIGTERM while they are shown ends the program at once, nothing written over the other's text
// and the text typed here kept as a draft.
#include "data/fb_connection.h"
#include "kiblets/007/note_draft.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include "e2e/e2e_notepad.h"

#include <csignal>

namespace {

class QuilletConflictOnServer : public TNotepadWindowTest {
protected:
    void SetUpNotebook() override
    {
        QString why;
        if (!TFbTestServer::Available(&why))
            GTEST_SKIP() << qPrintable(why);
        ASSERT_TRUE(FNotebook.Create());
        ASSERT_TRUE(FNotebook.WriteOptions(FProgramDir));
        ASSERT_TRUE(TServerNotebook::WritePassword(FProgramDir, TFbTestServer::TeamPassword().toUtf8(),
                                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }

    // The program chooses its own lock folder, and reads the password from its file only.
    void AdjustEnvironment(QProcessEnvironment& AEnv) override
    {
        AEnv.remove("FIREBIRD_LOCK");
        AEnv.remove("KIBLET_FDB_PASSWORD");
        AEnv.insert("XDG_DOCUMENTS_DIR", FDir.filePath("home/Documents"));
    }

    int Execute(const QString& ASql)
    {
        TFbConnection server;
        if (!server.Attach(FNotebook.Params())) {
            ADD_FAILURE() << server.LastError().toStdString();
            return -1;
        }
        const int rows = server.Execute(ASql);
        EXPECT_GE(rows, 0) << server.LastError().toStdString();
        return rows;
    }
    QString StoredContent()
    {
        TFbConnection server;
        QVariant content;
        EXPECT_TRUE(server.Attach(FNotebook.Params())
                    && server.SelectScalar(QStringLiteral("select CONTENT from T_007_ARTICLE where TITLE='E2E'"), {},
                                           content))
            << server.LastError().toStdString();
        return content.toString();
    }
    // The drafts of the shared notebook, kept beside the program under the server's own name.
    QList<T007NoteDraft> Drafts()
    {
        QList<T007NoteDraft> list;
        const QDir program(FProgramDir);
        for (const QString& folder : program.entryList({"mini007-server-*_drafts"}, QDir::Dirs))
            list << DraftsIn(program.filePath(folder));
        return list;
    }

    TServerNotebook FNotebook;
};

} // namespace

TEST_F(QuilletConflictOnServer, OneSigtermWhileBothTextsAreShownEndsTheProgramAndKeepsTheTextAsADraft)
{
    // The first start makes the notebook's tables on the server; then one note to type into.
    Start();
    ASSERT_TRUE(WaitForMainWindow());
    ASSERT_TRUE(Stop(SIGTERM));
    ASSERT_EQ(Execute("insert into T_007_ARTICLE (ARTICLEID, GROUPID, TITLE, CONTENT) "
                      "values (next value for G_007_ARTICLE_ID, 1, 'E2E', 'stored text')"),
              1);

    Start();
    ASSERT_TRUE(WaitForMainWindow());
    ReadyToType();
    Type(" mine");
    SyncWithProgram();
    // Another program saves the same note meanwhile; saving here shows both texts.
    ASSERT_EQ(Execute("update T_007_ARTICLE set CONTENT='theirs', EDITVERSION=coalesce(EDITVERSION, 0) + 1 "
                      "where TITLE='E2E'"),
              1);
    ASSERT_TRUE(Click(kMainWindow, {"frmDetail", "btnSave"}));
    ASSERT_TRUE(WaitFor([this] { return !FProbe.Windows("Dlg007ArticleConflict").isEmpty(); }, 60000))
        << FProbe.WindowsText();

    // Nobody is there to choose (a logout): the one SIGTERM ends the program.
    QElapsedTimer closing;
    closing.start();
    ASSERT_TRUE(Stop(SIGTERM)) << "the program stayed: " << FProbe.WindowsText();
    RecordProperty("ms_from_sigterm_to_exit", static_cast<int>(closing.elapsed()));
    EXPECT_EQ(FProgram->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(FProgram->exitCode(), 0);
    EXPECT_EQ(StoredContent(), QStringLiteral("theirs"));
    const QList<T007NoteDraft> drafts = Drafts();
    ASSERT_EQ(drafts.size(), 1);
    EXPECT_EQ(drafts.first().Content, QStringLiteral("stored text mine"));
}
