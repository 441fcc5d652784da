/*
 * Tests for the INI handling. TIniDocument parses sections and keys without regard to case, edits
 * in place while keeping untouched lines byte for byte, refuses names and values that would split
 * into new lines, and will not overwrite a file too large to load. TxIniFile's one-call file
 * operations and TxRes's lookup of resources by name are checked too. Every input is built in
 * memory or in a QTemporaryDir.
 */
#include "util/ini_document.h"
#include "util/tx_ini_file.h"
#include "util/tx_res.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(IniDocument, ReadsLikeAPlainIniReader)
{
    TIniDocument ini;
    // The byte-order mark is dropped. "lost=1" comes before any section and so belongs to none. "
    // [ Sec ] " is trimmed to Sec. ";c=1" is a comment, but "//x=3" is an ordinary key. "noeq" has
    // no "=", so it is no key but stays among the section's lines. A lone CR ends "[Other]".
    ini.SetText(QString::fromUtf8("\xEF\xBB\xBFlost=1\r\n [ Sec ] \r\n;c=1\r\n Key = v1 \r\nkey=v2\r\nnoeq\r\n"
                                  "//x=3\r\n[Other]\rA=1\n"));
    EXPECT_EQ(ini.SectionNames(), (QStringList{"Sec", "Other"}));
    EXPECT_EQ(ini.ReadString("SEC", "KEY"), "v1");
    // ReadValues returns every value of a repeated key in file order, while ReadString gives the
    // first.
    EXPECT_EQ(ini.ReadValues("sec", "key"), (QStringList{"v1", "v2"}));
    EXPECT_EQ(ini.ReadString("Sec", "c", "def"), "def");
    EXPECT_EQ(ini.ReadString("Sec", "//x"), "3");
    EXPECT_EQ(ini.ReadString("Other", "a"), "1");
    EXPECT_FALSE(ini.KeyExists("Sec", "noeq"));
    EXPECT_EQ(ini.SectionLines("Sec"), (QStringList{"Key = v1", "key=v2", "noeq", "//x=3"}));
}

TEST(IniDocument, WritesInPlaceAndKeepsEverythingElse)
{
    TIniDocument ini;
    ini.SetText("; head\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    ini.WriteString("A", "X", "9");      // replaces the existing line, keeps its position
    ini.WriteString("A", "z", "3");      // appended after the section's last entry
    ini.WriteString("C", "w", "中文");   // new section at the end
    ini.DeleteKey("B", "y");
    // The blank line before [B] stays, deleting y leaves [B] empty, and the new [C] follows one
    // blank line and uses the document's CRLF line ends.
    EXPECT_EQ(ini.Text(), QString::fromUtf8("; head\r\n[A]\r\nX=9\r\nz=3\r\n\r\n[B]\r\n\r\n[C]\r\nw=中文\r\n"));
    ini.EraseSection("A");
    EXPECT_FALSE(ini.SectionExists("A"));
    EXPECT_TRUE(ini.Modified());
}

TEST(TxIniFile, SingleCallOperations)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sub/Options.ini");
    EXPECT_TRUE(TxIniFile::ReadString(path, "S", "a").isEmpty());
    EXPECT_FALSE(TxIniFile::WriteOneSectionStringsText(path, "S", "a=1"));  // only when the file exists
    ASSERT_TRUE(TxIniFile::WriteInteger(path, "S", "n", 12));
    EXPECT_EQ(TxIniFile::ReadInteger(path, "S", "n"), 12);
    ASSERT_TRUE(TxIniFile::WriteString(path, "S", "t", "abc"));
    // A value that is not a number reads as 0, the same as a missing key.
    EXPECT_EQ(TxIniFile::ReadInteger(path, "S", "t"), 0);
    // Entries are trimmed, the entry with an empty name and the blank line are dropped, and the
    // section is read back joined by CRLF.
    EXPECT_TRUE(TxIniFile::WriteOneSectionStringsText(path, "G", " b = 2 \r\n=skipped\r\n\r\nc=3"));
    EXPECT_EQ(TxIniFile::ReadOneSectionStringsText(path, "G"), "b=2\r\nc=3");
    EXPECT_TRUE(TxIniFile::EraseNameValue(path, "S", "n"));
    EXPECT_EQ(TxIniFile::ReadInteger(path, "S", "n"), 0);
    EXPECT_TRUE(TxIniFile::EraseSection(path, "G"));
    EXPECT_TRUE(TxIniFile::ReadOneSectionStringsText(path, "G").isEmpty());
    // No temporary files are left beside the options file.
    EXPECT_EQ(QDir(dir.filePath("sub")).entryList(QDir::Files), QStringList{"Options.ini"});
}

TEST(TxRes, LooksUpNamesIgnoringCase)
{
    const QString text = TxRes::ReadStringsFromRes("kibletconfigs_INI");
    EXPECT_TRUE(text.startsWith("\r\n[Default]\r\n"));
    EXPECT_FALSE(text.contains(QChar(0xFEFF)));
    EXPECT_TRUE(TxRes::ReadStringsFromRes("no_such_resource").isEmpty());
    QTemporaryDir dir;
    // SaveToFile creates the missing folders a and b on the way.
    EXPECT_TRUE(TxRes::SaveToFile("KibletConfigs_ini", "RES", dir.filePath("a/b/c.ini")));
    EXPECT_TRUE(QFile::exists(dir.filePath("a/b/c.ini")));
    EXPECT_FALSE(TxRes::SaveToFile("missing", "RES", dir.filePath("m.bin")));
}

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace

TEST(IniDocument, LinesItDoesNotChangeKeepTheirBytes)
{
    // Another program's section with GBK text ("中文" is D6 D0 CE C4), a NUL, CR-only line ends
    // and a last line without any line end; our section uses LF.
    const QByteArray foreign = QByteArray("[Other]\rName=\xD6\xD0\xCE\xC4\rZero=a") + QByteArray(1, '\0')
        + QByteArray("b\r\r\n;note \xFF\xFE\n");
    const QByteArray ours = "[Main-007]\nLaunchCount=1\n";
    const QByteArray tail = "[Tail]\r\nk=\x81\x82";
    TIniDocument ini;
    ini.SetBytes(foreign + ours + tail);
    ASSERT_TRUE(ini.WriteString("Main-007", "LaunchCount", "2"));
    ASSERT_TRUE(ini.WriteString("Main-007", "LastModuleID", "5"));
    // Only the edited line and the appended line differ. The foreign section and the tail come
    // back byte for byte, and the new key takes the LF line end of its own section.
    EXPECT_EQ(ini.Bytes(), foreign + "[Main-007]\nLaunchCount=2\nLastModuleID=5\n" + tail);

    // A new section after a last line without line end gives that line one, the one used last.
    ASSERT_TRUE(ini.WriteString("New", "a", "1"));
    EXPECT_EQ(ini.Bytes(), foreign + "[Main-007]\nLaunchCount=2\nLastModuleID=5\n" + tail + "\r\n\r\n[New]\r\na=1\r\n");

    // The same through a file, with a byte-order mark.
    QTemporaryDir dir;
    const QString path = dir.filePath("Options.ini");
    WriteBytes(path, "\xEF\xBB\xBF" + foreign + ours);
    TIniDocument file;
    ASSERT_TRUE(file.LoadFromFile(path));
    ASSERT_TRUE(file.WriteString("Main-007", "LaunchCount", "7"));
    ASSERT_TRUE(file.SaveToFile(path)) << file.LastError().toStdString();
    // The byte-order mark is written back as it was read.
    EXPECT_EQ(ReadAll(path), "\xEF\xBB\xBF" + foreign + "[Main-007]\nLaunchCount=7\n");
}

TEST(IniDocument, RefusesValuesThatWouldBecomeOtherLines)
{
    TIniDocument ini;
    ini.SetText("[S]\r\na=1\r\n");
    // Each bad string is tried as a value, inside a key and inside a section name. Four strings
    // times three writes, plus the key containing "=", make the 13 refused writes counted below.
    const QString bad[] = {"x\r\n[Evil]\r\ny=1", "x\ny", "x\ry", QString("x") + QChar(0) + "y"};
    for (const QString& value : bad) {
        EXPECT_FALSE(ini.WriteString("S", "a", value));
        EXPECT_FALSE(ini.WriteString("S", "b" + value, "1"));
        EXPECT_FALSE(ini.WriteString("S" + value, "c", "1"));
    }
    EXPECT_FALSE(ini.WriteString("S", "k=v", "1"));
    EXPECT_EQ(ini.Text(), "[S]\r\na=1\r\n");
    EXPECT_EQ(ini.RefusedWrites(), 13);
    // The one-call file writer refuses a value containing a line feed too.
    EXPECT_FALSE(TxIniFile::WriteString(QTemporaryDir().filePath("x.ini"), "S", "a", "1\n2"));
}

TEST(IniDocument, AFileTooLargeToReadIsNeverWrittenOver)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Options.ini");
    QByteArray big = "[Other]\r\nk=v\r\n";
    // MaxFileBytes of filler plus the section header puts the file over the limit.
    big += QByteArray(TIniDocument::MaxFileBytes, 'z');
    WriteBytes(path, big);
    TIniDocument ini;
    EXPECT_FALSE(ini.LoadFromFile(path));
    EXPECT_TRUE(ini.SectionNames().isEmpty());
    // The failed load leaves the document empty, so saving it would replace the whole file with
    // just this section. Both savers refuse, and the size check shows the file is unchanged.
    ini.WriteString("Main-007", "LaunchCount", "1");
    EXPECT_FALSE(ini.SaveToFile(path));
    EXPECT_FALSE(TxIniFile::WriteString(path, "Main-007", "LaunchCount", "1"));
    EXPECT_EQ(QFileInfo(path).size(), big.size());
}
