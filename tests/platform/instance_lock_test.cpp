#include "platform/instance_lock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

TEST(InstanceLock, SecondHolderIsRefusedUntilReleased)
{
    const QString name = QStringLiteral("KibletsTest_%1").arg(QCoreApplication::applicationPid());
    EXPECT_FALSE(TxInstanceLock::ExistsMutex(name));
    const int h = TxInstanceLock::CreateMutex(name);
    ASSERT_GT(h, 0);
    // flock locks belong to the open file description: a second open in this process is refused
    // just as another process would be.
    EXPECT_EQ(TxInstanceLock::CreateMutex(name), 0);
    EXPECT_TRUE(TxInstanceLock::ExistsMutex(name));
    EXPECT_TRUE(TxInstanceLock::DestroyMutex(h));
    EXPECT_FALSE(TxInstanceLock::ExistsMutex(name));
    EXPECT_FALSE(TxInstanceLock::DestroyMutex(0));
}

TEST(InstanceLock, ALockFolderOfAnotherOwnerOrALinkIsPassedOver)
{
    // Without a runtime folder the locks live in the temp folder, where another local user could
    // have made the folder first; then in the user's cache folder.
    QTemporaryDir tmp;
    const QByteArray oldTmp = qgetenv("TMPDIR");
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(tmp.filePath("cache")));
    qunsetenv("XDG_RUNTIME_DIR");
    const QString cacheDir = tmp.filePath("cache/kiblets/") + QFileInfo(TxInstanceLock::TempLockDir()).fileName();
    const QString lockDir = TxInstanceLock::TempLockDir();
    ASSERT_TRUE(lockDir.startsWith(tmp.path()));

    QString error;
    const int h = TxInstanceLock::CreateMutex("KibletsTest_fresh", &error);
    EXPECT_GT(h, 0) << error.toStdString();
    TxInstanceLock::DestroyMutex(h);
    EXPECT_EQ(QFileInfo(lockDir).permissions() & 0x0077, 0);  // no group or other bits

    ASSERT_TRUE(QDir(lockDir).removeRecursively());
    const QString elsewhere = tmp.filePath("elsewhere");
    QDir().mkpath(elsewhere);
    ASSERT_TRUE(QFile::link(elsewhere, lockDir));
    int held = TxInstanceLock::CreateMutex("KibletsTest_link", &error);
    EXPECT_GT(held, 0) << error.toStdString();
    EXPECT_EQ(TxInstanceLock::LockDir(), cacheDir);
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    EXPECT_TRUE(TxInstanceLock::ExistsMutex("KibletsTest_link"));   // the same folder for every instance
    TxInstanceLock::DestroyMutex(held);

    if (::geteuid() == 0) {
        QFile::remove(lockDir);
        QDir().mkpath(lockDir);
        ASSERT_EQ(::chown(QFile::encodeName(lockDir).constData(), 65534, 65534), 0);
        held = TxInstanceLock::CreateMutex("KibletsTest_foreign", &error);
        EXPECT_GT(held, 0) << error.toStdString();
        TxInstanceLock::DestroyMutex(held);
    }
    // With the cache folder taken as well, the program says why it cannot start.
    ASSERT_TRUE(QDir(tmp.filePath("cache/kiblets")).removeRecursively());
    ASSERT_TRUE(QFile::link(elsewhere, tmp.filePath("cache/kiblets")));
    error.clear();
    EXPECT_EQ(TxInstanceLock::CreateMutex("KibletsTest_none", &error), 0);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    if (oldCache.isEmpty())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", oldCache);
    qputenv("TMPDIR", oldTmp);
    if (!oldRuntime.isEmpty())
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
    if (oldTmp.isEmpty())
        qunsetenv("TMPDIR");
}
