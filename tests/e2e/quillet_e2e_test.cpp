// Runs the real notepad program in a temporary folder, as a user would start and close it.
#include "data/fb_connection.h"
#include "util/ini_document.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "e2e/e2e_support.h"
#include "support/test_waits.h"

#include <csignal>

namespace {

QByteArray FileHash(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

class QuilletProgram : public ::testing::Test {
protected:
    // Each test gets a fresh fixture and so its own temporary folder, holding a copy of the
    // program under Notes and a separate home. If the folder cannot be made, the ASSERT ends SetUp
    // before anything is copied. The Options.ini written here already exists when the program
    // starts for the first time.
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FProgramDir = FDir.filePath("Notes");
        FHome = FDir.filePath("home");
        QDir().mkpath(FProgramDir);
        QDir().mkpath(FHome + "/Documents");
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLET_PATH), FProgramDir + "/Quillet"));
        WriteLoopbackSiteLinks(FProgramDir + "/Options.ini");
    }

    // The caller owns the returned process and must hand it to Terminate or delete it. HOME and
    // XDG_DOCUMENTS_DIR point into the temporary folder, so exit backups land under
    // FHome/Documents, which is where Backups looks for them.
    QProcess* Start()
    {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("KIBLETS_WIDGET_PROBE", FProbe.Path());
        env.insert("HOME", FHome);
        env.insert("XDG_DOCUMENTS_DIR", FHome + "/Documents");
        env.insert("XDG_RUNTIME_DIR", FDir.filePath("run"));
        QDir().mkpath(FDir.filePath("run"));
        // The runtime folder is made owner-only: read, write and search for the owner and nothing
        // for anyone else.
        QFile::setPermissions(FDir.filePath("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(FProgramDir);
        // Without this removal, the MainForm recorded by a previous run would make
        // WaitUntilRunning succeed at once for the next start.
        QFile::remove(FProbe.Path());   // what an earlier run showed
        p->start(FProgramDir + "/Quillet", {});
        // The result is ignored here; a start that failed shows up in WaitUntilRunning as a
        // process that is no longer running.
        p->waitForStarted(10000);
        return p;
    }

    // Started and past start-up: the main window is up.
    ::testing::AssertionResult WaitUntilRunning(QProcess* p)
    {
        // The wait ends on whichever comes first, the main window or the process leaving, with a
        // limit of 60 s. The checks below then tell a crash or exit apart from a missing window.
        WaitFor([&] { return !FProbe.Windows("MainForm").isEmpty() || p->state() != QProcess::Running; }, 60000);
        if (p->state() != QProcess::Running)
            return ::testing::AssertionFailure() << "the program ended with " << p->exitCode() << " ("
                                                 << (p->exitStatus() == QProcess::CrashExit ? "crashed" : "exited")
                                                 << "): " << p->readAllStandardError().toStdString();
        if (FProbe.Windows("MainForm").isEmpty())
            return ::testing::AssertionFailure() << "no main window:" << FProbe.WindowsText();
        return ::testing::AssertionSuccess();
    }

    // The process is deleted here, so the pointer must not be used after this call.
    int Terminate(QProcess* p)
    {
        ::kill(static_cast<pid_t>(p->processId()), SIGTERM);
        EXPECT_TRUE(p->waitForFinished(60000));
        const int code = p->exitCode();
        delete p;
        return code;
    }

    QStringList Backups() const
    {
        QStringList files;
        // Every *.bak file at any depth under Documents is collected, then sorted so the order is
        // stable.
        QDirIterator it(FHome + "/Documents", {"*.bak"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        return files;
    }

    QTemporaryDir FDir;
    // Members are initialised in declaration order, so FDir exists before its path is used to
    // build the probe file.
    TWidgetProbeFile FProbe{FDir.filePath("probe.txt")};
    QString FProgramDir;
    QString FHome;
};

} // namespace

TEST_F(QuilletProgram, FirstAndSecondRunKeepOptionsAndBackUpOnClose)
{
    QProcess* first = Start();
    ASSERT_TRUE(WaitUntilRunning(first));

    // A second start from the same folder ends at once, without a window.
    QProcess second;
    QProcessEnvironment secondEnv = first->processEnvironment();
    // The second start shares the first one's environment but writes to its own probe file, so any
    // window it showed would not mix with the first run's.
    secondEnv.insert("KIBLETS_WIDGET_PROBE", FDir.filePath("second-probe.txt"));
    second.setProcessEnvironment(secondEnv);
    second.start(FProgramDir + "/Quillet", {});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);

    EXPECT_EQ(Terminate(first), 0);
    // This second is recorded so the second run can be made to start in a later second.
    const qint64 firstEnded = QDateTime::currentSecsSinceEpoch();
    TIniDocument ini;
    ASSERT_TRUE(ini.LoadFromFile(FProgramDir + "/Options.ini"));
    EXPECT_EQ(ini.ReadString("Main-007", "LaunchCount"), "1");
    const QString installed = ini.ReadString("Main-007", "InstallDateTime");
    EXPECT_FALSE(installed.isEmpty());
    EXPECT_FALSE(ini.ReadString("MainFormPosition-007", "NormalWect_Width").isEmpty());
    EXPECT_TRUE(ini.SectionLines("DatabaseBackup").isEmpty());

    const QStringList backups = Backups();
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(backups[0].contains(QString::fromUtf8("/我的数据库备份/Zanbu(Quillet)数据库备份/")));
    EXPECT_TRUE(backups[0].endsWith(QString::fromUtf8(" 退出时备份.bak")));
    // A private copy the engine validated: the same size, the same groups.
    EXPECT_EQ(QFileInfo(backups[0]).size(), QFileInfo(FProgramDir + "/mini007.fdb").size());
    // Masking with the group-read and other-read bits must leave nothing, meaning the backup is
    // readable only by its owner.
    EXPECT_EQ(QFileInfo(backups[0]).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
    {
        // Attaching the backup and counting its 4 groups shows it is a usable database and not
        // just a file of the right size.
        TFbConnection copy;
        TFbConnectParams params;
        params.DatabasePath = backups[0];
        ASSERT_TRUE(copy.Attach(params)) << copy.LastError().toStdString();
        QVariant value;
        ASSERT_TRUE(copy.SelectScalar("select count(*) from t_007_Group", {}, value));
        EXPECT_EQ(value.toInt(), 4);
        copy.Detach();
    }

    // The first start made the notepad's tables with their groups and stored their version.
    {
        TFbConnection db;
        TFbConnectParams params;
        params.DatabasePath = FProgramDir + "/mini007.fdb";
        ASSERT_TRUE(db.Attach(params)) << db.LastError().toStdString();
        QVariant value;
        ASSERT_TRUE(db.SelectScalar("select count(*) from t_007_Group", {}, value)) << db.LastError().toStdString();
        EXPECT_EQ(value.toInt(), 4);
        ASSERT_TRUE(db.SelectScalar("select SchemaVersion from T_KIBLET_SCHEMA where KibletID=7", {}, value))
            << db.LastError().toStdString();
        EXPECT_GE(value.toInt(), 1);
        db.Detach();
    }

    // The notes and the options are the user's alone; files that others could read (a copy made
    // with a wide umask) are private again after the next start.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
        | QFileDevice::WriteOther;
    for (const char* name : {"/mini007.fdb", "/Options.ini"}) {
        EXPECT_EQ(QFile::permissions(FProgramDir + name) & others, QFileDevice::Permissions()) << name;
        // After the check, read access for others is added back on purpose, so the second run has
        // to narrow the permissions again; the loop after it checks that it did.
        QFile::setPermissions(FProgramDir + name, QFile::permissions(FProgramDir + name) | QFileDevice::ReadOther);
    }

    // A second run keeps the install time and counts itself.
    // A new second, so the exit backup gets a name of its own.
    ASSERT_TRUE(WaitFor([&] { return QDateTime::currentSecsSinceEpoch() > firstEnded; }, 5000));
    QProcess* again = Start();
    ASSERT_TRUE(WaitUntilRunning(again));
    EXPECT_EQ(Terminate(again), 0);
    for (const char* name : {"/mini007.fdb", "/Options.ini"})
        EXPECT_EQ(QFile::permissions(FProgramDir + name) & others, QFileDevice::Permissions()) << name;
    ini.LoadFromFile(FProgramDir + "/Options.ini");
    EXPECT_EQ(ini.ReadString("Main-007", "LaunchCount"), "2");
    EXPECT_EQ(ini.ReadString("Main-007", "InstallDateTime"), installed);
    // One backup per run: because the two runs start in different seconds, the second backup does
    // not take the first one's name.
    EXPECT_EQ(Backups().size(), 2);
}

TEST_F(QuilletProgram, GarbageDatabaseIsRefusedAndLeftAlone)
{
    QFile garbage(FProgramDir + "/mini007.fdb");
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // 64 KiB of a single repeated byte is not a database the engine can open.
    garbage.write(QByteArray(64 * 1024, '\x5a'));
    garbage.close();
    const QByteArray before = FileHash(garbage.fileName());
    const QByteArray optionsBefore = FileHash(FProgramDir + "/Options.ini");

    // The connection message waits for an answer; the process is ended while it shows.
    QProcess* p = Start();
    EXPECT_TRUE(WaitFor([&] { return !FProbe.Windows("UserPromptBox").isEmpty(); }, 60000));
    // While the connection message is showing, the main window must not have appeared.
    EXPECT_TRUE(FProbe.Windows("MainForm").isEmpty());
    ::kill(static_cast<pid_t>(p->processId()), SIGKILL);
    p->waitForFinished(20000);
    delete p;
    EXPECT_EQ(FileHash(garbage.fileName()), before);
    EXPECT_EQ(FileHash(FProgramDir + "/Options.ini"), optionsBefore);
    EXPECT_TRUE(Backups().isEmpty());
}
