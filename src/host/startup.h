#pragma once

#include <QString>

class IProgramParts;

// Exit codes of a run, so command-line users and service managers can tell an abandoned start
// from a normal end. The message boxes say the rest.
namespace TStartupExit {
constexpr int Ok = 0;               // a normal run, a second instance, an installer run
constexpr int Configuration = 1;    // the configuration resource lacks this Kiblet or a form
constexpr int ClientLibrary = 2;    // the database client library or its engine is missing
                                    // (2 is also a command line not understood)
constexpr int Database = 3;         // the database file cannot be made or opened
constexpr int Schema = 4;           // the Kiblet's tables cannot be made or brought up to date
constexpr int LockFolder = 5;       // the lock folder is another user's or a link
constexpr int LoginRefused = 6;     // the Kiblet's login step ended the start
constexpr int OptionsNotSaved = 7;  // the run ended normally but its options could not be written
constexpr int DataFolder = 8;       // the user's data folder cannot be made or is not the user's
} // namespace TStartupExit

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

    // The message of a lock folder that cannot be used.
    static QString LockFolderMessage(const QString& AReason);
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
