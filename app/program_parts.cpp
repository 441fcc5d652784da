/*
 * Supplies the program-wide parts that start-up asks for. These are form-class and hook
 * registration, lookup of the running Kiblet's module, creation of the shared objects, the menu
 * bar, the top web frame and the update steps. The module list is built once in the constructor
 * and owned here; FindModule hands out plain pointers into it. CreateProgramObjects relies on its
 * order. Each Add makes its object reachable through a global that the next lines use, such as
 * SiteLinks, Options, DmDB and AnyDB.
 */
#include "program_parts.h"

#include "data/any_db.h"
#include "data/dm_db.h"
#include "data/sys_record.h"
#include "host/app_paths.h"
#include "host/globals.h"
#include "host/kiblet_config.h"
#include "host/kiblet_interface.h"
#include "host/kiblet_module.h"
#include "host/main_form_instance.h"
#include "host/options.h"
#include "host/program_context.h"
#include "host/site_links.h"
#include "host/tab_modules.h"
#include "kiblet_modules.h"
#include "kiblets/007/import/note_command_line.h"
#include "online/about_form.h"
#include "online/form_home.h"
#include "online/frame_top_web.h"
#include "online/main_menu.h"
#include "online/online_environment.h"
#include "online/replace_master_dialog.h"
#include "online/update_flash.h"
#include "platform/user_prompt.h"
#include "util/tx_date_time.h"
#include "views/dlg_select_date_time_range.h"
#include "views/group_globals.h"

#include <QCoreApplication>
#include <QMainWindow>

TProgramParts::TProgramParts() : FModules(MakeKibletModules()) {}

TProgramParts::~TProgramParts() = default;

void TProgramParts::RegisterClasses()
{
    // Every module registers its own form classes first, then the host's home and about forms are
    // added.
    for (const auto& module : FModules)
        module->RegisterClasses();
    TFormClassRegistry::RegisterClass(QStringLiteral("TFormHome"), [](QWidget* parent) { return new TFormHome(parent); });
    TFormClassRegistry::RegisterClass(QStringLiteral("TFormAbout"),
                                      [](QWidget* parent) { return new TFormAbout(parent); });
    InstallProgramHooks();
}

void TProgramParts::InstallProgramHooks()
{
    TxDateTime::SetDateRangeDialog(&TDlgSelectDateTimeRange::Execute);
    // The manual update command runs the update UI only when updates are offered. Otherwise it
    // tells the user to upgrade through the system package manager.
    TDmMainMenu::OnUpdateManual() = [] {
        if (TDmMainMenu::UpdateOffered())
            TUpdate_UI::Update_Manual();
        else
            TxUserPrompt::Current().MessageBox(nullptr, QStringLiteral("本软件由系统的软件包管理器安装，请用它升级。"),
                                               MsgFlags::IconInformation, QStringLiteral("软件升级"));
    };
}

TKibletModule* TProgramParts::FindModule(int AAppID)
{
    // This is a linear search by application ID. The first match wins and nullptr comes back when
    // none matches, so callers must check the result.
    for (const auto& module : FModules)
        if (module->AppID() == AAppID)
            return module.get();
    return nullptr;
}

int TProgramParts::RunInstaller(const QString& AMasterFileName)
{
    // The installer gets the executable's folder and the compiled application's ID name along with
    // the master file.
    return TDlgReplaceMaster::RunInstaller(QCoreApplication::applicationDirPath(), AMasterFileName,
                                           CompiledAppIDName());
}

void TProgramParts::CreateProgramObjects(TProgramContext& AContext)
{
    using O = TProgramObjects;
    AContext.Add(&O::App, new TApp);
    AContext.Add(&O::SiteLinks, new TCopyright);
    // The overrides come from the options INI path that App reports, so App has to be added before
    // this line.
    SiteLinks->LoadOverrides(App->GetOptionsIniFilePath());
    AContext.Add(&O::Options, new TOptions);
    AContext.Add(&O::Sys, new TSys);
    CreateGroupGlobals(AContext);
    // The running Kiblet's own objects and options sections, before the options are read.
    if (CurrentModule) {
        CurrentModule->AddOptionSections(*Options);
        CurrentModule->CreateObjects(AContext);
    }
    AContext.Add(&O::MainFormInstance, new TMainFormInstance);
    // release() hands the module's hook to the context. Without a running module a placeholder
    // interface is stored, so KibletHook is always filled.
    if (CurrentModule)
        AContext.Add(&O::KibletHook, CurrentModule->CreateHook().release());
    else
        AContext.Add(&O::KibletHook, new TKibletInterface_None);
    AContext.Add(&O::DmDB, new TDmDB);
    AContext.Add(&O::DmMainMenu, new TDmMainMenu);
    AContext.Add(&O::AnyDB, new TAnyDB_Firedac_Firebird);
    // AnyDB is bound to DmDB's connection and Sys then binds to AnyDB, so both database objects
    // must exist before these two calls.
    AnyDB->BindConnection(DmDB->Connection());
    Sys->BindDatabase(AnyDB);
}

void TProgramParts::CreateMenuBar(QMainWindow* AWindow)
{
    DmMainMenu->SetupMenuBar(AWindow);
}

void TProgramParts::AfterDatabase()
{
    // Groups are read once the database is open and its tables made.
    LoadGroupGlobals();
}

QWidget* TProgramParts::CreateTopWeb(QWidget* AParent)
{
    return new TFrameTopWeb(AParent);
}

void TProgramParts::CheckNewVersion()
{
    // An installed program is brought up to date by the package manager, not from the site.
    if (TDmMainMenu::UpdateOffered())
        TUpdate_UI::Update_Auto();
}

void TProgramParts::DeleteUpdateTempFiles(QTimer* ATimer)
{
    // Removing the update temp files is left to the flash-update helper, paced by the given timer.
    TxFlashUpdateForMaster2019::DeleteUpdateDir_WithTimer(ATimer);
}

QString TProgramParts::MoreOptionsUsage() const
{
    // The notepad moves notes in and out without its window (main.cpp runs those before start-up).
    return TKibletUtils::GetAppID_ByComplier() == 7 ? T007CommandLine::OptionsUsage() : QString();
}
