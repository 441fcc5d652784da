#pragma once

#include <functional>

// SIGTERM and SIGINT become a normal close on the event loop: the handler only writes to a pipe,
// and the callback runs later on the main thread, where closing the main window is safe.
class TxTerminationSignals {
public:
    // Installs the handlers once; the callback replaces any earlier one.
    static bool Install(std::function<void()> AOnTerminate);
};
