#include "online/update_environment.h"

#include "host/globals.h"
#include "host/main_form_instance.h"
#include "online/download_dialog.h"
#include "online/update_params.h"
#include "platform/tx_id_http.h"
#include "platform/tx_win.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The program's open files (the database engine's among them) are not all opened close-on-exec,
// and QProcess::startDetached hands every inherited descriptor to the child. An installer (or a
// new program) that inherits them keeps the old program's database locks after it has ended, and
// the new program then cannot open its database. So every descriptor above stderr is marked
// close-on-exec first; the program is about to end, so nothing else depends on them.
void MarkDescriptorsCloseOnExec()
{
    QList<int> fds;
    const QStringList names = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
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

TUpdateEnvironment MakeReal()
{
    TUpdateEnvironment e;
    e.FetchText = [](const QString& AUrl, QString& AText) {
        if (!TUpdateSettings::IsAllowedUrl(AUrl)) {
            AText = TUpdateSettings::RefusedUrlText(AUrl);
            return false;
        }
        return TxIdHttp::HttpGet_GetResponseText(AUrl, AText, 5000);
    };
    e.DownloadZip = [](const QString& ARemoteZipUrl, const QString& ALocalZipPath) {
        return TDlgDownloadUpdateZipFile::Execute(ARemoteZipUrl, ALocalZipPath);
    };
    e.StartProgram = [](const QString& AProgram, const QStringList& AArguments) {
        MarkDescriptorsCloseOnExec();
        return TxWin::StartProgram(AProgram, AArguments);
    };
    e.CloseProgram = [] {
        if (MainFormInstance && MainFormInstance->Form)
            MainFormInstance->Form->close();
        QCoreApplication::quit();
    };
    return e;
}

} // namespace

TUpdateEnvironment& TUpdateEnvironment::Current()
{
    static TUpdateEnvironment env = MakeReal();
    return env;
}

void TUpdateEnvironment::Reset() { Current() = MakeReal(); }
