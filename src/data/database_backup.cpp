#include "data/database_backup.h"

#include "data/fb_connection.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

const int TDatabaseBackupUtils::BackupHours[4] = {8, 12, 16, 20};

namespace {

// Drive lists: "?" removed, trimmed, empties and later duplicates (A-Z case ignored) dropped.
QStringList CleanDisks(const QStringList& raw)
{
    QStringList out;
    for (QString d : raw) {
        d = d.remove(u'?').trimmed();
        if (d.isEmpty())
            continue;
        bool seen = false;
        for (const QString& o : out)
            seen = seen || o.compare(d, Qt::CaseInsensitive) == 0;
        if (!seen)
            out << d;
    }
    return out;
}

QDate DayFolderDate(const QString& name)
{
    return QDate::fromString(name, QStringLiteral("yyyy年MM月dd日"));
}

// Writes src to dest through the open file, flushing it to the disk before it counts.
bool CopyThrough(const QString& src, const QString& dest, QString* error)
{
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return false;
    }
    QFile out(dest);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = out.errorString();
        return false;
    }
    QByteArray buffer;
    while (!in.atEnd()) {
        buffer = in.read(1 << 20);
        if (buffer.isEmpty() && in.error() != QFileDevice::NoError)
            break;
        if (out.write(buffer) != buffer.size()) {
            if (error)
                *error = out.errorString();
            out.close();
            QFile::remove(dest);
            return false;
        }
    }
    const bool ok = in.error() == QFileDevice::NoError && out.flush() && ::fsync(out.handle()) == 0;
    if (!ok && error)
        *error = in.error() != QFileDevice::NoError ? in.errorString() : out.errorString();
    out.close();
    if (!ok)
        QFile::remove(dest);
    return ok;
}

// Attaching a database file writes to its header, so the check runs on a throwaway copy and
// the backup itself stays byte-for-byte what was copied.
bool OpensAsDatabase(const QString& file, QString* error)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return false;
    const QString probe = dir.filePath(QStringLiteral("check.fdb"));
    if (!CopyThrough(file, probe, error))
        return false;
    TFbConnection connection;
    TFbConnectParams params;
    params.DatabasePath = probe;
    if (!connection.Attach(params)) {
        if (error)
            *error = connection.LastError();
        return false;
    }
    QStringList tables;
    const bool ok = connection.TableNames(tables);
    if (!ok && error)
        *error = connection.LastError();
    connection.Detach();
    return ok;
}

} // namespace

TDatabaseBackupUtils::TContext& TDatabaseBackupUtils::Context()
{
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
    return ADisk.trimmed().isEmpty() ? DefaultBaseDir() : ADisk.trimmed();
}

QString TDatabaseBackupUtils::GetCurrentAppBackupRootDir(const QString& ADisk)
{
    QString base = ResolveDisk(ADisk);
    while (base.size() > 1 && base.endsWith(u'/'))
        base.chop(1);
    return base + QStringLiteral("/我的数据库备份/Zanbu(%1)数据库备份").arg(Context().ChsName);
}

QString TDatabaseBackupUtils::MakeDestFilePath(const QString& ARootDir, const QString& ABackupDesc, TDateTime ANow)
{
    const QDateTime t = TDateTimeToQDateTime(ANow);
    return ARootDir + u'/' + t.date().toString(QStringLiteral("yyyy年MM月dd日")) + u'/'
        + t.time().toString(QStringLiteral("HH时mm分ss秒")) + u' ' + ABackupDesc + QStringLiteral(".bak");
}

QString TDatabaseBackupUtils::GetCurrentAppBackupFullPath(const QString& ADisk, const QString& ABackupDesc,
                                                          TDateTime ANow)
{
    return MakeDestFilePath(GetCurrentAppBackupRootDir(ADisk), ABackupDesc, ANow);
}

bool TDatabaseBackupUtils::BackupFile(const QString& ADestFilePath, QString* AError)
{
    const TContext& c = Context();
    if (c.DatabasePath.isEmpty() || !QFileInfo::exists(c.DatabasePath)) {
        if (AError)
            *AError = QStringLiteral("数据库文件不存在");
        return false;
    }
    // Everything the user did is committed before the file is read.
    if (c.Live && c.Live->InTransaction())
        c.Live->Commit();
    const QFileInfo dest(ADestFilePath);
    if (!QDir().mkpath(dest.absolutePath())) {
        if (AError)
            *AError = QStringLiteral("无法创建文件夹 %1").arg(dest.absolutePath());
        return false;
    }
    // Unique per process: two copies of the program closing in the same second must not share
    // one temporary file.
    const QString part = ADestFilePath + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
    if (!CopyThrough(c.DatabasePath, part, AError))
        return false;
    if (!OpensAsDatabase(part, AError)) {
        QFile::remove(part);
        return false;
    }
    if (QFile::exists(ADestFilePath) && !QFile::remove(ADestFilePath)) {
        QFile::remove(part);
        if (AError)
            *AError = QStringLiteral("无法替换 %1").arg(ADestFilePath);
        return false;
    }
    if (!QFile::rename(part, ADestFilePath)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

QStringList TDatabaseBackupUtils::TimerDisks(const TBackupSettings& S)
{
    return CleanDisks({S.TimerBackupDisk1, S.TimerBackupDisk2});
}

QStringList TDatabaseBackupUtils::ExitDisks(const TBackupSettings& S)
{
    // The forced base folder always comes first; an empty one means the documents folder.
    QStringList raw = {ResolveDisk(S.ForcedBackupDisk)};
    if (S.ExitingBackupUsed)
        raw << S.ExitingBackupDisk1 << S.ExitingBackupDisk2;
    return CleanDisks(raw);
}

QStringList TDatabaseBackupUtils::AllDisks(const TBackupSettings& S)
{
    return CleanDisks({ResolveDisk(S.ForcedBackupDisk), S.TimerBackupDisk1, S.TimerBackupDisk2, S.ExitingBackupDisk1,
                       S.ExitingBackupDisk2});
}

bool TDatabaseBackupUtils::TryBackup_OnTimer(const TBackupSettings& S, TDateTime ARightDateTime)
{
    if (!S.TimerBackupUsed)
        return false;
    bool result = false;
    for (const QString& disk : TimerDisks(S))
        result = BackupFile(GetCurrentAppBackupFullPath(disk, TimerDesc(), ARightDateTime));
    return result;
}

QString TDatabaseBackupUtils::ExitFailureText(const QString& ATarget)
{
    return QStringList{QStringLiteral("数据库备份失败！"), QString(), QStringLiteral("目标文件："), ATarget, QString(),
                       QStringLiteral("请检查磁盘剩余空间，如果磁盘剩余空间不足，请删除一些无用的文件！")}
        .join(u'\n');
}

bool TDatabaseBackupUtils::TryBackup_OnExit(const TBackupSettings& S, QStringList* AFailures)
{
    const TDateTime now = TxClock::Now();
    bool all = true;
    for (const QString& disk : ExitDisks(S)) {
        const QString target = GetCurrentAppBackupFullPath(disk, ExitDesc(), now);
        if (!BackupFile(target)) {
            all = false;
            if (AFailures)
                AFailures->append(ExitFailureText(target));
        }
    }
    return all;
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
        const int year = n.left(4).toInt(&ok);
        if (ok && year >= 1900 && year <= 3000)
            days << n;
    }
    days.sort();
    QStringList expired;
    const int n = days.size() - AKeepCount;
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
    if (!root.exists())
        return;
    for (const QString& name : ExpiredNames(root.entryList(QDir::Dirs | QDir::NoDotAndDotDot), AKeepCount))
        FExpiredDirections << root.filePath(name);
}

void TExpiredBakMan::DeleteExpiredDirs()
{
    for (const QString& dir : FExpiredDirections)
        QDir(dir).removeRecursively();
    FExpiredDirections.clear();
}
