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
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    connect(FTimer, &QTimer::timeout, this, [this] { WritePending(); });
}

int T007Drafts::WriteDelay(qint64 AWaitedMs)
{
    return static_cast<int>(std::clamp<qint64>(MaxWaitMs - AWaitedMs, 0, QuietMs));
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
    if (APath == FDatabasePath)
        return;
    FDatabasePath = APath;
    // Other folders: what this run wrote or found in the old ones says nothing about them.
    FFileKeys.clear();
    FOwnFileKeys.clear();
    FKept.clear();
}

QString T007Drafts::DatabasePath() const
{
    if (!FDatabasePath.isEmpty())
        return FDatabasePath;
    if (App && !App->fdbFilePath.isEmpty())
        return App->fdbFilePath;
    return App ? App->GetDataDirWithSlant() + QStringLiteral("mini007.fdb") : QString();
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

enum class TPlace { Main, UserData, Temp };

TPlace PlaceOf(qsizetype AIndex, qsizetype ACount)
{
    return AIndex == 0 ? TPlace::Main : AIndex + 1 == ACount ? TPlace::Temp : TPlace::UserData;
}

// The folders that must each be a real folder of this user's alone for drafts to go into the
// draft folder: the folder itself, and in the user's data folder also the "drafts" folder that
// holds the draft folders of all databases.
QStringList PrivateChain(const QString& AFolder, TPlace APlace)
{
    if (APlace == TPlace::UserData)
        return {QFileInfo(AFolder).absolutePath(), AFolder};
    return {AFolder};
}

bool ExistsHere(const QString& APath)
{
    return TxSafeFile::IsSymLink(APath) || QFileInfo::exists(APath);
}

// A draft folder is used only when it is a real folder (a link would take the drafts, and the
// drafts offered, to wherever it points) that belongs to this user, made 0700. One that others
// may enter loses those rights; in the temp folder, which is everybody's, it is refused, as it
// may hold what another user put there. ACreate: what is missing is made, else a missing folder
// is just not used (false with AWhy empty).
bool UsableFolder(const QString& AFolder, TPlace APlace, bool ACreate, QString* AWhy)
{
    if (AWhy)
        AWhy->clear();
    const QStringList chain = PrivateChain(AFolder, APlace);
    if (!ACreate) {
        for (const QString& folder : chain)
            if (!ExistsHere(folder))
                return false;
    } else if (!TxSafeFile::MakePath(QFileInfo(chain.first()).absolutePath(), 0700, AWhy)) {
        return false;
    }
    for (const QString& folder : chain)
        if (!TxSafeFile::EnsurePrivateDir(folder, AWhy, APlace == TPlace::Temp))
            return false;
    return true;
}

// The same test without changing anything: removing a file through a link would remove another
// folder's draft.
bool IsOwnFolder(const QString& AFolder, TPlace APlace)
{
    for (const QString& folder : PrivateChain(AFolder, APlace))
        if (!TxSafeFile::IsOwnRealDir(folder))
            return false;
    return true;
}

// A draft is written whole or not at all, 0600, into a folder UsableFolder accepted.
bool WriteDraftFile(const QString& APath, const QByteArray& ABytes, QString* AError)
{
    QString why;
    // One written by this run before; written again, it keeps its mode.
    if (TxSafeFile::IsRealFile(APath))
        ::chmod(QFile::encodeName(APath).constData(), 0600);
    if (TxSafeFile::WriteAtomic(APath, ABytes, &why, 0600))
        return true;
    if (AError)
        *AError = QStringLiteral("无法写入 %1：%2").arg(APath, why);
    return false;
}

// The bytes of a draft file: a plain file of this user's, opened without following a link, of at
// most MaxFileBytes (a larger one is not read at all). One others could read is made private.
bool ReadDraftFile(const QString& APath, QByteArray& AOut, QString& AWhy)
{
    // Not blocking: a pipe given a draft's name would wait for a writer forever.
    const int fd = ::open(QFile::encodeName(APath).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        AWhy = errno == ELOOP ? QStringLiteral("是一个链接") : TxSafeFile::ErrorText(errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0)
        AWhy = TxSafeFile::ErrorText(errno);
    else if (!S_ISREG(st.st_mode))
        AWhy = QStringLiteral("不是普通文件");
    else if (st.st_uid != ::geteuid())
        AWhy = QStringLiteral("属于其他用户");
    else if (st.st_size > Tx007DraftFile::MaxFileBytes)
        AWhy = QStringLiteral("文件太大（%1 字节）").arg(static_cast<qint64>(st.st_size));
    if (!AWhy.isEmpty()) {
        ::close(fd);
        return false;
    }
    if ((st.st_mode & 077) != 0)
        ::fchmod(fd, 0600);
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        AWhy = file.errorString();
        ::close(fd);
        return false;
    }
    // One byte more than allowed tells a file that grew meanwhile from one that fits.
    AOut = file.read(Tx007DraftFile::MaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        AWhy = file.errorString();
    else if (AOut.size() > Tx007DraftFile::MaxFileBytes)
        AWhy = QStringLiteral("文件太大");
    return AWhy.isEmpty();
}

QString FileKeyOf(const QString& APath)
{
    const QString name = QFileInfo(APath).fileName();
    return name.left(name.size() - Tx007DraftFile::Suffix().size());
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
    ChangedAgain(AKey);
}

bool T007Drafts::ChangedAgain(const QString& AKey)
{
    if (!FPending.contains(AKey))
        return false;
    // A pause of QuietMs writes what was typed; typing without a pause still reaches the disk
    // every MaxWaitMs.
    if (!FFirstPending.isValid())
        FFirstPending.start();
    FTimer->start(WriteDelay(FFirstPending.elapsed()));
    return true;
}

void T007Drafts::NoteSettled(const QString& AKey)
{
    FPending.remove(AKey);
    // Nothing of this run's on the disk: whatever is there under that name was kept from before.
    const auto fileKey = FFileKeys.constFind(AKey);
    if (fileKey == FFileKeys.cend())
        return;
    TOp op;
    op.Key = *fileKey;
    op.Remove = true;
    Enqueue(std::move(op));
}

bool T007Drafts::IsTaken(const QString& AFileKey) const
{
    const QString name = FileName(AFileKey);
    for (const QString& path : FKept)
        if (QFileInfo(path).fileName() == name)
            return true;
    // Also a file no scan has seen (a scan did not run, or it came since).
    for (const QString& folder : Folders())
        if (ExistsHere(folder + u'/' + name))
            return true;
    return false;
}

QString T007Drafts::FileKey(const QString& AKey)
{
    if (const auto it = FFileKeys.constFind(AKey); it != FFileKeys.cend())
        return *it;
    QString key = AKey;
    for (int n = 2; IsTaken(key); ++n)
        key = QStringLiteral("%1-%2").arg(AKey).arg(n);
    FFileKeys.insert(AKey, key);
    FOwnFileKeys.insert(key);
    return key;
}

T007Drafts::TOp T007Drafts::WriteOp(const QString& AKey, T007NoteDraft ADraft)
{
    ADraft.Key = FileKey(AKey);
    ADraft.Notebook = FNotebook;
    if (ADraft.SavedAt == 0)
        ADraft.SavedAt = TxClock::Now();
    TOp op;
    op.Key = ADraft.Key;
    op.Bytes = Tx007DraftFile::Encode(ADraft);
    return op;
}

void T007Drafts::WritePending()
{
    FTimer->stop();
    FFirstPending.invalidate();
    const QHash<QString, TPending> pending = std::exchange(FPending, {});
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        T007NoteDraft draft;
        if (!it->Editor || !it->Snapshot || !it->Snapshot(draft))
            continue;
        draft.SavedAt = 0;
        Enqueue(WriteOp(it.key(), std::move(draft)));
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
            if (i != AKept && IsOwnFolder(AFolders.at(i), PlaceOf(i, AFolders.size())) && ExistsHere(path))
                gone = TxSafeFile::RemoveDurably(path) && gone;
        }
        return gone;
    };
    if (AOp.Remove)
        return removeOthers(-1);
    if (AOp.Bytes.size() > Tx007DraftFile::MaxFileBytes) {
        if (AError)
            *AError = QStringLiteral("文档太大，无法保存为草稿");
        return false;
    }
    QStringList errors;
    for (qsizetype i = 0; i < AFolders.size(); ++i) {
        const QString& folder = AFolders.at(i);
        QString error;
        if (UsableFolder(folder, PlaceOf(i, AFolders.size()), true, &error)
            && WriteDraftFile(folder + u'/' + name, AOp.Bytes, &error)) {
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
    const TOp op = WriteOp(ADraft.Key, ADraft);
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
    const QStringList folders = Folders();
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const QString& folder = folders.at(i);
        QString why;
        if (!UsableFolder(folder, PlaceOf(i, folders.size()), false, &why)) {
            if (!why.isEmpty())
                scan.Refused << QStringLiteral("%1（%2）").arg(folder, why);
            continue;
        }
        QDir dir(folder);
        // A writer killed before its rename leaves only its temporary file; the draft it was
        // replacing is still whole.
        for (const QString& temp : dir.entryList({TxSafeFile::TemporaryNameFilter(u'*' + Tx007DraftFile::Suffix())},
                                                 QDir::Files | QDir::System))
            TxSafeFile::RemoveDurably(dir.filePath(temp));
        for (const QString& name :
             dir.entryList({u'*' + Tx007DraftFile::Suffix()}, QDir::Files | QDir::System, QDir::Name)) {
            const QString path = dir.filePath(name);
            QByteArray bytes;
            T007NoteDraft draft;
            why.clear();
            if (ReadDraftFile(path, bytes, why) && Tx007DraftFile::Decode(bytes, draft, &why)) {
                // Not this run's: from now on it waits for the user's word.
                if (!FOwnFileKeys.contains(FileKeyOf(path)))
                    FKept.insert(path);
                // Another notebook's (the database file was replaced, or a folder copied over):
                // not for these notes, and not this program's to remove.
                if (!draft.Notebook.isEmpty() && draft.Notebook != FNotebook)
                    ++scan.OtherNotebooks;
                else
                    scan.Drafts << TFound{draft, path};
                continue;
            }
            bytes.clear();
            const QString damaged = folder + QStringLiteral("/damaged");
            const QString aside = damaged + u'/' + DamagedName(name);
            if (TxSafeFile::EnsurePrivateDir(damaged) && TxSafeFile::RenameDurably(path, aside))
                scan.Damaged << QStringLiteral("%1（%2）").arg(aside, why);
            else
                scan.Damaged << QStringLiteral("%1（%2）").arg(path, why);
        }
    }
    std::sort(scan.Drafts.begin(), scan.Drafts.end(), [](const TFound& A, const TFound& B) {
        if (A.Draft.SavedAt != B.Draft.SavedAt)
            return A.Draft.SavedAt < B.Draft.SavedAt;
        return A.Draft.Key != B.Draft.Key ? A.Draft.Key < B.Draft.Key : A.Path < B.Path;
    });
    return scan;
}

bool T007Drafts::Discard(const TFound& AFound)
{
    FKept.remove(AFound.Path);
    return TxSafeFile::RemoveDurably(AFound.Path);
}
