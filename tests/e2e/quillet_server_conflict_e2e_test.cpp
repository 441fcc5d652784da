// The real notepad on a notebook shared on a Firebird server (the test's own), on a virtual X
// display: a note another program saved while it was being edited here shows both texts, and a
// SIGTERM while they are shown ends the program at once, nothing written over the other's text
// and the text typed here kept as a draft.
#include "data/fb_connection.h"
#include "kiblets/007/note_draft.h"
#include "support/fb_test_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

#include "e2e/e2e_support.h"
#include "support/test_waits.h"

#include <csignal>
#include <iostream>

namespace {

const QString kMainWindow = QStringLiteral("MainForm");

class QuilletConflictOnServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HasDisplayTools())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        QString why;
        if (!TFbTestServer::Available(&why))
            GTEST_SKIP() << qPrintable(why);
        FServer = SharedTestServer(&why);
        ASSERT_NE(FServer, nullptr) << qPrintable(why);
        FDatabase = FServer->DataFolder()
            + QStringLiteral("/e2e-%1.fdb").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
        ASSERT_TRUE(FServer->CreateDatabase(FDatabase, &why)) << qPrintable(why);
        ASSERT_TRUE(FDisplay.Start());
        FProgramDir = FDir.filePath("Notes");
        QDir().mkpath(FProgramDir);
        QDir().mkpath(FDir.filePath("home/Documents"));
        QDir().mkpath(FDir.filePath("run"));
        QFile::setPermissions(FDir.filePath("run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLET_PATH), FProgramDir + "/Quillet"));
        WriteLoopbackSiteLinks(FProgramDir + "/Options.ini");
        QFile options(FProgramDir + "/Options.ini");
        ASSERT_TRUE(options.open(QIODevice::Append));
        options.write(QStringLiteral("\r\n[Database]\r\nServer=%1\r\nPort=%2\r\nDatabase=%3\r\nUser=%4\r\n"
                                     "PasswordFile=team.password\r\n")
                          .arg(FServer->Host())
                          .arg(FServer->Port())
                          .arg(FDatabase, TFbTestServer::TeamUser())
                          .toUtf8());
        options.close();
        QFile password(FProgramDir + "/team.password");
        ASSERT_TRUE(password.open(QIODevice::WriteOnly));
        password.write(TFbTestServer::TeamPassword().toUtf8() + "\n");
        password.close();
        ASSERT_TRUE(password.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    void TearDown() override
    {
        if (HasFailure()) {
            QFile log(FDir.filePath("program.log"));
            if (log.open(QIODevice::ReadOnly))
                std::cerr << "---- what the program said ----\n" << log.readAll().right(4000).toStdString() << "\n";
        }
        if (FProgram.state() != QProcess::NotRunning) {
            FProgram.kill();
            FProgram.waitForFinished(10000);
        }
    }

    void Start()
    {
        QFile::remove(FProbe.Path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("FIREBIRD_LOCK");
        env.remove("KIBLET_FDB_PASSWORD");
        env.insert("DISPLAY", FDisplay.Name);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("HOME", FDir.filePath("home"));
        env.insert("XDG_DOCUMENTS_DIR", FDir.filePath("home/Documents"));
        env.insert("XDG_RUNTIME_DIR", FDir.filePath("run"));
        env.insert("KIBLETS_WIDGET_PROBE", FProbe.Path());
        FProgram.setProcessEnvironment(env);
        FProgram.setWorkingDirectory(FProgramDir);
        FProgram.setProcessChannelMode(QProcess::MergedChannels);
        FProgram.setStandardOutputFile(FDir.filePath("program.log"), QIODevice::Append);
        FProgram.start(FProgramDir + "/Quillet", {});
        ASSERT_TRUE(FProgram.waitForStarted(10000));
    }
    bool WaitForMainWindow()
    {
        return WaitFor([this] { return FProbe.Widget(kMainWindow, {"frmDetail", "RichEdit1"}).has_value(); }, 60000);
    }
    bool Stop(int ASignal)
    {
        ::kill(static_cast<pid_t>(FProgram.processId()), ASignal);
        return FProgram.waitForFinished(60000);
    }
    bool Click(const QString& AWindow, const QStringList& ANames, int AButton = 1)
    {
        const auto w = FProbe.Widget(AWindow, ANames);
        if (!w)
            return false;
        XDo(FDisplay.Name, {"mousemove", QString::number(w->Center().x()), QString::number(w->Center().y()), "click",
                            QString::number(AButton)});
        return true;
    }
    // Comes back once the program has handled every key and click sent before: the editor's own
    // menu only opens after them.
    void SyncWithProgram()
    {
        bool opened = false;
        for (int attempt = 0; attempt < 15 && !opened; ++attempt) {
            ASSERT_TRUE(Click(kMainWindow, {"frmDetail", "RichEdit1"}, 3)) << FProbe.WindowsText();
            opened = WaitFor([this] { return !FProbe.Windows("QMenu").isEmpty(); }, 2000);
        }
        ASSERT_TRUE(opened) << FProbe.WindowsText();
        XDo(FDisplay.Name, {"key", "Escape"});
        ASSERT_TRUE(WaitFor([this] { return FProbe.Windows("QMenu").isEmpty(); }, 30000));
    }
    // The caret at the end of the current note's text in the pane.
    void ReadyToType()
    {
        ASSERT_TRUE(Click(kMainWindow, {"frmDetail", "RichEdit1"}));
        SyncWithProgram();
        SyncWithProgram();
        ASSERT_TRUE(Click(kMainWindow, {"frmDetail", "RichEdit1"}));
        XDo(FDisplay.Name, {"key", "ctrl+End"});
    }

    int Execute(const QString& ASql)
    {
        TFbConnection server;
        if (!server.Attach(FServer->Params(FDatabase))) {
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
        EXPECT_TRUE(server.Attach(FServer->Params(FDatabase))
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
        for (const QString& folder : program.entryList({"mini007-server-*_drafts"}, QDir::Dirs)) {
            const QDir dir(program.filePath(folder));
            for (const QString& name : dir.entryList({"*.draft"}, QDir::Files)) {
                QFile f(dir.filePath(name));
                T007NoteDraft d;
                QString why;
                EXPECT_TRUE(f.open(QIODevice::ReadOnly) && Tx007DraftFile::Decode(f.readAll(), d, &why))
                    << name.toStdString() << ": " << why.toStdString();
                list << d;
            }
        }
        return list;
    }

    TFbTestServer* FServer = nullptr;
    QString FDatabase;
    TVirtualDisplay FDisplay;
    QTemporaryDir FDir;
    QString FProgramDir;
    TWidgetProbeFile FProbe{FDir.filePath("probe.txt")};
    QProcess FProgram;
};

} // namespace

TEST_F(QuilletConflictOnServer, OneSigtermWhileBothTextsAreShownEndsTheProgramAndKeepsTheTextAsADraft)
{
    // The first start makes the notebook's tables on the server; then one note to type into.
    Start();
    ASSERT_TRUE(WaitForMainWindow()) << FProbe.WindowsText();
    ASSERT_TRUE(Stop(SIGTERM));
    ASSERT_EQ(Execute("insert into T_007_ARTICLE (ARTICLEID, GROUPID, TITLE, CONTENT) "
                      "values (next value for G_007_ARTICLE_ID, 1, 'E2E', 'stored text')"),
              1);

    Start();
    ASSERT_TRUE(WaitForMainWindow()) << FProbe.WindowsText();
    ReadyToType();
    XDo(FDisplay.Name, {"type", "--delay", "20", " mine"});
    SyncWithProgram();
    // Another program saves the same note meanwhile; saving here shows both texts.
    ASSERT_EQ(Execute("update T_007_ARTICLE set CONTENT='theirs', EDITVERSION=coalesce(EDITVERSION, 0) + 1 "
                      "where TITLE='E2E'"),
              1);
    ASSERT_TRUE(Click(kMainWindow, {"frmDetail", "btnSave"})) << FProbe.WindowsText();
    ASSERT_TRUE(WaitFor([this] { return !FProbe.Windows("Dlg007ArticleConflict").isEmpty(); }, 60000))
        << FProbe.WindowsText();

    // Nobody is there to choose (a logout): the one SIGTERM ends the program.
    QElapsedTimer closing;
    closing.start();
    ASSERT_TRUE(Stop(SIGTERM)) << "the program stayed: " << FProbe.WindowsText();
    RecordProperty("ms_from_sigterm_to_exit", static_cast<int>(closing.elapsed()));
    EXPECT_EQ(FProgram.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(FProgram.exitCode(), 0);
    EXPECT_EQ(StoredContent(), QStringLiteral("theirs"));
    const QList<T007NoteDraft> drafts = Drafts();
    ASSERT_EQ(drafts.size(), 1);
    EXPECT_EQ(drafts.first().Content, QStringLiteral("stored text mine"));
}
