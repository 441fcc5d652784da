#pragma once

// Two ways to make writes fail as on a full disk:
// - TFullTmpfs mounts a small tmpfs and fills it (needs root and a system that lets it mount;
//   CI containers may not), so the failure is the real ENOSPC;
// - TScopedWriteLimit lowers this process's file-size limit, so any write past a few bytes fails
//   with EFBIG. It works everywhere and is what a test falls back to.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

class TFullTmpfs {
public:
    // Mounts a tmpfs of ASizeKb at AFolder (created when missing). False when mounting is not
    // possible here; Reason() says why.
    bool Mount(const QString& AFolder, int ASizeKb = 512)
    {
        QDir().mkpath(AFolder);
        if (::geteuid() != 0) {
            FReason = QStringLiteral("not running as root");
            return false;
        }
        const QByteArray options = "size=" + QByteArray::number(ASizeKb) + "k";
        if (::mount("tmpfs", QFile::encodeName(AFolder).constData(), "tmpfs", 0, options.constData()) != 0) {
            FReason = QString::fromLocal8Bit(strerror(errno));
            return false;
        }
        FFolder = AFolder;
        return true;
    }
    // Writes a filler file until the file system is full; answers whether it is.
    bool Fill()
    {
        QFile filler(FFolder + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
        filler.close();
        // The last partial block may still fit: keep writing single bytes until refused.
        QFile more(FFolder + QStringLiteral("/filler2"));
        if (more.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            while (more.write("x", 1) == 1) {
            }
        return true;
    }
    // The same file system, read-only from now on (as a program folder on a read-only medium).
    bool MakeReadOnly()
    {
        return ::mount("tmpfs", QFile::encodeName(FFolder).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    void FreeSpace()
    {
        QFile::remove(FFolder + QStringLiteral("/filler"));
        QFile::remove(FFolder + QStringLiteral("/filler2"));
    }
    ~TFullTmpfs()
    {
        if (!FFolder.isEmpty())
            ::umount2(QFile::encodeName(FFolder).constData(), MNT_DETACH);
    }
    QString Reason() const { return FReason; }

private:
    QString FFolder;
    QString FReason;
};

// While alive, a write that would make any file of this process larger than ABytes fails.
class TScopedWriteLimit {
public:
    explicit TScopedWriteLimit(rlim_t ABytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &FOld);
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = FOld;
        limit.rlim_cur = ABytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TScopedWriteLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }

private:
    rlimit FOld{};
    void (*FOldHandler)(int) = nullptr;
};
