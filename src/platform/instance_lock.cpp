#include "platform/instance_lock.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

QString TxInstanceLock::LockDir()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/kiblets-%1").arg(getuid());
    QDir().mkpath(dir);
    return dir;
}

QString TxInstanceLock::LockFilePath(const QString& AName)
{
    return LockDir() + u'/' + AName + QStringLiteral(".lock");
}

int TxInstanceLock::CreateMutex(const QString& AName)
{
    const QByteArray path = QFile::encodeName(LockFilePath(AName));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return 0;
    int rc;
    do {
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
    const int fd = CreateMutex(AName);
    if (fd == 0)
        return true;
    DestroyMutex(fd);
    return false;
}

bool TxInstanceLock::DestroyMutex(int AHandle)
{
    if (AHandle <= 0)
        return false;
    const int fd = AHandle - 1;
    ::flock(fd, LOCK_UN);
    return ::close(fd) == 0;
}
