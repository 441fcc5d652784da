// How the real notepad ends when it cannot do its work: abandoned starts end with an exit code
// of their own, and options that cannot be written (a full disk) leave the old file as it was.
#include "data/fb_connection.h"
#include "util/ini_document.h"

#include "support/full_disk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "e2e/e2e_support.h"

#include <csignal>
#include <iostream>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The program blocks SIGTERM first thing; from then on a SIGTERM is a request, not a kill.
bool TerminationIsHandled(qint64 pid)
{
    const QByteArray status = ReadAll(QStringLiteral("/proc/%1/status").arg(pid));
    const qsizetype at = status.indexOf("SigBlk:");
    if (at < 0)
        return false;
    const qulonglong blocked = status.mid(at + 7, status.indexOf('\n', at) - at - 7).trimmed().toULongLong(nullptr, 16);
    return (blocked & (1ULL << (SIGTERM - 1))) != 0;
}

class QuilletEnds : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FHome = FDir.filePath("home");
        QDir().mkpath(FHome + "/Documents");
        UseProgramDir(FDir.filePath("Notes"));
        FEnv = QProcessEnvironment::systemEnvironment();
        // This test program's own database attachments set the engine's lock folder in its
        // environment; the program chooses its own.
        FEnv.remove("FIREBIRD_LOCK");
        FEnv.insert("QT_QPA_PLATFORM", "offscreen");
        FEnv.insert("HOME", FHome);
        FEnv.insert("XDG_DOCUMENTS_DIR", FHome + "/Documents");
        FEnv.insert("XDG_RUNTIME_DIR", FDir.filePath("run"));
        QDir().mkpath(FDir.filePath("run"));
        QFile::setPermissions(FDir.filePath("run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void UseProgramDir(const QString& dir)
    {
        FProgramDir = dir;
        QDir().mkpath(FProgramDir);
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLET_PATH), FProgramDir + "/Quillet"));
        WriteLoopbackSiteLinks(FProgramDir + "/Options.ini");
    }

    QProcess* Start()
    {
        auto* p = new QProcess;
        p->setProcessEnvironment(FEnv);
        p->setWorkingDirectory(FProgramDir);
        p->start(FProgramDir + "/Quillet", {});
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }

    // Ends the process with SIGTERM once it handles the signal; its exit code, -1 when it did not
    // end normally.
    int Terminate(QProcess* p, QByteArray* AStderr = nullptr)
    {
        EXPECT_TRUE(WaitFor([&] { return p->state() != QProcess::Running || TerminationIsHandled(p->processId()); },
                            30000));
        if (p->state() == QProcess::Running)
            ::kill(static_cast<pid_t>(p->processId()), SIGTERM);
        EXPECT_TRUE(p->waitForFinished(60000));
        const int code = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
        if (AStderr)
            *AStderr = p->readAllStandardError();
        delete p;
        return code;
    }

    // Past its first steps: the database exists and a SIGTERM is a request to close.
    bool WaitUntilRunning(QProcess* p)
    {
        const auto started = [&] {
            return QFile::exists(FProgramDir + "/mini007.fdb") && TerminationIsHandled(p->processId());
        };
        return WaitFor(started, 30000) && p->state() == QProcess::Running;
    }

    QTemporaryDir FDir;
    QString FProgramDir;
    QString FHome;
    QProcessEnvironment FEnv;
};

} // namespace

TEST_F(QuilletEnds, AbandonedStartsEndWithTheirOwnExitCodes)
{
    // A file that is not a database: it cannot be opened.
    {
        QFile garbage(FProgramDir + "/mini007.fdb");
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(64 * 1024, '\x5a'));
    }
    EXPECT_EQ(Terminate(Start()), 3);

    // A database whose notepad tables cannot be made: a table of that name is in the way.
    QFile::remove(FProgramDir + "/mini007.fdb");
    {
        TFbConnection db;
        TFbConnectParams params;
        params.DatabasePath = FProgramDir + "/mini007.fdb";
        ASSERT_TRUE(db.CreateDatabase(params)) << db.LastError().toStdString();
        ASSERT_GE(db.Execute("create table T_007_GROUP (X varchar(3))"), 0);
        ASSERT_GE(db.Execute("insert into T_007_GROUP values ('abc')"), 0);
        db.Detach();
    }
    EXPECT_EQ(Terminate(Start()), 4);

    // No runtime folder, and the lock folders in the temp folder are links someone else made:
    // they are passed over for the user's cache folder, and the program runs.
    QFile::remove(FProgramDir + "/mini007.fdb");
    const QString tmp = FDir.filePath("tmp");
    const QString elsewhere = FDir.filePath("elsewhere");
    const QString cache = FDir.filePath("cache");
    QDir().mkpath(tmp);
    QDir().mkpath(elsewhere);
    ASSERT_TRUE(QFile::link(elsewhere, tmp + QStringLiteral("/kiblets-%1").arg(::geteuid())));
    ASSERT_TRUE(QFile::link(elsewhere, tmp + QStringLiteral("/firebird-%1").arg(::geteuid())));
    FEnv.remove("XDG_RUNTIME_DIR");
    FEnv.insert("TMPDIR", tmp);
    FEnv.insert("XDG_CACHE_HOME", cache);
    QProcess* running = Start();
    ASSERT_TRUE(WaitUntilRunning(running));
    EXPECT_EQ(Terminate(running), 0);
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    EXPECT_TRUE(QFileInfo(cache + "/kiblets").isDir());

    // With the cache folder taken as well, the program cannot keep its locks and says so.
    ASSERT_TRUE(QDir(cache + "/kiblets").removeRecursively());
    ASSERT_TRUE(QFile::link(elsewhere, cache + "/kiblets"));
    QFile::remove(FProgramDir + "/mini007.fdb");
    QByteArray log;
    EXPECT_EQ(Terminate(Start(), &log), 5);
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    EXPECT_FALSE(QFile::exists(FProgramDir + "/mini007.fdb"));  // it stopped before the database
}

TEST_F(QuilletEnds, OptionsThatCannotBeWrittenOnAFullDiskKeepTheOldFile)
{
    // The program folder on a small tmpfs that fills up while the program runs: room for the
    // program (whose size depends on the build) and a first run's database.
    TFullTmpfs tmpfs;
    const QString mounted = FDir.filePath("small");
    const int sizeKb = static_cast<int>(QFileInfo(QStringLiteral(QUILLET_PATH)).size() / 1024) + 32 * 1024;
    if (!tmpfs.Mount(mounted, sizeKb))
        GTEST_SKIP() << "no tmpfs can be mounted here (" << tmpfs.Reason().toStdString()
                     << "); the options test of test_host injects the write failure instead";
    UseProgramDir(mounted + "/Notes");
    const QByteArray siteLinks = ReadAll(FProgramDir + "/Options.ini");
    // A first run makes the database and its tables while there is room.
    QProcess* first = Start();
    ASSERT_TRUE(WaitUntilRunning(first));
    ASSERT_EQ(Terminate(first), 0);
    const QByteArray old = siteLinks
        + "\r\n[Main-007]\r\nInstallDateTime=45000\r\nLaunchCount=4\r\n\r\n[Other]\r\nName=\xD6\xD0\xCE\xC4\r\n";
    {
        QFile f(FProgramDir + "/Options.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(old);
    }

    // The disk fills up while the program runs; it is ended as a service manager would.
    QProcess* p = Start();
    ASSERT_TRUE(WaitFor([&] { return TerminationIsHandled(p->processId()); }, 30000));
    ASSERT_TRUE(tmpfs.Fill());
    QByteArray log;
    EXPECT_EQ(Terminate(p, &log), 7);
    EXPECT_EQ(ReadAll(FProgramDir + "/Options.ini"), old);
    EXPECT_TRUE(QString::fromUtf8(log).contains(QString::fromUtf8("设置文件无法保存"))) << log.toStdString();
    EXPECT_EQ(QDir(FProgramDir).entryList({"Options.ini*"}, QDir::Files | QDir::Hidden), QStringList{"Options.ini"});

    // Space again: the next run counts on from the old file, which kept everything.
    tmpfs.FreeSpace();
    QProcess* again = Start();
    ASSERT_TRUE(WaitUntilRunning(again));
    EXPECT_EQ(Terminate(again), 0);
    TIniDocument ini;
    ASSERT_TRUE(ini.LoadFromFile(FProgramDir + "/Options.ini"));
    EXPECT_EQ(ini.ReadString("Main-007", "LaunchCount"), "5");
    EXPECT_EQ(ini.ReadString("Main-007", "InstallDateTime"), "45000");
    EXPECT_EQ(ini.ReadString("SiteLinks", "ClientRootUrl"), "http://127.0.0.1:9");
    EXPECT_TRUE(ReadAll(FProgramDir + "/Options.ini").contains("Name=\xD6\xD0\xCE\xC4\r\n"));
}
