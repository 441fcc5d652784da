#pragma once

#include "kiblets/007/note_draft.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class QTimer;

// The drafts of notes being edited: files beside the database (a folder of their own, never part
// of the database or its backups), written about QuietMs after the last change and at least every
// MaxWaitMs while the typing goes on, each one atomically and flushed to the disk, on a thread of
// their own so the window never waits on the disk. When that folder cannot be written (a full
// disk, a read-only program folder) the user's own data folder takes the draft instead, and when
// that fails too a private folder in the temp folder (often in memory, so a full disk does not
// stop it); the next start looks in all three. Every one of them is a real folder of this user's
// alone (0700, never a link), and every draft file is 0600.
//
// A draft this run did not write (left by an earlier run, kept by the user for later, or of
// another notebook) is never overwritten nor removed here without the user's word (Discard):
// this run's drafts of that note go to a file of their own.
class T007Drafts : public QObject {
    Q_OBJECT
public:
    explicit T007Drafts(QObject* AParent = nullptr);
    // What is pending is written first.
    ~T007Drafts() override;

    // A change is written once no other came for QuietMs, and never later than MaxWaitMs after
    // the first change not written yet.
    static constexpr int QuietMs = 300;
    static constexpr int MaxWaitMs = 1000;
    // How long to wait now, AWaitedMs after the first change not written yet.
    static int WriteDelay(qint64 AWaitedMs);

    // The database the drafts belong to. Without one: "mini007.fdb" in the program folder.
    void SetDatabasePath(const QString& APath);
    QString DatabasePath() const;
    // The identity of the notebook in that database (T007NoteStore::ReadNotebookIdentity).
    // Drafts are written with it; Scan offers only drafts with it or without any.
    void SetNotebookIdentity(const QString& AIdentity) { FNotebook = AIdentity; }
    QString NotebookIdentity() const { return FNotebook; }
    // "<database name>_drafts" beside the database.
    QString Folder() const;
    // The user's own data folder, one per database.
    QString FallbackFolder() const;
    // The last resort: a folder of this user's in the temp folder, one per database.
    QString TempFolder() const;
    // Where drafts go, in the order they are tried; the temp folder is the last.
    QStringList Folders() const;
    static QString FolderFor(const QString& ADatabasePath);

    // Fills the draft from what the editor holds now; false when there is nothing to keep any more.
    using TSnapshot = std::function<bool(T007NoteDraft&)>;
    // The editor's text changed: its draft is written soon (see QuietMs). AEditor gone by then:
    // nothing. AKey names the note (T007NoteDraft::KeyForNote, NewKey).
    void NoteChanged(const QString& AKey, QObject* AEditor, TSnapshot ASnapshot);
    // Another change of a note whose draft is waiting: the wait starts over, within MaxWaitMs.
    // False when nothing waits for that note (then NoteChanged).
    bool ChangedAgain(const QString& AKey);
    // The note was saved or its change given up: this run's draft of it goes (also one waiting
    // to be written). A draft kept from before stays.
    void NoteSettled(const QString& AKey);
    bool IsPending(const QString& AKey) const { return FPending.contains(AKey); }
    // The name this run's drafts of the note are written under: AKey itself, unless a draft this
    // run did not write has that name.
    QString FileKey(const QString& AKey);
    // Every change so far is on the disk (or failed to get there) when this returns.
    void Flush();
    // Writes the draft before answering, on this thread (closing). AWhere: the file written.
    bool WriteNow(const T007NoteDraft& ADraft, QString* AWhere = nullptr, QString* AError = nullptr);

    struct TFound {
        T007NoteDraft Draft;
        QString Path;
    };
    struct TScan {
        QList<TFound> Drafts;       // oldest first; a note may have several
        QStringList Damaged;        // "<where it was kept aside>: <why>"
        QStringList Refused;        // "<folder>: <why>" for a folder that is a link or not this user's
        int OtherNotebooks = 0;     // drafts of another notebook, left where they are
    };
    // The drafts on the disk of this notebook (or of none). A damaged file (also one too large, a
    // link, not this user's) is moved into a "damaged" folder beside it (never read in part, never
    // deleted); leftovers of a writer killed mid-write are removed. What is found and was not
    // written by this run is kept from then on: never overwritten, removed only by Discard.
    TScan Scan();
    // The user gave the draft up (or it is its note's text already): its file goes.
    bool Discard(const TFound& AFound);

    // Empty while drafts can be written; else why the last one could not.
    QString LastProblem() const { return FLastProblem; }

Q_SIGNALS:
    // A draft could not be written anywhere (AProblem), or could be again (empty).
    void ProblemChanged(const QString& AProblem);

private:
    struct TPending {
        QPointer<QObject> Editor;
        TSnapshot Snapshot;
    };
    struct TOp {
        QString Key;
        bool Remove = false;
        QByteArray Bytes;
    };

    void WritePending();
    // Where the draft of that note goes, and that the draft says so and belongs to this notebook.
    TOp WriteOp(const QString& AKey, T007NoteDraft ADraft);
    bool IsTaken(const QString& AFileKey) const;
    void Enqueue(TOp AOp);
    void WorkerLoop();
    // Both run on the writer thread (or on the caller's while the writer is idle).
    bool Apply(const TOp& AOp, const QStringList& AFolders, QString* AWhere, QString* AError);
    void ReportProblem(const QString& AProblem);
    QString FileName(const QString& AKey) const { return AKey + Tx007DraftFile::Suffix(); }

    QString FDatabasePath;
    QString FNotebook;
    QHash<QString, TPending> FPending;
    QTimer* FTimer;
    QElapsedTimer FFirstPending;         // since the first change not written yet
    QString FLastProblem;
    // A note's key -> the name this run writes its drafts under, decided at its first draft.
    QHash<QString, QString> FFileKeys;
    QSet<QString> FOwnFileKeys;
    // The files of drafts this run did not write, as Scan found them.
    QSet<QString> FKept;

    // Shared with the writer thread.
    mutable std::mutex FMutex;
    std::condition_variable FWake;
    std::condition_variable FIdle;
    std::deque<TOp> FQueue;
    QStringList FQueuedFolders;
    bool FBusy = false;
    bool FStop = false;
    std::thread FThread;
};

// The running notepad's drafts, made by its module (kiblet_007.h).
extern T007Drafts* const& Drafts007;
