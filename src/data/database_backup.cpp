/*
 * Makes, checks and thins out backup copies of the program's database, all through static methods
 * that read one shared context. BackupFile takes a local file under the engine's backup lock (or
 * asks a server's engine for a stream and restores it) into a per-process temporary name. It then
 * clears the lock mark, validates the copy and renames it into place, removing the temporary file
 * on any failure. The timer and exit entry points turn the settings' disk lists into target paths
 * and call BackupFile for each one. TExpiredBakMan first gathers expired day folders from every
 * disk and then deletes them in a separate step.
 */
#include "data/database_backup.h"

#include "data/fb_connection.h"
#include "data/fb_services.h"
#include "util/tx_safe_file.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <ibase.h>
#include <unistd.h>

// The hours at which a timer backup is due; RightHoursText lists them for the user.
const int TDatabaseBackupUtils::BackupHours[4] = {8, 12, 16, 20};

namespace {

// The ODS header: page type 1 at offset 0, flags at offset 42, the backup state in bits 10-11.
constexpr int kHeaderFlagsOffset = 42;
constexpr quint16 kBackupStateMask = 0x0C00;
// The state 01 in bits 10-11 is the only one ClearBackupLockMark rewrites; any other nonzero state
// makes it fail.
constexpr quint16 kBackupStalled = 0x0400;

// Drive lists: "?" removed, trimmed, empties and later duplicates dropped. Folders are compared
// as this file system does: with letter case (two folders differing only in case are two).
QStringList CleanDisks(const QStringList& raw)
{
    // Example: {" /mnt/b? ", "/mnt/b/", "", "/mnt/B"} gives {"/mnt/b", "/mnt/B"}: cleanPath turns
    // the second into the first one's key, the empty entry is skipped, and the first spelling seen
    // is the one kept.
    QStringList out;
    QStringList seen;
    for (QString d : raw) {
        d = d.remove(u'?').trimmed();
        if (d.isEmpty())
            continue;
        const QString key = QDir::cleanPath(d);
        if (seen.contains(key))
            continue;
        seen << key;
        out << d;
    }
    return out;
}

// Parses the day folder names that MakeDestFilePath writes; any other name gives an invalid QDate,
// which ExpiredNames treats as "keep".
QDate DayFolderDate(const QString& name)
{
    return QDate::fromString(name, QStringLiteral("yyyy年MM月dd日"));
}

// A null AError is allowed, so callers such as TryBackup_OnExit can ask for no reason.
void SetError(QString* AError, const QString& AText)
{
    if (AError)
        *AError = AText;
}

// Copies src into the open descriptor and syncs it.
bool CopyInto(const QString& src, int fd, QString* error)
{
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly)) {
        SetError(error, in.errorString());
        return false;
    }
    QByteArray buffer;
    while (!in.atEnd()) {
        // Reads in 1 MiB chunks, so a large database is never held in memory whole.
        buffer = in.read(1 << 20);
        if (buffer.isEmpty() && in.error() != QFileDevice::NoError) {
            SetError(error, in.errorString());
            return false;
        }
        if (!TxSafeFile::WriteAll(fd, buffer.constData(), buffer.size(), error))
            return false;
    }
    // The data must reach the disk before the copy is validated and renamed, or a crash could
    // leave a backup name over unwritten data.
    if (::fsync(fd) != 0) {
        SetError(error, TxSafeFile::ErrorText(errno));
        return false;
    }
    return true;
}

// Copies the live database into fd. With the program's connection open the copy is made under
// the engine's backup lock; ALocked tells whether it was.
bool CopyDatabase(const TDatabaseBackupUtils::TContext& c, int fd, bool& ALocked, QString* error)
{
    // Cleared first, so on the plain-copy path and on a failed BEGIN BACKUP the caller never
    // rewrites the header.
    ALocked = false;
    TFbConnection* live = (c.Live && c.Live->IsConnected()) ? c.Live : nullptr;
    if (!live)
        return CopyInto(c.DatabasePath, fd, error);
    if (live->Execute(QStringLiteral("ALTER DATABASE BEGIN BACKUP")) < 0) {
        SetError(error, live->LastError());
        return false;
    }
    // Set as soon as the lock is taken; if the copy then fails, the caller stops before
    // ClearBackupLockMark anyway.
    ALocked = true;
    const bool copied = CopyInto(c.DatabasePath, fd, error);
    // The result stays the copy's outcome. A failed END BACKUP only writes its text when the copy
    // succeeded, so a copy failure's own reason is never overwritten.
    if (live->Execute(QStringLiteral("ALTER DATABASE END BACKUP")) < 0) {
        // The copy is still sound; the lock is ended at the next backup or start.
        if (copied)
            SetError(error, live->LastError());
    }
    return copied;
}

} // namespace

TDatabaseBackupUtils::TContext& TDatabaseBackupUtils::Context()
{
    // A function-local static: one instance, made on first use and shared by every static method
    // here.
    static TContext context;
    return context;
}

QString TDatabaseBackupUtils::DefaultBaseDir()
{
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QDir::homePath();
    return docs;
}

QString TDatabaseBackupUtils::ResolveDisk(const QString& ADisk)
{
    // Whitespace-only counts as empty; any other value is used trimmed.
    return ADisk.trimmed().isEmpty() ? DefaultBaseDir() : ADisk.trimmed();
}

QString TDatabaseBackupUtils::GetCurrentAppBackupRootDir(const QString& ADisk)
{
    QString base = ResolveDisk(ADisk);
    // Trailing slashes go but a lone "/" stays. Example: "/mnt/b//" with ChsName X gives
    // "/mnt/b/我的数据库备份/Zanbu(X)数据库备份".
    while (base.size() > 1 && base.endsWith(u'/'))
        base.chop(1);
    return base + u'/' + BackupsFolderName() + QStringLiteral("/Zanbu(%1)数据库备份").arg(Context().ChsName);
}

QString TDatabaseBackupUtils::MakeDestFilePath(const QString& ARootDir, const QString& ABackupDesc, TDateTime ANow)
{
    // Two backups with the same description in the same second get the same name; BackupFile's
    // rename then replaces the first.
    const QDateTime t = TDateTimeToQDateTime(ANow);
    return ARootDir + u'/' + t.date().toString(QStringLiteral("yyyy年MM月dd日")) + u'/'
        + t.time().toString(QStringLiteral("HH时mm分ss秒")) + u' ' + ABackupDesc + QStringLiteral(".bak");
}

QString TDatabaseBackupUtils::GetCurrentAppBackupFullPath(const QString& ADisk, const QString& ABackupDesc,
                                                          TDateTime ANow)
{
    return MakeDestFilePath(GetCurrentAppBackupRootDir(ADisk), ABackupDesc, ANow);
}

bool TDatabaseBackupUtils::ClearBackupLockMark(const QString& AFile, QString* AError)
{
    QFile file(AFile);
    if (!file.open(QIODevice::ReadWrite)) {
        SetError(AError, file.errorString());
        return false;
    }
    // Page type 1 in byte 0 marks a header page; a shorter file or another type is refused before
    // any byte is written.
    const QByteArray head = file.read(64);
    if (head.size() < 64 || head.at(0) != 1) {
        SetError(AError, QStringLiteral("%1 has no database header").arg(AFile));
        return false;
    }
    // The flags are read little-endian. Example: 0x05 then 0x04 gives 0x0405, which is state
    // 0x0400 (stalled); the rewrite stores 0x0005 as the bytes 0x05, 0x00.
    const quint16 flags = quint16(quint8(head.at(kHeaderFlagsOffset)))
        | quint16(quint16(quint8(head.at(kHeaderFlagsOffset + 1))) << 8);
    // No backup state set: the header is left untouched and nothing is synced.
    if ((flags & kBackupStateMask) == 0)
        return true;
    if ((flags & kBackupStateMask) != kBackupStalled) {
        SetError(AError, QStringLiteral("%1 was copied while the engine merged a backup").arg(AFile));
        return false;
    }
    const quint16 normal = flags & ~kBackupStateMask;
    const char bytes[2] = {char(normal & 0xFF), char(normal >> 8)};
    if (!file.seek(kHeaderFlagsOffset) || file.write(bytes, 2) != 2 || !file.flush()) {
        SetError(AError, file.errorString());
        return false;
    }
    return ::fsync(file.handle()) == 0;
}

bool TDatabaseBackupUtils::ValidateDatabase(const QString& AFile, QString* AError)
{
    TFbConnection connection;
    TFbConnectParams params;
    params.DatabasePath = AFile;
    // These flags make the engine validate pages and records while the attachment is made, without
    // changing the file.
    params.VerifyFlags = isc_dpb_pages | isc_dpb_records | isc_dpb_no_update;
    // A copy of a server's database carries whatever triggers it was given there.
    params.NoDbTriggers = true;
    if (!connection.Attach(params)) {
        SetError(AError, connection.LastError());
        return false;
    }
    qint64 errors = 0;
    QStringList tables;
    // The file counts as sound only when both queries succeed and the count of errors is zero.
    bool ok = connection.ValidationErrorCount(errors) && connection.TableNames(tables);
    if (ok && errors != 0) {
        SetError(AError, QStringLiteral("The database engine found %1 errors in %2").arg(errors).arg(AFile));
        ok = false;
    } else if (!ok) {
        SetError(AError, connection.LastError());
    }
    connection.Detach();
    return ok;
}

bool TDatabaseBackupUtils::EndLeftoverBackupLock(TFbConnection* AConnection, QString* AError)
{
    if (!AConnection || !AConnection->IsConnected())
        return true;
    QVariant state;
    // When the state cannot be read, nothing is ended and the call still answers true.
    if (!AConnection->SelectScalar(QStringLiteral("select mon$backup_state from mon$database"), {}, state))
        return true;
    // State 0 is a normal database with no lock to end.
    if (state.toInt() == 0)
        return true;
    if (AConnection->Execute(QStringLiteral("ALTER DATABASE END BACKUP")) >= 0)
        return true;
    SetError(AError, AConnection->LastError());
    return false;
}

QString TDatabaseBackupUtils::BackupsFolderName() { return QStringLiteral("我的数据库备份"); }

bool TDatabaseBackupUtils::PrepareBackupFolder(const QString& ADestFilePath, QString* AError)
{
    // Example: for ".../我的数据库备份/Zanbu(X)数据库备份/2024年03月05日/t.bak", top is ".../我的数据库备份" and the
    // loop checks the day folder, the Zanbu folder and top, then stops. Without the marker, only
    // the file's own folder is checked.
    const QString folder = QFileInfo(ADestFilePath).absolutePath();
    if (!TxSafeFile::MakePath(folder, 0700, AError))
        return false;
    // Checked before the temporary file is made, so a link at the final name is refused before any
    // copy work.
    if (TxSafeFile::IsSymLink(ADestFilePath)) {
        SetError(AError, QStringLiteral("%1 is a link; no backup is written through it").arg(ADestFilePath));
        return false;
    }
    // Every folder the program makes for its backups (from "我的数据库备份" down to the day's) must
    // be this user's own real folder: on a shared backup disk another user could have made one
    // first, or put a link there, and would then hold the user's backups.
    const QString marker = u'/' + BackupsFolderName() + u'/';
    const int from = folder.indexOf(marker);
    const QString top = from >= 0 ? folder.left(from + marker.size() - 1) : folder;
    for (QString d = folder;; d = QFileInfo(d).path()) {
        if (!TxSafeFile::IsOwnRealDir(d)) {
            SetError(AError, QStringLiteral("%1 is a link or another user's folder; no backup is written there").arg(d));
            return false;
        }
        if (d.size() <= top.size())
            break;
    }
    return true;
}

bool TDatabaseBackupUtils::BackupFile(const QString& ADestFilePath, QString* AError)
{
    const TContext& c = Context();
    // A server notebook never reaches the local file checks below.
    if (c.Server.IsRemote())
        return BackupServerDatabase(ADestFilePath, AError);
    if (c.DatabasePath.isEmpty() || !QFileInfo::exists(c.DatabasePath)) {
        SetError(AError, QStringLiteral("数据库文件不存在"));
        return false;
    }
    // Everything the user did is committed before the file is read.
    if (c.Live && c.Live->InTransaction())
        c.Live->Commit();
    if (!PrepareBackupFolder(ADestFilePath, AError))
        return false;
    // Unique per process: two copies of the program closing in the same second must not share
    // one temporary file. A leftover of a crash is removed (a link as a link), then the file is
    // made anew, exclusively.
    const QString part = ADestFilePath + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
    ::unlink(QFile::encodeName(part).constData());
    const int fd = TxSafeFile::CreateExclusive(part, 0600, AError);
    if (fd < 0)
        return false;
    bool locked = false;
    bool ok = CopyDatabase(c, fd, locked, AError);
    // A close error is reported only when everything before it succeeded, so the first reason is
    // the one the caller sees.
    if (::close(fd) != 0 && ok) {
        SetError(AError, TxSafeFile::ErrorText(errno));
        ok = false;
    }
    // Each step runs only when all earlier ones succeeded: clear the mark (only for a locked
    // copy), validate, rename.
    ok = ok && (!locked || ClearBackupLockMark(part, AError));
    ok = ok && ValidateDatabase(part, AError);
    // rename() replaces an older backup of the same name in one step.
    ok = ok && TxSafeFile::RenameDurably(part, ADestFilePath, AError);
    // On any failure the temporary file goes, so only a validated copy ever carries the backup's
    // name.
    if (!ok)
        QFile::remove(part);
    return ok;
}

bool TDatabaseBackupUtils::BackupServerDatabase(const QString& ADestFilePath, QString* AError)
{
    const TContext& c = Context();
    // What this program committed is in the server's backup.
    if (c.Live && c.Live->InTransaction())
        c.Live->Commit();
    if (!PrepareBackupFolder(ADestFilePath, AError))
        return false;
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString stream = ADestFilePath + QStringLiteral(".%1.fbk.part").arg(pid);
    const QString part = ADestFilePath + QStringLiteral(".%1.part").arg(pid);
    // Both names are unique to this process; leftovers of a crashed run are removed first.
    for (const QString& leftover : {stream, part})
        ::unlink(QFile::encodeName(leftover).constData());
    bool ok = TFbServices::BackupToStream(c.Server, stream, AError);
    ok = ok && TFbServices::RestoreToFile(stream, part, AError);
    // The stream is removed whether or not the restore worked; only the restored file is kept.
    QFile::remove(stream);
    // The restore makes the file itself, so it is made 0600 afterwards and before it is validated
    // and given its final name.
    if (ok && !QFile::setPermissions(part, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        SetError(AError, QStringLiteral("%1 cannot be made private").arg(part));
        ok = false;
    }
    ok = ok && ValidateDatabase(part, AError);
    ok = ok && TxSafeFile::RenameDurably(part, ADestFilePath, AError);
    if (!ok)
        QFile::remove(part);
    return ok;
}

QStringList TDatabaseBackupUtils::TimerDisks(const TBackupSettings& S)
{
    // Disks are used even when blank here; an empty entry is then dropped by CleanDisks.
    return CleanDisks({S.TimerBackupDisk1, S.TimerBackupDisk2});
}

QStringList TDatabaseBackupUtils::ExitDisks(const TBackupSettings& S)
{
    // The forced base folder always comes first; an empty one means the documents folder.
    QStringList raw = {ResolveDisk(S.ForcedBackupDisk)};
    // The extra exit disks count only when exit backups are switched on; the forced folder is
    // backed up in any case.
    if (S.ExitingBackupUsed)
        raw << S.ExitingBackupDisk1 << S.ExitingBackupDisk2;
    return CleanDisks(raw);
}

QStringList TDatabaseBackupUtils::AllDisks(const TBackupSettings& S)
{
    // Every disk ever configured, whether or not its kind of backup is switched on, so old folders
    // on a disk no longer used are still thinned out.
    return CleanDisks({ResolveDisk(S.ForcedBackupDisk), S.TimerBackupDisk1, S.TimerBackupDisk2, S.ExitingBackupDisk1,
                       S.ExitingBackupDisk2});
}

bool TDatabaseBackupUtils::TryBackup_OnTimer(const TBackupSettings& S, TDateTime ARightDateTime,
                                             QStringList* AFailures)
{
    if (!S.TimerBackupUsed)
        return false;
    bool result = false;
    // result is overwritten on each disk, so the answer is the last disk's outcome; earlier
    // failures show only in AFailures.
    for (const QString& disk : TimerDisks(S)) {
        const QString target = GetCurrentAppBackupFullPath(disk, TimerDesc(), ARightDateTime);
        QString reason;
        result = BackupFile(target, &reason);
        if (!result && AFailures)
            AFailures->append(TimerFailureText(target, reason));
    }
    return result;
}

QString TDatabaseBackupUtils::TimerFailureText(const QString& ATarget, const QString& AReason)
{
    return QStringLiteral("定时备份失败：%1（%2）").arg(ATarget, AReason);
}

QString TDatabaseBackupUtils::ExitFailureText(const QString& ATarget)
{
    return QStringList{QStringLiteral("数据库备份失败！"), QString(), QStringLiteral("目标文件："), ATarget, QString(),
                       QStringLiteral("请检查磁盘剩余空间，如果磁盘剩余空间不足，请删除一些无用的文件！")}
        .join(u'\n');
}

bool TDatabaseBackupUtils::TryBackup_OnExit(const TBackupSettings& S, QStringList* AFailures)
{
    // One timestamp for all disks, so every exit copy of this run has the same file name.
    const TDateTime now = TxClock::Now();
    bool all = true;
    for (const QString& disk : ExitDisks(S)) {
        const QString target = GetCurrentAppBackupFullPath(disk, ExitDesc(), now);
        // No reason is asked for; the failure message only names the target.
        if (!BackupFile(target)) {
            all = false;
            if (AFailures)
                AFailures->append(ExitFailureText(target));
            continue;
        }
        // Thinning follows only a successful copy, so a failure never removes older exit backups
        // of that day.
        KeepNewestExitBackups(QFileInfo(target).absolutePath());
    }
    return all;
}

QString TDatabaseBackupUtils::ExitKeepText()
{
    return QStringLiteral("每天保留最新的%1个退出时备份，更早的会被删除。").arg(MaxExitBackupsPerDay);
}

void TDatabaseBackupUtils::KeepNewestExitBackups(const QString& ADayFolder, int AKeep)
{
    const QString suffix = u' ' + ExitDesc() + QStringLiteral(".bak");
    QStringList names;
    // Only names with the exit suffix that are plain files (not links) count; hidden files are
    // listed too.
    for (const QString& name : QDir(ADayFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (name.endsWith(suffix) && TxSafeFile::IsRealFile(ADayFolder + u'/' + name))
            names << name;
    // "HH时mm分ss秒" sorts by time: the first ones are the oldest.
    for (int i = 0; i + AKeep < names.size(); ++i)
        QFile::remove(ADayFolder + u'/' + names.at(i));
}

QString TDatabaseBackupUtils::RightHoursText()
{
    QStringList hours;
    for (int h : BackupHours)
        hours << QStringLiteral("%1点").arg(h);
    return QStringLiteral("定时备份时间为：") + hours.join(QStringLiteral("、"));
}

bool TDatabaseBackupUtils::TryDeleteExpiredBakFiles(const TBackupSettings& S)
{
    TExpiredBakMan man;
    // Expired folders from every disk are collected first and deleted together afterwards; the
    // answer is always true.
    for (const QString& disk : AllDisks(S))
        man.ScanDir(GetCurrentAppBackupRootDir(disk), 10);
    man.DeleteExpiredDirs();
    return true;
}

QStringList TExpiredBakMan::ExpiredNames(QStringList ANames, int AKeepCount)
{
    QStringList days;
    for (const QString& n : ANames) {
        bool ok = false;
        // Only names whose first four characters are a year from 1900 to 3000 count; any other
        // folder is never a candidate.
        const int year = n.left(4).toInt(&ok);
        if (ok && year >= 1900 && year <= 3000)
            days << n;
    }
    // Zero-padded year, month and day make text order the same as date order.
    days.sort();
    QStringList expired;
    const int n = days.size() - AKeepCount;
    // Example: 13 folders with AKeepCount 10 give n = 3. If folder 0 is 03月01日, folder 1 is 03月05日
    // (4 days later, under 7) and folder 2 is 03月06日 (1 day after that, under 2), folder 0
    // expires.
    for (int i = 0; i < n; ++i) {
        // Folders i + 1 and i + 2 always exist here, since the newest AKeepCount are never examined.
        if (i + 2 >= days.size())
            break;
        const QDate d0 = DayFolderDate(days[i]);
        const QDate d1 = DayFolderDate(days[i + 1]);
        const QDate d2 = DayFolderDate(days[i + 2]);
        if (d0.isValid() && d1.isValid() && d2.isValid() && d0.daysTo(d1) < 7 && d1.daysTo(d2) < 2)
            expired << days[i];
    }
    return expired;
}

void TExpiredBakMan::ScanDir(const QString& ARootDir, int AKeepCount)
{
    const QDir root(ARootDir);
    // A disk that never received a backup simply adds nothing.
    if (!root.exists())
        return;
    // Only this user's real subfolders are offered, so a link named like a day folder never
    // becomes a candidate.
    for (const QString& name : ExpiredNames(TxSafeFile::OwnRealSubDirs(ARootDir), AKeepCount))
        FExpiredDirections << root.filePath(name);
}

void TExpiredBakMan::DeleteExpiredDirs()
{
    // Backup files and the temporary files of interrupted copies; anything else keeps its folder.
    const QStringList suffixes = {QStringLiteral(".bak"), QStringLiteral(".part")};
    // Each folder is passed as parent and name, so removal works inside the known parent folder.
    for (const QString& dir : FExpiredDirections) {
        const QFileInfo info(dir);
        TxSafeFile::RemoveOwnFilesAndFolder(info.absolutePath(), info.fileName(), suffixes);
    }
    // Cleared, so a second call deletes nothing until ScanDir runs again.
    FExpiredDirections.clear();
}
