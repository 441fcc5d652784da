#pragma once

#include "data/database_backup.h"
#include "util/tdatetime.h"
#include "util/tx_math.h"

#include <QString>
#include <memory>
#include <vector>

class TIniDocument;
class QWidget;

enum TReadOrWrite { rwRead, rwWrite };

// One section of the options file; reads or writes all of its keys in one pass.
class TzIniOptionSection {
public:
    virtual ~TzIniOptionSection() = default;
    virtual void AccessIni(TIniDocument& AIni, TReadOrWrite AOperation) = 0;

    QString SectionName;
    // A section that is not used neither reads nor writes anything.
    bool Used = true;

protected:
    // Each helper reads (missing or unreadable -> default) or writes the key. With
    // AOnlyWhenDifferent a value equal to its default deletes the key instead.
    static void AccessBool(TIniDocument& AIni, TReadOrWrite AOp, const QString& ASection, const QString& AKey,
                           bool& AField, bool ADefault, bool AOnlyWhenDifferent);
    static void AccessInteger(TIniDocument& AIni, TReadOrWrite AOp, const QString& ASection, const QString& AKey,
                              int& AField, int ADefault, bool AOnlyWhenDifferent);
    static void AccessDateTime(TIniDocument& AIni, TReadOrWrite AOp, const QString& ASection,
                               const QString& AKey, TDateTime& AField, TDateTime ADefault, bool AOnlyWhenDifferent);
    static void AccessString(TIniDocument& AIni, TReadOrWrite AOp, const QString& ASection, const QString& AKey,
                             QString& AField, const QString& ADefault, bool AOnlyWhenDifferent);
    // Four integer keys AName_Left/_Top/_Width/_Height; a missing part keeps its current value.
    static void AccessWect(TIniDocument& AIni, TReadOrWrite AOp, const QString& ASection, const QString& AName,
                           TWect& AField);
};

class TzIniOptions {
public:
    virtual ~TzIniOptions() = default;

    template <typename T>
    T* CreateByClass_AsPointer()
    {
        FList.push_back(std::make_unique<T>());
        return static_cast<T*>(FList.back().get());
    }
    // A section someone else owns (a Kiblet's own), read and written after those made here. It
    // must outlive the options.
    void AddSection(TzIniOptionSection* ASection) { FBorrowed.push_back(ASection); }
    void AccessAll(TIniDocument& AIni, TReadOrWrite AOperation);

protected:
    std::vector<std::unique_ptr<TzIniOptionSection>> FList;
    std::vector<TzIniOptionSection*> FBorrowed;
};

class TOptions_Main : public TzIniOptionSection {
public:
    TDateTime InstallDateTime = 0;
    TDateTime TerminatedDateTime = 0;
    int LaunchCount = 0;
    int LastModuleID = 0;
    void AccessIni(TIniDocument& AIni, TReadOrWrite AOperation) override;
};

class TOptions_MainFormPosition : public TzIniOptionSection {
public:
    bool IsMaximized = false;
    TWect NormalWect;
    void AccessIni(TIniDocument& AIni, TReadOrWrite AOperation) override;

    // Remembers the window's place: maximized keeps the last normal rectangle.
    void SaveMainFormSize(QWidget* AForm, bool AMaximized);
    void RestoreMainFormPosition(QWidget* AForm) const;
    // The stored rectangle is taken only when it lies inside the work area and is at least 400x400.
    static bool IsRestorableWect(const TWect& AWect, int AWorkAreaWidth, int AWorkAreaHeight);
};

class TOptions_DatabaseBackup : public TzIniOptionSection {
public:
    bool TimerBackupUsed = false;
    QString TimerBackupDisk1;
    QString TimerBackupDisk2;
    bool ExitingBackupUsed = false;
    QString ExitingBackupDisk1;
    QString ExitingBackupDisk2;
    // The base folder that always gets a backup on closing; empty means the user's documents.
    QString ForcedBackupDisk;
    // The same choices as the backup code takes them.
    TBackupSettings ToBackupSettings() const;
    void AccessIni(TIniDocument& AIni, TReadOrWrite AOperation) override;
};

// Where the notebook is kept. A [Database] section naming a server switches the program from the
// database file beside it to that server; without it nothing changes. The section is the
// administrator's: the program reads it and never writes it. It never holds the password (the
// environment or PasswordFile, a file only its owner can read, gives that).
class TOptions_Database : public TzIniOptionSection {
public:
    QString Server;
    int Port = 3050;
    QString Database;      // an alias or a path on the server
    QString User;
    QString PasswordFile;  // relative to the folder of the options file, or absolute
    bool IsServer() const { return !Server.trimmed().isEmpty(); }
    void AccessIni(TIniDocument& AIni, TReadOrWrite AOperation) override;
    // The section as an options file has it (defaults when the file or section is missing).
    static TOptions_Database ReadFromFile(const QString& AIniPath);
};

// The options kept between runs, in the options file beside the program (UTF-8). Sections of
// other Kiblets and programs in the same file stay untouched.
class TOptions : public TzIniOptions {
public:
    // AAppID decides the section names ("Main-007"). The running Kiblet adds its own sections.
    explicit TOptions(int AAppID = -1);

    TOptions_Main* Main;
    TOptions_MainFormPosition* MainFormPosition;
    TOptions_DatabaseBackup* DatabaseBackup;
    TOptions_Database* Database;

    // The options file of App; a missing file reads every default.
    void LoadFromIni();
    bool SaveToIni();
    void LoadFromFile(const QString& APath);
    // Written through a new file renamed into place: a save that fails (full disk, read-only
    // folder) leaves the old file as it was. Answers whether everything was written;
    // LastSaveError() says why not.
    bool SaveToFile(const QString& APath);
    QString LastSaveError() const { return FLastSaveError; }

    int AppID() const { return FAppID; }

private:
    int FAppID;
    QString FLastSaveError;
};
