#pragma once

#include <QString>
#include <QStringList>

// The program's own command-line options. They are looked at before anything else happens, so
// "--help" and "--version" answer in a terminal without a display, a window or any file touched.
// The options of the toolkit itself (-platform, -style, -geometry, ...) pass through to it; words
// without a leading dash are the program's (the update's "MasterExeName=<name>").
class TCommandLine {
public:
    enum class TAction { Run, Help, Version, Wrong };

    // AArgs without the program's own name. AWrong receives the first option not understood.
    static TAction Parse(const QStringList& AArgs, QString* AWrong = nullptr);
    // AMoreOptions: the running Kiblet's own option lines, shown after the common ones.
    static QString Usage(const QString& AProgram, const QString& AMoreOptions = QString());
    static QString VersionText(const QString& AProgram, const QString& AVersion);

    // The exit code of a command line not understood (the usual one of command-line programs).
    static constexpr int WrongUsageExit = 2;

    // Runs the command line's answer when it asks for one: prints it and answers true with the
    // exit code in AExitCode. False when the program is to start.
    static bool Answer(int argc, char** argv, int& AExitCode, const QString& AMoreOptions = QString());
};
