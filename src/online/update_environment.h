#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// What the update reaches outside itself, replaceable by tests: the HTTP GET of the information
// file, the modal download dialog, starting a program, and closing the running program.
struct TUpdateEnvironment {
    // GET with the 5 s read time-out (TxIdHttp); refuses addresses TUpdateSettings does not allow.
    // Returns at once; ADone hears the outcome (the body, or the reason it failed) from the event
    // loop.
    std::function<void(const QString& AUrl, std::function<void(bool AOk, const QString& AText)> ADone)> FetchText;
    // Shows the download dialog modally; true when it ended with OK (the file is then complete).
    std::function<bool(const QString& ARemoteZipUrl, const QString& ALocalZipPath)> DownloadZip;
    // Starts a program detached with an argument list (TxWin::StartProgram).
    std::function<bool(const QString& AProgram, const QStringList& AArguments)> StartProgram;
    // Closes the main window (its closing runs the exit backup) and asks the application to end.
    std::function<void()> CloseProgram;

    // The environment in force (the real one until a test replaces parts of it).
    static TUpdateEnvironment& Current();
    // Puts the real parts back.
    static void Reset();
};
