// Draft files and the draft folder: what a crash may leave on the disk, and what is read back.
#include "kiblets/007/note_draft.h"
#include "kiblets/007/note_drafts.h"

#include "support/test_waits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

T007NoteDraft SampleDraft(int AArticleID = 7)
{
    T007NoteDraft d;
    d.Key = AArticleID > 0 ? T007NoteDraft::KeyForNote(AArticleID) : T007NoteDraft::NewKey();
    d.ArticleID = AArticleID;
    d.GroupID = 3;
    d.Title = QStringLiteral("会议记录 \"draft\"");
    d.Content = QStringLiteral("第一行\r\n\tsecond line \u00A0with\u0000NUL\r\n末尾");
    d.BaseUpdateDateTime = 45422.375;
    d.SavedAt = 45422.5;
    d.Origin = QStringLiteral("pane");
    return d;
}

QByteArray ReadAll(const QString& APath)
{
    QFile f(APath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteRaw(const QString& APath, const QByteArray& ABytes)
{
    QDir().mkpath(QFileInfo(APath).absolutePath());
    QFile f(APath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ABytes);
}

} // namespace

TEST(DraftFile, OnlyAWholeUnalteredFileIsRead)
{
    const T007NoteDraft draft = SampleDraft();
    const QByteArray file = Tx007DraftFile::Encode(draft);
    T007NoteDraft back;
    ASSERT_TRUE(Tx007DraftFile::Decode(file, back));
    EXPECT_EQ(back, draft);

    // Every way a file can end early (a writer killed, a disk that lost its tail) is refused.
    for (qsizetype n = 0; n < file.size(); ++n) {
        T007NoteDraft d;
        ASSERT_FALSE(Tx007DraftFile::Decode(file.left(n), d)) << "cut at " << n;
    }
    // So is anything more, and any changed byte, in the header or in the text.
    T007NoteDraft d;
    EXPECT_FALSE(Tx007DraftFile::Decode(file + '\n', d));
    EXPECT_FALSE(Tx007DraftFile::Decode(file + file, d));
    for (qsizetype at = 0; at < file.size(); at += 7) {
        QByteArray flipped = file;
        flipped[at] = static_cast<char>(flipped.at(at) ^ 0x20);
        EXPECT_FALSE(Tx007DraftFile::Decode(flipped, d)) << "byte " << at;
    }
}

class DraftFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(FDir.isValid());
        FDrafts.SetDatabasePath(FDir.filePath(QStringLiteral("mini007.fdb")));
        QDir(FDrafts.FallbackFolder()).removeRecursively();
        QDir(FDrafts.TempFolder()).removeRecursively();
    }
    void TearDown() override
    {
        QDir(FDrafts.FallbackFolder()).removeRecursively();
        QDir(FDrafts.TempFolder()).removeRecursively();
        QStandardPaths::setTestModeEnabled(false);
    }
    QString Path(const QString& AKey) const { return FDrafts.Folder() + u'/' + AKey + Tx007DraftFile::Suffix(); }

    QTemporaryDir FDir;
    T007Drafts FDrafts;
    QObject FEditor;
};

TEST_F(DraftFolder, AChangeReachesItsFileOnItsOwnAndSettlingRemovesIt)
{
    EXPECT_EQ(FDrafts.Folder(), FDir.filePath(QStringLiteral("mini007_drafts")));
    T007NoteDraft shown = SampleDraft();
    FDrafts.NoteChanged(shown.Key, &FEditor, [&shown](T007NoteDraft& D) {
        D = shown;
        return true;
    });
    // Written by the timer, without anyone flushing.
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(Path(shown.Key)); }, 30000));
    T007NoteDraft read;
    ASSERT_TRUE(WaitFor([&] { return Tx007DraftFile::Decode(ReadAll(Path(shown.Key)), read); }));
    EXPECT_EQ(read.Content, shown.Content);
    EXPECT_FALSE(QFileInfo(Path(shown.Key)).permissions().testAnyFlags(QFile::ReadOther | QFile::ReadGroup));

    // The latest text counts; an editor gone before the write leaves nothing.
    shown.Content = QStringLiteral("后来的文字");
    FDrafts.NoteChanged(shown.Key, &FEditor, [&shown](T007NoteDraft& D) {
        D = shown;
        return true;
    });
    {
        QObject gone;
        FDrafts.NoteChanged(QStringLiteral("note-99"), &gone, [](T007NoteDraft&) { return true; });
    }
    FDrafts.Flush();
    ASSERT_TRUE(Tx007DraftFile::Decode(ReadAll(Path(shown.Key)), read));
    EXPECT_EQ(read.Content, QStringLiteral("后来的文字"));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("note-99"))));

    // Saved (or given up): the file goes, also when a newer change was still waiting.
    FDrafts.NoteChanged(shown.Key, &FEditor, [&shown](T007NoteDraft& D) {
        D = shown;
        return true;
    });
    FDrafts.NoteSettled(shown.Key);
    FDrafts.Flush();
    EXPECT_FALSE(QFileInfo::exists(Path(shown.Key)));
    EXPECT_TRUE(FDrafts.Scan().Drafts.isEmpty());
}

TEST_F(DraftFolder, ScanKeepsWholeDraftsSetsDamagedOnesAsideAndDropsWriterLeftovers)
{
    const T007NoteDraft whole = SampleDraft(7);
    ASSERT_TRUE(FDrafts.WriteNow(whole));
    const QByteArray full = Tx007DraftFile::Encode(SampleDraft(8));
    WriteRaw(Path(QStringLiteral("note-8")), full.left(full.size() - 5));
    // What a writer killed before its rename leaves.
    WriteRaw(FDrafts.Folder() + QStringLiteral("/note-9.draft.5f3a9c01.tmp"), full.left(10));
    // An older copy of note 7 in the user's folder loses to the newer one.
    T007NoteDraft older = whole;
    older.SavedAt -= 1;
    older.Content = QStringLiteral("older");
    WriteRaw(FDrafts.FallbackFolder() + QStringLiteral("/note-7.draft"), Tx007DraftFile::Encode(older));

    const T007Drafts::TScan scan = FDrafts.Scan();
    ASSERT_EQ(scan.Drafts.size(), 1);
    EXPECT_EQ(scan.Drafts.first().Draft, whole);
    ASSERT_EQ(scan.Damaged.size(), 1);
    EXPECT_TRUE(scan.Damaged.first().contains(QStringLiteral("/damaged/note-8.draft.")))
        << qPrintable(scan.Damaged.first());
    // Kept aside, byte for byte, and out of the way of the next start.
    const QStringList aside = QDir(FDrafts.Folder() + QStringLiteral("/damaged")).entryList(QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(ReadAll(FDrafts.Folder() + QStringLiteral("/damaged/") + aside.first()), full.left(full.size() - 5));
    EXPECT_EQ(QDir(FDrafts.Folder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("note-7.draft")});
    EXPECT_FALSE(QFileInfo::exists(FDrafts.FallbackFolder() + QStringLiteral("/note-7.draft")));
    EXPECT_TRUE(FDrafts.Scan().Damaged.isEmpty());
}

TEST_F(DraftFolder, FoldersThatCannotBeWrittenSendTheDraftToTheNextPlace)
{
    // A program folder where no drafts folder can be made (as on a full or read-only disk; a
    // plain file in its place fails even for root).
    WriteRaw(FDir.filePath(QStringLiteral("mini007_drafts")), "not a folder");
    const T007NoteDraft draft = SampleDraft();
    QString where, error;
    ASSERT_TRUE(FDrafts.WriteNow(draft, &where, &error)) << qPrintable(error);
    EXPECT_TRUE(where.startsWith(FDrafts.FallbackFolder())) << qPrintable(where);
    EXPECT_TRUE(FDrafts.LastProblem().isEmpty());
    T007Drafts::TScan scan = FDrafts.Scan();
    ASSERT_EQ(scan.Drafts.size(), 1);
    EXPECT_EQ(scan.Drafts.first().Draft, draft);

    // The user's folder on the same full disk: the temp folder, this user's alone, takes it.
    QStandardPaths::setTestModeEnabled(false);
    qputenv("XDG_DATA_HOME", QFile::encodeName(FDir.filePath(QStringLiteral("mini007_drafts/sub"))));
    T007NoteDraft later = draft;
    later.Content = QStringLiteral("later");
    ASSERT_TRUE(FDrafts.WriteNow(later, &where, &error)) << qPrintable(error);
    EXPECT_TRUE(where.startsWith(FDrafts.TempFolder())) << qPrintable(where);
    EXPECT_EQ(QFileInfo(FDrafts.TempFolder()).permissions() & 0x0077, 0);
    scan = FDrafts.Scan();
    ASSERT_EQ(scan.Drafts.size(), 1);
    EXPECT_EQ(scan.Drafts.first().Draft.Content, QStringLiteral("later"));

    // A temp folder of that name that is not this user's alone is never used.
    QDir(FDrafts.TempFolder()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(FDrafts.TempFolder()));
    QFile::setPermissions(FDrafts.TempFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                    | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    // With nowhere to go the caller is told, and so is the window (once).
    QString problem;
    QObject::connect(&FDrafts, &T007Drafts::ProblemChanged, [&problem](const QString& P) { problem = P; });
    EXPECT_FALSE(FDrafts.WriteNow(draft, nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(problem, error);
    EXPECT_FALSE(QFileInfo::exists(FDrafts.TempFolder() + QStringLiteral("/note-7.draft")));
    QDir(FDrafts.TempFolder()).removeRecursively();
    qunsetenv("XDG_DATA_HOME");
    QStandardPaths::setTestModeEnabled(true);
}
