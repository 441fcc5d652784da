/*
 * Supplies the real outside actions of the update as one process-wide TUpdateEnvironment. Current
 * builds it from MakeReal on first use, and Reset overwrites anything a test replaced with fresh
 * real lambdas.
 */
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


namespace {

TUpdateEnvironment MakeReal()
{
    TUpdateEnvironment e;
    e.FetchText = [](const QString& AUrl, std::function<void(bool, const QString&)> ADone) {
        // A refused address still answers later from the event loop, with false and the refusal
        // text, so callers have one path for every failure.
        if (!TUpdateSettings::IsAllowedUrl(AUrl)) {
            const QString refused = TUpdateSettings::RefusedUrlText(AUrl);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [ADone, refused] { ADone(false, refused); }, Qt::QueuedConnection);
            return;
        }
        // Allowed addresses are fetched with a 5000 ms time-out, with the application object as
        // context.
        TxIdHttp::HttpGet_GetResponseText(AUrl, QCoreApplication::instance(), ADone, 5000);
    };
    e.DownloadZip = [](const QString& ARemoteZipUrl, const QString& ALocalZipPath) {
        return TDlgDownloadUpdateZipFile::Execute(ARemoteZipUrl, ALocalZipPath);
    };
    e.StartProgram = [](const QString& AProgram, const QStringList& AArguments) {
        return TxWin::StartProgram(AProgram, AArguments);
    };
    e.CloseProgram = [] {
        // The main window is closed only when there is one, and the application is asked to quit
        // in every case.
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
