#pragma once

#include <QString>
#include <QStringList>

// The one way this program starts other programs (the browser and file manager through the
// desktop, the tools of the main menu, the update installer).
//
// A child starts clean: every signal has its default action and none is blocked (this program
// blocks SIGTERM, SIGHUP and SIGINT in all its threads, and a blocked mask survives exec, so a
// browser started from here could otherwise not be stopped the normal way), stdin reads nothing,
// and no descriptor above stderr is passed on (the database engine's files and locks among them).
class TxChildProcess {
public:
    // Starts the program in a session of its own, not as a child of this process, so it outlives
    // this program and leaves nothing to reap. AWorkDir empty: the current folder. A program
    // without a "/" is looked up on the PATH. Answers whether it was started.
    static bool StartDetached(const QString& AProgram, const QStringList& AArguments, const QString& AWorkDir = {},
                              QString* AError = nullptr);
    // Runs the program and waits up to ATimeoutMs for it to end. Answers its exit code, or -1
    // when it could not start, was ended by a signal, or did not end in time (it is then killed).
    static int Run(const QString& AProgram, const QStringList& AArguments, int ATimeoutMs, QString* AError = nullptr);
};
