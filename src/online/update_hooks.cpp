/*
 * Connects the host's start-up and main-window hooks to the update code, and finds the name of the
 * Kiblet this build targets from the configuration resource.
 */
#include "online/update_hooks.h"

#include "host/kiblet_config.h"
#include "host/main_form.h"
#include "host/startup.h"
#include "online/replace_master_dialog.h"
#include "online/update_flash.h"

#include <QCoreApplication>

QString CompiledAppIDName()
{
    TKibletConfigList list;
    list.LoadFromRes();
    // The ID fixed at build time picks the entry. When the resource lists no entry with that ID,
    // the result is empty.
    const int id = TKibletUtils::GetAppID_ByComplier();
    if (const TKibletConfig* config = list.Find_ByAppID(id))
        return config->GetAppID_AppName();
    return QString();
}

void InstallUpdateHooks()
{
    TStartupCode::ReplaceMasterHandler = [](const QString& AMasterFileName) {
        return TDlgReplaceMaster::RunInstaller(QCoreApplication::applicationDirPath(), AMasterFileName,
                                               CompiledAppIDName());
    };
    TMainForm::Hooks().CheckNewVersion = [] { TUpdate_UI::Update_Auto(); };
    TMainForm::Hooks().DeleteUpdateTempFiles = [](QTimer* ATimer) {
        TxFlashUpdateForMaster2019::DeleteUpdateDir_WithTimer(ATimer);
    };
}
