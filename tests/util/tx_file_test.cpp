/*
 * Tests the TxFile helpers for creating folders, copying, deleting, listing and reading version
 * blocks, with each test working inside a fresh temporary folder. The fixture's Path joins a
 * relative name onto that folder. Write creates parent folders before writing, Read returns
 * "<missing>" when a file cannot be opened, and Entries lists every entry, hidden ones included,
 * sorted by name. Each test calls TxFile and then checks the disk directly through Qt. The version
 * tests depend on the block that this program embeds through KIB_EMBED_VERSION_INFO.
 */
#include "util/tx_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// This test program carries a version block like the real programs do.
KIB_EMBED_VERSION_INFO("ProductVersion=9.8.7\nFileVersion=9.8.7.6\n")

namespace {

class TxFileTest : public ::testing::Test {
protected:
    // QTemporaryDir deletes itself and its contents when the fixture is destroyed, so each test
    // starts from an empty folder.
    QTemporaryDir tmp;
    QString Path(const QString& rel) const { return tmp.path() + QLatin1Char('/') + rel; }
    void Write(const QString& rel, const QByteArray& bytes) const
    {
        // The parent folders are made first, so a caller can write "a/b/c.txt" in one step;
        // absolutePath gives the folder part of the full path.
        QDir().mkpath(QFileInfo(Path(rel)).absolutePath());
        QFile f(Path(rel));
        // An ASSERT inside a void helper only returns from this helper, not from the calling test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray Read(const QString& rel) const
    {
        QFile f(Path(rel));
        // A fixed marker instead of an empty array lets a test tell a missing file from an empty
        // one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QStringList Entries(const QString& rel) const
    {
        // Hidden is included so that a dot-file temporary left beside a target would show up;
        // NoDotAndDotDot drops the two navigation entries, and sorting by name makes the result
        // comparable with a literal list.
        return QDir(Path(rel)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

} // namespace

TEST_F(TxFileTest, CreatesNestedFolders)
{
    // Three levels are made by one call, and calling it again on a folder that already exists must
    // still report success.
    EXPECT_TRUE(TxFile::TryCreateDirectories(Path("a/b/c")));
    EXPECT_TRUE(QFileInfo(Path("a/b/c")).isDir());
    EXPECT_TRUE(TxFile::TryCreateDirectories(Path("a/b/c")));   // already there
    // Only the folder part, x/y, is created; file.txt itself must not appear.
    EXPECT_TRUE(TxFile::TryCreateDirectories_ByFilePath(Path("x/y/file.txt")));
    EXPECT_TRUE(QFileInfo(Path("x/y")).isDir());
    EXPECT_FALSE(QFileInfo::exists(Path("x/y/file.txt")));

    Write("plain", "x");
    // A regular file named plain blocks any folder beneath it, and an empty path is refused as
    // well.
    EXPECT_FALSE(TxFile::TryCreateDirectories(Path("plain/sub")));   // a file is in the way
    EXPECT_FALSE(TxFile::TryCreateDirectories(""));
}

TEST_F(TxFileTest, CopyCreatesFolderAndReplacesExistingFile)
{
    Write("src.bin", "new contents");
    Write("deep/dest.bin", "older and longer contents");
    // The old target is longer than the new contents, so a leftover tail would show if the copy
    // overwrote the bytes in place instead of replacing the file.
    EXPECT_TRUE(TxFile::CopyFile(Path("src.bin"), Path("deep/dest.bin")));
    EXPECT_EQ(Read("deep/dest.bin"), "new contents");
    EXPECT_EQ(Entries("deep"), QStringList({"dest.bin"}));   // no temporary left behind

    // A target folder that does not exist yet is created, two levels deep.
    EXPECT_TRUE(TxFile::CopyFile(Path("src.bin"), Path("new/folder/copy.bin")));
    EXPECT_EQ(Read("new/folder/copy.bin"), "new contents");

    // Copying a file onto itself must succeed without emptying the file first, which would destroy
    // the source.
    EXPECT_TRUE(TxFile::CopyFile(Path("src.bin"), Path("src.bin")));   // onto itself: unharmed
    EXPECT_EQ(Read("src.bin"), "new contents");
}

TEST_F(TxFileTest, FailedCopyLeavesTheTargetAlone)
{
    Write("dest.bin", "keep me");
    // A missing source fails before the target is touched.
    EXPECT_FALSE(TxFile::CopyFile(Path("missing.bin"), Path("dest.bin")));
    EXPECT_EQ(Read("dest.bin"), "keep me");

    QDir().mkpath(Path("folder"));
    EXPECT_FALSE(TxFile::CopyFile(Path("folder"), Path("dest.bin")));   // a folder is no file
    EXPECT_EQ(Read("dest.bin"), "keep me");
    EXPECT_FALSE(TxFile::CopyFile(Path("dest.bin"), Path("folder")));   // nor can it be replaced by one
    EXPECT_TRUE(QFileInfo(Path("folder")).isDir());
    EXPECT_TRUE(Entries("folder").isEmpty());
    EXPECT_FALSE(TxFile::CopyFile("", Path("x")));

    // The target's folder cannot be written: false, and nothing half-written appears.
    Write("ro/dest.bin", "keep me too");
    Write("src.bin", "new");
    // Owner read and execute without write stops new files from being created in ro; the
    // assertions run only when the process really cannot write, and write is granted again at the
    // end.
    QFile::setPermissions(Path("ro"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool writable = QFileInfo(Path("ro")).isWritable();   // root ignores the bits
    if (!writable) {
        EXPECT_FALSE(TxFile::CopyFile(Path("src.bin"), Path("ro/dest.bin")));
        EXPECT_EQ(Read("ro/dest.bin"), "keep me too");
        EXPECT_EQ(Entries("ro"), QStringList({"dest.bin"}));
    }
    // Without write permission restored, QTemporaryDir could not remove ro/dest.bin during
    // cleanup.
    QFile::setPermissions(Path("ro"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(TxFileTest, DeleteFileReportsWhetherThePathIsFree)
{
    // The result reports whether the path is free afterwards: a file that was never there counts
    // as true, while an empty path and a folder give false, and the folder stays.
    EXPECT_FALSE(TxFile::DeleteFile(""));
    Write("f.txt", "x");
    EXPECT_TRUE(TxFile::DeleteFile(Path("f.txt")));
    EXPECT_FALSE(QFileInfo::exists(Path("f.txt")));
    EXPECT_TRUE(TxFile::DeleteFile(Path("never-there.txt")));
    QDir().mkpath(Path("dir"));
    EXPECT_FALSE(TxFile::DeleteFile(Path("dir")));
    EXPECT_TRUE(QFileInfo(Path("dir")).isDir());
}

TEST_F(TxFileTest, DeleteDirRemovesEverythingAndRefusesEmptyPath)
{
    Write("tree/a/b/c.txt", "x");
    Write("tree/.hidden", "x");
    // The tree holds nested folders and a hidden file; all of them must go, and a second call on
    // the missing folder still succeeds.
    EXPECT_TRUE(TxFile::DeleteDir(Path("tree")));
    EXPECT_FALSE(QFileInfo::exists(Path("tree")));
    EXPECT_TRUE(TxFile::DeleteDir(Path("tree")));   // already gone

    // An empty path would mean the working folder: refused, and nothing is touched.
    Write("cwd/keep.txt", "x");
    const QString saved = QDir::currentPath();
    // Inside cwd, an empty path taken as the current folder would wipe keep.txt; the old working
    // folder is restored before the temporary tree is removed.
    QDir::setCurrent(Path("cwd"));
    EXPECT_FALSE(TxFile::DeleteDir(""));
    QDir::setCurrent(saved);
    EXPECT_EQ(Read("cwd/keep.txt"), "x");
    // The filesystem root is refused just like an empty path.
    EXPECT_FALSE(TxFile::DeleteDir("/"));
}

TEST_F(TxFileTest, FileListWalksPlainFolders)
{
    Write("r/a.txt", "");
    Write("r/s/b.txt", "");
    Write("r/s/t/c.txt", "");
    Write("r/.h/d.txt", "");   // hidden folder: listed, not walked
    QDir().mkpath(Path("r/empty"));
    const QString root = Path("r");

    QStringList list = {"kept"};
    // Judging by the three calls, the third argument asks for full paths and the fourth for
    // recursion. Here names are relative to root, subfolders are walked, the hidden .h is named
    // but not entered, the empty folder adds nothing, and "kept" shows that results are appended
    // to the list.
    TxFile::GetFileListInDir(root, list, false, true);
    list.sort();
    EXPECT_EQ(list, QStringList({".h", "a.txt", "kept", "s/b.txt", "s/t/c.txt"}));

    list.clear();
    // A trailing slash on root must not give doubled separators in the joined full paths.
    TxFile::GetFileListInDir(root + "/", list, true, true);
    list.sort();
    EXPECT_EQ(list, QStringList({root + "/.h", root + "/a.txt", root + "/s/b.txt", root + "/s/t/c.txt"}));

    list.clear();
    // Without recursion, only the top level is listed, and folders appear by name next to files.
    TxFile::GetFileListInDir(root, list, false, false);
    list.sort();
    EXPECT_EQ(list, QStringList({".h", "a.txt", "empty", "s"}));

    list.clear();
    // A folder that does not exist adds nothing.
    TxFile::GetFileListInDir(Path("nope"), list, true, true);
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(TxFileTest, DirListNamesOnlyFolders)
{
    Write("r/a.txt", "");
    Write("r/2024年05月01日/x", "");
    QDir().mkpath(Path("r/b"));
    QStringList list = {"stale"};
    // Only folder names are returned, including non-ASCII ones. The list is cleared first, so
    // "stale" is gone, and a missing folder leaves the list empty.
    TxFile::GetDirListInDir(Path("r"), list);
    list.sort();
    EXPECT_EQ(list, QStringList({QStringLiteral("2024年05月01日"), "b"}));
    TxFile::GetDirListInDir(Path("nope"), list);
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(TxFileTest, VersionInfoFromEmbeddedBlock)
{
    // The length is passed so the embedded zero bytes are kept; without it, the constructor would
    // stop at the first zero. Binary bytes before the marker mean the reader has to scan raw bytes
    // rather than text lines.
    QByteArray program("\x7f" "ELF junk\0\0", 11);
    // Put together here so this test program's own file holds no second block.
    program += QByteArray("KIBVER") + QByteArray("INFO:040904E4\nProductName=Quillet\nProductVersion=1.0.5\n"
                                                 "FileVersion=1.0.5.12\nUnknown=x\n");
    // The explicit length of 12 keeps the leading zero byte, which ends the block's text; an
    // unrecognised key inside the block does not make the read fail.
    program += QByteArray("\0trailing=1\n", 12);
    Write("prog", program);

    TFileVersionInfo info;
    // The field is preset so the test can show that a successful read clears fields the block does
    // not name.
    info.CompanyName = "stale";
    ASSERT_TRUE(TxFile::GetExeVersionInfo(Path("prog"), info));
    EXPECT_EQ(info.ProductName, "Quillet");
    EXPECT_EQ(info.ProductVersion, "1.0.5");
    EXPECT_EQ(info.FileVersion, "1.0.5.12");
    EXPECT_EQ(info.CompanyName, "");   // absent entries are empty
    EXPECT_EQ(TxFile::GetExeVersionInfo_BuildVersion(Path("prog")), "1.0.5.12");
    EXPECT_EQ(TxFile::GetExeVersionInfo_ProductVersion(Path("prog")), "1.0.5");

    Write("plain", "no block here");
    // A file without a marker and a missing file both give false, and the string getters return
    // empty text for a missing file.
    EXPECT_FALSE(TxFile::GetExeVersionInfo(Path("plain"), info));
    EXPECT_FALSE(TxFile::GetExeVersionInfo(Path("missing"), info));
    EXPECT_EQ(TxFile::GetExeVersionInfo_BuildVersion(Path("missing")), "");
}

TEST_F(TxFileTest, VersionInfoOfARealProgramFile)
{
    // The reader's own copy of the marker must not be mistaken for a block, so the first match
    // in this program file is the embedded one.
    const QString self = QCoreApplication::applicationFilePath();
    // These values come from the KIB_EMBED_VERSION_INFO line at the top of this file:
    // ProductVersion 9.8.7 and FileVersion 9.8.7.6.
    EXPECT_EQ(TxFile::GetExeVersionInfo_ProductVersion(self), "9.8.7");
    EXPECT_EQ(TxFile::GetExeVersionInfo_BuildVersion(self), "9.8.7.6");
}
