#include "platform/termination_signals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/signalfd.h>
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
    sigaddset(&set, SIGINT);
    return set;
}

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
