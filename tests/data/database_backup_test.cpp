#include "data/database_backup.h"
#include "data/fb_connection.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray FileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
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
    s.TimerBackupDisk2 = " /E? ";
    EXPECT_EQ(TDatabaseBackupUtils::TimerDisks(s), QStringList{"/e"});  // same base once
    s.ExitingBackupDisk1 = "/x";
    EXPECT_EQ(TDatabaseBackupUtils::ExitDisks(s).size(), 1);          // exit backups off: forced one only
    s.ExitingBackupUsed = true;
    EXPECT_EQ(TDatabaseBackupUtils::ExitDisks(s).last(), "/x");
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

TEST_F(BackupTest, ExitBackupIsAnIdenticalOpenableCopy)
{
    TBackupSettings s;
    s.ForcedBackupDisk = FDir.filePath("docs");
    TxClock::SetFixedNow(EncodeDateTime(2024, 3, 5, 20, 0, 0));
    EXPECT_TRUE(TDatabaseBackupUtils::TryBackup_OnExit(s, &FFailures));
    const QString target = TDatabaseBackupUtils::GetCurrentAppBackupFullPath(s.ForcedBackupDisk,
                                                                             TDatabaseBackupUtils::ExitDesc(), TxClock::Now());
    TxClock::ClearFixedNow();
    ASSERT_TRUE(QFile::exists(target));
    EXPECT_EQ(FileHash(target), FileHash(FDb));
    EXPECT_EQ(QDir(QFileInfo(target).path()).entryList(QDir::Files), QStringList{QFileInfo(target).fileName()});
    EXPECT_TRUE(FFailures.isEmpty());

    // The copy opens and holds the committed row.
    FConnection.Detach();
    TFbConnection reader;
    TFbConnectParams p;
    p.DatabasePath = target;
    ASSERT_TRUE(reader.Attach(p)) << reader.LastError().toStdString();
    QVariant title;
    ASSERT_TRUE(reader.SelectScalar("select Title from t_007_Note where ID=1", {}, title));
    EXPECT_EQ(title.toString(), "hello");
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
