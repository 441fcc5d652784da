#include "program_parts.h"

#include "host/globals.h"
#include "host/tab_modules.h"
#include "host/var_man.h"
#include "kiblets/kiblet_registration.h"
#include "online/about_form.h"
#include "online/form_home.h"
#include "online/frame_top_web.h"
#include "online/main_menu.h"
#include "online/online_environment.h"
#include "online/replace_master_dialog.h"
#include "online/update_flash.h"
#include "views/group_globals.h"

#include <QCoreApplication>
#include <QMainWindow>

void TProgramParts::RegisterClasses()
{
    RegisterKiblets();
    TFormClassRegistry::RegisterClass(QStringLiteral("TFormHome"), [](QWidget* parent) { return new TFormHome(parent); });
    TFormClassRegistry::RegisterClass(QStringLiteral("TFormAbout"),
                                      [](QWidget* parent) { return new TFormAbout(parent); });
    TDmMainMenu::OnUpdateManual() = [] { TUpdate_UI::Update_Manual(); };
}

int TProgramParts::RunInstaller(const QString& AMasterFileName)
{
    return TDlgReplaceMaster::RunInstaller(QCoreApplication::applicationDirPath(), AMasterFileName,
                                           CompiledAppIDName());
}

void TProgramParts::CreateGroupObjects()
{
    CreateKibletObjects();
}

void TProgramParts::CreateMenuObjects()
{
    VarMan->AddObject(new TDmMainMenu, DmMainMenu);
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
    TUpdate_UI::Update_Auto();
}

void TProgramParts::DeleteUpdateTempFiles(QTimer* ATimer)
{
    TxFlashUpdateForMaster2019::DeleteUpdateDir_WithTimer(ATimer);
}
