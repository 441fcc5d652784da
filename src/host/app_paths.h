#pragma once

#include <QString>

// Where the program keeps its files. A portable program (its own folder writable) keeps
// everything in the folder of the program file. An installed one (a folder the user cannot write,
// or one the installation marked) keeps the notebook, options and drafts in the user's data
// folder: "$XDG_DATA_HOME/Kiblets/<program>" (default "~/.local/share/Kiblets/<program>").
class TApp {
public:
    TApp();
    explicit TApp(const QString& AExeDir);  // a given program folder, data beside it (tests)
    TApp(const QString& AExeDir, const QString& ADataDir);

    QString PCName;
    bool IsWorkFdb = false;
    QString fdbFilePath;

    QString GetExeDir() const { return FExeDir; }
    QString GetExeDirWithSlant() const;
    // The folder of the notebook, options, drafts and search index (without trailing slash).
    QString GetDataDir() const { return FDataDir; }
    QString GetDataDirWithSlant() const;
    // True when the data lives beside the program (the folder travels with it, updates included).
    bool GetIsPortable() const { return FDataDir == FExeDir; }
    bool GetIsVersionBinFolder() const { return IsVersionBinFolder(FExeDir); }
    QString GetOptionsIniFilePath() const;
    void Init_FdbFilePath();
    bool GetIsDevMode() const { return false; }
    // Creates the data folder (mode 0700) when missing. A portable folder is there already.
    bool PrepareDataDir(QString* AError = nullptr) const;

    // The developer build folder test: a folder that begins with "E:" + separator and ends with
    // "Version" + separator + "Bin", ignoring letter case (either separator). There every Kiblet
    // shares one folder and keeps its own options file. Never true for a Linux path.
    static bool IsVersionBinFolder(const QString& ADir);

    // The file an installation leaves at "<prefix>/share/kiblets/installed", relative to the
    // program folder "<prefix>/bin".
    static QString InstalledMarkerPath(const QString& AExeDir);
    // Whether a program folder is portable: the user can write it and no installation marked it.
    static bool IsPortableFolder(const QString& AExeDir);
    // The user's data folder of a program: "<AXdgDataHome>/Kiblets/<AProgram>" when AXdgDataHome
    // is an absolute path, else "<AHome>/.local/share/Kiblets/<AProgram>".
    static QString UserDataDir(const QString& AProgram, const QString& AXdgDataHome, const QString& AHome);
    // The data folder of the running program (its environment, its name, its folder).
    static QString ChooseDataDir(const QString& AExeDir, const QString& AProgram);

private:
    QString FExeDir;   // without trailing slash
    QString FDataDir;  // without trailing slash
};
