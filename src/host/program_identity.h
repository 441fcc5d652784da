#pragma once

#include <QIcon>
#include <QString>

// How the desktop knows a program: its desktop entry's name, its icon and the launcher the menu
// writes. The entries and icons are carried inside the program and installed beside it.
class TProgramIdentity {
public:
    // "example.zanbu.<Program>": the name of the desktop entry, icon and metadata.
    static QString DesktopId(const QString& AProgram);
    // The program's icon in every size it is drawn in (empty for an unknown program).
    static QIcon Icon(const QString& AProgram);
    // The program's desktop entry with "@EXEC@" and "@ICON@" still to fill (empty when unknown).
    static QString DesktopEntryTemplate(const QString& AProgram);
    // The icon a launcher of the program names: the installed drawing when the program is
    // installed, else the program's own icon written once into the user's icon folder
    // ("$XDG_DATA_HOME/icons/hicolor/256x256/apps"). Empty when neither can be had.
    static QString LauncherIcon(const QString& AProgram, const QString& AExeDir);
    // Sets the program's icon on every window and tells the desktop which entry the windows
    // belong to.
    static void Apply(const QString& AProgram);
};
