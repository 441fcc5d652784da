/*
 * Routes the program's desktop actions to freedesktop tools. Addresses, folders and files go to
 * xdg-open through OpenWithDesktop, file selection goes to the FileManager1 D-Bus interface
 * through dbus-send, and programs start detached through TxChildProcess with an argument list. The
 * open calls check their input first (a web address, an existing folder or file, no leading dash)
 * and answer false rather than pass anything else to the opener. Folder paths from QStandardPaths
 * get a trailing slash so callers can append file names, and the open-file dialog goes through
 * TxUserPrompt.
 */
#include "platform/tx_win.h"

#include "platform/child_process.h"
#include "platform/user_prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>

namespace {

// The desktop opens addresses, folders and files through xdg-open, started like every child of
// this program (TxChildProcess), never through Qt's own launcher.
bool OpenWithDesktop(const QString& ATarget)
{
    // A leading "-" would be read as an option of the opener.
    if (ATarget.isEmpty() || ATarget.startsWith(u'-'))
        return false;
    // xdg-open is looked up on each call, so when it is missing the call answers false.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    return !opener.isEmpty() && TxChildProcess::StartDetached(opener, {ATarget});
}

QString WithSlash(const QString& dir) { return dir.endsWith(u'/') ? dir : dir + u'/'; }

} // namespace

bool TxWin::IsWebAddress(const QString& url)
{
    // StrictMode makes malformed addresses invalid rather than repairing them, so isValid rejects
    // them.
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    // The address needs both an http or https scheme (any case) and a non-empty host; file:,
    // mailto: and http:/path are refused.
    return parsed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !parsed.host().isEmpty();
}

bool TxWin::Shell_OpenUrl_WithDefaultBrowser(const QString& url)
{
    // Only web pages: an address from the options file or a page must not make the desktop open
    // a local file, run a handler of another scheme or pass an option to the opener.
    if (!IsWebAddress(url))
        return false;
    // The address is handed over fully encoded, so spaces and similar characters travel as percent
    // escapes; having passed IsWebAddress, it cannot start with '-'.
    return OpenWithDesktop(QUrl(url, QUrl::StrictMode).toString(QUrl::FullyEncoded));
}

bool TxWin::Shell_OpenUrl_WithIE(const QString& url) { return Shell_OpenUrl_WithDefaultBrowser(url); }

bool TxWin::Shell_OpenFolder(const QString& dir)
{
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        return false;
    // The path is made absolute, so it starts with '/' and OpenWithDesktop never takes it for an
    // option.
    return OpenWithDesktop(QFileInfo(dir).absoluteFilePath());
}

QString TxWin::FirstExistingFolder(const QString& dir)
{
    // cleanPath drops trailing slashes and resolves '..' first, so each step goes up one real
    // level.
    QString d = QDir::cleanPath(dir);
    while (!d.isEmpty()) {
        if (QFileInfo(d).isDir())
            return d;
        // For example, /home/u/a/b where only /home/u exists: /home/u/a/b, then /home/u/a, then
        // /home/u is answered.
        const QString parent = QFileInfo(d).path();
        // '/' is its own parent, and a relative path stops once its parent is '.', so the walk
        // ends without falling back to the current folder.
        if (parent.isEmpty() || parent == d || parent == QLatin1String("."))
            return QString();
        d = parent;
    }
    return QString();
}

bool TxWin::Shell_OpenFolder_OrParent(const QString& dir)
{
    const QString existing = FirstExistingFolder(dir);
    return !existing.isEmpty() && Shell_OpenFolder(existing);
}

bool TxWin::Shell_SelectFile(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // The freedesktop file-manager interface selects the item; started as a program with an
    // argument list so no part of the path is ever read as shell syntax.
    const QString dbusSend = FindProgram({QStringLiteral("dbus-send")});
    if (!dbusSend.isEmpty()) {
        // ShowItems takes an array of file URLs and a startup-id string, left empty here.
        const QStringList args = {
            QStringLiteral("--session"), QStringLiteral("--print-reply"),
            QStringLiteral("--dest=org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1.ShowItems"),
            QStringLiteral("array:string:") + QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded),
            QStringLiteral("string:")};
        // Only a result of 0 within 3000 ms counts as shown; any other result opens the containing
        // folder instead.
        if (TxChildProcess::Run(dbusSend, args, 3000) == 0)
            return true;
    }
    return Shell_OpenFolder(QFileInfo(absolute).path());
}

bool TxWin::Shell_SelectFile_OrOpenParentDir(const QString& path)
{
    // Folders and missing paths are not selected; their parent folder is opened instead, which
    // answers false when that folder does not exist either.
    if (QFileInfo(path).isFile())
        return Shell_SelectFile(path);
    return Shell_OpenFolder(QFileInfo(path).path());
}

bool TxWin::Shell_OpenFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        return false;
    return OpenWithDesktop(QFileInfo(path).absoluteFilePath());
}

bool TxWin::StartProgram(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty())
        return false;
    const QFileInfo info(program);
    // A relative program runs in the current folder, not in a folder derived from its name.
    const QString workDir = info.isAbsolute() ? info.absolutePath() : QDir::currentPath();
    return TxChildProcess::StartDetached(program, arguments, workDir);
}

bool TxWin::WinExec_2(const QString& program, const QString& parameter)
{
    // An empty parameter passes no argument at all rather than one empty argument.
    return StartProgram(program, parameter.isEmpty() ? QStringList() : QStringList{parameter});
}

QString TxWin::FindProgram(const QStringList& candidates)
{
    for (const QString& c : candidates) {
        // Candidates are tried in order, and the first one found on the PATH wins.
        const QString found = QStandardPaths::findExecutable(c);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

QString TxWin::GetDesktopDir() { return WithSlash(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)); }

QString TxWin::GetProgramsDir()
{
    return WithSlash(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation));
}

QString TxWin::GetStartmenuDir() { return GetProgramsDir(); }

QString TxWin::GetDocumentsDir()
{
    return WithSlash(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString TxWin::GetComputerName() { return QSysInfo::machineHostName().trimmed().left(128); }

bool TxWin::IsControlDown()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

QString TxWin::BuildOpenFileFilter(bool addAllFiles, const QString& filterExpression, const QString& filterText)
{
    // Qt's filter syntax: "caption (patterns)" items separated by ";;".
    auto item = [](const QString& text, const QString& expr) {
        // A caption that already contains '(' is taken to carry its own patterns and is used as it
        // is; e.g. the text Images with *.png gives "Images (*.png)".
        return text.contains(u'(') ? text : text + QStringLiteral(" (") + expr + u')';
    };
    QString filter = item(filterText, filterExpression);
    if (addAllFiles)
        filter += QStringLiteral(";;") + item(QStringLiteral("全部文件"), QStringLiteral("*.*"));
    return filter;
}

QString TxWin::ShowDialog_OpenFile_2(const QString& path, const QString& title, bool addAllFiles,
                                     const QString& filterExpression, const QString& filterText)
{
    const QString chosen = TxUserPrompt::Current().OpenFileName(
        nullptr, title, path, BuildOpenFileFilter(addAllFiles, filterExpression, filterText));
    // A chosen path that is not an existing regular file, a folder for example, is answered as
    // empty.
    return (!chosen.isEmpty() && QFileInfo(chosen).isFile()) ? chosen : QString();
}
