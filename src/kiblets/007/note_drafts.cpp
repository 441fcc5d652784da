#include "kiblets/007/note_drafts.h"

#include "host/app_paths.h"
#include "host/globals.h"
#include "util/tx_safe_file.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

namespace {

QString DamagedName(const QString& AFileName)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return AFileName + u'.' + stamp;
}

} // namespace

T007Drafts::T007Drafts(QObject* AParent) : QObject(AParent), FTimer(new QTimer(this))
{
    FTimer->setSingleShot(true);
    FTimer->setInterval(DelayMs);
    connect(FTimer, &QTimer::timeout, this, [this] { WritePending(); });
}

T007Drafts::~T007Drafts()
{
    Flush();
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FStop = true;
    }
    FWake.notify_all();
    if (FThread.joinable())
        FThread.join();
}

void T007Drafts::SetDatabasePath(const QString& APath)
{
    Flush();
    FDatabasePath = APath;
}

QString T007Drafts::DatabasePath() const
{
    if (!FDatabasePath.isEmpty())
        return FDatabasePath;
    if (App && !App->fdbFilePath.isEmpty())
        return App->fdbFilePath;
    return App ? App->GetExeDirWithSlant() + QStringLiteral("mini007.fdb") : QString();
}

QString T007Drafts::FolderFor(const QString& ADatabasePath)
{
    const QFileInfo db(ADatabasePath);
    return db.absolutePath() + u'/' + db.completeBaseName() + QStringLiteral("_drafts");
}

QString T007Drafts::Folder() const
{
    return FolderFor(DatabasePath());
}

namespace {

// One name per database, so that two program folders never share their drafts.
QString DatabaseTag(const QString& ADatabasePath)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(QFileInfo(ADatabasePath).absoluteFilePath().toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(16));
}

// A draft is written whole or not at all, into a folder only this user can enter.
bool WriteDraftFile(const QString& APath, const QByteArray& ABytes, QString* AError)
{
    QString why;
    if (TxSafeFile::MakePath(QFileInfo(APath).absolutePath(), 0700, &why)
        && TxSafeFile::WriteAtomic(APath, ABytes, &why, 0600))
        return true;
    if (AError)
        *AError = QStringLiteral("无法写入 %1：%2").arg(APath, why);
    return false;
}

} // namespace

QString T007Drafts::FallbackFolder() const
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return QString();
    return base + QStringLiteral("/Kiblets/drafts/") + DatabaseTag(DatabasePath());
}

QString T007Drafts::TempFolder() const
{
    // The home folder's name keeps two users of one database apart.
    return QDir::tempPath() + QStringLiteral("/kiblets-drafts-")
        + DatabaseTag(DatabasePath() + u'|' + QDir::homePath());
}

QStringList T007Drafts::Folders() const
{
    QStringList folders{Folder()};
    if (const QString user = FallbackFolder(); !user.isEmpty())
        folders << user;
    folders << TempFolder();
    return folders;
}

// ---- collecting changes ----------------------------------------------------------------------

void T007Drafts::NoteChanged(const QString& AKey, QObject* AEditor, TSnapshot ASnapshot)
{
    FPending.insert(AKey, TPending{AEditor, std::move(ASnapshot)});
    // Not restarted by later changes: typing without a pause still reaches the disk every second.
    if (!FTimer->isActive())
        FTimer->start();
}

void T007Drafts::NoteSettled(const QString& AKey)
{
    FPending.remove(AKey);
    TOp op;
    op.Key = AKey;
    op.Remove = true;
    Enqueue(std::move(op));
}

void T007Drafts::WritePending()
{
    FTimer->stop();
    const QHash<QString, TPending> pending = std::exchange(FPending, {});
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        T007NoteDraft draft;
        if (!it->Editor || !it->Snapshot || !it->Snapshot(draft))
            continue;
        draft.Key = it.key();
        draft.SavedAt = TxClock::Now();
        TOp op;
        op.Key = it.key();
        op.Bytes = Tx007DraftFile::Encode(draft);
        Enqueue(std::move(op));
    }
}

// ---- the writer ------------------------------------------------------------------------------

void T007Drafts::Enqueue(TOp AOp)
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FQueuedFolders = Folders();
        // Only the latest word about a note counts.
        auto same = std::find_if(FQueue.begin(), FQueue.end(), [&AOp](const TOp& o) { return o.Key == AOp.Key; });
        if (same != FQueue.end())
            *same = std::move(AOp);
        else
            FQueue.push_back(std::move(AOp));
        if (!FThread.joinable())
            FThread = std::thread([this] { WorkerLoop(); });
    }
    FWake.notify_one();
}

void T007Drafts::WorkerLoop()
{
    std::unique_lock<std::mutex> lock(FMutex);
    for (;;) {
        FWake.wait(lock, [this] { return FStop || !FQueue.empty(); });
        if (FQueue.empty() && FStop)
            return;
        const TOp op = std::move(FQueue.front());
        FQueue.pop_front();
        const QStringList folders = FQueuedFolders;
        FBusy = true;
        lock.unlock();
        QString error;
        const bool ok = Apply(op, folders, nullptr, &error);
        if (!op.Remove) {
            const QString problem = ok ? QString() : error;
            QMetaObject::invokeMethod(this, [this, problem] { ReportProblem(problem); }, Qt::QueuedConnection);
        }
        lock.lock();
        FBusy = false;
        if (FQueue.empty())
            FIdle.notify_all();
    }
}

bool T007Drafts::Apply(const TOp& AOp, const QStringList& AFolders, QString* AWhere, QString* AError)
{
    const QString name = FileName(AOp.Key);
    const auto removeOthers = [&](qsizetype AKept) {
        bool gone = true;
        for (qsizetype i = 0; i < AFolders.size(); ++i) {
            const QString path = AFolders.at(i) + u'/' + name;
            if (i != AKept && (i == 0 || QFileInfo::exists(path)))
                gone = TxSafeFile::RemoveDurably(path) && gone;
        }
        return gone;
    };
    if (AOp.Remove)
        return removeOthers(-1);
    QStringList errors;
    for (qsizetype i = 0; i < AFolders.size(); ++i) {
        const QString& folder = AFolders.at(i);
        QString error;
        // The temp folder (always the last) is everybody's: only a folder that is this user's
        // alone takes a draft there.
        const bool usable = i + 1 < AFolders.size() || TxSafeFile::EnsurePrivateDir(folder, &error, true);
        if (usable && WriteDraftFile(folder + u'/' + name, AOp.Bytes, &error)) {
            // An older copy elsewhere must not win over this one.
            removeOthers(i);
            if (AWhere)
                *AWhere = folder + u'/' + name;
            return true;
        }
        errors << error;
    }
    if (AError)
        *AError = errors.join(QStringLiteral("；"));
    return false;
}

void T007Drafts::ReportProblem(const QString& AProblem)
{
    if (AProblem == FLastProblem)
        return;
    FLastProblem = AProblem;
    Q_EMIT ProblemChanged(AProblem);
}

void T007Drafts::Flush()
{
    WritePending();
    std::unique_lock<std::mutex> lock(FMutex);
    FIdle.wait(lock, [this] { return FQueue.empty() && !FBusy; });
}

bool T007Drafts::WriteNow(const T007NoteDraft& ADraft, QString* AWhere, QString* AError)
{
    FPending.remove(ADraft.Key);
    Flush();
    T007NoteDraft draft = ADraft;
    if (draft.SavedAt == 0)
        draft.SavedAt = TxClock::Now();
    TOp op;
    op.Key = draft.Key;
    op.Bytes = Tx007DraftFile::Encode(draft);
    QString error;
    // The writer is idle and nothing else enqueues while this thread is here.
    const bool ok = Apply(op, Folders(), AWhere, &error);
    ReportProblem(ok ? QString() : error);
    if (AError)
        *AError = error;
    return ok;
}

// ---- what is on the disk ---------------------------------------------------------------------

T007Drafts::TScan T007Drafts::Scan()
{
    Flush();
    TScan scan;
    QHash<QString, TFound> newest;
    const QStringList folders = Folders();
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const QString& folder = folders.at(i);
        const bool shared = i + 1 == folders.size();
        if (!QFileInfo(folder).isDir() || (shared && !TxSafeFile::EnsurePrivateDir(folder, nullptr, true)))
            continue;
        QDir dir(folder);
        // A writer killed before its rename leaves only its temporary file; the draft it was
        // replacing is still whole.
        for (const QString& temp :
             dir.entryList({TxSafeFile::TemporaryNameFilter(u'*' + Tx007DraftFile::Suffix())}, QDir::Files))
            TxSafeFile::RemoveDurably(dir.filePath(temp));
        for (const QString& name : dir.entryList({u'*' + Tx007DraftFile::Suffix()}, QDir::Files, QDir::Name)) {
            const QString path = dir.filePath(name);
            QFile file(path);
            T007NoteDraft draft;
            QString why;
            if (!file.open(QIODevice::ReadOnly)) {
                why = file.errorString();
            } else if (Tx007DraftFile::Decode(file.readAll(), draft, &why)) {
                auto it = newest.find(draft.Key);
                if (it == newest.end()) {
                    newest.insert(draft.Key, TFound{draft, path});
                } else if (draft.SavedAt > it->Draft.SavedAt) {
                    // A later snapshot of the same edit replaces the earlier one.
                    TxSafeFile::RemoveDurably(it->Path);
                    *it = TFound{draft, path};
                } else {
                    TxSafeFile::RemoveDurably(path);
                }
                continue;
            }
            file.close();
            const QString aside = folder + QStringLiteral("/damaged/") + DamagedName(name);
            if (TxSafeFile::MakePath(folder + QStringLiteral("/damaged"), 0700)
                && TxSafeFile::RenameDurably(path, aside))
                scan.Damaged << QStringLiteral("%1（%2）").arg(aside, why);
            else
                scan.Damaged << QStringLiteral("%1（%2）").arg(path, why);
        }
    }
    scan.Drafts = newest.values();
    std::sort(scan.Drafts.begin(), scan.Drafts.end(), [](const TFound& A, const TFound& B) {
        return A.Draft.SavedAt != B.Draft.SavedAt ? A.Draft.SavedAt < B.Draft.SavedAt : A.Draft.Key < B.Draft.Key;
    });
    return scan;
}
