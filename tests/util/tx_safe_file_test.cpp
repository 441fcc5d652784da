#include "util/tx_safe_file.h"

#include "support/full_disk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int ModeOf(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

TEST(SafeFile, AFailedWriteLeavesTheOldFileAndNoLeftovers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Options.ini");
    ASSERT_TRUE(TxSafeFile::WriteAtomic(path, "old content\r\n"));
    EXPECT_EQ(ModeOf(path), 0600);
    ::chmod(QFile::encodeName(path).constData(), 0644);
    {
        TScopedWriteLimit limit(4);  // every write past 4 bytes fails, as on a full disk
        QString error;
        EXPECT_FALSE(TxSafeFile::WriteAtomic(path, QByteArray(1000, 'n'), &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(ReadAll(path), "old content\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Options.ini"});

    ASSERT_TRUE(TxSafeFile::WriteAtomic(path, "new"));
    EXPECT_EQ(ReadAll(path), "new");
    EXPECT_EQ(ModeOf(path), 0600);  // an existing file keeps its mode, narrowed to the private one
    ::chmod(QFile::encodeName(path).constData(), 0400);
    ASSERT_TRUE(TxSafeFile::WriteAtomic(path, "newer"));
    EXPECT_EQ(ModeOf(path), 0400);

    // Never through a link: the link's target stays as it was.
    const QString target = dir.filePath("target");
    ASSERT_TRUE(TxSafeFile::WriteAtomic(target, "mine"));
    ASSERT_TRUE(QFile::link(target, dir.filePath("link.ini")));
    EXPECT_FALSE(TxSafeFile::WriteAtomic(dir.filePath("link.ini"), "evil"));
    EXPECT_EQ(ReadAll(target), "mine");
    EXPECT_LT(TxSafeFile::CreateExclusive(dir.filePath("link.ini"), 0600), 0);
}

// The user's files are private whatever the umask, and one that was not becomes so.
TEST(SafeFile, FilesOfTheUserAreMadePrivateWhateverTheUmask)
{
    QTemporaryDir dir;
    const mode_t oldMask = ::umask(0);
    const QString fresh = dir.filePath("fresh.ini");
    EXPECT_TRUE(TxSafeFile::WriteAtomic(fresh, "x"));
    ::umask(oldMask);
    EXPECT_EQ(ModeOf(fresh), 0600);

    const QString open = dir.filePath("open.fdb");
    ASSERT_TRUE(TxSafeFile::WriteAtomic(open, "notes"));
    ::chmod(QFile::encodeName(open).constData(), 0664);
    EXPECT_TRUE(TxSafeFile::KeepPrivate(open));
    EXPECT_EQ(ModeOf(open), 0600);
    EXPECT_TRUE(TxSafeFile::KeepPrivate(dir.filePath("missing")));
    // A link is left alone, and so is what it points at.
    ::chmod(QFile::encodeName(open).constData(), 0644);
    ASSERT_TRUE(QFile::link(open, dir.filePath("link.fdb")));
    EXPECT_FALSE(TxSafeFile::KeepPrivate(dir.filePath("link.fdb")));
    EXPECT_EQ(ModeOf(open), 0644);
    EXPECT_FALSE(TxSafeFile::KeepPrivate(dir.path()));  // not a plain file
}

TEST(SafeFile, PrivateFoldersRefuseLinksAndOtherOwners)
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath("lock");
    ASSERT_TRUE(TxSafeFile::EnsurePrivateDir(fresh));
    EXPECT_EQ(ModeOf(fresh), 0700);
    ::chmod(QFile::encodeName(fresh).constData(), 0777);
    ASSERT_TRUE(TxSafeFile::EnsurePrivateDir(fresh));  // our own: the group and other bits go
    EXPECT_EQ(ModeOf(fresh), 0700);

    const QString elsewhere = dir.filePath("elsewhere");
    QDir().mkpath(elsewhere);
    ASSERT_TRUE(QFile::link(elsewhere, dir.filePath("linked")));
    QString error;
    EXPECT_FALSE(TxSafeFile::EnsurePrivateDir(dir.filePath("linked"), &error));
    EXPECT_FALSE(error.isEmpty());

    // A folder of another user: as root one is made for this test, otherwise "/" is one.
    QString foreign = QStringLiteral("/");
    if (::geteuid() == 0) {
        foreign = dir.filePath("foreign");
        QDir().mkpath(foreign);
        ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
    }
    EXPECT_FALSE(TxSafeFile::EnsurePrivateDir(foreign, &error));
    EXPECT_TRUE(error.contains("another user")) << error.toStdString();
}

TEST(SafeFile, RemoveTreeNeverFollowsLinks)
{
    QTemporaryDir dir;
    const QString precious = dir.filePath("precious");
    QDir().mkpath(precious + "/sub");
    ASSERT_TRUE(TxSafeFile::WriteAtomic(precious + "/sub/keep.txt", "keep"));
    const QString tree = dir.filePath("tree");
    QDir().mkpath(tree + "/a");
    ASSERT_TRUE(QFile::link(precious, tree + "/a/link-to-precious"));
    ASSERT_TRUE(QFile::link(precious, dir.filePath("top-link")));

    EXPECT_TRUE(TxSafeFile::RemoveTree(tree));
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_TRUE(TxSafeFile::RemoveTree(dir.filePath("top-link")));
    EXPECT_FALSE(TxSafeFile::IsSymLink(dir.filePath("top-link")));
    EXPECT_EQ(ReadAll(precious + "/sub/keep.txt"), "keep");
    EXPECT_FALSE(TxSafeFile::RemoveTree("/"));
}
