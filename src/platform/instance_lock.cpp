/*
 * Gives named single-instance locks as files held with flock in a per-user private folder under
 * the temp directory. CreateMutex answers a handle that keeps the exclusive lock until
 * DestroyMutex; ExistsMutex probes by taking and releasing one.
 */
#include "platform/instance_lock.h"

#include "util/tx_safe_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

QString TxInstanceLock::TempLockDir() { return QDir::tempPath() + QStringLiteral("/kiblets-%1").arg(::geteuid()); }

QString TxInstanceLock::LockDir(QString* AError)
{
    return TxSafeFile::PrivateLockFolder(QString(), QFileInfo(TempLockDir()).fileName(), AError);
}

int TxInstanceLock::CreateMutex(const QString& AName, QString* AError)
{
    QString error;
    const QString dir = LockDir(&error);
    if (dir.isEmpty()) {
        if (AError)
            *AError = error;
        return 0;
    }
    const QString file = dir + u'/' + AName + QStringLiteral(".lock");
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (AError)
            *AError = QStringLiteral("%1: %2").arg(file, TxSafeFile::ErrorText(errno));
        return 0;
    }
    int rc;
    do {
        // Non-blocking: a lock held elsewhere makes this fail at once and answer 0 rather than
        // wait; EINTR retries.
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return 0;
    }
    // Handles are fd + 1 so that 0 always means "none", even if descriptor 0 was free.
    return fd + 1;
}

bool TxInstanceLock::ExistsMutex(const QString& AName)
{
    // Any failure, an unusable lock folder included, reads as existing.
    const int fd = CreateMutex(AName);
    if (fd == 0)
        return true;
    DestroyMutex(fd);
    return false;
}

bool TxInstanceLock::DestroyMutex(int AHandle)
{
    // Handle 3 stands for descriptor 2, so 0 and negative handles are rejected.
    if (AHandle <= 0)
        return false;
    const int fd = AHandle - 1;
    ::flock(fd, LOCK_UN);
    return ::close(fd) == 0;
}
