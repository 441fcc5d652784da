// Draft files and the draft folder: what a crash may leave on the disk, and what is read back.
#include "kiblets/007/note_draft.h"
#include "kiblets/007/note_drafts.h"

#include "support/test_waits.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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
    // An older draft of note 7 in the user's folder is not thrown away for the newer one: the
    // user sees both, oldest first.
    T007NoteDraft older = whole;
    older.SavedAt -= 1;
    older.Content = QStringLiteral("older");
    WriteRaw(FDrafts.FallbackFolder() + QStringLiteral("/note-7.draft"), Tx007DraftFile::Encode(older));

    const T007Drafts::TScan scan = FDrafts.Scan();
    ASSERT_EQ(scan.Drafts.size(), 2);
    EXPECT_EQ(scan.Drafts.at(0).Draft, older);
    EXPECT_EQ(scan.Drafts.at(1).Draft, whole);
    ASSERT_EQ(scan.Damaged.size(), 1);
    EXPECT_TRUE(scan.Damaged.first().contains(QStringLiteral("/damaged/note-8.draft.")))
        << qPrintable(scan.Damaged.first());
    // Kept aside, byte for byte, and out of the way of the next start.
    const QStringList aside = QDir(FDrafts.Folder() + QStringLiteral("/damaged")).entryList(QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(ReadAll(FDrafts.Folder() + QStringLiteral("/damaged/") + aside.first()), full.left(full.size() - 5));
    EXPECT_EQ(QDir(FDrafts.Folder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("note-7.draft")});
    EXPECT_TRUE(QFileInfo::exists(FDrafts.FallbackFolder() + QStringLiteral("/note-7.draft")));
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

namespace {

// A draft file around any payload, with a correct header: only the values can be wrong.
QByteArray FileAround(const QJsonObject& APayload)
{
    const QByteArray payload = QJsonDocument(APayload).toJson();
    return "QuilletDraft 1\nlength " + QByteArray::number(payload.size()) + "\nsha256 "
        + QCryptographicHash::hash(payload, QCryptographicHash::Sha256).toHex() + "\n\n" + payload;
}

QJsonObject PayloadOf(const T007NoteDraft& ADraft)
{
    const QByteArray file = Tx007DraftFile::Encode(ADraft);
    return QJsonDocument::fromJson(file.mid(file.indexOf("\n\n") + 2)).object();
}

} // namespace

TEST(DraftFile, ValuesOfAnotherTypeOrOutOfRangeMakeTheFileDamaged)
{
    // What today's files hold still reads, with or without the notebook they belong to.
    T007NoteDraft draft = SampleDraft();
    QJsonObject old = PayloadOf(draft);
    ASSERT_FALSE(old.contains(QStringLiteral("notebook")));
    T007NoteDraft back;
    ASSERT_TRUE(Tx007DraftFile::Decode(FileAround(old), back));
    EXPECT_EQ(back, draft);
    draft.Notebook = QStringLiteral("3f0c-notebook");
    ASSERT_TRUE(Tx007DraftFile::Decode(Tx007DraftFile::Encode(draft), back));
    EXPECT_EQ(back.Notebook, draft.Notebook);

    const struct {
        const char* Field;
        QJsonValue Value;
    } cases[] = {
        {"articleId", 1e10},        // once read as 0: a new note
        {"articleId", 3.5},
        {"articleId", -1},
        {"articleId", 2147483648.0},
        {"articleId", QStringLiteral("7")},
        {"groupId", -2},
        {"groupId", 0.25},
        {"savedAt", 1e300},
        {"savedAt", -1},
        {"savedAt", Tx007DraftFile::MaxDateTime},
        {"baseUpdate", 1e300},
        {"baseUpdate", QJsonValue::Null},
        {"notebook", 5},
    };
    for (const auto& c : cases) {
        QJsonObject o = PayloadOf(SampleDraft());
        o.insert(QLatin1String(c.Field), c.Value);
        T007NoteDraft d;
        QString why;
        EXPECT_FALSE(Tx007DraftFile::Decode(FileAround(o), d, &why))
            << c.Field << " = " << QJsonDocument(QJsonArray{c.Value}).toJson(QJsonDocument::Compact).constData();
        EXPECT_FALSE(why.isEmpty());
    }
    // The largest values that are in range still read.
    QJsonObject edge = PayloadOf(SampleDraft());
    edge.insert(QStringLiteral("articleId"), 2147483647.0);
    edge.insert(QStringLiteral("savedAt"), Tx007DraftFile::MaxDateTime - 0.5);
    ASSERT_TRUE(Tx007DraftFile::Decode(FileAround(edge), back));
    EXPECT_EQ(back.ArticleID, 2147483647);
}

TEST(DraftTimer, ADraftWaitsForAPauseButNeverLongerThanTheLimit)
{
    // Milliseconds since the first change not written yet -> how long the write may still wait.
    const struct {
        qint64 Waited;
        int Delay;
    } cases[] = {{0, 300}, {650, 300}, {700, 300}, {850, 150}, {999, 1}, {1000, 0}, {60000, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(T007Drafts::WriteDelay(c.Waited), c.Delay) << c.Waited;
    EXPECT_EQ(T007Drafts::QuietMs, 300);
    EXPECT_EQ(T007Drafts::MaxWaitMs, 1000);
}

TEST_F(DraftFolder, TypingWithoutAPauseStillReachesTheDisk)
{
    // A change every few milliseconds, never a pause of QuietMs: the limit writes the draft all
    // the same, without anyone flushing.
    T007NoteDraft shown = SampleDraft();
    int keys = 0;
    const bool written = WaitFor(
        [&] {
            shown.Content = QStringLiteral("keys %1").arg(++keys);
            if (!FDrafts.ChangedAgain(shown.Key))
                FDrafts.NoteChanged(shown.Key, &FEditor, [&shown](T007NoteDraft& D) {
                    D = shown;
                    return true;
                });
            return QFileInfo::exists(Path(shown.Key));
        },
        60000);
    EXPECT_TRUE(written) << keys << " changes and no draft";
}

TEST_F(DraftFolder, ADraftThisRunDidNotWriteIsNeverOverwrittenNorRemoved)
{
    // An earlier run left a draft of note 7 (and one of note 8 nobody has looked at yet).
    const T007NoteDraft kept = SampleDraft(7);
    {
        T007Drafts earlier;
        earlier.SetDatabasePath(FDrafts.DatabasePath());
        ASSERT_TRUE(earlier.WriteNow(kept));
        ASSERT_TRUE(earlier.WriteNow(SampleDraft(8)));
    }
    const QByteArray keptBytes = ReadAll(Path(QStringLiteral("note-7")));
    const QByteArray unseenBytes = ReadAll(Path(QStringLiteral("note-8")));
    T007Drafts::TScan scan = FDrafts.Scan();
    ASSERT_EQ(scan.Drafts.size(), 2);
    scan.Drafts.removeIf([](const T007Drafts::TFound& F) { return F.Draft.ArticleID != 7; });
    const T007Drafts::TFound found = scan.Drafts.first();

    // This run edits both notes, saves them and gives up a change of note 8.
    for (int id : {7, 8}) {
        const QString key = T007NoteDraft::KeyForNote(id);
        FDrafts.NoteChanged(key, &FEditor, [id](T007NoteDraft& D) {
            D = SampleDraft(id);
            D.Content = QStringLiteral("typed this run");
            return true;
        });
        FDrafts.Flush();
        EXPECT_EQ(FDrafts.FileKey(key), key + QStringLiteral("-2"));
        T007NoteDraft mine;
        ASSERT_TRUE(Tx007DraftFile::Decode(ReadAll(Path(key + QStringLiteral("-2"))), mine));
        EXPECT_EQ(mine.Content, QStringLiteral("typed this run"));
        EXPECT_EQ(mine.Key, key + QStringLiteral("-2"));
        FDrafts.NoteSettled(key);
        FDrafts.Flush();
        EXPECT_FALSE(QFileInfo::exists(Path(key + QStringLiteral("-2"))));
    }
    // What the earlier run left is there byte for byte, and offered again.
    EXPECT_EQ(ReadAll(Path(QStringLiteral("note-7"))), keptBytes);
    EXPECT_EQ(ReadAll(Path(QStringLiteral("note-8"))), unseenBytes);
    EXPECT_EQ(FDrafts.Scan().Drafts.size(), 2);

    // Only the user's word removes it; then the note's own name is free again.
    EXPECT_TRUE(FDrafts.Discard(found));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("note-7"))));
    T007Drafts next;
    next.SetDatabasePath(FDrafts.DatabasePath());
    EXPECT_EQ(next.FileKey(QStringLiteral("note-7")), QStringLiteral("note-7"));
    EXPECT_EQ(next.FileKey(QStringLiteral("note-8")), QStringLiteral("note-8-2"));
}

TEST_F(DraftFolder, OnlyDraftsOfThisNotebookOrOfNoneAreOffered)
{
    FDrafts.SetNotebookIdentity(QStringLiteral("this-notebook"));
    T007NoteDraft ours = SampleDraft(1);
    T007NoteDraft before = SampleDraft(2);   // a program from before identities
    T007NoteDraft other = SampleDraft(3);
    ours.Notebook = QStringLiteral("this-notebook");
    other.Notebook = QStringLiteral("another-notebook");
    for (const T007NoteDraft& d : {ours, before, other})
        WriteRaw(Path(d.Key), Tx007DraftFile::Encode(d));
    const QByteArray otherBytes = ReadAll(Path(other.Key));

    const T007Drafts::TScan scan = FDrafts.Scan();
    QList<int> offered;
    for (const T007Drafts::TFound& f : scan.Drafts)
        offered << f.Draft.ArticleID;
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, QList<int>({1, 2}));
    EXPECT_EQ(scan.OtherNotebooks, 1);
    // The other notebook's draft is left alone, also when this notebook's note 3 is edited.
    FDrafts.NoteChanged(other.Key, &FEditor, [](T007NoteDraft& D) {
        D = SampleDraft(3);
        return true;
    });
    FDrafts.Flush();
    EXPECT_EQ(ReadAll(Path(other.Key)), otherBytes);
    T007NoteDraft mine;
    ASSERT_TRUE(Tx007DraftFile::Decode(ReadAll(Path(QStringLiteral("note-3-2"))), mine));
    EXPECT_EQ(mine.Notebook, QStringLiteral("this-notebook"));
}

TEST_F(DraftFolder, DraftFoldersAreThisUsersAloneAndNeverFollowALink)
{
    // Whatever the umask, a new folder is 0700 and a draft 0600.
    const mode_t umaskBefore = ::umask(0);
    ASSERT_TRUE(FDrafts.WriteNow(SampleDraft(1)));
    ::umask(umaskBefore);
    EXPECT_EQ(QFileInfo(FDrafts.Folder()).permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    EXPECT_EQ(QFileInfo(Path(QStringLiteral("note-1"))).permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser);

    // An existing folder that others may enter, and a draft they may read, are made private.
    ASSERT_EQ(::chmod(QFile::encodeName(FDrafts.Folder()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(Path(QStringLiteral("note-1"))).constData(), 0644), 0);
    EXPECT_EQ(FDrafts.Scan().Drafts.size(), 1);
    EXPECT_EQ(QFileInfo(FDrafts.Folder()).permissions() & 0x0077, 0);
    EXPECT_EQ(QFileInfo(Path(QStringLiteral("note-1"))).permissions() & 0x0077, 0);
    ASSERT_EQ(::chmod(QFile::encodeName(FDrafts.Folder()).constData(), 0750), 0);
    ASSERT_TRUE(FDrafts.WriteNow(SampleDraft(1)));
    EXPECT_EQ(QFileInfo(FDrafts.Folder()).permissions() & 0x0077, 0);

    // A draft folder that is a link (to another notebook's drafts) or that belongs to another
    // user is neither read nor written, nor is anything removed in it.
    const QString dataDrafts = QFileInfo(FDrafts.FallbackFolder()).absolutePath();
    const T007NoteDraft foreign = SampleDraft(3);
    const struct {
        const char* What;
        QString Folder;      // made a link, or given to another user
        QString Refused;     // the draft folder that is refused
        bool Link;
    } cases[] = {
        {"program folder's drafts a link", FDrafts.Folder(), FDrafts.Folder(), true},
        {"the user's data folder's drafts a link", dataDrafts, FDrafts.FallbackFolder(), true},
        {"program folder's drafts another user's", FDrafts.Folder(), FDrafts.Folder(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        if (!c.Link && ::geteuid() != 0)
            continue;   // only root can give a folder to someone else
        QDir(FDrafts.Folder()).removeRecursively();
        QDir(dataDrafts).removeRecursively();
        QTemporaryDir elsewhere;
        ASSERT_TRUE(elsewhere.isValid());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(c.Folder).absolutePath()));
        if (c.Link) {
            ASSERT_TRUE(QFile::link(elsewhere.path(), c.Folder));
        } else {
            ASSERT_TRUE(QDir().mkpath(c.Folder));
        }
        // The other notebook's draft where this notebook's draft of note 3 would be.
        const QString victim = c.Refused + QStringLiteral("/note-3.draft");
        WriteRaw(victim, Tx007DraftFile::Encode(foreign));
        const QByteArray victimBytes = ReadAll(victim);
        const QStringList victimFolder = QDir(c.Refused).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        if (!c.Link) {
            ASSERT_EQ(::chown(QFile::encodeName(c.Folder).constData(), 4321, 4321), 0);
        }

        const T007Drafts::TScan scan = FDrafts.Scan();
        EXPECT_TRUE(scan.Drafts.isEmpty());
        ASSERT_EQ(scan.Refused.size(), 1);
        EXPECT_TRUE(scan.Refused.first().startsWith(c.Refused)) << qPrintable(scan.Refused.first());

        // This notebook's draft of note 3 goes to the next place, and goes from there.
        // (The program folder not taking it either, where the user's data folder would.)
        if (c.Folder == dataDrafts)
            WriteRaw(FDrafts.Folder(), "not a folder");
        QString where;
        T007NoteDraft mine = SampleDraft(3);
        mine.Content = QStringLiteral("mine");
        ASSERT_TRUE(FDrafts.WriteNow(mine, &where));
        EXPECT_FALSE(where.startsWith(c.Refused)) << qPrintable(where);
        FDrafts.NoteSettled(mine.Key);
        FDrafts.Flush();
        EXPECT_FALSE(QFileInfo::exists(where));
        EXPECT_EQ(ReadAll(victim), victimBytes);
        EXPECT_EQ(QDir(c.Refused).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), victimFolder);
        if (c.Link)
            QFile::remove(c.Folder);
        QFile::remove(FDrafts.Folder());
    }
}

TEST_F(DraftFolder, AFileTooLargeForADraftIsSetAsideUnread)
{
    // Sparse: as large as a file can claim to be without taking the disk.
    const QString path = Path(QStringLiteral("note-5"));
    WriteRaw(path, Tx007DraftFile::Encode(SampleDraft(5)));
    ASSERT_TRUE(QFile::resize(path, Tx007DraftFile::MaxFileBytes + 1));
    const T007Drafts::TScan scan = FDrafts.Scan();
    EXPECT_TRUE(scan.Drafts.isEmpty());
    ASSERT_EQ(scan.Damaged.size(), 1);
    EXPECT_TRUE(scan.Damaged.first().contains(QStringLiteral("太大"))) << qPrintable(scan.Damaged.first());
    EXPECT_FALSE(QFileInfo::exists(path));

    // Nor is a draft that large ever written.
    T007NoteDraft huge = SampleDraft(6);
    huge.Content = QString(Tx007DraftFile::MaxFileBytes / 3 + 16, u'字');   // 3 bytes each in UTF-8
    QString error;
    EXPECT_FALSE(FDrafts.WriteNow(huge, nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
}
