/*
 * Writes, removes and moves files so that each change is all or nothing on disk. Write puts the
 * bytes in a fresh temporary file in the target folder, flushes it, renames it over the target and
 * flushes the folder; Remove and Move flush the folders whose entries they changed. Missing
 * folders are created with mode 0700 on the way, and errors come back as text that singles out a
 * full disk or quota.
 */
#include "platform/durable_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void Keep(QString* AError, const QString& AText)
{
    if (AError)
        *AError = AText;
}

QString ErrnoText(int ACode)
{
    // Disk-full and quota errors get an extra lead so the user sees the cause; other codes use the
    // system text alone.
    if (ACode == ENOSPC || ACode == EDQUOT)
        return QStringLiteral("磁盘空间不足（%1）").arg(QString::fromLocal8Bit(std::strerror(ACode)));
    return QString::fromLocal8Bit(std::strerror(ACode));
}

// Makes the names in the folder (a rename, a removal) reach the disk as well.
void SyncFolder(const QString& ADir)
{
    // Failures are ignored: the change is already made and the flush only hardens it.
    const int fd = ::open(QFile::encodeName(ADir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Creates missing parents first by recursion on absolutePath; the test parent != ADir ends it at
// the root. An existing non-folder fails, and EEXIST from mkdir counts as success, so a folder
// made by someone else in between is accepted.
bool EnsureFolder(const QString& ADir, QString* AError)
{
    QFileInfo info(ADir);
    if (info.isDir())
        return true;
    if (info.exists()) {
        Keep(AError, QStringLiteral("%1 不是文件夹").arg(ADir));
        return false;
    }
    const QString parent = info.absolutePath();
    if (parent != ADir && !EnsureFolder(parent, AError))
        return false;
    if (::mkdir(QFile::encodeName(ADir).constData(), 0700) != 0 && errno != EEXIST) {
        Keep(AError, QStringLiteral("无法创建文件夹 %1：%2").arg(ADir, ErrnoText(errno)));
        return false;
    }
    return true;
}

// Loops because write may take fewer bytes than asked; EINTR retries, and any other error ends
// with errno left for the caller.
bool WriteAll(int AFd, const QByteArray& ABytes)
{
    const char* at = ABytes.constData();
    qsizetype left = ABytes.size();
    while (left > 0) {
        const ssize_t n = ::write(AFd, at, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        at += n;
        left -= n;
    }
    return true;
}

} // namespace

bool TxDurableFile::Write(const QString& APath, const QByteArray& ABytes, QString* AError)
{
    const QFileInfo target(APath);
    const QString dir = target.absolutePath();
    if (!EnsureFolder(dir, AError))
        return false;
    // A name of our own in the same folder, so the rename never crosses file systems.
    QString temp;
    int fd = -1;
    // O_EXCL with pid and attempt number in the name: a taken name moves on to the next attempt,
    // up to 100, and any other error stops at once. O_NOFOLLOW refuses a name that is a symbolic
    // link.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = dir + u'/' + TempPrefix() + target.fileName() + QStringLiteral(".%1.%2").arg(::getpid()).arg(attempt);
        fd = ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        Keep(AError, QStringLiteral("无法写入 %1：%2").arg(APath, ErrnoText(errno)));
        return false;
    }
    const QByteArray tempName = QFile::encodeName(temp);
    // errno is copied before close and unlink can overwrite it; every failure path removes the
    // temporary file.
    if (!WriteAll(fd, ABytes) || ::fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        ::unlink(tempName.constData());
        Keep(AError, QStringLiteral("无法写入 %1：%2").arg(APath, ErrnoText(code)));
        return false;
    }
    // close is checked because it can report a delayed write error.
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(tempName.constData());
        Keep(AError, QStringLiteral("无法写入 %1：%2").arg(APath, ErrnoText(code)));
        return false;
    }
    // A rename within one folder replaces the target in one step, so readers see either the old
    // file or the new one.
    if (::rename(tempName.constData(), QFile::encodeName(APath).constData()) != 0) {
        const int code = errno;
        ::unlink(tempName.constData());
        Keep(AError, QStringLiteral("无法写入 %1：%2").arg(APath, ErrnoText(code)));
        return false;
    }
    // Without flushing the folder, the rename could be lost after a power cut even though the data
    // is on disk.
    SyncFolder(dir);
    return true;
}

bool TxDurableFile::Remove(const QString& APath)
{
    // A missing file is success, since no file of that path is left; no folder flush is needed
    // then.
    if (::unlink(QFile::encodeName(APath).constData()) != 0)
        return errno == ENOENT;
    SyncFolder(QFileInfo(APath).absolutePath());
    return true;
}

bool TxDurableFile::EnsurePrivateFolder(const QString& ADir, QString* AError)
{
    const QByteArray path = QFile::encodeName(ADir);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        Keep(AError, QStringLiteral("无法创建文件夹 %1：%2").arg(ADir, ErrnoText(errno)));
        return false;
    }
    struct stat st {};
    // lstat rather than stat, so a symbolic link to a folder fails the S_ISDIR test; any group or
    // other permission bit fails too.
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()
        || (st.st_mode & 077) != 0) {
        Keep(AError, QStringLiteral("文件夹 %1 不是本用户独用的").arg(ADir));
        return false;
    }
    return true;
}

bool TxDurableFile::Move(const QString& AFrom, const QString& ATo, QString* AError)
{
    const QString dir = QFileInfo(ATo).absolutePath();
    if (!EnsureFolder(dir, AError))
        return false;
    if (::rename(QFile::encodeName(AFrom).constData(), QFile::encodeName(ATo).constData()) != 0) {
        Keep(AError, QStringLiteral("无法移动 %1：%2").arg(AFrom, ErrnoText(errno)));
        return false;
    }
    SyncFolder(dir);
    // Both folders are flushed: the target's folder gains the name and the source's folder loses
    // it.
    SyncFolder(QFileInfo(AFrom).absolutePath());
    return true;
}
