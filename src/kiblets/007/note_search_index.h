#pragma once

#include <QFile>
#include <QThread>
#include <QHash>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// The notes' searchable text, folded (TxNoteSearchText), in one file beside the database, for
// a search that reads no note from the database. The database stays the truth: this file is
// derived from it and can be thrown away and rebuilt at any time.
//
// The file is a log. After a header come records, each with a checksum: a note (its folded title
// and content, or which of them is NULL), a removed note, or a stamp. A later record of a note
// replaces the earlier ones. Every record carries the database's text generation it brings the
// index to; the last record's is the generation of the whole file. Records are written straight
// through to the system, so a process killed at any moment leaves at worst a torn last record,
// which opening reports as damage.
//
// A search reads the file in large blocks and looks for the pattern's longest plain run with a
// fast substring search; each note where it occurs is confirmed by matching its title and content
// against the full pattern, so only notes the database statement would list are answered.
//
// The file and every copy of it (a new build, a compacted copy) are created owner-only (0600),
// whatever the umask, since they hold every note's text; opening tightens a file others could
// read. A new file is created exclusively and never through a link.
//
// Records are refused as damage when they name a note by 0 or a negative number, or when they are
// larger than the largest note the notepad stores (see kMaxTitleBytes, kMaxContentBytes); a record
// larger than a read block is checked block by block, never read whole.
//
// Not thread-bound, but used by one thread at a time; a Snapshot searches on any thread.
class T007NoteSearchIndex {
    struct TEntry;

public:
    // The index as it was when taken, to be searched on another thread while the index goes on
    // taking notes: the file is a log, so the records it lists stay where they are, and they are
    // read through a descriptor of the snapshot's own.
    class TSnapshot {
    public:
        ~TSnapshot();
        // As Search. ACancel set: stops early and answers false with an empty list.
        bool Search(const QVariant& ATitlePattern, const QVariant& AContentPattern, std::vector<int>& AArticleIDs,
                    QString* AError = nullptr, const std::atomic<bool>* ACancel = nullptr) const;
        qint64 Bytes() const { return FBytes; }
        // Copies the snapshot's notes into a new index file at APath, without a generation (as
        // CompactInto); the index itself may go on taking notes meanwhile. ACancel set: stops
        // early, removes the new file and answers null.
        std::unique_ptr<T007NoteSearchIndex> CompactInto(const QString& APath, QString* AError = nullptr,
                                                         const std::atomic<bool>* ACancel = nullptr) const;

    private:
        friend class T007NoteSearchIndex;
        bool ReadAt(qint64 AOffset, char* AInto, qint64 ASize, QString* AError) const;
        std::vector<TEntry> FEntries;
        int FFd = -1;
        qint64 FBytes = 0;
    };

    // The generation of a file whose contents no database state has confirmed yet.
    static constexpr qint64 kUnconfirmed = -1;

    ~T007NoteSearchIndex();

    // A title folded takes at most this many bytes: the title column's 200 characters, four bytes
    // each at the most.
    static constexpr qint64 kMaxTitleBytes = 200 * 4;
    // A content folded takes at most this many bytes: the database keeps at most 4 GB in one text,
    // and the record's length field holds no more.
    static constexpr qint64 kMaxContentBytes = 0xFFFFFFFFll;

    // A new, empty index in APath; null with AError when it cannot be written. A file left there
    // is removed first (a link as a link, never what it points to), and the new one is created
    // exclusively: a link planted in between is refused.
    static std::unique_ptr<T007NoteSearchIndex> Create(const QString& APath, QString* AError = nullptr);
    // Opens and checks every record; null with AError when the file is missing, a link, not this
    // user's to make private, made under another format or folding, or damaged.
    static std::unique_ptr<T007NoteSearchIndex> Open(const QString& APath, QString* AError = nullptr);

    QString Path() const { return FPath; }
    // Syncs the file, renames it (replacing what is there) and syncs the folder; the file stays
    // open under the new name.
    bool MoveTo(const QString& APath, QString* AError = nullptr);
    // Waits until what was written is on the disk.
    bool Sync(QString* AError = nullptr);
    // Hands the open file to the thread that uses the index from now on.
    void MoveToThread(QThread* AThread) { FFile.moveToThread(AThread); }
    // A write failed: the file no longer follows the database and must be rebuilt.
    bool IsBroken() const { return FBroken; }

    // ---- writing (each answers false when the record could not be written) ----
    // ATitle / AContent null: the column is NULL.
    // Notes are numbered from 1: a number of 0 or below is refused, as is a note larger than the
    // largest the notepad stores.
    bool Put(int AArticleID, const QVariant& ATitle, const QVariant& AContent, qint64 AGeneration);
    bool Remove(int AArticleID, qint64 AGeneration);
    bool Stamp(qint64 AGeneration);
    // Appends the note as ASource holds it now, or its removal when ASource has none.
    bool CopyNote(T007NoteSearchIndex& ASource, int AArticleID, qint64 AGeneration);
    // Copies the live notes into a new file, leaving replaced and removed text behind; null on
    // failure.
    std::unique_ptr<T007NoteSearchIndex> CompactInto(const QString& APath, QString* AError = nullptr) const;

    // ---- state ----
    qint64 Generation() const { return FGeneration; }
    int NoteCount() const { return static_cast<int>(FById.size()); }
    int MaxArticleID() const;
    bool Contains(int AArticleID) const { return FById.contains(AArticleID); }
    qint64 FileSize() const { return FFileSize; }
    // Bytes of records that later ones replaced.
    qint64 ReplacedBytes() const { return FFileSize - FLiveBytes - kHeaderSize; }
    // Note records that later ones replaced or removed: their text stays in the file until it is
    // compacted.
    qint64 ReplacedNotes() const { return FReplacedNotes; }
    // Every note's identifier, ascending.
    const std::vector<int>& ArticleIDs() const;

    // ---- searching ----
    // The notes whose folded title matches ATitlePattern or whose folded content matches
    // AContentPattern (LIKE patterns as the database takes them; a null pattern matches nothing),
    // ascending. False with AError when the file could not be read.
    bool Search(const QVariant& ATitlePattern, const QVariant& AContentPattern, std::vector<int>& AArticleIDs,
                QString* AError = nullptr);
    // Null when the file cannot be opened a second time.
    std::shared_ptr<const TSnapshot> Snapshot(QString* AError = nullptr) const;

    static constexpr qint64 kHeaderSize = 32;
    static constexpr qint64 kRecordHeaderSize = 32;

private:
    struct TEntry {
        qint64 PayloadOffset = 0;
        int ArticleID = 0;   // 0: replaced or removed since
        quint32 TitleLength = 0;
        quint32 ContentLength = 0;
        quint8 Flags = 0;
    };

    T007NoteSearchIndex() = default;
    bool Append(quint8 AKind, quint8 AFlags, int AArticleID, const QByteArray& ATitle, const QByteArray& AContent,
                qint64 AGeneration);
    // The file's descriptor for reading at an offset (the file stays where it is).
    bool ReadAt(qint64 AOffset, char* AInto, qint64 ASize, QString* AError);
    void Forget(int AArticleID);
    static bool ConfirmEntry(const TEntry& AEntry, const char* APayload, const class TNoteLikePattern& ATitle,
                             const class TNoteLikePattern& AContent);
    // The search over AEntries (in file order); ARead fills a buffer from a file offset.
    static bool Scan(const std::vector<TEntry>& AEntries,
                     const std::function<bool(qint64 AOffset, char* AInto, qint64 ASize)>& ARead,
                     const QVariant& ATitlePattern, const QVariant& AContentPattern, std::vector<int>& AArticleIDs,
                     QString* AError, const std::atomic<bool>* ACancel);

    QString FPath;
    QFile FFile;
    bool FBroken = false;
    qint64 FGeneration = kUnconfirmed;
    qint64 FFileSize = 0;
    qint64 FLiveBytes = 0;   // records of the notes as they are now
    std::vector<TEntry> FEntries;   // in file order, replaced ones with ArticleID 0
    size_t FDeadEntries = 0;
    qint64 FReplacedNotes = 0;
    QHash<int, size_t> FById;
    mutable std::vector<int> FSortedIDs;   // ArticleIDs(), made again after notes came or went
    mutable bool FSortedIDsValid = false;
};
