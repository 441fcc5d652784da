#pragma once

#include "kiblets/007/note_draft.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class QTimer;

// The drafts of notes being edited: files beside the database (a folder of their own, never part
// of the database or its backups), written at most about a second after the last change, each
// one atomically and flushed to the disk, on a thread of their own so the window never waits on
// the disk. When that folder cannot be written (a full disk, a read-only program folder) the
// user's own data folder takes the draft instead, and when that fails too a private folder in
// the temp folder (often in memory, so a full disk does not stop it); the next start looks in
// all three.
class T007Drafts : public QObject {
    Q_OBJECT
public:
    explicit T007Drafts(QObject* AParent = nullptr);
    // What is pending is written first.
    ~T007Drafts() override;

    // How long a change may wait before its draft is written.
    static constexpr int DelayMs = 1000;

    // The database the drafts belong to. Without one: "mini007.fdb" in the program folder.
    void SetDatabasePath(const QString& APath);
    QString DatabasePath() const;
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
    // The editor's text changed: its draft is written within DelayMs. AEditor gone by then: nothing.
    void NoteChanged(const QString& AKey, QObject* AEditor, TSnapshot ASnapshot);
    // The note was saved or its change given up: its draft goes (also one waiting to be written).
    void NoteSettled(const QString& AKey);
    bool IsPending(const QString& AKey) const { return FPending.contains(AKey); }
    // Every change so far is on the disk (or failed to get there) when this returns.
    void Flush();
    // Writes the draft before answering, on this thread (closing). AWhere: the file written.
    bool WriteNow(const T007NoteDraft& ADraft, QString* AWhere = nullptr, QString* AError = nullptr);

    struct TFound {
        T007NoteDraft Draft;
        QString Path;
    };
    struct TScan {
        QList<TFound> Drafts;       // oldest first; one per note
        QStringList Damaged;        // "<where it was kept aside>: <why>"
    };
    // The drafts on the disk. A damaged file is moved into a "damaged" folder beside it (never
    // read in part, never deleted); leftovers of a writer killed mid-write are removed.
    TScan Scan();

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
    void Enqueue(TOp AOp);
    void WorkerLoop();
    // Both run on the writer thread (or on the caller's while the writer is idle).
    bool Apply(const TOp& AOp, const QStringList& AFolders, QString* AWhere, QString* AError);
    void ReportProblem(const QString& AProblem);
    QString FileName(const QString& AKey) const { return AKey + Tx007DraftFile::Suffix(); }

    QString FDatabasePath;
    QHash<QString, TPending> FPending;
    QTimer* FTimer;
    QString FLastProblem;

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
