#pragma once

#include "data/fb_connection.h"
#include "kiblets/007/note_search_index.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

class QThread;
class QTimer;
class TAnyDB_Firedac;
class TAnyDB_Firedac_Firebird;

// The note search index as the program uses it (one program-wide instance, NoteSearch, on the
// user-interface thread).
//
// At start the index file beside the database is checked against the database on a thread and
// a connection of its own: the text generation the database keeps (a counter its trigger raises
// with every insert, delete and change of a note's title or content), the note count and the
// largest identifier must all match, and every record must be whole. When anything differs the
// file is rebuilt from the notes on that thread, with its progress in StatusText. Until the index
// is ready a search answers false and the caller lists by the database statement.
//
// The index is compacted so that the text of a deleted or changed note leaves the file soon: on a
// thread of its own, CompactDelayMs after the last such write (longer after a compaction that took
// long), and at start whenever the file holds any. Searches and writes go on meanwhile: the copy is
// made from a snapshot, and the notes written while it ran are added to it before it replaces the
// file (written anew, synced, renamed).
//
// Every write of a note is followed by NoteChanged: the index reads that note back and appends
// it, in the same step as the write. A write the index cannot follow (a generation that moved by
// more than this one write, a file that cannot be written) never touches the user's save: the
// index is dropped and rebuilt in the background, and searches use the database meanwhile. Each
// search first compares the generations, so a change the index missed is never answered from it.
class T007NoteSearch : public QObject {
    Q_OBJECT
public:
    enum class TState { Off, Checking, Building, Ready, Failed };

    explicit T007NoteSearch(QObject* AParent = nullptr);
    ~T007NoteSearch() override;   // stops a check or build that is running

    // The index's file for a database file: beside it, never in the backup folders.
    static QString IndexPathFor(const QString& ADatabasePath);

    // Starts checking (and when needed building) the index for the database ADatabase is open on;
    // the thread attaches with AParams (the program's own connection parameters).
    void Start(TAnyDB_Firedac_Firebird* ADatabase, const TFbConnectParams& AParams, const QString& AIndexPath);
    // Ends a check or build that is running (the program is closing: backups copy the database
    // next, with no other attachment reading it). A ready index stays usable.
    void Stop();
    TState State() const { return FState; }
    bool IsReady() const { return FState == TState::Ready; }
    // Last failure of the index (shown nowhere but the status bar and the log).
    QString LastError() const { return FLastError; }
    const T007NoteSearchIndex* Index() const { return FIndex.get(); }

    // The notes a search statement (T007NoteStore::List_ByKey) would list, ascending, and every
    // note's identifier; false when the index cannot answer now (the caller runs the statement).
    bool Find(TAnyDB_Firedac& AStatement, std::vector<int>& AFound, std::vector<int>& AAllArticleIDs);

    // The same search, to be read on another thread: a large index takes long enough to scan to
    // be felt in the window. Null when the index cannot answer now (the caller runs the
    // statement).
    struct TPreparedFind {
        std::shared_ptr<const T007NoteSearchIndex::TSnapshot> Snapshot;
        QVariant TitlePattern;
        QVariant ContentPattern;
        std::vector<int> AllArticleIDs;
        // On any thread; false when the file could not be read or ACancel was set.
        bool Run(std::vector<int>& AFound, QString* AError, const std::atomic<bool>* ACancel) const;
    };
    std::shared_ptr<const TPreparedFind> PrepareFind(TAnyDB_Firedac& AStatement);
    // A prepared search could not read the index: it is built afresh.
    void FindFailed(const QString& AWhy) { Invalidate(AWhy); }

    // A note was written (inserted, changed, deleted, moved, flagged) in the database.
    void NoteWritten(int AArticleID);
    // The same through the program-wide instance, when there is one.
    static void NoteChanged(int AArticleID);

    // A compaction starts this long after the last write that left replaced text in the file.
    int CompactDelayMs = 2000;
    // Starts a compaction now when the index holds replaced text and none runs.
    void CompactNow();
    bool IsCompacting() const { return FCompactThread != nullptr; }

Q_SIGNALS:
    // Progress of a first build and when the index is ready, for the status bar; empty clears it.
    void StatusText(const QString& AText);
    // The check or build ended (ready or failed).
    void Finished();

private:
    struct TJobResult;
    struct TCompactResult;
    void StartJob(bool ARebuild);
    void JobDone(const std::shared_ptr<TJobResult>& AResult, quint64 AJob);
    void StopJob();
    // Drops the index after something it could not follow and builds it afresh.
    void Invalidate(const QString& AWhy);
    bool ReadGeneration(qint64& AGeneration) const;
    // The statement's two patterns, when the index is ready and follows the database.
    bool CanAnswer(TAnyDB_Firedac& AStatement, QVariant& ATitle, QVariant& AContent);
    // Reads the note back from the database into the index with that generation.
    bool ApplyNote(int AArticleID, qint64 AGeneration);
    // A compaction soon when the index holds replaced text.
    void ScheduleCompaction();
    void CompactionDone(const std::shared_ptr<TCompactResult>& AResult, quint64 AJob);
    // Ends a compaction that is running and throws its copy away.
    void StopCompaction();

    TAnyDB_Firedac_Firebird* FDatabase = nullptr;
    TFbConnectParams FParams;
    QString FPath;
    TState FState = TState::Off;
    QString FLastError;
    std::unique_ptr<T007NoteSearchIndex> FIndex;
    // Notes written while a check or build runs; applied when it hands the index over.
    QSet<int> FPending;
    QThread* FThread = nullptr;
    quint64 FJob = 0;   // the job whose answer counts
    std::shared_ptr<std::atomic<bool>> FStop;
    QTimer* FCompactTimer = nullptr;
    QThread* FCompactThread = nullptr;
    quint64 FCompactJob = 0;   // the compaction whose answer counts
    std::shared_ptr<std::atomic<bool>> FCompactStop;
    // Notes written while a compaction runs; copied into its file when it is handed over.
    QSet<int> FCompactTouched;
    qint64 FLastCompactMs = 0;
    QElapsedTimer FCompactWaiting;   // since the timer was first started for the coming compaction
};

// The running notepad's search, made by its module (kiblet_007.h).
extern T007NoteSearch* const& NoteSearch;
