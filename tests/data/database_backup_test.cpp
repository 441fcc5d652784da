#include "data/database_backup.h"
#include "data/fb_connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kPageSize = 16384;

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int ModeOf(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QString DayName(int offset)
{
    return QDate(2024, 3, 1).addDays(offset).toString(QString::fromUtf8("yyyy年MM月dd日"));
}

void Touch(const QString& path, const QByteArray& content = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

class BackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FDb = FDir.filePath("mini007.fdb");
        TFbConnectParams p;
        p.DatabasePath = FDb;
        ASSERT_TRUE(FConnection.CreateDatabase(p)) << FConnection.LastError().toStdString();
        ASSERT_GE(FConnection.Execute("create table t_007_Note (ID integer not null primary key, Title varchar(50))"), 0);
        ASSERT_GE(FConnection.Execute("insert into t_007_Note values (1, 'hello')"), 0);
        auto& c = TDatabaseBackupUtils::Context();
        c.DatabasePath = FDb;
        c.ChsName = "Quillet";
        c.Live = &FConnection;
    }
    void TearDown() override
    {
        FConnection.Detach();
        TDatabaseBackupUtils::Context() = {};
    }

    QTemporaryDir FDir;
    QString FDb;
    TFbConnection FConnection;
    QStringList FFailures;
};

} // namespace

TEST(BackupNames, FoldersFilesAndHours)
{
    TDatabaseBackupUtils::Context().ChsName = "Quillet";
    const double t = EncodeDateTime(2024, 3, 5, 20, 0, 0);
    EXPECT_EQ(TDatabaseBackupUtils::GetCurrentAppBackupFullPath("/media/usb", TDatabaseBackupUtils::TimerDesc(), t),
              QString::fromUtf8("/media/usb/我的数据库备份/Zanbu(Quillet)数据库备份/2024年03月05日/20时00分00秒 定时备份.bak"));
    EXPECT_TRUE(TDatabaseBackupUtils::GetCurrentAppBackupRootDir("")
                    .startsWith(TDatabaseBackupUtils::DefaultBaseDir() + "/"));
    EXPECT_EQ(TDatabaseBackupUtils::RightHoursText(), QString::fromUtf8("定时备份时间为：8点、12点、16点、20点"));

    TBackupSettings s;
    s.TimerBackupDisk1 = "/e";
    s.TimerBackupDisk2 = " /e? ";
    EXPECT_EQ(TDatabaseBackupUtils::TimerDisks(s), QStringList{"/e"});  // same base once
    s.ExitingBackupDisk1 = "/x";
    EXPECT_EQ(TDatabaseBackupUtils::ExitDisks(s).size(), 1);          // exit backups off: forced one only
    s.ExitingBackupUsed = true;
    EXPECT_EQ(TDatabaseBackupUtils::ExitDisks(s).last(), "/x");
    // Folders differ by letter case on this file system: both are kept.
    s.TimerBackupDisk1 = "/mnt/Backup";
    s.TimerBackupDisk2 = "/mnt/backup/";
    EXPECT_EQ(TDatabaseBackupUtils::TimerDisks(s), (QStringList{"/mnt/Backup", "/mnt/backup/"}));
    s.TimerBackupDisk2 = "/mnt/Backup/";
    EXPECT_EQ(TDatabaseBackupUtils::TimerDisks(s), QStringList{"/mnt/Backup"});
    TDatabaseBackupUtils::Context() = {};
}

TEST(ExpiredBackups, ThinningRule)
{
    auto day = [](int offset) {
        return QDate(2024, 3, 1).addDays(offset).toString(QString::fromUtf8("yyyy年MM月dd日"));
    };
    QStringList consecutive;
    for (int i = 0; i < 12; ++i)
        consecutive << day(i);
    consecutive << "Misc";
    EXPECT_EQ(TExpiredBakMan::ExpiredNames(consecutive), (QStringList{day(0), day(1)}));

    QStringList weekly;
    for (int i = 0; i < 14; ++i)
        weekly << day(i * 7);
    EXPECT_TRUE(TExpiredBakMan::ExpiredNames(weekly).isEmpty());

    // Day 0 goes (its followers came 2 days and then 1 day later); day 2 stays (the one after
    // its follower came a week later); day 3 stays (its follower came a week later); day 10
    // goes (11 and 12 follow at once).
    QStringList mixed = {day(0), day(2), day(3), day(10)};
    for (int i = 11; i < 21; ++i)
        mixed << day(i);
    EXPECT_EQ(TExpiredBakMan::ExpiredNames(mixed), (QStringList{day(0), day(10)}));
}

TEST_F(BackupTest, ExitBackupIsAPrivateOpenableCopy)
{
    TBackupSettings s;
    s.ForcedBackupDisk = FDir.filePath("docs");
    QDir().mkpath(s.ForcedBackupDisk);
    TxClock::SetFixedNow(EncodeDateTime(2024, 3, 5, 20, 0, 0));
    FConnection.Detach();  // as at the end of a run
    EXPECT_TRUE(TDatabaseBackupUtils::TryBackup_OnExit(s, &FFailures));
    const QString target = TDatabaseBackupUtils::GetCurrentAppBackupFullPath(s.ForcedBackupDisk,
                                                                             TDatabaseBackupUtils::ExitDesc(), TxClock::Now());
    TxClock::ClearFixedNow();
    ASSERT_TRUE(QFile::exists(target));
    EXPECT_EQ(QFileInfo(target).size(), QFileInfo(FDb).size());
    EXPECT_EQ(QDir(QFileInfo(target).path()).entryList(QDir::Files), QStringList{QFileInfo(target).fileName()});
    EXPECT_TRUE(FFailures.isEmpty());
    // Private: the file 0600, every folder the program made 0700.
    EXPECT_EQ(ModeOf(target), 0600);
    for (QString d = QFileInfo(target).path(); d != s.ForcedBackupDisk; d = QFileInfo(d).path())
        EXPECT_EQ(ModeOf(d), 0700) << d.toStdString();

    // The copy opens and holds the committed row.
    TFbConnection reader;
    TFbConnectParams p;
    p.DatabasePath = target;
    ASSERT_TRUE(reader.Attach(p)) << reader.LastError().toStdString();
    QVariant title;
    ASSERT_TRUE(reader.SelectScalar("select Title from t_007_Note where ID=1", {}, title));
    EXPECT_EQ(title.toString(), "hello");
}

// On a shared backup disk another user may have made the program's folders first, or put a link
// there: no backup goes into them.
TEST_F(BackupTest, BackupFoldersOfAnotherOwnerOrLinksAreRefused)
{
    const QString disk = FDir.filePath("shared");
    const QString target = TDatabaseBackupUtils::GetCurrentAppBackupFullPath(disk, TDatabaseBackupUtils::ExitDesc(),
                                                                             EncodeDateTime(2024, 3, 5, 20, 0, 0));
    const QString top = disk + u'/' + TDatabaseBackupUtils::BackupsFolderName();
    const QString elsewhere = FDir.filePath("elsewhere");
    QDir().mkpath(elsewhere);
    QDir().mkpath(disk);
    ASSERT_TRUE(QFile::link(elsewhere, top));
    QString error;
    EXPECT_FALSE(TDatabaseBackupUtils::BackupFile(target, &error));
    EXPECT_TRUE(error.contains(TDatabaseBackupUtils::BackupsFolderName())) << error.toStdString();
    EXPECT_TRUE(QDir(elsewhere).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name).isEmpty());

    ASSERT_TRUE(QFile::remove(top));
    if (::geteuid() == 0) {
        QDir().mkpath(top);
        ASSERT_EQ(::chown(QFile::encodeName(top).constData(), 65534, 65534), 0);
        EXPECT_FALSE(TDatabaseBackupUtils::BackupFile(target, &error));
        EXPECT_FALSE(QFile::exists(target));
        ASSERT_TRUE(QDir(top).removeRecursively());
    }
    // The user's own folders take it.
    EXPECT_TRUE(TDatabaseBackupUtils::BackupFile(target, &error)) << error.toStdString();
}

TEST_F(BackupTest, FailedTargetsAreReportedAndOthersStillRun)
{
    TBackupSettings s;
    s.ForcedBackupDisk = "/proc/no-such-place";
    s.ExitingBackupUsed = true;
    s.ExitingBackupDisk1 = FDir.filePath("usb");
    EXPECT_FALSE(TDatabaseBackupUtils::TryBackup_OnExit(s, &FFailures));
    ASSERT_EQ(FFailures.size(), 1);
    EXPECT_TRUE(FFailures[0].startsWith(QString::fromUtf8("数据库备份失败！\n\n目标文件：\n/proc/no-such-place/")));
    EXPECT_TRUE(QDir(TDatabaseBackupUtils::GetCurrentAppBackupRootDir(s.ExitingBackupDisk1)).exists());

    // A garbage source never produces a file under a backup's name.
    FConnection.Detach();
    QFile garbage(FDb);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
    garbage.write(QByteArray(40000, 'x'));
    garbage.close();
    const QString target = FDir.filePath("bad/x.bak");
    EXPECT_FALSE(TDatabaseBackupUtils::BackupFile(target));
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(QDir(FDir.filePath("bad")).entryList(QDir::Files).isEmpty());
}

TEST_F(BackupTest, CopiesMadeWhileAnotherConnectionWritesAreValidated)
{
    ASSERT_GE(FConnection.Execute("create table t_007_Text (ID integer not null primary key, Body blob sub_type text)"),
              0);
    for (int id = 1; id <= 40; ++id)
        ASSERT_GE(FConnection.Execute("insert into t_007_Text (ID, Body) values (:ID, 'x')", {{"ID", id}}), 0);
    // A writer on a connection of its own changes pages all the time the copies are made: notes
    // rewritten with texts of changing length, rows added and removed. The file stays small.
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    std::atomic<int> failedWrites{0};
    std::thread writer([&] {
        TFbConnection w;
        TFbConnectParams p;
        p.DatabasePath = FDb;
        if (!w.Attach(p))
            return;
        for (int n = 1; !stop; ++n) {
            const QString body = QString(200 + (n * 37) % 4000, QChar(u'记'));
            const int extra = 1000 + n % 20;
            const bool ok =
                w.Execute("update t_007_Text set Body=:B where ID=:ID", {{"ID", 1 + n % 40}, {"B", body}}) >= 0
                && w.Execute("update t_007_Note set Title=:T where ID=1", {{"T", QString::number(n)}}) >= 0
                && w.Execute("delete from t_007_Text where ID=:ID", {{"ID", extra}}) >= 0
                && w.Execute("insert into t_007_Text (ID, Body) values (:ID, :B)", {{"ID", extra}, {"B", body}}) >= 0;
            (ok ? written : failedWrites)++;
        }
        w.Detach();
    });

    TBackupSettings s;
    s.TimerBackupUsed = true;
    s.TimerBackupDisk1 = FDir.filePath("usb");
    int made = 0;
    for (int i = 0; i < 50; ++i) {
        const QString target = FDir.filePath(QStringLiteral("usb/%1.bak").arg(i));
        QString error;
        const int before = written;
        EXPECT_TRUE(TDatabaseBackupUtils::BackupFile(target, &error)) << i << ": " << error.toStdString();
        made += QFile::exists(target) ? 1 : 0;
        if (i % 10 != 9) {
            QFile::remove(target);
            continue;
        }
        // Now and then: the copy holds the notes and at least the writes committed before it began.
        TFbConnection copy;
        TFbConnectParams p;
        p.DatabasePath = target;
        ASSERT_TRUE(copy.Attach(p)) << copy.LastError().toStdString();
        QVariant rows, title;
        ASSERT_TRUE(copy.SelectScalar("select count(*) from t_007_Text where ID <= 40", {}, rows));
        EXPECT_EQ(rows.toInt(), 40);
        ASSERT_TRUE(copy.SelectScalar("select Title from t_007_Note where ID=1", {}, title));
        EXPECT_GE(title.toInt(), before);
        copy.Detach();
        QFile::remove(target);
    }
    stop = true;
    writer.join();
    EXPECT_EQ(made, 50);
    EXPECT_GT(written.load(), 50);
    std::cout << "[ note     ] 50 copies validated while " << written << " writes ran (" << failedWrites
              << " refused)\n";
    // The backup lock was ended every time: the engine writes into the file itself again.
    QVariant state;
    ASSERT_TRUE(FConnection.SelectScalar("select mon$backup_state from mon$database", {}, state));
    EXPECT_EQ(state.toInt(), 0);
    EXPECT_FALSE(QFile::exists(FDb + ".delta"));
}

TEST_F(BackupTest, ALeftoverBackupLockIsEndedAndCopiesAreUnmarked)
{
    // A run that ended between BEGIN and END BACKUP.
    ASSERT_GE(FConnection.Execute("ALTER DATABASE BEGIN BACKUP"), 0);
    QFile::copy(FDb, FDir.filePath("locked-copy.fdb"));
    QString error;
    EXPECT_TRUE(TDatabaseBackupUtils::EndLeftoverBackupLock(&FConnection, &error)) << error.toStdString();
    QVariant state;
    ASSERT_TRUE(FConnection.SelectScalar("select mon$backup_state from mon$database", {}, state));
    EXPECT_EQ(state.toInt(), 0);

    // A file copied under the lock carries its mark until it is cleared; then it validates.
    const QString copy = FDir.filePath("locked-copy.fdb");
    EXPECT_EQ(quint8(FileBytes(copy).at(43)) & 0x0C, 0x04);
    ASSERT_TRUE(TDatabaseBackupUtils::ClearBackupLockMark(copy, &error)) << error.toStdString();
    EXPECT_EQ(quint8(FileBytes(copy).at(43)) & 0x0C, 0);
    EXPECT_TRUE(TDatabaseBackupUtils::ValidateDatabase(copy, &error)) << error.toStdString();

    // The copy's own triggers do not run while it is checked.
    {
        TFbConnection c;
        TFbConnectParams p;
        p.DatabasePath = copy;
        ASSERT_TRUE(c.Attach(p)) << c.LastError().toStdString();
        ASSERT_GE(c.Execute("create exception e_refused 'refused'"), 0) << c.LastError().toStdString();
        ASSERT_GE(c.Execute("create trigger t_refuse on connect as begin exception e_refused; end"), 0)
            << c.LastError().toStdString();
        c.Detach();
        EXPECT_FALSE(c.Attach(p));   // the trigger runs for an ordinary attachment
    }
    EXPECT_TRUE(TDatabaseBackupUtils::ValidateDatabase(copy, &error)) << error.toStdString();

    // A damaged page fails the validation.
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 pages = f.size() / kPageSize;
    for (qint64 page = 3; page < pages; page += 2) {
        f.seek(page * kPageSize + 64);
        f.write(QByteArray(kPageSize - 128, '\x77'));
    }
    f.close();
    EXPECT_FALSE(TDatabaseBackupUtils::ValidateDatabase(copy, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(BackupTest, TimedFailuresAreReportedAndExitCopiesAreLimitedPerDay)
{
    TBackupSettings s;
    s.TimerBackupUsed = true;
    s.TimerBackupDisk1 = "/proc/no-such-place";
    QStringList failures;
    EXPECT_FALSE(TDatabaseBackupUtils::TryBackup_OnTimer(s, EncodeDateTime(2024, 3, 5, 8, 0, 0), &failures));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith(QString::fromUtf8("定时备份失败：/proc/no-such-place/"))) << failures[0].toStdString();

    // Twelve closes on one day keep the newest ten, and nothing else of the folder is touched.
    const QString day = FDir.filePath("day");
    QStringList names;
    for (int i = 0; i < 12; ++i) {
        names << QString::fromUtf8("%1时00分00秒 退出时备份.bak").arg(8 + i, 2, 10, QChar('0'));
        Touch(day + "/" + names.last());
    }
    Touch(day + QString::fromUtf8("/08时00分00秒 定时备份.bak"));
    Touch(day + "/notes.txt");
    TDatabaseBackupUtils::KeepNewestExitBackups(day);
    QStringList left = QDir(day).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(left.size(), 12);
    EXPECT_FALSE(left.contains(names[0]));
    EXPECT_FALSE(left.contains(names[1]));
    EXPECT_TRUE(left.contains(names[2]));
    EXPECT_TRUE(left.contains("notes.txt"));
    EXPECT_TRUE(TDatabaseBackupUtils::ExitKeepText().contains("10"));
}

TEST_F(BackupTest, ThinningRemovesOnlyItsOwnFoldersAndFiles)
{
    TBackupSettings s;
    s.ForcedBackupDisk = FDir.filePath("docs");
    const QString root = TDatabaseBackupUtils::GetCurrentAppBackupRootDir(s.ForcedBackupDisk);
    for (int i = 1; i < 13; ++i)
        Touch(root + "/" + DayName(i) + QString::fromUtf8("/20时00分00秒 退出时备份.bak"));
    // The oldest name is a link to something else entirely (made by another program or user).
    const QString precious = FDir.filePath("precious");
    Touch(precious + "/thesis.txt", "years of work");
    Touch(precious + QString::fromUtf8("/20时00分00秒 退出时备份.bak"));
    ASSERT_TRUE(QFile::link(precious, root + "/" + DayName(0)));
    // Day 1 holds something that is not a backup.
    Touch(root + "/" + DayName(1) + "/mine.txt");

    ASSERT_TRUE(TDatabaseBackupUtils::TryDeleteExpiredBakFiles(s));
    EXPECT_EQ(FileBytes(precious + "/thesis.txt"), "years of work");
    EXPECT_TRUE(QFile::exists(precious + QString::fromUtf8("/20时00分00秒 退出时备份.bak")));
    EXPECT_TRUE(QFileInfo(root + "/" + DayName(0)).isSymLink());
    // Day 1 lost its backup but keeps the other file; day 2 went; days 3 to 12 stay.
    EXPECT_EQ(QDir(root + "/" + DayName(1)).entryList(QDir::Files), QStringList{"mine.txt"});
    EXPECT_FALSE(QFileInfo::exists(root + "/" + DayName(2)));
    for (int i = 3; i < 13; ++i)
        EXPECT_TRUE(QFileInfo::exists(root + "/" + DayName(i))) << i;
}
