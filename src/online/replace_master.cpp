/*
 * Builds the list of files one update replaces and performs the swap, with a rollback.
 * BuildForUpdateDir pairs each "_name_" file of the update folder with the master "name" in the
 * program folder, skipping user data and anything that is not a plain file; the program file is
 * always the first entry. ReplaceFiles clears leftover backups, renames each existing master to
 * master + "_bak", and copies each update file into place. On a failure it deletes the copies and
 * renames the backups back, newest first. Every file change goes through Ops, so a test can swap
 * in failing operations.
 */
#include "online/replace_master.h"

#include "host/startup.h"
#include "util/tx_safe_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

namespace {

bool Exists(const QString& APath)
{
    const QFileInfo info(APath);
    // isSymLink also catches a dangling link, which exists() reports as missing because it follows
    // the link.
    return info.exists() || info.isSymLink();
}

QString FileNameOf(const QString& APath) { return QFileInfo(APath).fileName(); }

} // namespace

TUpFileOps TUpFileOps::Real()
{
    TUpFileOps ops;
    ops.Rename = [](const QString& AFrom, const QString& ATo) { return QFile::rename(AFrom, ATo); };
    ops.Copy = [](const QString& AFrom, const QString& ATo) {
        // Every byte checked and on the disk before the swap counts as done.
        QFile in(AFrom);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        // A negative descriptor means the target could not be created, and the copy fails before
        // anything is written.
        const int fd = TxSafeFile::CreateExclusive(ATo, 0644);
        if (fd < 0)
            return false;
        bool ok = true;
        while (ok && !in.atEnd()) {
            // The file is copied in 1 MiB chunks; a read error or a failed write ends the loop
            // with ok false.
            const QByteArray chunk = in.read(1 << 20);
            ok = in.error() == QFileDevice::NoError && TxSafeFile::WriteAll(fd, chunk.constData(), chunk.size());
        }
        // The data is synced before close. close runs even after an earlier failure, so the
        // descriptor is always closed exactly once.
        ok = ok && ::fsync(fd) == 0;
        ok = (::close(fd) == 0) && ok;
        // A partial target has to go here, because a failed copy is never added to ReplaceFiles'
        // copied list and so its rollback would not delete it.
        if (!ok)
            QFile::remove(ATo);
        return ok;
    };
    ops.Remove = [](const QString& APath) { return QFile::remove(APath); };
    return ops;
}

void TUpFileList::Add(const QString& AMasterFilePath, const QString& AUpdateFilePath)
{
    auto f = std::make_unique<TUpFile>();
    f->MasterFilePath = AMasterFilePath;
    f->UpdateFilePath = AUpdateFilePath;
    FItems.push_back(std::move(f));
}

TUpFile* TUpFileList::FindByMaster(const QString& AMasterFilePath) const
{
    for (const auto& f : FItems)
        if (f->MasterFilePath == AMasterFilePath)
            return f.get();
    return nullptr;
}

bool TUpFileList::IsUserDataName(const QString& AName)
{
    // The name is lower-cased first, so "Data.FDB" and "OPTIONS_2.ini" both match. The pattern
    // accepts "options.ini" or "options_" followed by digits and ".ini".
    const QString n = AName.toLower();
    // Database files (and the engine's files beside them), the options files, the backup folders
    // and the update folder itself.
    static const QRegularExpression options(QStringLiteral("^options(_[0-9]+)?\\.ini$"));
    // The ".fdb." test catches names with that part inside, for example "a.fdb.tmp".
    return n.endsWith(QLatin1String(".fdb")) || n.contains(QLatin1String(".fdb.")) || options.match(n).hasMatch()
        || n == QStringLiteral("我的数据库备份") || n == QLatin1String("_tempupdate");
}

void TUpFileList::BuildForUpdateDir(TUpFileList& AList, const QString& AMasterDir, const QString& AMasterExeName,
                                    const QString& AUpdateDir)
{
    // ReplaceFiles relies on this first entry being the program file: it always gets execute bits
    // and its folder is the one synced.
    AList.Add(AMasterDir + AMasterExeName, AUpdateDir + TxFlashUpdateForCommon::MainExeName());
    // A program kept inside a backup folder gets its program file and nothing else.
    if (QDir::cleanPath(AMasterDir).split(u'/').contains(QStringLiteral("我的数据库备份")))
        return;
    const QStringList names = QDir(AUpdateDir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        // For example, "_libfoo.so_" gives the master "libfoo.so" and "___" gives "_", while "__"
        // (too short) and "_x" are skipped.
        if (name.size() < 3 || !name.startsWith(u'_') || !name.endsWith(u'_'))
            continue;
        const QString master = name.mid(1, name.size() - 2);
        // "_._" and "_.._" would point at the program folder or its parent, so they are skipped.
        if (master == QLatin1String(".") || master == QLatin1String(".."))
            continue;
        // A package never replaces the user's data: those files are not installed at all.
        if (IsUserDataName(master))
            continue;
        const QString masterPath = AMasterDir + master;
        // Only plain files are replaced: never a folder, never through a link.
        const QFileInfo existing(masterPath);
        // A master that does not exist yet passes and becomes a new file; an existing one must be
        // a real file.
        if ((existing.exists() || existing.isSymLink()) && !TxSafeFile::IsRealFile(masterPath))
            continue;
        // This skips a second entry for a master already listed, such as "_" + program name + "_",
        // which the first entry already covers.
        if (AList.FindByMaster(masterPath))
            continue;
        AList.Add(masterPath, AUpdateDir + name);
    }
}

bool TUpFileList::CheckFiles(QString& AMissingName) const
{
    for (const auto& f : FItems) {
        // isFile is false both for a missing path and for a folder.
        if (!QFileInfo(f->UpdateFilePath).isFile()) {
            AMissingName = FileNameOf(f->UpdateFilePath);
            return false;
        }
    }
    return true;
}

bool TUpFileList::Delete_BakFiles(QString& AName)
{
    for (const auto& f : FItems) {
        const QString bak = BakPath(f->MasterFilePath);
        // A missing master beside its "_bak" means an earlier swap stopped after renaming, so the
        // backup is restored instead of deleted. The rename result is not checked here; the second
        // loop reports any "_bak" left behind.
        if (!Exists(f->MasterFilePath) && Exists(bak))
            Ops.Rename(bak, f->MasterFilePath);
        Ops.Remove(DotBakPath(f->MasterFilePath));
        if (Exists(bak))
            Ops.Remove(bak);
    }
    // The second pass names the first master whose "_bak" is still present.
    for (const auto& f : FItems) {
        if (Exists(BakPath(f->MasterFilePath))) {
            AName = FileNameOf(f->MasterFilePath);
            return false;
        }
    }
    return true;
}

void TUpFileList::Delete_UpFiles()
{
    for (const auto& f : FItems)
        Ops.Remove(f->UpdateFilePath);
}

TSwapResult TUpFileList::ReplaceFiles()
{
    TSwapResult result;
    QString name;
    // The swap needs every "_bak" name free. When one cannot be cleared nothing has been renamed,
    // so the update files are removed and the result counts as rolled back.
    if (!Delete_BakFiles(name)) {
        // Nothing was touched yet.
        result.FailedName = name;
        result.RolledBack = true;
        Delete_UpFiles();
        return result;
    }

    std::vector<TUpFile*> renamed;
    std::vector<TUpFile*> copied;
    bool failed = false;
    for (const auto& f : FItems) {
        // A master that does not exist yet has nothing to back up.
        if (!Exists(f->MasterFilePath))
            continue;
        if (!Ops.Rename(f->MasterFilePath, BakPath(f->MasterFilePath))) {
            result.FailedName = FileNameOf(f->MasterFilePath);
            failed = true;
            break;
        }
        // Only successful renames are recorded, so the rollback restores exactly these.
        renamed.push_back(f.get());
    }
    if (!failed) {
        for (const auto& f : FItems) {
            // A master present at this point, for example one recreated after its rename, counts
            // as a failure instead of being written over.
            if (Exists(f->MasterFilePath) || !Ops.Copy(f->UpdateFilePath, f->MasterFilePath)) {
                result.FailedName = FileNameOf(f->MasterFilePath);
                failed = true;
                break;
            }
            copied.push_back(f.get());
            // The program file and every file that was executable stay executable.
            QFileDevice::Permissions p = QFileInfo(f->UpdateFilePath).permissions();
            const QString bak = BakPath(f->MasterFilePath);
            // For example, the first entry always gets all four execute bits, and any other file
            // gets them only if its old "_bak" had owner-execute. Owner read and write are always
            // added.
            if (f.get() == FItems.front().get()
                || (Exists(bak) && (QFileInfo(bak).permissions() & QFileDevice::ExeOwner)))
                p |= QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;
            QFile::setPermissions(f->MasterFilePath, p | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }

    if (!failed) {
        result.Ok = true;
        // The new names are on the disk before the old files go.
        if (!FItems.empty())
            TxSafeFile::SyncFolder(QFileInfo(FItems.front()->MasterFilePath).absolutePath());
        // The cleanup result is not checked after success: Ok stays true even if a backup remains.
        Delete_BakFiles(name);
        Delete_UpFiles();
        return result;
    }

    // Roll back: the copies go, the backups come back.
    bool rollbackOk = true;
    // Copies are removed in reverse order, newest first.
    for (auto it = copied.rbegin(); it != copied.rend(); ++it)
        if (!Ops.Remove((*it)->MasterFilePath))
            rollbackOk = false;
    for (auto it = renamed.rbegin(); it != renamed.rend(); ++it) {
        TUpFile* f = *it;
        // The file in the master's place goes first, because QFile::rename fails when the target
        // name exists.
        if (Exists(f->MasterFilePath) && !Ops.Remove(f->MasterFilePath)) {
            rollbackOk = false;
            continue;
        }
        if (!Ops.Rename(BakPath(f->MasterFilePath), f->MasterFilePath))
            rollbackOk = false;
    }
    // After a failed rollback, the backups and update files are left in place and their paths are
    // listed for the user to restore by hand.
    if (!rollbackOk) {
        result.RollbackFailed = true;
        for (const auto& f : FItems)
            if (Exists(BakPath(f->MasterFilePath)))
                result.KeptBakFiles << BakPath(f->MasterFilePath);
        return result;
    }
    result.RolledBack = true;
    Delete_BakFiles(name);
    Delete_UpFiles();
    return result;
}
