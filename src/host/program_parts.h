#pragma once

#include <QString>

class QMainWindow;
class QTimer;
class QWidget;
class TKibletModule;
class TProgramContext;

// What the host needs from the layers above it (views, the online services, the Kiblets). The
// program is wired in one place, the entry point of each executable (app/program_parts.cpp),
// which hands one object of this kind to the start-up. Every piece is required: an implementation
// that leaves one out does not compile, and the host never checks for a missing one.
class IProgramParts {
public:
    virtual ~IProgramParts() = default;

    // Before the configuration is read: every Kiblet's tab forms and the forms of the layers
    // above (home and about pages) registered by name, and every program-wide hook installed.
    virtual void RegisterClasses() = 0;
    // The module of the Kiblet with that identifier; null when the program has none.
    virtual TKibletModule* FindModule(int AAppID) = 0;
    // The update installer run: the replacement dialog for the master file; answers the exit code.
    virtual int RunInstaller(const QString& AMasterFileName) = 0;

    // The program-wide objects of a run, in their fixed order, into the running context (which
    // already holds the configuration, the running Kiblet's record and its module). AnyDB ends
    // bound to the connection of DmDB, and Sys to AnyDB.
    virtual void CreateProgramObjects(TProgramContext& AContext) = 0;

    // Steps of the main window's start-up and life.
    virtual void CreateMenuBar(QMainWindow* AWindow) = 0;     // once the options are loaded
    virtual void AfterDatabase() = 0;                         // the tables are there: load groups etc.
    virtual QWidget* CreateTopWeb(QWidget* AParent) = 0;      // the banner strip; null hides it
    virtual void CheckNewVersion() = 0;                       // 2 s after the first activation
    virtual void DeleteUpdateTempFiles(QTimer* ATimer) = 0;   // every 500 ms until it stops ATimer
    // The running Kiblet's own command-line options, for the usage text (none by default).
    virtual QString MoreOptionsUsage() const { return QString(); }
};
