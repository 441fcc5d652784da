/*
 * Wraps POSIX calls so that files and folders are changed without following links, with failures
 * reported as text through an optional QString pointer. WriteAtomic creates an exclusive temporary
 * beside the target with CreateExclusive and fills it with WriteAll. It then syncs and closes the
 * temporary and puts it in place through RenameDurably, which syncs the folder with SyncFolder.
 * PrivateLockFolder tries candidate folders in turn through EnsurePrivateDir and MakePath.
 * RemoveTree and RemoveOwnFilesAndFolder work relative to an open parent descriptor with openat,
 * fstatat and unlinkat, so each check and each removal concerns the entry that descriptor sees.
 */
#include "util/tx_safe_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Every error report goes through here, so a null AError simply drops the text.
void SetError(QString* AError, const QString& AText)
{
    if (AError)
        *AError = AText;
}

QByteArray Native(const QString& APath) { return QFile::encodeName(APath); }

bool LStat(const QString& APath, struct stat& st) { return ::lstat(Native(APath).constData(), &st) == 0; }

QString ParentOf(const QString& APath)
{
    const QFileInfo info(APath);
    return info.absolutePath();
}

// Removes parentFd/name without following links; a folder goes with everything in it.
bool RemoveAt(int AParentFd, const char* AName)
{
    struct stat st;
    // An entry that is already gone counts as removed, here and at each unlink below.
    if (::fstatat(AParentFd, AName, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(AParentFd, AName, 0) == 0 || errno == ENOENT;
    // O_NOFOLLOW makes the open fail when the entry is a link by now, instead of descending into
    // its target.
    const int fd = ::openat(AParentFd, AName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    // Names first: the folder is changed while it is emptied.
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    }
    bool ok = true;
    // RemoveAt comes before "&& ok", so it is still called for every remaining entry after a
    // failure, and the result keeps the failure.
    for (const std::string& n : names)
        ok = RemoveAt(::dirfd(dir), n.c_str()) && ok;
    ::closedir(dir);
    // The folder itself goes last, with AT_REMOVEDIR, after its entries.
    return ok && (::unlinkat(AParentFd, AName, AT_REMOVEDIR) == 0 || errno == ENOENT);
}

} // namespace

QString TxSafeFile::ErrorText(int AErrno)
{
    // strerror gives the system's own text. ENOSPC and EDQUOT (disk or quota full) get a disk-full
    // message wrapped around that text.
    const QString system = QString::fromLocal8Bit(std::strerror(AErrno));
    if (AErrno == ENOSPC || AErrno == EDQUOT)
        return QStringLiteral("磁盘空间不足（%1）").arg(system);
    return system;
}

bool TxSafeFile::WriteAll(int AFd, const char* AData, qint64 ASize, QString* AError)
{
    qint64 done = 0;
    while (done < ASize) {
        // write may take only part of the data. done advances by what was taken and the loop sends
        // the rest, repeating an interrupted call (EINTR). An ASize of 0 writes nothing and
        // succeeds.
        const ssize_t n = ::write(AFd, AData + done, static_cast<size_t>(ASize - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            SetError(AError, ErrorText(errno));
            return false;
        }
        done += n;
    }
    return true;
}

int TxSafeFile::CreateExclusive(const QString& APath, int AMode, QString* AError)
{
    int fd;
    do {
        // O_EXCL together with O_NOFOLLOW fails when any entry, a dangling link included, already
        // has the name. An interrupted open is repeated.
        fd = ::open(Native(APath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    static_cast<mode_t>(AMode));
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // errno is saved and restored around building the message, because WriteAtomic reads
        // EEXIST from it to decide whether to try another name.
        const int error = errno;
        SetError(AError, QStringLiteral("%1: %2").arg(APath, ErrorText(error)));
        errno = error;
        return -1;
    }
    // The mode asked for, whatever the umask says (the umask may only have taken bits away).
    ::fchmod(fd, static_cast<mode_t>(AMode));
    return fd;
}

bool TxSafeFile::SyncFolder(const QString& ADir)
{
    const int fd = ::open(Native(ADir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync folders
    ::close(fd);
    return ok;
}

bool TxSafeFile::RenameDurably(const QString& AFrom, const QString& ATo, QString* AError)
{
    if (::rename(Native(AFrom).constData(), Native(ATo).constData()) != 0) {
        SetError(AError, QStringLiteral("%1: %2").arg(ATo, ErrorText(errno)));
        return false;
    }
    // The result of the folder sync does not change the answer, since the rename has already
    // happened.
    SyncFolder(ParentOf(ATo));
    return true;
}

bool TxSafeFile::RemoveDurably(const QString& APath)
{
    // A path that is already missing counts as removed, and no sync is done then.
    if (::unlink(Native(APath).constData()) != 0)
        return errno == ENOENT;
    SyncFolder(ParentOf(APath));
    return true;
}

QString TxSafeFile::TemporaryNameFilter(const QString& AFileNamePattern)
{
    // "notes.txt" gives "notes.txt.*.tmp", which matches the "notes.txt.<hex>.tmp" names that
    // WriteAtomic creates.
    return AFileNamePattern + QStringLiteral(".*.tmp");
}

bool TxSafeFile::WriteAtomic(const QString& APath, const QByteArray& ABytes, QString* AError, int ANewFileMode)
{
    if (APath.isEmpty()) {
        SetError(AError, QStringLiteral("No file was named"));
        return false;
    }
    int mode = ANewFileMode;
    struct stat st;
    // lstat is used, so an existing link or anything but a plain file is refused rather than
    // written through or replaced.
    if (LStat(APath, st)) {
        if (S_ISLNK(st.st_mode) || !S_ISREG(st.st_mode)) {
            SetError(AError, QStringLiteral("%1 is not a plain file").arg(APath));
            return false;
        }
        // The existing permission bits are ANDed with ANewFileMode: a 0644 file with the default
        // 0600 becomes 0600, and a 0600 file with 0644 stays 0600.
        mode = static_cast<int>(st.st_mode & 07777) & ANewFileMode;
    }
    const QString folder = ParentOf(APath);
    QString temporary;
    int fd = -1;
    // A random hex suffix is drawn up to 16 times. Only EEXIST (a name already taken) leads to
    // another try; any other failure ends the call at once.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        // The shape TemporaryNameFilter finds.
        temporary = folder + u'/' + QFileInfo(APath).fileName() + QStringLiteral(".")
            + QString::number(QRandomGenerator::global()->generate(), 16) + QStringLiteral(".tmp");
        fd = CreateExclusive(temporary, mode, AError);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, ABytes.constData(), ABytes.size(), AError);
    // fsync runs before the rename, so the new contents are on disk before the name points at
    // them.
    if (ok && ::fsync(fd) != 0) {
        SetError(AError, ErrorText(errno));
        ok = false;
    }
    // close can report a write error too, so a failing close also blocks the rename.
    if (::close(fd) != 0 && ok) {
        SetError(AError, ErrorText(errno));
        ok = false;
    }
    if (ok)
        ok = RenameDurably(temporary, APath, AError);
    // On any failure only the temporary is removed; APath has not been touched.
    if (!ok)
        ::unlink(Native(temporary).constData());
    return ok;
}

bool TxSafeFile::ReadCapped(const QString& APath, qint64 AMaxBytes, QByteArray& AOut, QString* AError,
                            bool* AMissing)
{
    AOut.clear();
    if (AMissing)
        *AMissing = false;
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly)) {
        // AMissing is decided only when the open fails, so a file that exists but cannot be read
        // leaves it false.
        if (AMissing)
            *AMissing = !QFileInfo::exists(APath);
        SetError(AError, file.errorString());
        return false;
    }
    // One byte more than allowed tells a file that is too large from one that fits exactly.
    AOut = file.read(AMaxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        SetError(AError, file.errorString());
        AOut.clear();
        return false;
    }
    // With an AMaxBytes of 10, an 11-byte read means the file is too large and is refused; a file
    // of exactly 10 bytes passes.
    if (AOut.size() > AMaxBytes) {
        SetError(AError, QStringLiteral("%1 is larger than %2 bytes").arg(APath).arg(AMaxBytes));
        AOut.clear();
        return false;
    }
    return true;
}

bool TxSafeFile::MakePath(const QString& ADir, int AMode, QString* AError)
{
    const QString clean = QDir::cleanPath(QFileInfo(ADir).absoluteFilePath());
    QStringList missing;
    QString d = clean;
    // Walks up from the cleaned absolute path and prepends each missing folder, so the folders are
    // created from the top down. For "/a/b/c" with only "/a" present, the list is "/a/b",
    // "/a/b/c". Reaching a path that is its own parent (the root) stops the walk.
    while (!d.isEmpty() && !QFileInfo::exists(d)) {
        missing.prepend(d);
        const QString parent = QFileInfo(d).path();
        if (parent == d)
            break;
        d = parent;
    }
    for (const QString& m : missing) {
        // EEXIST is tolerated in case the folder appears between the check and mkdir. The chmod
        // afterwards gives the folder AMode whatever the umask took away.
        if (::mkdir(Native(m).constData(), static_cast<mode_t>(AMode)) != 0 && errno != EEXIST) {
            SetError(AError, QStringLiteral("%1: %2").arg(m, ErrorText(errno)));
            return false;
        }
        ::chmod(Native(m).constData(), static_cast<mode_t>(AMode));
    }
    // Succeeds only when the whole path ends up as a folder, including when nothing had to be
    // created.
    if (!QFileInfo(clean).isDir()) {
        SetError(AError, QStringLiteral("%1 is not a folder").arg(clean));
        return false;
    }
    return true;
}

bool TxSafeFile::KeepPrivate(const QString& APath)
{
    struct stat st;
    // A missing path is not a failure; any other lstat error is.
    if (!LStat(APath, st))
        return errno == ENOENT;
    // Under lstat a link is not S_ISREG, so it is refused along with other users' files and
    // anything that is not a plain file.
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 077) == 0)
        return true;
    // The mask 07700 keeps the owner's bits and the special bits and clears group and others: 0644
    // becomes 0600.
    return ::chmod(Native(APath).constData(), static_cast<mode_t>(st.st_mode & 07700)) == 0;
}

bool TxSafeFile::EnsurePrivateDir(const QString& ADir, QString* AError, bool ARefuseOpen)
{
    const QByteArray path = Native(ADir);
    // mkdir uses 0700, which the umask can only narrow. An existing entry goes on to the checks
    // below.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        SetError(AError, QStringLiteral("%1: %2").arg(ADir, ErrorText(errno)));
        return false;
    }
    // Opened without following a link, so the checks and the chmod concern this very folder.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        SetError(AError, QStringLiteral("%1 is a link or not a folder").arg(ADir));
        return false;
    }
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    if (ok && st.st_uid != ::geteuid()) {
        SetError(AError, QStringLiteral("%1 belongs to another user").arg(ADir));
        ok = false;
    }
    // Once the owner check passes, any group or others bits decide the rest: with ARefuseOpen they
    // make the folder refused, otherwise fchmod narrows it to 0700.
    if (ok && (st.st_mode & 077) != 0 && ARefuseOpen) {
        SetError(AError, QStringLiteral("%1 can be entered by other users").arg(ADir));
        ok = false;
    } else if (ok && (st.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0) {
        SetError(AError, QStringLiteral("%1: %2").arg(ADir, ErrorText(errno)));
        ok = false;
    }
    ::close(fd);
    return ok;
}

QString TxSafeFile::PrivateLockFolder(const QString& ARuntimeName, const QString& ATempName, QString* AError)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The runtime folder must be an absolute path, a real folder of this user, and already
    // private. ARefuseOpen keeps it from ever being chmodded. Failures at this step are not added
    // to the reasons.
    if (QDir::isAbsolutePath(runtime) && IsOwnRealDir(runtime) && EnsurePrivateDir(runtime, nullptr, true)) {
        if (ARuntimeName.isEmpty())
            return runtime;
        const QString folder = runtime + u'/' + ARuntimeName;
        if (EnsurePrivateDir(folder))
            return folder;
    }
    QStringList reasons;
    QString error;
    // EnsurePrivateDir is called here without ARefuseOpen, so an own folder under the temp folder
    // that others could enter is narrowed to 0700 rather than refused.
    const QString temp = QDir::tempPath() + u'/' + ATempName;
    if (EnsurePrivateDir(temp, &error))
        return temp;
    reasons << error;
    const QString cacheBase = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cacheBase.isEmpty()) {
        const QString cache = cacheBase + QStringLiteral("/kiblets/") + ATempName;
        error.clear();
        // The cache base is created with MakePath, then the program's subfolder and ATempName are
        // each made private in turn. The first error stops the chain and is added to the reasons.
        if (MakePath(cacheBase, 0700, &error) && EnsurePrivateDir(cacheBase + QStringLiteral("/kiblets"), &error)
            && EnsurePrivateDir(cache, &error))
            return cache;
        reasons << error;
    }
    SetError(AError, reasons.join(QStringLiteral("; ")));
    return QString();
}

bool TxSafeFile::IsSymLink(const QString& APath)
{
    struct stat st;
    return LStat(APath, st) && S_ISLNK(st.st_mode);
}

bool TxSafeFile::IsOwnRealDir(const QString& APath)
{
    struct stat st;
    // Under lstat a link to a folder is not S_ISDIR, so it never counts.
    return LStat(APath, st) && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

bool TxSafeFile::IsRealFile(const QString& APath)
{
    struct stat st;
    return LStat(APath, st) && S_ISREG(st.st_mode);
}

bool TxSafeFile::RemoveTree(const QString& APath)
{
    // An empty path and the root are refused outright.
    if (APath.isEmpty())
        return false;
    QString clean = QDir::cleanPath(APath);
    if (clean == QLatin1String("/"))
        return false;
    const QFileInfo info(clean);
    // The parent path is opened normally, so links above the last part are followed. Only the last
    // part goes to RemoveAt, which removes it as a link when it is one. A missing parent means
    // nothing is there, so the answer is true.
    const int parent = ::open(Native(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return errno == ENOENT;
    const bool ok = RemoveAt(parent, Native(info.fileName()).constData());
    ::close(parent);
    return ok;
}

QStringList TxSafeFile::OwnRealSubDirs(const QString& ADir)
{
    QStringList names;
    // Failing to open or list ADir gives an empty list.
    const int fd = ::open(Native(ADir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return names;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        struct stat st;
        // fstatat uses AT_SYMLINK_NOFOLLOW, so a link to a folder is left out.
        if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)
            && st.st_uid == ::geteuid())
            names << QFile::decodeName(e->d_name);
    }
    ::closedir(dir);
    return names;
}

bool TxSafeFile::RemoveOwnFilesAndFolder(const QString& AParent, const QString& AName, const QStringList& ASuffixes)
{
    const int parent = ::open(Native(AParent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return false;
    const QByteArray name = Native(AName);
    // The folder is opened through the parent without following a link and must belong to this
    // user. Otherwise the answer is false, with both descriptors closed.
    const int fd = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {
        if (fd >= 0)
            ::close(fd);
        ::close(parent);
        return false;
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        ::close(parent);
        return false;
    }
    std::vector<std::string> files;
    while (const dirent* e = ::readdir(dir)) {
        const QString entry = QFile::decodeName(e->d_name);
        bool matches = false;
        for (const QString& suffix : ASuffixes)
            matches = matches || entry.endsWith(suffix);
        struct stat est;
        // Only entries whose names end with one of ASuffixes and that are plain files (not links)
        // are collected. With an empty suffix list nothing is collected.
        if (matches && ::fstatat(::dirfd(dir), e->d_name, &est, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(est.st_mode))
            files.emplace_back(e->d_name);
    }
    // Failed unlinks are ignored here; they show up when the folder removal below fails.
    for (const std::string& f : files)
        ::unlinkat(::dirfd(dir), f.c_str(), 0);
    ::closedir(dir);
    // AT_REMOVEDIR fails while anything is still in the folder, so content that was not removed
    // keeps the folder in place.
    const bool gone = ::unlinkat(parent, name.constData(), AT_REMOVEDIR) == 0;
    ::close(parent);
    return gone;
}
