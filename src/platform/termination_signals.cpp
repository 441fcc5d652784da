#include "platform/termination_signals.h"

#include <QSocketNotifier>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/signalfd.h>
#include <thread>
#include <unistd.h>

namespace {

int g_fd = -1;
bool g_requested = false;
std::function<void()> g_callback;
QSocketNotifier* g_notifier = nullptr;

sigset_t TerminationSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGINT);
    return set;
}

// Plain atomics only: the deadline's thread may still be asleep while the process's static
// objects are destroyed on a normal exit.
std::atomic<bool> g_deadlineArmed{false};
std::atomic<int> g_deadlineExitCode{0};

} // namespace

bool TxTerminationSignals::BlockEarly()
{
    // A write past the file-size limit then fails like a full disk instead of killing the
    // process halfway through a save.
    std::signal(SIGXFSZ, SIG_IGN);
    const sigset_t set = TerminationSet();
    return pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0;
}

bool TxTerminationSignals::Install(std::function<void()> AOnTerminate)
{
    g_callback = std::move(AOnTerminate);
    if (g_fd >= 0)
        return true;
    BlockEarly();  // harmless when already blocked
    const sigset_t set = TerminationSet();
    g_fd = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (g_fd < 0)
        return false;
    g_notifier = new QSocketNotifier(g_fd, QSocketNotifier::Read);
    QObject::connect(g_notifier, &QSocketNotifier::activated, [] {
        signalfd_siginfo info;
        bool any = false;
        while (::read(g_fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
            any = true;
        if (!any)
            return;
        g_requested = true;
        if (g_callback)
            g_callback();
    });
    return true;
}

bool TxTerminationSignals::Requested() { return g_requested; }

void TxTerminationSignals::EndAtLatestAfter(int AMilliseconds)
{
    static std::atomic<bool> watching{false};
    if (g_fd < 0 || watching.exchange(true))
        return;
    // Only looks: the signal stays in the descriptor for the event loop to read and act on.
    const int fd = g_fd;
    std::thread([fd, AMilliseconds] {
        pollfd p{fd, POLLIN, 0};
        int n = 0;
        do {
            n = ::poll(&p, 1, -1);
        } while (n < 0 && errno == EINTR);
        if (n > 0)
            TxExitDeadline::Arm(AMilliseconds);
    }).detach();
}

void TxExitDeadline::Arm(int AMilliseconds)
{
    if (g_deadlineArmed.exchange(true))
        return;
    // A thread of its own, not a timer: the main thread may be the one that waits (a statement
    // on a server that stopped answering, a library's own loop), and then no timer of it fires.
    std::thread([AMilliseconds] {
        std::this_thread::sleep_for(std::chrono::milliseconds(AMilliseconds));
        std::fputs("The program did not end in time after it was asked to; it ends now.\n", stderr);
        ExitNow(g_deadlineExitCode.load());
    }).detach();
}

void TxExitDeadline::SetExitCode(int ACode) { g_deadlineExitCode.store(ACode); }

void TxExitDeadline::ExitNow(int ACode)
{
    // _exit, not exit: the static destructors and exit handlers (the database engine's among
    // them) run on this thread while the main thread holds whatever it waits on, and could wait
    // themselves. What the program wrote is in its files already (each written whole and renamed
    // into place); the kernel releases the locks.
    std::fflush(nullptr);
    ::_exit(ACode);
}
