#include "platform/child_process.h"

#include "support/test_waits.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

QString ReadText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// What this program's threads look like when they start children: SIGTERM and SIGINT blocked,
// SIGPIPE ignored, and a descriptor open without close-on-exec (the database engine has such).
class TDirtyParent {
public:
    TDirtyParent()
    {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGTERM);
        sigaddset(&set, SIGINT);
        pthread_sigmask(SIG_BLOCK, &set, &FOldMask);
        FOldPipe = std::signal(SIGPIPE, SIG_IGN);
        const int fd = ::open("/dev/null", O_RDONLY);
        FLeaked = ::dup2(fd, 77);
        ::close(fd);
    }
    ~TDirtyParent()
    {
        ::close(FLeaked);
        std::signal(SIGPIPE, FOldPipe);
        pthread_sigmask(SIG_SETMASK, &FOldMask, nullptr);
    }

private:
    sigset_t FOldMask;
    void (*FOldPipe)(int) = nullptr;
    int FLeaked = -1;
};

// What the child's own children inherit from it: blocked and ignored signals, open descriptors,
// stdin. (grep and ls report on themselves: the shell blocks signals for a moment each time it
// starts one, so its own status is not what it passed on.)
QStringList ReportArgs(const QString& dir)
{
    return {"-c", "grep -E '^Sig(Blk|Ign)' /proc/self/status > '" + dir + "/signals.part'; "
                  "ls /proc/self/fd > '" + dir + "/fds'; cat > '" + dir + "/stdin'; "
                  "mv '" + dir + "/signals.part' '" + dir + "/signals'"};
}

void ExpectCleanStart(const QString& dir)
{
    const QString signals = ReadText(dir + "/signals");
    EXPECT_TRUE(signals.contains("SigBlk:\t0000000000000000")) << signals.toStdString();
    EXPECT_TRUE(signals.contains("SigIgn:\t0000000000000000")) << signals.toStdString();
    const QStringList fds = ReadText(dir + "/fds").split('\n', Qt::SkipEmptyParts);
    EXPECT_FALSE(fds.contains("77")) << fds.join(' ').toStdString();
    EXPECT_LE(fds.size(), 4) << fds.join(' ').toStdString();  // 0, 1, 2 and the folder ls reads
    EXPECT_TRUE(ReadText(dir + "/stdin").isEmpty());
}

} // namespace

TEST(ChildProcess, ChildrenStartWithDefaultSignalsAndNoInheritedDescriptors)
{
    TDirtyParent parent;
    QTemporaryDir ran, detached;
    EXPECT_EQ(TxChildProcess::Run("sh", ReportArgs(ran.path()), 10000), 0);
    ExpectCleanStart(ran.path());

    ASSERT_TRUE(TxChildProcess::StartDetached("/bin/sh", ReportArgs(detached.path()), detached.path()));
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(detached.path() + "/signals"); }, 10000));
    ExpectCleanStart(detached.path());
}

TEST(ChildProcess, FailuresAreAnswered)
{
    QString error;
    EXPECT_FALSE(TxChildProcess::StartDetached("/no/such/program", {}, {}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(TxChildProcess::StartDetached("no-such-program-on-path", {}));
    EXPECT_EQ(TxChildProcess::Run("/no/such/program", {}, 1000), -1);
    EXPECT_EQ(TxChildProcess::Run("sh", {"-c", "exit 3"}, 10000), 3);
    EXPECT_EQ(TxChildProcess::Run("sleep", {"30"}, 200, &error), -1);
    EXPECT_TRUE(error.contains("in time"));
}
