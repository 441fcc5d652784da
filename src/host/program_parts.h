#pragma once

#include <QString>

class QMainWindow;
class QTimer;
class QWidget;

// What the host needs from the layers above it (views, the online services, the Kiblets). The
// program is wired in one place, the entry point of each executable (app/program_parts.cpp),
// which hands one object of this kind to the start-up. Every piece is required: an implementation
// that leaves one out does not compile, and the host never checks for a missing one.
class IProgramParts {
public:
    virtual ~IProgramParts() = default;

    // Before the configuration is read: every Kiblet's tab forms and hook classes, and the forms
    // of the layers above (home and about pages), registered by name.
    virtual void RegisterClasses() = 0;
    // The update installer run: the replacement dialog for the master file; answers the exit code.
    virtual int RunInstaller(const QString& AMasterFileName) = 0;

    // Program-wide objects of the layers above, each made at its place in the fixed order.
    virtual void CreateGroupObjects() = 0;   // right after Sys
    virtual void CreateMenuObjects() = 0;    // right after DmDB

    // Steps of the main window's start-up and life.
    virtual void CreateMenuBar(QMainWindow* AWindow) = 0;     // once the options are loaded
    virtual void AfterDatabase() = 0;                         // the tables are there: load groups etc.
    virtual QWidget* CreateTopWeb(QWidget* AParent) = 0;      // the banner strip; null hides it
    virtual void CheckNewVersion() = 0;                       // 2 s after the first activation
    virtual void DeleteUpdateTempFiles(QTimer* ATimer) = 0;   // every 500 ms until it stops ATimer
};
