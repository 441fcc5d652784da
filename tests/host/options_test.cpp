/*
 * Tests TOptions, which loads one options INI file for a program id into the sections Main-NNN,
 * MainFormPosition-NNN, DatabaseBackup and any a Kiblet adds, then saves them back. The cases
 * cover key order and CRLF line ends, keys dropped at their defaults, other programs' sections
 * kept byte for byte, unreadable values giving defaults, which window rectangles may be restored,
 * and failed saves that leave the old file unchanged. TxClock::SetFixedNow pins the time taken as
 * InstallDateTime, and each test clears it again. ReadAll and WriteAll move UTF-8 text, while
 * Bytes reads raw bytes.
 */
#include "host/options.h"
#include "util/ini_document.h"

#include "support/full_disk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iostream>

namespace {

QString ReadAll(const QString& path)
{
    QFile f(path);
    // Gives an empty string when the file cannot be opened, so a missing file compares as empty
    // text.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void WriteAll(const QString& path, const QString& text)
{
    QFile f(path);
    // A failed open returns from this helper only; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

} // namespace

TEST(Options, FirstRunWritesKeysInOrderAndNoDefaultBackupKeys)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Options.ini");
    TxClock::SetFixedNow(45356.75);
    TOptions options(7);
    options.LoadFromFile(path);
    // The file does not exist yet, so the fixed time becomes the install time.
    EXPECT_DOUBLE_EQ(options.Main->InstallDateTime, 45356.75);
    options.Main->LaunchCount += 1;
    options.MainFormPosition->NormalWect = TxMath::MakeWect(10, 20, 800, 600);
    ASSERT_TRUE(options.SaveToFile(path));
    TxClock::ClearFixedNow();

    const QString text = ReadAll(path);
    // The sections carry the id as "-007", lines end in CRLF, a blank line separates sections and
    // keys come in a fixed order.
    EXPECT_EQ(text,
              "[Main-007]\r\nInstallDateTime=45356.75\r\nTerminatedDateTime=0\r\nLaunchCount=1\r\nLastModuleID=0\r\n"
              "\r\n[MainFormPosition-007]\r\nIsMaximized=0\r\nNormalWect_Left=10\r\nNormalWect_Top=20\r\n"
              "NormalWect_Width=800\r\nNormalWect_Height=600\r\n");
    EXPECT_FALSE(text.contains("DatabaseBackup"));

    // A later run keeps the install time.
    TOptions again(7);
    again.LoadFromFile(path);
    // Loading again keeps the stored install time instead of taking the current one.
    EXPECT_DOUBLE_EQ(again.Main->InstallDateTime, 45356.75);
    EXPECT_EQ(again.Main->LaunchCount, 1);
    EXPECT_EQ(again.MainFormPosition->NormalWect, TxMath::MakeWect(10, 20, 800, 600));
}

// These DatabaseBackup keys are written only while they differ from their defaults. Set, they
// appear as "1" and the UTF-8 folder. Back at their defaults, both lines are removed on the next
// save.
TEST(Options, OnlyWhenDifferentKeysAreDeletedAtTheirDefault)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Options.ini");
    TOptions options(7);
    options.LoadFromFile(path);
    options.DatabaseBackup->TimerBackupUsed = true;
    options.DatabaseBackup->TimerBackupDisk1 = QString::fromUtf8("/home/u/文档");
    ASSERT_TRUE(options.SaveToFile(path));
    TIniDocument ini;
    ini.LoadFromFile(path);
    EXPECT_EQ(ini.SectionLines("DatabaseBackup"),
              (QStringList{"TimerBackupUsed=1", QString::fromUtf8("TimerBackupDisk1=/home/u/文档")}));

    options.DatabaseBackup->TimerBackupUsed = false;
    options.DatabaseBackup->TimerBackupDisk1.clear();
    ASSERT_TRUE(options.SaveToFile(path));
    ini.LoadFromFile(path);
    EXPECT_TRUE(ini.SectionLines("DatabaseBackup").isEmpty());
}

namespace {

// A Kiblet's own section, as a Kiblet's module adds it.
class TKibletSection : public TzIniOptionSection {
public:
    // The section name has no "-NNN" suffix, so it is the same "Sum" whichever program id loads
    // the file.
    TKibletSection() { SectionName = QStringLiteral("Sum"); }
    int LastMemoSumID = 0;
    bool IsGroupByComma = true;
    void AccessIni(TIniDocument& AIni, TReadOrWrite AOp) override
    {
        AccessInteger(AIni, AOp, SectionName, QStringLiteral("LastMemoSumID"), LastMemoSumID, 0, false);
        AccessBool(AIni, AOp, SectionName, QStringLiteral("IsGroupByComma"), IsGroupByComma, true, true);
    }
};

} // namespace

// Program 7 leaves the comment, [Sum], [SayMoney] and [Other] alone, including the spaced key and
// the duplicate keys. Program 1, given the Kiblet section, reads LastMemoSumID 5 and writes 6 back
// in place.
TEST(Options, OtherKibletsAndProgramsKeepTheirSections)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Options.ini");
    const QString before = "; kept comment\r\n[Sum]\r\nLastMemoSumID=5\r\n\r\n[SayMoney]\r\nLastNumber=12\r\n"
                           "[Other]\r\nx = y\r\ndup=1\r\ndup=2\r\n";
    WriteAll(path, before);
    TOptions options(7);
    options.LoadFromFile(path);
    ASSERT_TRUE(options.SaveToFile(path));
    const QString after = ReadAll(path);
    // The check is startsWith, not equality, because the save adds program 7's own sections after
    // the old text.
    EXPECT_TRUE(after.startsWith(before)) << after.toStdString();

    // The Kiblet that owns the section reads and writes it through the section it adds.
    TKibletSection section;
    TOptions sum(1);
    sum.AddSection(&section);
    sum.LoadFromFile(path);
    EXPECT_EQ(section.LastMemoSumID, 5);
    section.LastMemoSumID = 6;
    ASSERT_TRUE(sum.SaveToFile(path));
    EXPECT_TRUE(ReadAll(path).contains(QStringLiteral("[Sum]\r\nLastMemoSumID=6\r\n")));
}

TEST(Options, UnreadableValuesGiveDefaults)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Options.ini");
    // Each unreadable value gives its default: LaunchCount 0, a comma decimal for the install time
    // giving the fixed time 100.5, "x" giving not maximized, and "maybe" leaving IsGroupByComma
    // true. NormalWect_Left 7 is still read, while the missing width stays 0.
    WriteAll(path, "[Main-002]\nLaunchCount=abc\nInstallDateTime=1,5\n[MainFormPosition-002]\nIsMaximized=x\n"
                   "NormalWect_Left=7\n[Sum]\nIsGroupByComma=maybe\n");
    TxClock::SetFixedNow(100.5);
    TKibletSection section;
    TOptions options(2);
    options.AddSection(&section);
    options.LoadFromFile(path);
    TxClock::ClearFixedNow();
    EXPECT_EQ(options.Main->LaunchCount, 0);
    EXPECT_DOUBLE_EQ(options.Main->InstallDateTime, 100.5);
    EXPECT_FALSE(options.MainFormPosition->IsMaximized);
    EXPECT_EQ(options.MainFormPosition->NormalWect.Left, 7);
    EXPECT_EQ(options.MainFormPosition->NormalWect.Width, 0);
    EXPECT_TRUE(section.IsGroupByComma);
}

TEST(Options, WindowRectangleRules)
{
    struct Case { TWect w; bool ok; };
    // With a 1000x800 work area, width and height must be at least 400, left and top non-negative,
    // and the far edges inside the area. For example, 500+500 reaches exactly 1000 and fits, while
    // 600+500 does not.
    const Case cases[] = {
        {TxMath::MakeWect(0, 0, 400, 400), true},
        {TxMath::MakeWect(10, 10, 399, 500), false},
        {TxMath::MakeWect(10, 10, 500, 399), false},
        {TxMath::MakeWect(-1, 10, 500, 500), false},
        {TxMath::MakeWect(600, 0, 500, 500), false},  // reaches past the 1000-wide work area
        {TxMath::MakeWect(500, 300, 500, 500), true},
        {TxMath::MakeWect(2147483000, 0, 1000, 500), false},  // the sum passes the int range
        {TxMath::MakeWect(0, 2147483000, 500, 1000), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TOptions_MainFormPosition::IsRestorableWect(c.w, 1000, 800), c.ok)
            << c.w.Left << "," << c.w.Top << "," << c.w.Width << "," << c.w.Height;
}

namespace {

// Gives raw bytes for exact comparison with kOldOptions, or empty bytes when the file cannot be
// opened.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The options of a run that ends: what a save at exit writes.
bool SaveAtExit(const QString& path, QString* error)
{
    // Acts as a run ending: load, count one more launch, save. The save's result is returned and
    // LastSaveError is copied into error.
    TOptions options(7);
    options.LoadFromFile(path);
    options.Main->LaunchCount += 1;
    const bool ok = options.SaveToFile(path);
    *error = options.LastSaveError();
    return ok;
}

// An old file with another section and program 7's section at LaunchCount 4; the byte-exact checks
// below show whether a failed save touched it.
const QByteArray kOldOptions = "[SiteLinks]\r\nCompanyWebsite=http://127.0.0.1:9/\r\n\r\n[Main-007]\r\n"
                               "InstallDateTime=45000\r\nLaunchCount=4\r\n";

} // namespace

TEST(Options, ASaveThatCannotBeWrittenKeepsTheOldFile)
{
    // The write failure is injected (a file-size limit) everywhere, and is a real full tmpfs too
    // where this test may mount one.
    QTemporaryDir dir;
    const QString path = dir.filePath("Options.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kOldOptions);
    f.close();
    QString error;
    {
        // The write limit holds only inside this scope. The save fails and sets an error, and the
        // file keeps its old bytes.
        TScopedWriteLimit limit(8);
        EXPECT_FALSE(SaveAtExit(path, &error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Bytes(path), kOldOptions);
    // The listing includes hidden files, so any file left over from the failed save would show up
    // here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Options.ini"});

    TFullTmpfs tmpfs;
    const QString mounted = dir.filePath("full");
    // Mounting may not be permitted; the test then ends early and relies on the injected failure
    // above.
    if (!tmpfs.Mount(mounted)) {
        std::cout << "[ note     ] no tmpfs here (" << tmpfs.Reason().toStdString()
                  << "); the injected failure above stands for the full disk\n";
        return;
    }
    const QString onTmpfs = mounted + "/Options.ini";
    QFile g(onTmpfs);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(kOldOptions);
    g.close();
    // With the tmpfs full, the save fails with an error mentioning "space" and the old bytes stay.
    // After FreeSpace the same save succeeds and LaunchCount goes from 4 to 5.
    ASSERT_TRUE(tmpfs.Fill());
    EXPECT_FALSE(SaveAtExit(onTmpfs, &error));
    EXPECT_TRUE(error.contains("space")) << error.toStdString();
    EXPECT_EQ(Bytes(onTmpfs), kOldOptions);
    tmpfs.FreeSpace();
    EXPECT_TRUE(SaveAtExit(onTmpfs, &error)) << error.toStdString();
    const QByteArray saved = Bytes(onTmpfs);
    EXPECT_TRUE(saved.contains("LaunchCount=5"));

    // A read-only folder: the same, the old file stays.
    ASSERT_TRUE(tmpfs.MakeReadOnly());
    // A read-only folder fails with "Read-only" in the error and keeps the bytes of the last good
    // save.
    EXPECT_FALSE(SaveAtExit(onTmpfs, &error));
    EXPECT_TRUE(error.contains("Read-only")) << error.toStdString();
    EXPECT_EQ(Bytes(onTmpfs), saved);
}

TEST(Options, ABackupFolderWithALineBreakIsNotWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Options.ini");
    TOptions options(7);
    options.DatabaseBackup->TimerBackupUsed = true;
    // The folder value holds CR LF and a section header. SaveToFile returns false with an error
    // yet still writes the file, without that key and without a [SiteLinks] section, while
    // TimerBackupUsed is saved as "1".
    options.DatabaseBackup->TimerBackupDisk1 = "/media/usb\r\n[SiteLinks]\r\nFilesRootUrl=http://evil";
    EXPECT_FALSE(options.SaveToFile(path));
    EXPECT_FALSE(options.LastSaveError().isEmpty());
    TIniDocument ini;
    ASSERT_TRUE(ini.LoadFromFile(path));  // the rest was saved
    EXPECT_FALSE(ini.SectionExists("SiteLinks"));
    EXPECT_EQ(ini.ReadString("DatabaseBackup", "TimerBackupUsed"), "1");
    EXPECT_FALSE(ini.KeyExists("DatabaseBackup", "TimerBackupDisk1"));
}
