#pragma once

#include <QString>

// Where the program keeps its files: everything lives in the folder of the program file.
class TApp {
public:
    TApp();
    explicit TApp(const QString& AExeDir);  // a given program folder (tests)

    QString PCName;
    bool IsWorkFdb = false;
    QString fdbFilePath;

    QString GetExeDir() const { return FExeDir; }
    QString GetExeDirWithSlant() const;
    bool GetIsVersionBinFolder() const { return IsVersionBinFolder(FExeDir); }
    QString GetOptionsIniFilePath() const;
    void Init_FdbFilePath();
    bool GetIsDevMode() const { return false; }

    // The developer build folder test: a folder that begins with "E:" + separator and ends with
    // "Version" + separator + "Bin", ignoring letter case (either separator). There every Kiblet
    // shares one folder and keeps its own options file. Never true for a Linux path.
    static bool IsVersionBinFolder(const QString& ADir);

private:
    QString FExeDir;  // without trailing slash
};
