#pragma once

#include <QString>
#include <QStringList>

// The desktop shell as the program uses it: opening addresses, folders and files, showing a file
// in the file manager, starting programs, special folders, key state and waits that keep the
// window responsive. Failures are answered (false / empty), never shown.
class TxWin {
public:
    // An http or https address with a host: the only kind the program hands to the browser.
    static bool IsWebAddress(const QString& url);
    // The user's default browser opens the address; false (and nothing opened) for anything but
    // a web address.
    static bool Shell_OpenUrl_WithDefaultBrowser(const QString& url);
    // There is no separate legacy browser here: the default browser opens it.
    static bool Shell_OpenUrl_WithIE(const QString& url);
    // The file manager opens the folder when it exists.
    static bool Shell_OpenFolder(const QString& dir);
    // Walks up to the first existing folder and opens it; false when none is left.
    static bool Shell_OpenFolder_OrParent(const QString& dir);
    // The first existing folder at or above dir; empty when none (pure, for tests).
    static QString FirstExistingFolder(const QString& dir);
    // The file manager shows the file selected (desktop file-manager interface), or opens its
    // folder when that interface is not there.
    static bool Shell_SelectFile(const QString& path);
    static bool Shell_SelectFile_OrOpenParentDir(const QString& path);
    // The desktop's default application opens the file.
    static bool Shell_OpenFile(const QString& path);
    // Starts a program with an argument list (never one quoted command line), detached, with the
    // program's folder as working folder. Answers whether it started.
    static bool StartProgram(const QString& program, const QStringList& arguments = {});
    static bool WinExec_2(const QString& program, const QString& parameter);
    // Finds an executable on the PATH; empty when missing.
    static QString FindProgram(const QStringList& candidates);

    static QString GetDesktopDir();    // with trailing "/"
    static QString GetProgramsDir();   // the user's application-menu folder, with trailing "/"
    static QString GetStartmenuDir();  // same as GetProgramsDir here
    static QString GetDocumentsDir();  // with trailing "/"
    static QString GetComputerName();

    static bool IsControlDown();

    // The open-file dialog through the program's answerer; the filter gets "text (expr)" and, when
    // addAllFiles, "全部文件 (*.*)". Answers the chosen path or empty.
    static QString ShowDialog_OpenFile_2(const QString& path, const QString& title, bool addAllFiles,
                                         const QString& filterExpression, const QString& filterText);
    // The filter text built for the dialog (pure, for tests).
    static QString BuildOpenFileFilter(bool addAllFiles, const QString& filterExpression, const QString& filterText);
};
