#pragma once

#include <functional>

// SIGTERM and SIGINT become a normal close on the event loop.
//
// The two signals are blocked in every thread from the very start (BlockEarly, before any other
// thread exists, so all threads inherit the mask) and read from a signalfd on the main thread.
// Libraries therefore never see them: the database engine would otherwise start shutting its
// attachments down on a thread of its own while the window is still saving and backing up.
class TxTerminationSignals {
public:
    // Call first thing in main, before a QApplication or any library thread exists. Also makes a
    // write past the file-size limit fail with an error instead of a signal.
    static bool BlockEarly();
    // Starts delivering the signals to the callback (on the event loop). A later call replaces
    // the callback. Signals that arrived before are delivered once the loop runs.
    static bool Install(std::function<void()> AOnTerminate);
    // True once a signal has been delivered.
    static bool Requested();
};
