/*
 * Keeps a file index of note titles and texts beside the database and keeps it in step with the
 * database's text generation. A background job opens and checks the index, or rebuilds it in
 * batches under a ".new" name and moves it into place. JobDone takes the result on the window's
 * thread and replays saves made meanwhile. After that, NoteWritten applies each save that moved
 * the generation by exactly one and rebuilds otherwise. A compaction copied from a snapshot
 * removes replaced text. FJob and FCompactJob let stale answers be ignored.
 */
#include "kiblets/007/note_search.h"

#include "data/any_db.h"
#include "kiblets/007/note_store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Rows read per batch while a rebuild fills the index.
constexpr int kBatchRows = 500;
// A compaction waits this many times as long as the last one took, so that a large index is not
// written anew after every save.
constexpr qint64 kCompactPauseFactor = 10;
// Saves that keep coming put a compaction off for no longer than this.
constexpr qint64 kCompactLongestWaitMs = 60 * 1000;

} // namespace

// Passed from the job thread to JobDone through a shared_ptr captured in a queued call.
struct T007NoteSearch::TJobResult {
    std::unique_ptr<T007NoteSearchIndex> Index;
    QString Error;
    bool Rebuilt = false;
    int Notes = 0;
    qint64 Milliseconds = 0;
};

struct T007NoteSearch::TCompactResult {
    std::unique_ptr<T007NoteSearchIndex> Index;
    QString Error;
    qint64 Milliseconds = 0;
};

T007NoteSearch::T007NoteSearch(QObject* AParent) : QObject(AParent)
{
    // Single-shot, so each ScheduleCompaction call sets one new deadline.
    FCompactTimer = new QTimer(this);
    FCompactTimer->setSingleShot(true);
    connect(FCompactTimer, &QTimer::timeout, this, &T007NoteSearch::CompactNow);
}

T007NoteSearch::~T007NoteSearch()
{
    // Both threads are stopped and joined here, so neither is still running while the object is
    // destroyed.
    StopCompaction();
    StopJob();
}

QString T007NoteSearch::IndexPathFor(const QString& ADatabasePath)
{
    const QFileInfo info(ADatabasePath);
    // Keeps everything but the last suffix: "/d/notes.fdb" gives "/d/notes.search" and "a.b.fdb"
    // gives "a.b.search".
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".search"));
}

void T007NoteSearch::NoteChanged(int AArticleID)
{
    // Does nothing without a running instance or for identifiers of 0 and below, which the index
    // never holds.
    if (NoteSearch && AArticleID > 0)
        NoteSearch->NoteWritten(AArticleID);
}

void T007NoteSearch::Start(TAnyDB_Firedac_Firebird* ADatabase, const TFbConnectParams& AParams,
                           const QString& AIndexPath)
{
    // Earlier threads are stopped first, and the old index and pending identifiers are dropped, so
    // nothing of a previous database carries over.
    StopCompaction();
    StopJob();
    FDatabase = ADatabase;
    FParams = AParams;
    FPath = AIndexPath;
    FIndex.reset();
    FPending.clear();
    StartJob(false);
}

bool T007NoteSearch::ReadGeneration(qint64& AGeneration) const
{
    // Reads through the window's own connection; the result is false when there is no database or
    // the read fails.
    TFbConnection* db = FDatabase ? FDatabase->Connection() : nullptr;
    return db && T007NoteStore::ReadTextGeneration(*db, AGeneration);
}

void T007NoteSearch::StartJob(bool ARebuild)
{
    // Without a database or a path no thread starts, and the state Failed makes CanAnswer refuse,
    // so searches read the database.
    if (!FDatabase || FPath.isEmpty()) {
        FState = TState::Failed;
        return;
    }
    FState = ARebuild ? TState::Building : TState::Checking;
    // Each job carries its own number; JobDone drops any answer whose number is no longer FJob.
    const quint64 job = ++FJob;
    FStop = std::make_shared<std::atomic<bool>>(false);
    const TFbConnectParams params = FParams;
    const QString path = FPath;
    const auto stop = FStop;
    QThread* gui = thread();
    // The thread opens its own connection and captures copies of the parameters and path, so it
    // does not touch the window's connection.
    FThread = QThread::create([this, params, path, ARebuild, stop, gui, job] {
        auto result = std::make_shared<TJobResult>();
        QElapsedTimer clock;
        clock.start();
        // Status text is posted as a queued call, so the signal is emitted on this object's
        // thread.
        auto report = [this](const QString& AText) {
            QMetaObject::invokeMethod(this, [this, AText] { Q_EMIT StatusText(AText); }, Qt::QueuedConnection);
        };
        TFbConnection db;
        qint64 generation = 0;
        T007NoteCounts counts;
        bool counting = false;
        TDbError triggerError;
        const bool attached = db.Attach(params);
        if (attached)
            T007NoteStore::HasTextTrigger(db, counting, triggerError);
        if (attached && !triggerError.IsError() && !counting) {
            // Without the trigger no write would move the generation: the index could not follow.
            result->Error = QStringLiteral("the note text trigger is missing or inactive");
        } else if (!attached || triggerError.IsError() || !T007NoteStore::ReadTextGeneration(db, generation)
                   || !T007NoteStore::ReadNoteCounts(db, counts)) {
            // The error text comes from the trigger check when that check failed, and from the
            // connection otherwise.
            result->Error = triggerError.IsError() ? triggerError.Text : db.LastError();
        } else if (counts.Count > 0 && counts.MinArticleID <= 0) {
            // Notes are numbered from 1; the index takes no other numbers, and searches read the
            // database.
            result->Error = QStringLiteral("notes numbered 0 or below");
        } else {
            // A copy a build or compaction left when the program was stopped holds note text too.
            ::unlink(QFile::encodeName(path + QStringLiteral(".new")).constData());
            const int count = counts.Count;
            const int maxID = counts.MaxArticleID;
            if (!ARebuild) {
                QString why;
                auto index = T007NoteSearchIndex::Open(path, &why);
                // An existing index is used only when its generation, note count and highest
                // identifier all match the database. Any difference, such as a note deleted while
                // the program was not running, leads to a rebuild.
                if (index && index->Generation() == generation && index->NoteCount() == count
                    && index->MaxArticleID() == maxID) {
                    // Text of deleted and changed notes goes before the index is used.
                    if (index->ReplacedNotes() > 0) {
                        const QString fresh = path + QStringLiteral(".new");
                        auto compact = index->CompactInto(fresh, &why);
                        // The copy carries no generation: until it is handed over it matches nothing.
                        if (compact && compact->MoveTo(path, &why))
                            index = std::move(compact);
                        else
                            index.reset();
                    }
                    result->Index = std::move(index);
                }
            }
            if (!result->Index) {
                result->Rebuilt = true;
                report(QStringLiteral("正在建立搜索索引……"));
                const QString fresh = path + QStringLiteral(".new");
                QString why;
                auto index = T007NoteSearchIndex::Create(fresh, &why);
                // last is the identifier of the last note put. ReadTextBatch is handed it for the
                // next batch, and the loop ends on an empty batch.
                int last = 0, done = 0, shownPercent = -1;
                bool ok = index != nullptr;
                std::vector<T007NoteText> notes;
                while (ok && !stop->load()) {
                    if (!T007NoteStore::ReadTextBatch(db, last, kBatchRows, notes)) {
                        why = db.LastError();
                        ok = false;
                        break;
                    }
                    if (notes.empty())
                        break;
                    for (const T007NoteText& note : notes) {
                        last = note.ArticleID;
                        // Notes are put with kUnconfirmed; the generation is stamped only in
                        // JobDone, after the saves made during the build have been replayed.
                        if (!index->Put(last, note.Title, note.Content, T007NoteSearchIndex::kUnconfirmed)) {
                            why = QStringLiteral("写入索引文件失败");
                            ok = false;
                            break;
                        }
                    }
                    done += static_cast<int>(notes.size());
                    // Held at 99 until the index is moved into place: 1500 of 2000 notes shows 75,
                    // and a count of 0 shows 99.
                    const int percent = count > 0 ? qMin(99, done * 100 / count) : 99;
                    if (percent != shownPercent) {
                        shownPercent = percent;
                        report(QStringLiteral("正在建立搜索索引：%1%（%2 / %3 篇文档），建好之前查找直接读取数据库")
                                   .arg(percent)
                                   .arg(done)
                                   .arg(count));
                    }
                }
                // A rebuild that was told to stop is never moved into place, even if its last
                // batch finished.
                if (stop->load()) {
                    ok = false;
                    why = QStringLiteral("stopped");
                }
                if (ok && index->MoveTo(path, &why))
                    result->Index = std::move(index);
                else {
                    index.reset();
                    // The partial copy is removed because it holds note text.
                    QFile::remove(fresh);
                    result->Error = why;
                }
            }
            // The count read at the start, not what the index holds.
            result->Notes = count;
        }
        db.Detach();
        // The index was made on this thread, so it is handed to the window's thread before the
        // answer is posted.
        if (result->Index)
            result->Index->MoveToThread(gui);
        result->Milliseconds = clock.elapsed();
        QMetaObject::invokeMethod(this, [this, result, job] { JobDone(result, job); }, Qt::QueuedConnection);
    });
    FThread->setObjectName(QStringLiteral("NoteSearchIndex"));
    FThread->start(QThread::LowPriority);
}

void T007NoteSearch::Stop()
{
    StopCompaction();
    if (!FThread)
        return;
    StopJob();
    // Also bumps the job number, so an answer already queued by the stopped job is ignored.
    ++FJob;
    FPending.clear();
    // Only a running check or build turns into Off; Ready and Failed stay as they are.
    if (FState == TState::Checking || FState == TState::Building)
        FState = TState::Off;
}

void T007NoteSearch::StopJob()
{
    if (!FThread)
        return;
    if (FStop)
        FStop->store(true);
    // Blocks until the job returns. A rebuild looks at the stop flag only between batches, so this
    // can wait for the current batch.
    FThread->wait();
    delete FThread;
    FThread = nullptr;
}

void T007NoteSearch::JobDone(const std::shared_ptr<TJobResult>& AResult, quint64 AJob)
{
    // The answer of a job stopped since (its successor runs or ran already).
    if (AJob != FJob)
        return;
    // The job posts its answer as its last step, so this wait is short.
    if (FThread) {
        FThread->wait();
        delete FThread;
        FThread = nullptr;
    }
    FIndex = std::move(AResult->Index);
    qint64 generation = 0;
    bool ok = FIndex != nullptr;
    // What was written while the thread worked is read back now; the generation then describes
    // every note the index holds.
    if (ok) {
        // Notes saved while the job ran are read back from the database and put again.
        for (const int id : std::as_const(FPending)) {
            if (!ApplyNote(id, T007NoteSearchIndex::kUnconfirmed)) {
                ok = false;
                break;
            }
        }
        ok = ok && ReadGeneration(generation);
        // Example: the index was built at generation 40 and saves moved the database to 42
        // meanwhile. After the replay the index is stamped 42.
        ok = ok && (generation == FIndex->Generation() || FIndex->Stamp(generation));
        if (!ok)
            AResult->Error = QStringLiteral("索引文件无法更新");
    }
    FPending.clear();
    // A failed index is dropped, and searches then read the database until a later Start or
    // Invalidate.
    if (!ok) {
        FIndex.reset();
        FState = TState::Failed;
        FLastError = AResult->Error;
        qWarning("note search index unavailable: %s", qUtf8Printable(FLastError));
        Q_EMIT StatusText(QStringLiteral("搜索索引无法建立，查找将直接读取数据库。"));
        Q_EMIT Finished();
        return;
    }
    FState = TState::Ready;
    ScheduleCompaction();
    if (AResult->Rebuilt) {
        Q_EMIT StatusText(QStringLiteral("搜索索引已建好（%1 篇文档，用时 %2 秒）。")
                              .arg(FIndex->NoteCount())
                              .arg(AResult->Milliseconds / 1000.0, 0, 'f', 1));
        // The message disappears after 8 seconds.
        QTimer::singleShot(8000, this, [this] { Q_EMIT StatusText(QString()); });
    }
    Q_EMIT Finished();
}

// Stops compaction and the job before it starts a full rebuild, so no older thread is still
// writing the ".new" file.
void T007NoteSearch::Invalidate(const QString& AWhy)
{
    qWarning("note search index rebuilt: %s", qUtf8Printable(AWhy));
    FLastError = AWhy;
    StopCompaction();
    FIndex.reset();
    FPending.clear();
    StopJob();
    StartJob(true);
}

bool T007NoteSearch::ApplyNote(int AArticleID, qint64 AGeneration)
{
    TFbConnection* db = FDatabase ? FDatabase->Connection() : nullptr;
    bool found = false;
    T007NoteText note;
    if (!db || !FIndex || !T007NoteStore::ReadNoteText(*db, AArticleID, found, note))
        return false;
    // A note the database no longer has is taken out of the index.
    if (!found)
        return FIndex->Remove(AArticleID, AGeneration);
    return FIndex->Put(AArticleID, note.Title, note.Content, AGeneration);
}

void T007NoteSearch::NoteWritten(int AArticleID)
{
    // While a job runs, identifiers are only collected for JobDone; with no index they are
    // ignored.
    switch (FState) {
    case TState::Checking:
    case TState::Building:
        FPending.insert(AArticleID);
        return;
    case TState::Off:
    case TState::Failed:
        return;
    case TState::Ready:
        break;
    }
    qint64 generation = 0;
    // When even the generation cannot be read, the next search finds out whether the index is
    // behind.
    if (!ReadGeneration(generation) || generation == FIndex->Generation())
        return;
    // A step of exactly one means this save is the only change the index has missed. Index 41 and
    // database 42 applies the note at 42, while database 43 means another write went unseen and
    // leads to a rebuild.
    if (generation == FIndex->Generation() + 1 && ApplyNote(AArticleID, generation)) {
        // Recorded so the copy being compacted can take this note over at handover.
        if (FCompactThread)
            FCompactTouched.insert(AArticleID);
        ScheduleCompaction();
        return;
    }
    Invalidate(generation == FIndex->Generation() + 1
                   ? QStringLiteral("note %1 could not be written to the index").arg(AArticleID)
                   : QStringLiteral("the database changed outside the index (%1 -> %2)")
                         .arg(FIndex->Generation())
                         .arg(generation));
}

bool T007NoteSearch::CanAnswer(TAnyDB_Firedac& AStatement, QVariant& ATitle, QVariant& AContent)
{
    if (FState != TState::Ready || !FIndex)
        return false;
    qint64 generation = 0;
    if (!ReadGeneration(generation))
        return false;
    // The database moved without the index following, so the index is rebuilt and this search
    // reads the database.
    if (generation != FIndex->Generation()) {
        Invalidate(QStringLiteral("the database changed outside the index (%1 -> %2)")
                       .arg(FIndex->Generation())
                       .arg(generation));
        return false;
    }
    // Key0 and Key1 are the title and text patterns of the search statement. Without Key1 the
    // index does not answer, and a missing Key0 becomes a null QVariant.
    const TAnyFieldParam* title = AStatement.Params().FindWhereParam(QStringLiteral("Key0"));
    const TAnyFieldParam* content = AStatement.Params().FindWhereParam(QStringLiteral("Key1"));
    if (!content)
        return false;
    ATitle = title ? title->VariantValue : QVariant();
    AContent = content->VariantValue;
    return true;
}

bool T007NoteSearch::Find(TAnyDB_Firedac& AStatement, std::vector<int>& AFound, std::vector<int>& AAllArticleIDs)
{
    AFound.clear();
    AAllArticleIDs.clear();
    QVariant title, content;
    if (!CanAnswer(AStatement, title, content))
        return false;
    QString error;
    // A search that fails on the index throws the index away and rebuilds it.
    if (!FIndex->Search(title, content, AFound, &error)) {
        Invalidate(error);
        return false;
    }
    AAllArticleIDs = FIndex->ArticleIDs();
    return true;
}

std::shared_ptr<const T007NoteSearch::TPreparedFind> T007NoteSearch::PrepareFind(TAnyDB_Firedac& AStatement)
{
    auto prepared = std::make_shared<TPreparedFind>();
    if (!CanAnswer(AStatement, prepared->TitlePattern, prepared->ContentPattern))
        return nullptr;
    QString error;
    // The snapshot lets Run search later without using the live index; a failure to take one leads
    // to a rebuild.
    prepared->Snapshot = FIndex->Snapshot(&error);
    if (!prepared->Snapshot) {
        Invalidate(error);
        return nullptr;
    }
    prepared->AllArticleIDs = FIndex->ArticleIDs();
    return prepared;
}

bool T007NoteSearch::TPreparedFind::Run(std::vector<int>& AFound, QString* AError,
                                        const std::atomic<bool>* ACancel) const
{
    return Snapshot->Search(TitlePattern, ContentPattern, AFound, AError, ACancel);
}

void T007NoteSearch::ScheduleCompaction()
{
    // A running compaction schedules the next one when it hands over.
    if (FState != TState::Ready || !FIndex || FIndex->ReplacedNotes() == 0 || FCompactThread)
        return;
    // Once the first postponed compaction has waited kCompactLongestWaitMs, later saves no longer
    // restart the timer, so it fires even while saves keep coming.
    if (FCompactTimer->isActive() && FCompactWaiting.hasExpired(kCompactLongestWaitMs))
        return;
    if (!FCompactTimer->isActive())
        FCompactWaiting.start();
    // Example: a last compaction of 3 s gives CompactDelayMs plus 30000 ms, never more than 10
    // minutes.
    FCompactTimer->start(static_cast<int>(qMin<qint64>(CompactDelayMs + kCompactPauseFactor * FLastCompactMs,
                                                       10 * 60 * 1000)));
}

void T007NoteSearch::CompactNow()
{
    if (FState != TState::Ready || !FIndex || FIndex->ReplacedNotes() == 0 || FCompactThread)
        return;
    FCompactTimer->stop();
    QString error;
    // The copy is made from a fixed snapshot while the live index keeps taking saves.
    const auto snapshot = FIndex->Snapshot(&error);
    if (!snapshot) {
        qWarning("note search index not compacted: %s", qUtf8Printable(error));
        return;
    }
    // From here on FCompactTouched records the notes saved while the copy is made.
    FCompactTouched.clear();
    const quint64 job = ++FCompactJob;
    FCompactStop = std::make_shared<std::atomic<bool>>(false);
    const auto stop = FCompactStop;
    const QString fresh = FPath + QStringLiteral(".new");
    QThread* gui = thread();
    FCompactThread = QThread::create([this, snapshot, stop, fresh, gui, job] {
        auto result = std::make_shared<TCompactResult>();
        QElapsedTimer clock;
        clock.start();
        // The shared stop flag lets StopCompaction end the copy early.
        result->Index = snapshot->CompactInto(fresh, &result->Error, stop.get());
        // The copy reaches the disk here, away from the window; the handover syncs only what
        // was added since.
        if (result->Index && !result->Index->Sync(&result->Error)) {
            result->Index.reset();
            ::unlink(QFile::encodeName(fresh).constData());
        }
        if (result->Index)
            result->Index->MoveToThread(gui);
        result->Milliseconds = clock.elapsed();
        QMetaObject::invokeMethod(this, [this, result, job] { CompactionDone(result, job); }, Qt::QueuedConnection);
    });
    FCompactThread->setObjectName(QStringLiteral("NoteSearchCompact"));
    FCompactThread->start(QThread::LowPriority);
}

void T007NoteSearch::CompactionDone(const std::shared_ptr<TCompactResult>& AResult, quint64 AJob)
{
    // The answer of a compaction stopped since: its copy was removed then.
    if (AJob != FCompactJob)
        return;
    // An answer with the current number comes from the thread still held in FCompactThread.
    FCompactThread->wait();
    delete FCompactThread;
    FCompactThread = nullptr;
    std::unique_ptr<T007NoteSearchIndex> fresh = std::move(AResult->Index);
    const QString freshPath = FPath + QStringLiteral(".new");
    // The time is kept even when the copy fails, and feeds the next delay.
    FLastCompactMs = AResult->Milliseconds;
    // A failed copy, or an index that was dropped or rebuilt meanwhile, means the copy is thrown
    // away along with its file.
    if (!fresh || FState != TState::Ready || !FIndex) {
        if (!AResult->Error.isEmpty())
            qWarning("note search index not compacted: %s", qUtf8Printable(AResult->Error));
        fresh.reset();
        ::unlink(QFile::encodeName(freshPath).constData());
        return;
    }
    // The notes written meanwhile, as the index holds them now, and its generation.
    bool ok = true;
    for (const int id : std::as_const(FCompactTouched)) {
        // Notes saved during the copy are taken from the live index as it holds them now.
        if (!fresh->CopyNote(*FIndex, id, T007NoteSearchIndex::kUnconfirmed)) {
            ok = false;
            break;
        }
    }
    FCompactTouched.clear();
    QString error = QStringLiteral("the copy could not be brought up to date");
    // The copy gets the live generation before it replaces the file, so it describes the same
    // notes as the index it replaces.
    ok = ok && fresh->Stamp(FIndex->Generation()) && fresh->MoveTo(FPath, &error);
    if (!ok) {
        qWarning("note search index not compacted: %s", qUtf8Printable(error));
        fresh.reset();
        ::unlink(QFile::encodeName(freshPath).constData());
        return;
    }
    // The old index is released here, and the copy takes its place.
    FIndex = std::move(fresh);
    // Notes replaced while the copy was made are in it twice: another round takes them out.
    ScheduleCompaction();
}

void T007NoteSearch::StopCompaction()
{
    FCompactTimer->stop();
    FCompactTouched.clear();
    if (!FCompactThread)
        return;
    FCompactStop->store(true);
    FCompactThread->wait();
    delete FCompactThread;
    FCompactThread = nullptr;
    // The job number is bumped so an answer already queued is ignored, and the unfinished copy is
    // removed here instead.
    ++FCompactJob;
    ::unlink(QFile::encodeName(FPath + QStringLiteral(".new")).constData());
}
