#pragma once

#include <functional>

// SIGTERM, SIGHUP and SIGINT become a normal close on the event loop.
//
// The signals are blocked in every thread from the very start (BlockEarly, before any other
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
    // From the first signal on, the process ends within AMilliseconds (TxExitDeadline) even
    // when the main thread is too busy to take the signal (a statement waiting on a server that
    // stopped answering). Call after Install; only the first call counts.
    static void EndAtLatestAfter(int AMilliseconds);
};

// The last resort of a close nobody attends. Whoever asks the program to end (a desktop logging
// out) kills it a few seconds later: unless the process has ended by the deadline, it ends then
// with the exit code set last, whatever the main thread is waiting for.
class TxExitDeadline {
public:
    // Arms the deadline AMilliseconds from now; only the first call counts.
    static void Arm(int AMilliseconds);
    // The code the process ends with at the deadline (0 until set).
    static void SetExitCode(int ACode);
    // Ends the process now with that code, after flushing what was logged. No destructor or exit
    // handler runs: they are what might be waiting.
    [[noreturn]] static void ExitNow(int ACode);
};
