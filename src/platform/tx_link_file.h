#pragma once

#include <QString>

// Desktop shortcuts. On this platform a shortcut is a freedesktop ".desktop" launcher.
class TxLinkFile {
public:
    // Creates linkPath's folder when missing and writes a launcher whose program is target and
    // whose working folder is target's folder. True only when the file was written.
    static bool CreateLink(const QString& target, const QString& linkPath, const QString& name = QString());
    // Adds ".desktop" unless name already ends with it (A-Z case ignored) and writes the launcher
    // text into the desktop folder. Answers whether it was written.
    static bool CreateLinkAtDesktop(const QString& name, const QString& entryText);
    // Writes a launcher text to linkPath (its folder made when missing) and makes it executable.
    static bool WriteLauncher(const QString& linkPath, const QString& entryText);
    // The launcher text (pure, for tests). Values are escaped as the format requires.
    static QString DesktopEntryText(const QString& target, const QString& name);
    // A program's desktop entry with its "@EXEC@" filled with target (quoted as Exec requires)
    // and its "@ICON@" with icon; a "Path=" line naming target's folder follows "Exec=".
    static QString FillEntryTemplate(const QString& entryTemplate, const QString& target, const QString& icon);
};

// Window order.
class QWidget;
class TxWnd {
public:
    static void SetWindowTopZ(QWidget* window, bool isTop);
    static void SetWindowTopMost(QWidget* window, bool isTopMost);
};

// The registry stand-in: values kept in an INI file in the user's configuration folder.
class TxReg {
public:
    static bool WriteInteger(const QString& rootKey, const QString& path, const QString& name, int value);
    static int ReadInteger(const QString& rootKey, const QString& path, const QString& name, int def = 0);
    static QString StoreFilePath();
};
