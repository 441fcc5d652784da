#pragma once

#include <QString>
#include <functional>

class IProgramParts;
class QWidget;

// Entry of every Kiblet executable: decides which of four kinds of run this is (update installer,
// second instance, missing database client, normal start) and runs it.
class TStartupCode {
public:
    // Answers the process exit code. AParts wires in the layers above the host (the program's
    // one composition root, made by the executable's entry point).
    static int Sub_Run(int argc, char** argv, IProgramParts& AParts);
    // True when the database client library is missing (the user has then been told).
    static bool Sub_CheckDlls();
    // The five-line text shown when the database client is missing.
    static QString MissingDllsMessage(const QString& AWebsite);

    // Single-instance lock handle of this process (0 = none); released when the process ends.
    static int SingleMutexHandle;
    // The name of the single-instance lock for a program folder and Kiblet.
    static QString MakeSingleMutexName(const QString& AExeDir, const QString& AAppIDName);

    // Answers whether the database client library and its engine can be loaded (the error text
    // otherwise). Wired to the data layer by the application; tests replace it.
    static std::function<bool(QString* AError)> ClientLibraryCheck;
    // Creates and shows the main window, or answers null when start-up was abandoned. The caller
    // owns the window and destroys it after the event loop ends. Tests replace it.
    static std::function<QWidget*(IProgramParts& AParts)> CreateMainWindow;
};

class TCommonUtils {
public:
    // A number code of a folder text: A-Z lowered, trimmed, then hashed (empty text gives 34223).
    static QString MakeMutexCode(const QString& S);
};

// Recognises the update installer run: the program file is "_TempUpdate/_Main" (plus the
// platform's program suffix), letter case ignored.
class TxFlashUpdateForCommon {
public:
    static QString MainExeName();  // "_Main" + program suffix
    static bool Is_MainExe(const QString& AExePath);
};

class TxFlashUpdateForMain {
public:
    // The master program's file name from the first argument "MasterExeName=<name>". Only a plain
    // file name is accepted (no folder separators, no ".."); anything else answers empty.
    static QString GetMasterFileName(const QString& AFirstArgument);
};
