#include "platform/tx_win.h"

#include "platform/user_prompt.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The program's open files (the database engine's among them) are not all opened close-on-exec,
// and QProcess::startDetached hands every inherited descriptor to the child. A started program
// would then keep the database locks after this program ended, and the next start could not open
// its database. So every descriptor above stderr is marked close-on-exec first; that only
// affects what a started program inherits.
void MarkDescriptorsCloseOnExec()
{
    QList<int> fds;
    const QStringList names =
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        bool ok = false;
        const int fd = name.toInt(&ok);
        if (ok)
            fds << fd;
    }
    if (fds.isEmpty()) {
        const long max = std::min<long>(::sysconf(_SC_OPEN_MAX), 65536);
        for (int fd = 3; fd < max; ++fd)
            fds << fd;
    }
    for (const int fd : fds) {
        if (fd <= 2)
            continue;
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC))
            ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
}

QString WithSlash(const QString& dir) { return dir.endsWith(u'/') ? dir : dir + u'/'; }

} // namespace

bool TxWin::Shell_OpenUrl_WithDefaultBrowser(const QString& url)
{
    return QDesktopServices::openUrl(QUrl(url));
}

bool TxWin::Shell_OpenUrl_WithIE(const QString& url) { return Shell_OpenUrl_WithDefaultBrowser(url); }

bool TxWin::Shell_OpenFolder(const QString& dir)
{
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(dir));
}

QString TxWin::FirstExistingFolder(const QString& dir)
{
    QString d = QDir::cleanPath(dir);
    while (!d.isEmpty()) {
        if (QFileInfo(d).isDir())
            return d;
        const QString parent = QFileInfo(d).path();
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
        const QStringList args = {
            QStringLiteral("--session"), QStringLiteral("--print-reply"),
            QStringLiteral("--dest=org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1.ShowItems"),
            QStringLiteral("array:string:") + QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded),
            QStringLiteral("string:")};
        QProcess p;
        p.start(dbusSend, args);
        if (p.waitForFinished(3000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return true;
    }
    return Shell_OpenFolder(QFileInfo(absolute).path());
}

bool TxWin::Shell_SelectFile_OrOpenParentDir(const QString& path)
{
    if (QFileInfo(path).isFile())
        return Shell_SelectFile(path);
    return Shell_OpenFolder(QFileInfo(path).path());
}

bool TxWin::Shell_OpenFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool TxWin::StartProgram(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty())
        return false;
    const QFileInfo info(program);
    const QString workDir = info.isAbsolute() ? info.absolutePath() : QDir::currentPath();
    MarkDescriptorsCloseOnExec();
    return QProcess::startDetached(program, arguments, workDir);
}

bool TxWin::WinExec_2(const QString& program, const QString& parameter)
{
    return StartProgram(program, parameter.isEmpty() ? QStringList() : QStringList{parameter});
}

QString TxWin::FindProgram(const QStringList& candidates)
{
    for (const QString& c : candidates) {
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

void TxWin::Delayms_ExcludeUserInput(int ms)
{
    if (ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

QString TxWin::BuildOpenFileFilter(bool addAllFiles, const QString& filterExpression, const QString& filterText)
{
    // Qt's filter syntax: "caption (patterns)" items separated by ";;".
    auto item = [](const QString& text, const QString& expr) {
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
    return (!chosen.isEmpty() && QFileInfo(chosen).isFile()) ? chosen : QString();
}
