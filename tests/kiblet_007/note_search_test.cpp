// The search index answers exactly what the search statement lists, and keeps doing so while
// notes are written, and after its file was lost, cut short or left behind.

#include "kiblet_007/notepad_fixture.h"

#include "kiblets/007/note_search.h"
#include "kiblets/007/note_search_index.h"
#include "kiblets/007/note_search_text.h"
#include "kiblets/007/note_store.h"
#include "support/test_waits.h"
#include "util/tx_safe_file.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include <atomic>
#include <limits>
#include <sys/stat.h>
#include <zlib.h>

#include <gtest/gtest.h>

namespace {

// Each case goes through Fold one code point for one, so the length never changes. "straße"
// becomes "STRAßE" and keeps its ß. Final "ς" becomes "Σ", "ǆ" becomes "Ǆ", and "𐐨" outside the
// basic plane becomes "𐐀". Digits, "%", "_" and Chinese stay as they are.
TEST(NoteSearchText, FoldsEveryScriptsLettersAsTheDatabaseUpperDoes)
{
    // As the database's Upper() gives them on UTF8 text: one code point for one.
    const struct {
        const char* In;
        const char* Out;
    } cases[] = {
        {"abc xyz", "ABC XYZ"},
        {"éÉ naïve", "ÉÉ NAÏVE"},
        {"σοφία ς", "ΣΟΦΊΑ Σ"},
        {"привет", "ПРИВЕТ"},
        {"ａｂｃ", "ＡＢＣ"},
        {"straße ǆ", "STRAßE Ǆ"},
        {"𐐨 中文 100%_", "𐐀 中文 100%_"},
    };
    // The input string is streamed with a failing comparison, so the report names the script that
    // was folded wrongly.
    for (const auto& c : cases)
        EXPECT_EQ(TxNoteSearchText::Fold(QString::fromUtf8(c.In)), QString::fromUtf8(c.Out)) << c.In;
}

// The pattern is built from a QString but matched against the raw UTF-8 bytes of the text. So "_"
// has to step over a whole multi-byte character, whether that character takes two, three or four
// bytes.
TEST(NoteSearchText, LikePatternMatchesAsTheDatabaseDoes)
{
    const struct {
        const char* Pattern;
        const char* Text;
        bool Match;
    } cases[] = {
        {"%蓝鲸%", "相关项目：蓝鲸计划", true},
        {"%蓝鲸%", "蓝色的鲸", false},
        {"%会_记%", "会议记录", true},          // "_" is one character, not one byte
        {"%会__记%", "会议记录", false},
        {"%A_C%", "A𐐀C", true},                 // also outside the basic plane
        {"%A%B%C%", "XAYBZC", true},
        {"%A%B%C%", "XAYCZB", false},
        {"%AAB%", "AAAAB", true},                // the "%" takes back what it gave
        {"%%", "", true},
        {"%_%", "", false},
        {"%100%%", "OFF 100%", true},            // "%" in a key is a wildcard too
        {"%A_B%", "SNAKE_CASE A_B", true},
        {"%ÉLAN%", "CAFÉ ÉLAN", true},
        {"ABC", "ABCD", false},                 // no "%": the whole text
    };
    for (const auto& c : cases) {
        // The patterns and texts are written in upper case already, so each case checks wildcard
        // handling alone.
        const TNoteLikePattern p(QString::fromUtf8(c.Pattern));
        EXPECT_EQ(p.Matches(QByteArray(c.Text)), c.Match) << c.Pattern << " / " << c.Text;
    }
    // A null QVariant pattern matches nothing at all, not even a text that "%%" would accept.
    EXPECT_FALSE(TNoteLikePattern(QVariant()).Matches(QByteArray("anything")));
}

// Keeps the permission bits including setuid, setgid and sticky. lstat reports on a symbolic link
// itself rather than its target. So -1 means nothing at all exists at the path, not even a
// dangling link.
int ModeOf(const QString& APath)
{
    struct stat st;
    return ::lstat(QFile::encodeName(APath).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QByteArray FileBytes(const QString& APath)
{
    QFile f(APath);
    // A file that cannot be opened reads as empty, so a contains() check on an absent file is
    // false.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One record of the index file as it is laid out on disk, with its checksum.
QByteArray Record(quint8 AKind, qint32 AArticleID, const QByteArray& ATitle = {}, const QByteArray& AContent = {})
{
    // The header starts zero-filled, so any byte not set below, such as 5 to 7, is zero. The kind
    // sits at offset 4, the note number at 8, the title and content byte counts at 12 and 16, an
    // eight-byte value at 20, and the checksum at 28.
    QByteArray r(T007NoteSearchIndex::kRecordHeaderSize, '\0');
    // A fixed four-byte tag that each record starts with, written little-endian like every other
    // field.
    qToLittleEndian<quint32>(0x4E535231, r.data());
    r[4] = char(AKind);
    qToLittleEndian<qint32>(AArticleID, r.data() + 8);
    qToLittleEndian<quint32>(quint32(ATitle.size()), r.data() + 12);
    qToLittleEndian<quint32>(quint32(AContent.size()), r.data() + 16);
    qToLittleEndian<qint64>(5, r.data() + 20);
    r += ATitle + AContent;
    // The CRC covers bytes 0 to 27 and then everything from byte 32 to the end. It skips its own
    // four bytes, so storing it at 28 does not change what it covers.
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(r.constData()), 28);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(r.constData()) + 32, uInt(r.size() - 32));
    qToLittleEndian<quint32>(quint32(crc), r.data() + 28);
    return r;
}

// Each case is a fresh empty header followed by hand-made records, then reopened. Only records no
// note write could produce must be refused. A kind-3 record numbered 0 belongs to a whole file,
// while a kind-1 record numbered 0 does not.
TEST(NoteSearchIndexFile, RecordsNoNoteCouldMakeAreDamage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mini007.search"));
    ASSERT_TRUE(T007NoteSearchIndex::Create(path));
    // The header of an empty index is taken once and reused, so the cases differ only in their
    // records.
    const QByteArray header = FileBytes(path);
    ASSERT_EQ(header.size(), T007NoteSearchIndex::kHeaderSize);

    // The title bytes are counted on the QByteArray, so appending one 'T' puts a title exactly one
    // byte over the limit.
    const QByteArray longestTitle(T007NoteSearchIndex::kMaxTitleBytes, 'T');
    const struct {
        const char* What;
        QByteArray Records;
        bool Whole;
    } cases[] = {
        {"a note and its removal", Record(1, 7, "T", "C") + Record(2, 7) + Record(3, 0), true},
        {"the longest title", Record(1, 7, longestTitle, "C"), true},
        {"a title longer than the title column takes", Record(1, 7, longestTitle + 'T', "C"), false},
        {"a note numbered 0", Record(1, 0, "T", "C"), false},
        {"a note numbered below 0", Record(1, -7, "T", "C"), false},
        {"a removal numbered below 0", Record(1, 7, "T", "C") + Record(2, -7), false},
        {"a removal with text", Record(2, 7, "T"), false},
    };
    // Truncate on every pass, so no record from an earlier case stays behind the new ones.
    for (const auto& c : cases) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(header + c.Records);
        f.close();
        QString why;
        // The reason must begin with "damaged record", not "checksum". The hand-made checksums are
        // right, so only the record's content can be what Open refuses.
        EXPECT_EQ(T007NoteSearchIndex::Open(path, &why) != nullptr, c.Whole) << c.What << ": " << qPrintable(why);
        if (!c.Whole) {
            EXPECT_TRUE(why.startsWith(QStringLiteral("damaged record"))) << c.What << ": " << qPrintable(why);
        }
    }

    // Such records are never written either, and the file stays as it was.
    auto index = T007NoteSearchIndex::Create(path);
    ASSERT_TRUE(index);
    // The last argument of Put and Remove is passed through unchanged. A refused write has to
    // return false without appending bytes and without marking the index broken.
    EXPECT_FALSE(index->Put(0, QStringLiteral("T"), QStringLiteral("C"), 1));
    EXPECT_FALSE(index->Put(-7, QStringLiteral("T"), QStringLiteral("C"), 1));
    EXPECT_FALSE(index->Remove(-7, 1));
    // Every 'T' is one UTF-8 byte, so this title is kMaxTitleBytes + 1 bytes. A null QVariant
    // serves as the content.
    EXPECT_FALSE(index->Put(7, QString(T007NoteSearchIndex::kMaxTitleBytes + 1, u'T'), QVariant(), 1));
    // The file is still only its header: none of the four refused writes reached the disk, and the
    // Put that follows still succeeds.
    EXPECT_EQ(index->FileSize(), T007NoteSearchIndex::kHeaderSize);
    EXPECT_FALSE(index->IsBroken());
    EXPECT_TRUE(index->Put(7, QStringLiteral("T"), QStringLiteral("C"), 1));
}

TEST(NoteSearchIndexFile, NoteLargerThanAReadBlockIsCheckedAndFound)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mini007.search"));
    // 5 << 20 is 5,242,880 'a' characters followed by "尾巴". The match sits at the very end, past
    // any boundary of a smaller read block.
    const QString large = QString(5 << 20, u'a') + QStringLiteral("尾巴");
    {
        auto index = T007NoteSearchIndex::Create(path);
        ASSERT_TRUE(index);
        // The writes are scoped so the index is destroyed and its file released before Open reads
        // it back.
        ASSERT_TRUE(index->Put(3, QStringLiteral("前"), QStringLiteral("小"), 1));
        ASSERT_TRUE(index->Put(9, QStringLiteral("大"), large, 2));
        ASSERT_TRUE(index->Put(11, QStringLiteral("后"), QStringLiteral("尾巴"), 3));
    }
    QString why;
    auto index = T007NoteSearchIndex::Open(path, &why);
    ASSERT_TRUE(index) << qPrintable(why);
    std::vector<int> found;
    // The results come back in note-number order. Note 3 does not hold the key, while notes 9 and
    // 11 both end with it.
    ASSERT_TRUE(index->Search(QVariant(), QStringLiteral("%尾巴%"), found));
    EXPECT_EQ(found, (std::vector<int>{9, 11}));
    // Dropped before the bytes are altered, so the reopen reads the changed file.
    index.reset();
    // A byte of the large note's end changed: its checksum says so.
    const qint64 size = QFileInfo(path).size();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // With the layout Record builds, the last record (note 11) is kRecordHeaderSize + 9 bytes: 3
    // for "后" and 6 for "尾巴". This offset is therefore three bytes before that record, the first
    // byte of the "巴" that closes the large note.
    f.seek(size - T007NoteSearchIndex::kRecordHeaderSize - 12);
    f.write("X");
    f.close();
    // Open fails, and the reason names the checksum, not a damaged record.
    EXPECT_FALSE(T007NoteSearchIndex::Open(path, &why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("checksum"))) << qPrintable(why);
}

// A notebook of every script and wildcard character the search meets.
class NoteSearchTest : public TNotepadFixture {
protected:
    // Builds 400 notes in one transaction. The fixed seed 7 makes the notebook the same on every
    // run, although expected lists always come from the database itself.
    void SetUp() override
    {
        TNotepadFixture::SetUp();
        if (HasFatalFailure())
            return;
        Db().StartTransaction();
        QRandomGenerator random(7);
        for (int id = 1; id <= kNotes; ++id) {
            // Returns between 0 and AMax words, so an empty title or content also arises by
            // chance.
            auto words = [&](int AMax) {
                QStringList list;
                const int n = random.bounded(AMax + 1);
                for (int i = 0; i < n; ++i)
                    list << QString::fromUtf8(kWords[random.bounded(int(std::size(kWords)))]);
                return list.join(u' ');
            };
            QString title = words(4);
            QString content = words(30);
            // Ids divisible by 17 get the title-only marker and ids divisible by 13 the
            // content-only marker, after a CRLF. The two keys then test each column on its own.
            if (id % 17 == 0)
                title += QStringLiteral(" 标题专用");
            if (id % 13 == 0)
                content += QStringLiteral("\r\n正文专用");
            // A few notes without a title or without a text at all.
            AddNote(id, 1 + id % 4, id % 41 == 0 ? QString() : title, id % 37 == 0 ? QString() : content);
            // Ids divisible by 41 get an empty title first and a NULL one here. Ids divisible by
            // 37 keep an empty content, so both NULL and empty text appear.
            if (id % 41 == 0)
                Exec(QStringLiteral("update T_007_ARTICLE set TITLE = null where ARTICLEID = :ID"),
                     TFbParams{{QStringLiteral("ID"), id}});
        }
        Db().Commit();
        // Kept so tests can delete, cut, relink or inspect the index file beside the database.
        IndexPath = T007NoteSearch::IndexPathFor(DatabasePath());
    }

    TFbConnectParams Params() const
    {
        TFbConnectParams p;
        p.DatabasePath = DatabasePath();
        p.Password = QStringLiteral("test");
        return p;
    }

    // Starts the index as the program does and waits until it answers.
    void StartIndex()
    {
        // Waits up to 60 s for the state to leave Checking and Building. The index must then be
        // ready, and LastError explains otherwise.
        NoteSearch->Start(&FDatabase, Params(), IndexPath);
        ASSERT_TRUE(WaitFor([] { return NoteSearch->State() != T007NoteSearch::TState::Checking
                                        && NoteSearch->State() != T007NoteSearch::TState::Building; },
                            60000));
        ASSERT_TRUE(NoteSearch->IsReady()) << qPrintable(NoteSearch->LastError());
    }

    QList<int> Listed(TAnyDB_Firedac AListing)
    {
        TDataSet ds;
        TDbError error;
        EXPECT_TRUE(T007NoteStore::Open(AListing, &ds, &error)) << qPrintable(error.Text);
        QList<int> ids;
        // Rows are collected in the order the listing returns them. That order is compared too,
        // not just the set of ids.
        for (bool more = !ds.IsEmpty(); more; more = ds.Next() && !ds.Eof())
            ids << ds.FieldByName(QStringLiteral("ArticleID"))->AsInteger();
        return ids;
    }

    // Every phrase of the table: the index's answer, and the list made from it, are the statement's.
    void ExpectIndexListsAsTheStatement(const char* AWhen)
    {
        // For each key, the statement run directly gives the expected ids. Find must give the same
        // ids in the same order.
        const T007NoteStore store(&FDatabase);
        for (const char* k : kKeys) {
            const QString key = QString::fromUtf8(k);
            const QList<int> expected = Listed(store.List_ByKey(key));
            TAnyDB_Firedac statement = store.List_ByKey(key);
            std::vector<int> found, all;
            // Find returns false when the index cannot answer the statement; a later test relies
            // on this.
            ASSERT_TRUE(NoteSearch->Find(statement, found, all)) << AWhen << ": " << k;
            EXPECT_EQ(QList<int>(found.begin(), found.end()), expected) << AWhen << ": " << k;
            // The same search read on another thread, as a large index is.
            const auto prepared = NoteSearch->PrepareFind(statement);
            ASSERT_TRUE(prepared) << AWhen << ": " << k;
            std::vector<int> scanned;
            ASSERT_TRUE(prepared->Run(scanned, nullptr, nullptr)) << AWhen << ": " << k;
            EXPECT_EQ(scanned, found) << AWhen << ": " << k;
            EXPECT_EQ(prepared->AllArticleIDs, all) << AWhen << ": " << k;
            // List_Search is the listing the user gets, and it must equal the plain statement's.
            EXPECT_EQ(Listed(store.List_Search(key)), expected) << AWhen << ": " << k;
        }
    }

    // The words mix cases and scripts, and include "%" and "_" as text, so the wildcard keys also
    // meet those characters literally.
    static constexpr int kNotes = 400;
    static constexpr const char* kWords[] = {
        "会议", "记录", "项目", "蓝鲸计划", "的", "工作内容", "Meeting", "notes", "project", "Straße", "Élan",
        "café", "CAFÉ", "naïve", "Σοφία", "σοφία", "οδός", "Привет", "привет", "ＡＢＣ", "ａｂｃ", "100%",
        "50%off", "snake_case", "a_b", "𠀀", "𐐨", "αβγ", "x", "Ab"};
    // "zzzq", "不存在的短语" and "鲸鲸" match no generated note. Words are joined by spaces, so "鲸" never
    // follows "鲸". Later tests write exactly these keys to show that changes reach the index.
    static constexpr const char* kKeys[] = {
        "的", "鲸", "é", "É", "σ", "Ｂ", "x", "𐐀",                    // one character
        "会议", "ab", "ｂｃ", "ΣΟ",                                     // two
        "caf", "прИ", "ÉLAN",                                           // three and more
        "蓝鲸计划 会议记录", "meeting no",                               // ten
        "%", "%%", "_", "a%b", "会_记", "100%", "snake_case", "_b", "%ß%", // wildcards
        "zzzq", "不存在的短语", "鲸鲸",                                    // absent
        "标题专用", "正文专用"};                                          // only titles / only contents

    QString IndexPath;
};

TEST_F(NoteSearchTest, IndexListsWhatTheStatementListsForEveryPhrase)
{
    StartIndex();
    ExpectIndexListsAsTheStatement("first build");
    // A key longer than a title: the statement leaves titles out, and so does the index.
    const QString longKey = QStringLiteral("正文专用") + QString(210, u'%');
    const T007NoteStore store(&FDatabase);
    EXPECT_EQ(Listed(store.List_Search(longKey)), Listed(store.List_ByKey(longKey)));
}

// Covers every store write: append, list edit, direct title and content writes, clearing a
// content, move, flag and delete.
TEST_F(NoteSearchTest, WritesOfEveryKindKeepTheIndexInStep)
{
    StartIndex();
    const T007NoteStore store(&FDatabase);
    TDataSet list;
    // Without an update table and key field, the dataset's Append, Edit and Delete would have no
    // table to write to.
    list.SetUpdateTable(T007NoteStore::TableName(), T007NoteStore::KeyFieldName());
    TAnyDB_Firedac all = store.List_All();
    ASSERT_TRUE(T007NoteStore::Open(all, &list));

    // Insert.
    ASSERT_TRUE(list.Append());
    list.FieldByName(QStringLiteral("Title"))->SetAsString(QStringLiteral("新的 ＡＢＣ note"));
    list.FieldByName(QStringLiteral("Content"))->SetAsString(QStringLiteral("正文专用 σοφία a_b"));
    ASSERT_TRUE(store.PostCurrentRow(&list, 2, Day0));
    // Edit through the list, and by the pane's direct write.
    ASSERT_TRUE(list.Locate(QStringLiteral("ArticleID"), 5));
    list.Edit();
    list.FieldByName(QStringLiteral("Content"))->SetAsString(QStringLiteral("蓝鲸计划 replaced 会议记录"));
    ASSERT_TRUE(store.PostCurrentRow(&list, 0, Day0));
    ASSERT_TRUE(store.WriteText(6, QStringLiteral("Title"), QStringLiteral("标题专用 Élan"), Day0));
    // A null QString empties note 7's content; searches must then no longer list it for its old
    // words.
    ASSERT_TRUE(store.WriteText(7, QStringLiteral("Content"), QString(), Day0));
    // Move and flag (the text stays, and so does the generation).
    ASSERT_TRUE(store.MoveToGroup(8, 3));
    ASSERT_TRUE(list.Locate(QStringLiteral("ArticleID"), 9));
    ASSERT_TRUE(T007NoteStore::WriteFlag(&list, 2));
    // Delete.
    ASSERT_TRUE(list.Locate(QStringLiteral("ArticleID"), 10));
    // The delete goes through the dataset, so NoteChanged(10) is called explicitly to tell the
    // index.
    ASSERT_TRUE(list.Delete());
    T007NoteSearch::NoteChanged(10);

    // Still ready after every write, so none of them put the index out of step and forced a
    // rebuild.
    ASSERT_TRUE(NoteSearch->IsReady()) << "the index lost step: " << qPrintable(NoteSearch->LastError());
    ExpectIndexListsAsTheStatement("after writes");
}

TEST_F(NoteSearchTest, ChangeBehindTheIndexIsNeverAnsweredFromIt)
{
    StartIndex();
    // Written by hand, as a path that forgot the index would.
    Exec(QStringLiteral("update T_007_ARTICLE set CONTENT = 'zzzq' where ARTICLEID = 3"));
    TAnyDB_Firedac statement = T007NoteStore(&FDatabase).List_ByKey(QStringLiteral("zzzq"));
    std::vector<int> found, all;
    // The index must refuse to answer rather than return a list without note 3.
    EXPECT_FALSE(NoteSearch->Find(statement, found, all));
    // The search list is the statement's meanwhile, and the rebuilt index then agrees.
    EXPECT_EQ(Listed(T007NoteStore(&FDatabase).List_Search(QStringLiteral("zzzq"))), QList<int>{3});
    // Once the rebuild completes, the index is ready again and agrees with every key.
    ASSERT_TRUE(WaitFor([] { return NoteSearch->IsReady(); }, 60000)) << qPrintable(NoteSearch->LastError());
    ExpectIndexListsAsTheStatement("after the rebuild");
}

TEST_F(NoteSearchTest, LostCutOrStaleFileIsRebuiltAtStart)
{
    StartIndex();
    // The size is taken after the first build; the cut and the flipped byte below are placed
    // relative to it.
    const qint64 size = QFileInfo(IndexPath).size();
    ASSERT_GT(size, T007NoteSearchIndex::kHeaderSize);

    const struct {
        const char* What;
        std::function<void()> Do;
    } cases[] = {
        {"deleted", [&] { QFile::remove(IndexPath); }},
        {"truncated", [&] { QFile::resize(IndexPath, size - 7); }},
        {"a byte changed",
         [&] {
             QFile f(IndexPath);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             // XOR with 0x20 changes one bit of the middle byte, which the checksum has to catch.
             f.seek(size / 2);
             const char c = f.read(1).at(0);
             f.seek(size / 2);
             f.write(QByteArray(1, char(c ^ 0x20)));
         }},
        {"stale (changed while the program was closed)",
         [&] { Exec(QStringLiteral("update T_007_ARTICLE set TITLE = '不存在的短语' where ARTICLEID = 11")); }},
        {"stale (a note added while closed)", [&] { AddNote(kNotes + 50, 1, QStringLiteral("鲸鲸 new")); }},
    };
    // The cases run in order, and each one starts from the file the previous case's restart built.
    for (const auto& c : cases) {
        // As a program that stopped, its file then changed, and started again.
        NoteSearch->Start(nullptr, {}, QString());
        c.Do();
        StartIndex();
        ExpectIndexListsAsTheStatement(c.What);
        // No ".new" copy may remain after any kind of restart.
        EXPECT_FALSE(QFile::exists(IndexPath + QStringLiteral(".new"))) << c.What;
    }
}

// CompactDelayMs = 0 makes the compaction after a delete start at once.
TEST_F(NoteSearchTest, IndexAndEveryCopyOfItAreOwnerOnly)
{
    NoteSearch->CompactDelayMs = 0;
    // umask returns the old mask; it is restored after the loop so other tests keep it.
    const mode_t umaskBefore = ::umask(0);
    const struct {
        mode_t Umask;
    } cases[] = {{0}, {0277}};   // one that keeps every bit, one that takes the owner's too
    // Each pass deletes a different existing note (30, then 31), so every pass has something to
    // compact away.
    int deleted = 30;
    for (const auto& c : cases) {
        NoteSearch->Start(nullptr, {}, QString());
        QFile::remove(IndexPath);
        ::umask(c.Umask);
        // Under umask 0277, a file created 0600 or 0666 would get 0400. Seeing 0600 shows the
        // index sets its mode regardless of the umask.
        StartIndex();
        EXPECT_EQ(ModeOf(IndexPath), 0600) << "built under umask " << c.Umask;
        // A compacted copy replaces it after a delete.
        Exec(QStringLiteral("delete from T_007_ARTICLE where ARTICLEID = :ID"), TFbParams{{QStringLiteral("ID"), deleted}});
        T007NoteSearch::NoteChanged(deleted++);
        // Done means no compaction is running and no replaced note is left in the file.
        ASSERT_TRUE(WaitFor([] { return !NoteSearch->IsCompacting() && NoteSearch->Index()
                                        && NoteSearch->Index()->ReplacedNotes() == 0; }));
        EXPECT_EQ(ModeOf(IndexPath), 0600) << "compacted under umask " << c.Umask;
    }
    ::umask(umaskBefore);
    // A file others could read, left by an earlier version, is made private at start.
    NoteSearch->Start(nullptr, {}, QString());
    // Made readable by others while the index is stopped; the next start must bring it back to
    // 0600.
    ASSERT_EQ(::chmod(QFile::encodeName(IndexPath).constData(), 0644), 0);
    StartIndex();
    EXPECT_EQ(ModeOf(IndexPath), 0600);
}

// Each case plants a symbolic link to an unrelated 0644 file. Neither that file's bytes nor its
// mode may change, the index must be a real file, and ".new" must be gone.
TEST_F(NoteSearchTest, IndexFilesAreNeverWrittenThroughALink)
{
    const QString elsewhere = Folder() + QStringLiteral("/elsewhere.txt");
    {
        QFile f(elsewhere);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("another file of the user");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(elsewhere).constData(), 0644), 0);
    const struct {
        const char* What;
        QString Link;
    } cases[] = {
        {"a link left where the new index is written", IndexPath + QStringLiteral(".new")},
        {"a link instead of the index", IndexPath},
    };
    for (const auto& c : cases) {
        NoteSearch->Start(nullptr, {}, QString());
        QFile::remove(IndexPath);
        // The index file was removed, so the start has to build a new one with the link in its
        // way.
        ASSERT_TRUE(QFile::link(elsewhere, c.Link)) << c.What;
        StartIndex();
        EXPECT_EQ(FileBytes(elsewhere), QByteArray("another file of the user")) << c.What;
        EXPECT_EQ(ModeOf(elsewhere), 0644) << c.What;
        EXPECT_FALSE(TxSafeFile::IsSymLink(IndexPath)) << c.What;
        // ModeOf uses lstat, so even a link left at ".new" would fail this.
        EXPECT_EQ(ModeOf(IndexPath + QStringLiteral(".new")), -1) << c.What;
        ExpectIndexListsAsTheStatement(c.What);
    }
    // A link planted while the program runs, where a compaction writes its copy.
    NoteSearch->CompactDelayMs = 0;
    // The link is planted while the index runs, before the delete that triggers compaction.
    ASSERT_TRUE(QFile::link(elsewhere, IndexPath + QStringLiteral(".new")));
    Exec(QStringLiteral("delete from T_007_ARTICLE where ARTICLEID = 30"));
    T007NoteSearch::NoteChanged(30);
    ASSERT_TRUE(WaitFor([] { return !NoteSearch->IsCompacting() && NoteSearch->Index()->ReplacedNotes() == 0; }));
    EXPECT_EQ(FileBytes(elsewhere), QByteArray("another file of the user"));
    EXPECT_FALSE(TxSafeFile::IsSymLink(IndexPath));
    EXPECT_EQ(ModeOf(IndexPath + QStringLiteral(".new")), -1);
    ExpectIndexListsAsTheStatement("compacted with a link planted");
}

// Text of deleted or replaced notes must leave the file through compaction. Meanwhile searches and
// writes continue during the copy.
TEST_F(NoteSearchTest, DeletedOrReplacedTextLeavesTheFileWhileSearchesGoOn)
{
    NoteSearch->CompactDelayMs = 0;
    StartIndex();
    const T007NoteStore store(&FDatabase);
    const auto deleteNote = [&](int AID) {
        Exec(QStringLiteral("delete from T_007_ARTICLE where ARTICLEID = :ID"), TFbParams{{QStringLiteral("ID"), AID}});
        T007NoteSearch::NoteChanged(AID);
    };
    // Three marked texts in notes 20, 21 and 22. The wait lets any compaction these writes cause
    // finish, and the first marker is then on disk.
    ASSERT_TRUE(store.WriteText(20, QStringLiteral("Content"), QStringLiteral("机密甲 deleted"), Day0));
    ASSERT_TRUE(store.WriteText(21, QStringLiteral("Title"), QStringLiteral("机密乙 replaced"), Day0));
    ASSERT_TRUE(store.WriteText(22, QStringLiteral("Content"), QStringLiteral("机密丙 replaced meanwhile"), Day0));
    ASSERT_TRUE(WaitFor([] { return !NoteSearch->IsCompacting() && NoteSearch->Index()->ReplacedNotes() == 0; }));
    ASSERT_TRUE(FileBytes(IndexPath).contains("机密甲"));

    deleteNote(20);
    ASSERT_TRUE(store.WriteText(21, QStringLiteral("Title"), QStringLiteral("公开"), Day0));
    // CompactNow must leave a compaction running, so the steps that follow happen during the copy.
    NoteSearch->CompactNow();
    ASSERT_TRUE(NoteSearch->IsCompacting());
    // While the copy is made: searches answer from the index, and writes go on.
    TAnyDB_Firedac statement = store.List_ByKey(QStringLiteral("机密"));
    std::vector<int> found, all;
    // During the copy only note 22 still holds "机密": note 20 is deleted and note 21's title was
    // replaced.
    ASSERT_TRUE(NoteSearch->Find(statement, found, all));
    EXPECT_EQ(found, (std::vector<int>{22}));
    ASSERT_TRUE(store.WriteText(22, QStringLiteral("Content"), QStringLiteral("公开"), Day0));
    // Writes made during the copy: note 22 loses its marker, note 23 gains new text, and note 24
    // is deleted.
    ASSERT_TRUE(store.WriteText(23, QStringLiteral("Content"), QStringLiteral("写于压缩时"), Day0));
    deleteNote(24);

    ASSERT_TRUE(WaitFor([] { return !NoteSearch->IsCompacting() && NoteSearch->Index()->ReplacedNotes() == 0; }));
    ASSERT_TRUE(NoteSearch->IsReady()) << qPrintable(NoteSearch->LastError());
    const QByteArray file = FileBytes(IndexPath);
    // None of the three markers survives the final compaction, including 22's, which was replaced
    // mid-copy.
    for (const char* gone : {"机密甲", "机密乙", "机密丙"})
        EXPECT_FALSE(file.contains(gone)) << gone;
    // Text written during the compaction reached the new file and was not lost in the swap.
    EXPECT_TRUE(file.contains("写于压缩时"));
    EXPECT_EQ(ModeOf(IndexPath + QStringLiteral(".new")), -1);
    ExpectIndexListsAsTheStatement("after compactions");
    EXPECT_EQ(Listed(store.List_Search(QStringLiteral("写于压缩时"))), QList<int>{23});
}

TEST_F(NoteSearchTest, DeletedTextLeftAtCloseLeavesTheFileAtStart)
{
    // An hour's delay keeps compaction from running before the stop, so the deleted text is still
    // in the file at close.
    NoteSearch->CompactDelayMs = 3600 * 1000;
    StartIndex();
    ASSERT_TRUE(T007NoteStore(&FDatabase).WriteText(20, QStringLiteral("Content"), QStringLiteral("机密甲"), Day0));
    Exec(QStringLiteral("delete from T_007_ARTICLE where ARTICLEID = 20"));
    T007NoteSearch::NoteChanged(20);
    // The stop leaves the file with the deleted note's text, and the copy below imitates a
    // leftover ".new".
    NoteSearch->Start(nullptr, {}, QString());
    ASSERT_TRUE(FileBytes(IndexPath).contains("机密甲"));
    // A copy a killed compaction left holds note text too.
    ASSERT_TRUE(QFile::copy(IndexPath, IndexPath + QStringLiteral(".new")));

    StartIndex();
    // The start compacts the deleted text away and removes the leftover copy.
    EXPECT_FALSE(FileBytes(IndexPath).contains("机密甲"));
    EXPECT_EQ(NoteSearch->Index()->ReplacedNotes(), 0);
    EXPECT_EQ(ModeOf(IndexPath + QStringLiteral(".new")), -1);
    ExpectIndexListsAsTheStatement("compacted at start");
}

// The index refuses note numbers below 1, so with note −5 present it ends Failed. The search list
// still finds −5 through the database.
TEST_F(NoteSearchTest, NotesNumberedBelowOneAreSearchedInTheDatabase)
{
    AddNote(-5, 1, QStringLiteral("负数标题"));
    NoteSearch->Start(&FDatabase, Params(), IndexPath);
    ASSERT_TRUE(WaitFor([] { return NoteSearch->State() == T007NoteSearch::TState::Failed; }, 60000));
    EXPECT_EQ(Listed(T007NoteStore(&FDatabase).List_Search(QStringLiteral("负数标题"))), QList<int>{-5});
}

TEST_F(NoteSearchTest, IndexThatCannotBeWrittenNeverFailsASave)
{
    // The path lies in a folder that does not exist, so the index cannot be created and ends
    // Failed.
    NoteSearch->Start(&FDatabase, Params(), Folder() + QStringLiteral("/no such folder/mini007.search"));
    ASSERT_TRUE(WaitFor([] { return NoteSearch->State() == T007NoteSearch::TState::Failed; }, 60000));
    // The write succeeds and is stored even though no index is running, and the search then
    // answers from the database.
    ASSERT_TRUE(T007NoteStore(&FDatabase).WriteText(12, QStringLiteral("Content"), QStringLiteral("zzzq"), Day0));
    EXPECT_EQ(Stored(12).Content, QStringLiteral("zzzq"));
    EXPECT_EQ(Listed(T007NoteStore(&FDatabase).List_Search(QStringLiteral("zzzq"))), QList<int>{12});
}

// "ArticleID in" in the list's SQL shows the ids came from the index and not from the key
// statement.
TEST_F(NoteSearchTest, SearchListSearchesAgainWhenRefreshed)
{
    StartIndex();
    StartForm();
    const QString key = QStringLiteral("标题专用");
    ASSERT_TRUE(Grid->LoadRecords_ByKey(key));
    const QList<int> before = ListedIDs();
    EXPECT_EQ(before, Listed(T007NoteStore(&FDatabase).List_ByKey(key)));
    EXPECT_TRUE(List()->SQL().contains(QStringLiteral("ArticleID in"))) << "not answered by the index";
    // A note that now holds the key joins the list on refresh, as with the statement.
    ASSERT_TRUE(T007NoteStore(&FDatabase).WriteText(2, QStringLiteral("Title"), key, Day0));
    // Refreshing runs the search again, so note 2, which now has the key in its title, joins the
    // list.
    ASSERT_TRUE(Grid->RefreshAllRecords_Manual());
    EXPECT_TRUE(ListedIDs().contains(2));
    EXPECT_EQ(ListedIDs(), Listed(T007NoteStore(&FDatabase).List_ByKey(key)));
    // Another list forgets the search.
    ASSERT_TRUE(Grid->LoadRecords_All());
    // Loading all notes clears the search key.
    WaitForList();
    EXPECT_TRUE(Grid->SearchKey().isEmpty());
}

// Note 2 is written after PrepareFind, so the prepared run answers for the index as it was then
// and gives the earlier list.
TEST_F(NoteSearchTest, ALargeIndexIsReadOnAThreadWhileNotesAreWritten)
{
    StartIndex();
    StartForm();
    const QString key = QStringLiteral("正文专用");
    const QList<int> expected = Listed(T007NoteStore(&FDatabase).List_ByKey(key));
    // A snapshot answers for the index as it was; notes written after it are the index's.
    TAnyDB_Firedac statement = T007NoteStore(&FDatabase).List_ByKey(key);
    const auto prepared = NoteSearch->PrepareFind(statement);
    ASSERT_TRUE(prepared);
    ASSERT_TRUE(T007NoteStore(&FDatabase).WriteText(2, QStringLiteral("Content"), key, Day0));
    std::vector<int> found;
    ASSERT_TRUE(prepared->Run(found, nullptr, nullptr));
    EXPECT_EQ(QList<int>(found.begin(), found.end()), expected);
    // Already cancelled: Run returns false and empties found, even though found held the previous
    // run's ids.
    std::atomic<bool> cancelled{true};
    EXPECT_FALSE(prepared->Run(found, nullptr, &cancelled));
    EXPECT_TRUE(found.empty());

    // The list as the user sees it: every index is "large" here.
    Grid->IndexScanOnThreadBytes = 0;
    // IndexScanOnThreadBytes was set to 0, so every index counts as large and the scan runs on a
    // thread. IsSearching is true right after the call.
    ASSERT_TRUE(Grid->LoadRecords_ByKey(key));
    EXPECT_TRUE(Grid->IsSearching());
    ASSERT_TRUE(WaitFor([this] { return !Grid->IsSearching(); }));
    EXPECT_EQ(ListedIDs(), Listed(T007NoteStore(&FDatabase).List_ByKey(key)));
    EXPECT_TRUE(ListedIDs().contains(2));
    EXPECT_TRUE(List()->SQL().contains(QStringLiteral("ArticleID in"))) << "not answered by the index";
    // Another list asked for while a scan runs replaces it; the scan's answer never arrives.
    ASSERT_TRUE(Grid->LoadRecords_ByKey(QStringLiteral("的")));
    // A scan for "的" is started and at once replaced by the full list, which ends the search at
    // once.
    ASSERT_TRUE(Grid->LoadRecords_All());
    EXPECT_FALSE(Grid->IsSearching());
    const QList<int> all = ListedIDs();
    // The predicate is never true, so this is a plain 100 ms pause. During it a late scan answer
    // could still replace the list.
    WaitFor([] { return false; }, 100);
    EXPECT_EQ(ListedIDs(), all);
}

// Notes 401 to 6000 are added, giving 6000 notes. The found set is every odd id plus the even ids
// 3002 to 3098: 3000 + 49 = 3049 scattered ids, listed through a bit map bound as ":Map0".
TEST_F(NoteSearchTest, ManyScatteredNotesAreListedByBitMap)
{
    Db().StartTransaction();
    for (int id = kNotes + 1; id <= 6000; ++id)
        Exec(QStringLiteral("insert into T_007_ARTICLE (ARTICLEID, TITLE) values (:ID, 't')"),
             TFbParams{{QStringLiteral("ID"), id}});
    Db().Commit();
    std::vector<int> all, found;
    for (int id = 1; id <= 6000; ++id) {
        all.push_back(id);
        if (id % 2 == 1 || (id > 3000 && id < 3100))
            found.push_back(id);
    }
    TAnyDB_Firedac listing = T007NoteStore(&FDatabase).List_ByIDs(found, all);
    ASSERT_TRUE(listing.SqlText().contains(QStringLiteral(":Map0")));
    EXPECT_EQ(Listed(std::move(listing)), QList<int>(found.begin(), found.end()));
    // A note numbered far below 0 among them: the span to the others is wider than an int.
    const int low = std::numeric_limits<int>::min();
    Exec(QStringLiteral("insert into T_007_ARTICLE (ARTICLEID, TITLE) values (:ID, 't')"),
         TFbParams{{QStringLiteral("ID"), low}});
    std::vector<int> withLow = found, allWithLow = all;
    withLow.insert(withLow.begin(), low);
    allWithLow.insert(allWithLow.begin(), low);
    TAnyDB_Firedac wide = T007NoteStore(&FDatabase).List_ByIDs(withLow, allWithLow);
    EXPECT_EQ(Listed(std::move(wide)), QList<int>(withLow.begin(), withLow.end()));
    Exec(QStringLiteral("delete from T_007_ARTICLE where ARTICLEID = :ID"), TFbParams{{QStringLiteral("ID"), low}});
    // Few runs: ranges and a list; the gap of deleted notes stays inside a range.
    Exec(QStringLiteral("delete from T_007_ARTICLE where ARTICLEID between 5 and 8"));
    // Notes 5 to 8 are gone, so 2, 3, 4 and 9 are adjacent among the existing ids. They form one
    // range, "between 2 and 9", and 5999 is added on its own.
    std::erase_if(all, [](int id) { return id >= 5 && id <= 8; });
    const std::vector<int> some = {2, 3, 4, 9, 5999};
    TAnyDB_Firedac ranges = T007NoteStore(&FDatabase).List_ByIDs(some, all);
    EXPECT_TRUE(ranges.SqlText().contains(QStringLiteral("between 2 and 9"))) << qPrintable(ranges.SqlText());
    EXPECT_EQ(Listed(std::move(ranges)), QList<int>({2, 3, 4, 9, 5999}));
}

} // namespace
