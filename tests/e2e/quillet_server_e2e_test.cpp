// The real notepad on a notebook shared on a Firebird server (the test's own): the [Database]
// section of its options switches it there, and nothing of the local file is made or copied.
#include "data/fb_connection.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "e2e/e2e_notepad.h"
#include "support/test_waits.h"

#include <csignal>

namespace {

class QuilletOnServer : public ::testing::Test {
protected:
    // The fixture is skipped, with the reason, when the test's Firebird server cannot be reached.
    // Both WriteLoopbackSiteLinks and FNotebook.WriteOptions write the Options.ini beside the
    // copied binary.
    void SetUp() override
    {
        QString why;
        if (!TFbTestServer::Available(&why))
            GTEST_SKIP() << qPrintable(why);
        ASSERT_TRUE(FNotebook.Create());
        FProgramDir = FDir.filePath("Notes");
        FHome = FDir.filePath("home");
        QDir().mkpath(FProgramDir);
        QDir().mkpath(FHome + "/Documents");
        QDir().mkpath(FDir.filePath("run"));
        QFile::setPermissions(FDir.filePath("run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLET_PATH), FProgramDir + "/Quillet"));
        WriteLoopbackSiteLinks(FProgramDir + "/Options.ini");
        ASSERT_TRUE(FNotebook.WriteOptions(FProgramDir));
    }

    // A failed ASSERT here marks the test failed but returns only from this helper.
    void WritePassword(const QByteArray& APassword, QFileDevice::Permissions AMode)
    {
        ASSERT_TRUE(TServerNotebook::WritePassword(FProgramDir, APassword, AMode));
    }

    // The caller owns the returned process and hands it to Terminate, which deletes it. The probe
    // file is removed first, so windows reported by an earlier run in the same test, such as the
    // previous loop case, are not seen again. The offscreen platform needs no display; widgets are
    // found only through the probe.
    QProcess* Start()
    {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With both variables removed, the program picks its own lock folder and reads the
        // password from its file only.
        env.remove("FIREBIRD_LOCK");
        env.remove("KIBLET_FDB_PASSWORD");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("KIBLETS_WIDGET_PROBE", FProbe.Path());
        env.insert("HOME", FHome);
        env.insert("XDG_DOCUMENTS_DIR", FHome + "/Documents");
        env.insert("XDG_RUNTIME_DIR", FDir.filePath("run"));
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(FProgramDir);
        QFile::remove(FProbe.Path());
        p->start(FProgramDir + "/Quillet", {});
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }

    // Returns the exit code after a normal exit and -1 after a crash, so a test expecting 0 or 3
    // cannot pass on a crash. The process is deleted, so the caller must not use p afterwards.
    int Terminate(QProcess* p)
    {
        ::kill(static_cast<pid_t>(p->processId()), SIGTERM);
        EXPECT_TRUE(p->waitForFinished(60000));
        const int code = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
        delete p;
        return code;
    }

    QStringList Backups() const
    {
        QStringList files;
        QDirIterator it(FHome + "/Documents", {"*.bak"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }

    // Nothing of a local notebook beside the program.
    void ExpectNoLocalFiles()
    {
        const QStringList made = QDir(FProgramDir).entryList({"*.fdb", "*.search", "*.part"}, QDir::Files);
        EXPECT_TRUE(made.isEmpty()) << qPrintable(made.join(u' '));
    }

    TServerNotebook FNotebook;
    QTemporaryDir FDir;
    TWidgetProbeFile FProbe{FDir.filePath("probe.txt")};
    QString FProgramDir;
    QString FHome;
};

} // namespace

TEST_F(QuilletOnServer, StartsOnTheServerMakesNoLocalFileAndItsExitBackupRestoresHere)
{
    WritePassword(TFbTestServer::TeamPassword().toUtf8(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QProcess* p = Start();
    // Waiting also ends when the process stops, so a failed start does not use up the full 60 s.
    // The next assertion then prints its exit code and stderr.
    ASSERT_TRUE(WaitFor([&] { return !FProbe.Windows("MainForm").isEmpty() || p->state() != QProcess::Running; },
                        60000));
    ASSERT_FALSE(FProbe.Windows("MainForm").isEmpty())
        << "exit " << p->exitCode() << ": " << p->readAllStandardError().toStdString() << FProbe.WindowsText();

    // The notebook's tables were made on the server, with the default groups.
    TFbConnection server;
    ASSERT_TRUE(server.Attach(FNotebook.Params())) << qPrintable(server.LastError());
    QVariant groups;
    ASSERT_TRUE(server.SelectScalar(QStringLiteral("select count(*) from T_007_GROUP"), {}, groups));
    // The first start filled the group table with its four default groups.
    EXPECT_EQ(groups.toInt(), 4);
    ASSERT_EQ(server.Execute(QStringLiteral("insert into T_007_ARTICLE (ARTICLEID, GROUPID, TITLE, CONTENT) "
                                            "values (next value for G_007_ARTICLE_ID, 1, '共享', '服务器上的文档')")),
              1);
    server.Detach();

    // Ending the program is what makes the exit backup.
    EXPECT_EQ(Terminate(p), 0);
    ExpectNoLocalFiles();
    // The exit backup is the server's database, restored here into a file that opens as it is.
    const QStringList backups = Backups();
    ASSERT_EQ(backups.size(), 1);
    // The backup must not be readable by the group or by others.
    EXPECT_EQ(QFileInfo(backups.first()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    TFbConnection restored;
    TFbConnectParams local;
    local.DatabasePath = backups.first();
    // Attaching with only DatabasePath opens the restored file as a local database.
    ASSERT_TRUE(restored.Attach(local)) << qPrintable(restored.LastError());
    QVariant content;
    ASSERT_TRUE(
        restored.SelectScalar(QStringLiteral("select CONTENT from T_007_ARTICLE where TITLE='共享'"), {}, content));
    EXPECT_EQ(content.toString(), QStringLiteral("服务器上的文档"));
    restored.Detach();
}

TEST_F(QuilletOnServer, ARefusedLoginOrAPasswordFileOthersCanReadStopsTheStartWithAMessage)
{
    struct TCase {
        const char* Name;
        QByteArray Password;
        QFileDevice::Permissions Mode;
    };
    // One case uses a wrong password in an owner-only file. The other uses the right password in a
    // file that others can read.
    const TCase cases[] = {
        {"refused login", "not-the-password", QFileDevice::ReadOwner | QFileDevice::WriteOwner},
        {"file others can read", TFbTestServer::TeamPassword().toUtf8(),
         QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        WritePassword(c.Password, c.Mode);
        // Each case starts a fresh process after rewriting the password file.
        QProcess* p = Start();
        // The message waits for an answer; closing it ends the start with the database's code.
        EXPECT_TRUE(WaitFor(
            [&] { return !FProbe.Windows("UserPromptBox").isEmpty() || p->state() != QProcess::Running; }, 60000));
        EXPECT_FALSE(FProbe.Windows("UserPromptBox").isEmpty()) << FProbe.WindowsText();
        EXPECT_TRUE(FProbe.Windows("MainForm").isEmpty());
        // The program is expected to end with code 3 in both cases.
        EXPECT_EQ(Terminate(p), 3);
        ExpectNoLocalFiles();
        // A failed start leaves neither local database files nor a backup.
        EXPECT_TRUE(Backups().isEmpty());
    }
}
