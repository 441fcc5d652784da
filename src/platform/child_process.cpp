/*
 * Starts programs with fork and execve. TExecPlan resolves the program and builds argv, the work
 * folder and the descriptor bound before forking, so the child only makes raw system calls;
 * ExecChild resets signals, points stdin at /dev/null, closes extra descriptors and execs. A
 * close-on-exec pipe carries the exec result back: the parent reads end-of-file when exec succeeds
 * and an errno when it fails. StartDetached and Run share Spawn; Run then polls for the child's
 * end until its timeout.
 */
#include "platform/child_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Everything the child needs, prepared before fork: after it only async-signal-safe calls run.
struct TExecPlan {
    QByteArray Path;
    std::vector<QByteArray> Args;
    // Pointers into the buffers of Args, ending with nullptr; Args must stay unchanged while they
    // are in use.
    std::vector<char*> Argv;
    QByteArray WorkDir;
    // Bound of the fallback close loop: the soft RLIMIT_NOFILE capped at 65536, or 1024 when the
    // limit is unlimited or cannot be read.
    int MaxFd = 1024;

    bool Prepare(const QString& AProgram, const QStringList& AArguments, const QString& AWorkDir, QString* AError)
    {
        QString program = AProgram;
        // A bare name is searched on the PATH and an empty result means not found; a name with any
        // slash, even a relative one, is used as given.
        if (!program.contains(u'/'))
            program = QStandardPaths::findExecutable(program);
        if (program.isEmpty()) {
            if (AError)
                *AError = QStringLiteral("%1 was not found").arg(AProgram);
            return false;
        }
        Path = QFile::encodeName(program);
        Args.push_back(Path);
        for (const QString& a : AArguments)
            Args.push_back(a.toLocal8Bit());
        for (QByteArray& a : Args)
            Argv.push_back(a.data());
        Argv.push_back(nullptr);
        WorkDir = AWorkDir.isEmpty() ? QByteArray() : QFile::encodeName(AWorkDir);
        rlimit limit{};
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            MaxFd = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 65536));
        return true;
    }
};

// Closes AFirst..ALast with close_range when the kernel has it, otherwise one by one but never
// past AMaxFd, which keeps the open-ended range used by ExecChild bounded.
void CloseFrom(int AFirst, int ALast, int AMaxFd)
{
    if (AFirst > ALast)
        return;
#ifdef SYS_close_range
    if (::syscall(SYS_close_range, static_cast<unsigned>(AFirst), static_cast<unsigned>(ALast), 0) == 0)
        return;
#endif
    for (int fd = AFirst; fd <= ALast && fd < AMaxFd; ++fd)
        ::close(fd);
}

// In the child: a clean start, then exec. On failure errno goes back through AErrorFd.
[[noreturn]] void ExecChild(const TExecPlan& APlan, int AErrorFd, int ANullFd)
{
    struct sigaction dfl;
    std::memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig)
        ::sigaction(sig, &dfl, nullptr);  // fails harmlessly for SIGKILL, SIGSTOP and reserved ones
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    // The copy on descriptor 0 does not keep close-on-exec, so stdin survives exec while the
    // original /dev/null descriptor is closed.
    if (ANullFd >= 0) {
        ::dup2(ANullFd, STDIN_FILENO);
        ::close(ANullFd);
    }
    // A failing chdir is reported like a failing exec: its errno down the pipe and exit code 127.
    if (!APlan.WorkDir.isEmpty() && ::chdir(APlan.WorkDir.constData()) != 0) {
        const int error = errno;
        (void)!::write(AErrorFd, &error, sizeof error);
        ::_exit(127);
    }
    // Descriptors 0 to 2 and the error pipe stay open; the pipe is close-on-exec, so a successful
    // execve closes it and the parent reads end-of-file.
    CloseFrom(3, AErrorFd - 1, APlan.MaxFd);
    CloseFrom(AErrorFd + 1, ~0U >> 1, APlan.MaxFd);
    ::execve(APlan.Path.constData(), APlan.Argv.data(), environ);
    const int error = errno;
    (void)!::write(AErrorFd, &error, sizeof error);
    ::_exit(127);
}

// Reads the exec report: 0 when the program is running, else the child's errno.
int ReadExecResult(int AFd)
{
    int error = 0;
    ssize_t n;
    do {
        n = ::read(AFd, &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    // End-of-file or a short read both count as 0 (started); only a full int holds the child's
    // errno.
    return n == static_cast<ssize_t>(sizeof error) ? error : 0;
}

void SetError(QString* AError, const QString& AProgram, int AErrno)
{
    if (AError)
        *AError = QStringLiteral("%1: %2").arg(AProgram, QString::fromLocal8Bit(std::strerror(AErrno)));
}

pid_t WaitPid(pid_t APid, int* AStatus, int AFlags)
{
    pid_t r;
    do {
        r = ::waitpid(APid, AStatus, AFlags);
    } while (r < 0 && errno == EINTR);
    return r;
}

// Starts the plan in a child; ADetached puts it in a session of its own below a short-lived
// intermediate, so it is never this process's child. Answers the child's pid (the intermediate's
// when detached), or -1.
pid_t Spawn(const TExecPlan& APlan, bool ADetached, const QString& AProgram, QString* AError)
{
    int pipeFds[2];
    // O_CLOEXEC is what makes a successful exec close the write end, which the parent sees as
    // end-of-file.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        SetError(AError, AProgram, errno);
        return -1;
    }
    // Opened before fork because the child may only make raw calls; if it fails, the child keeps
    // the inherited stdin.
    const int nullFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        // The child starts a new session and forks again; the intermediate exits at once with 0,
        // or 1 when the second fork failed, so the grandchild that execs is never this process's
        // to reap.
        if (ADetached) {
            ::setsid();
            const pid_t grandchild = ::fork();
            if (grandchild != 0)
                ::_exit(grandchild < 0 ? 1 : 0);
        }
        ExecChild(APlan, pipeFds[1], nullFd);
    }
    // Saved before the closes, which can change errno.
    const int forkError = errno;
    ::close(pipeFds[1]);
    if (nullFd >= 0)
        ::close(nullFd);
    if (pid < 0) {
        ::close(pipeFds[0]);
        SetError(AError, AProgram, forkError);
        return -1;
    }
    int intermediate = 0;
    // Reaping the intermediate first leaves no zombie; the read then blocks until the grandchild's
    // exec closes the write end or reports an errno.
    if (ADetached)
        WaitPid(pid, &intermediate, 0);
    const int execError = ReadExecResult(pipeFds[0]);
    ::close(pipeFds[0]);
    // A failed intermediate is reported as EAGAIN, since the errno of its fork stayed in that
    // process.
    if (ADetached && (!WIFEXITED(intermediate) || WEXITSTATUS(intermediate) != 0)) {
        SetError(AError, AProgram, EAGAIN);
        return -1;
    }
    if (execError != 0) {
        // Only a direct child is reaped here; it has already exited with 127.
        if (!ADetached)
            WaitPid(pid, nullptr, 0);
        SetError(AError, AProgram, execError);
        return -1;
    }
    return pid;
}

} // namespace

bool TxChildProcess::StartDetached(const QString& AProgram, const QStringList& AArguments, const QString& AWorkDir,
                                   QString* AError)
{
    TExecPlan plan;
    if (!plan.Prepare(AProgram, AArguments, AWorkDir, AError))
        return false;
    // Success means a positive pid; the intermediate is already reaped, so the pid is not used
    // further.
    return Spawn(plan, true, AProgram, AError) > 0;
}

int TxChildProcess::Run(const QString& AProgram, const QStringList& AArguments, int ATimeoutMs, QString* AError)
{
    TExecPlan plan;
    if (!plan.Prepare(AProgram, AArguments, QString(), AError))
        return -1;
    const pid_t pid = Spawn(plan, false, AProgram, AError);
    if (pid <= 0)
        return -1;
    int status = 0;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const pid_t r = WaitPid(pid, &status, WNOHANG);
        if (r == pid)
            break;
        // waitpid failed, so the child's end cannot be known.
        if (r < 0)
            return -1;
        // Checked every 10 ms; at the deadline the child is killed and reaped so no zombie
        // remains. A timeout of 0 kills a child still running at the first check.
        if (clock.elapsed() >= ATimeoutMs) {
            ::kill(pid, SIGKILL);
            WaitPid(pid, &status, 0);
            if (AError)
                *AError = QStringLiteral("%1 did not end in time").arg(AProgram);
            return -1;
        }
        ::poll(nullptr, 0, 10);
    }
    // Exit codes 0 to 255 come back as they are; a child ended by a signal gives -1, the same
    // value as a start failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
