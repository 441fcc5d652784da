/*
 * Defines the program-wide pointers, which stay null until CreateGlobalObjects fills them in a
 * fixed order and FreeGlobalObjects clears them. Each new object is handed to VarMan together with
 * the pointer it fills. Later steps read the pointers filled by earlier ones, such as SiteLinks
 * right after it is added, so the order of the calls cannot change freely.
 */
#include "host/globals.h"

#include "data/any_db.h"
#include "data/dm_db.h"
#include "data/sys_record.h"
#include "host/app_paths.h"
#include "host/kiblet_config.h"
#include "host/kiblet_interface.h"
#include "host/main_form_instance.h"
#include "host/options.h"
#include "host/program_parts.h"
#include "host/site_links.h"
#include "host/var_man.h"

TKibletConfigList* KibletConfigs = nullptr;
TKibletConfig* CurrentKiblet = nullptr;
TVarMan* VarMan = nullptr;
TApp* App = nullptr;
TCopyright* SiteLinks = nullptr;
TOptions* Options = nullptr;
TSys* Sys = nullptr;
TGroupList* Groups = nullptr;
TGroupCategoryConfigList* GroupCategories = nullptr;
TGroupNoticeList* GroupNotices = nullptr;
TMainFormInstance* MainFormInstance = nullptr;
TKibletInterface* KibletHook = nullptr;
TDmDB* DmDB = nullptr;
TDmMain* DmMain = nullptr;
TDmMainMenu* DmMainMenu = nullptr;
TAnyDB_Firedac_Firebird* AnyDB = nullptr;

void CreateGlobalObjects(IProgramParts& AParts)
{
    VarMan = new TVarMan;
    VarMan->AddObject(new TApp, App);
    VarMan->AddObject(new TCopyright, SiteLinks);
    SiteLinks->LoadOverrides(App->GetOptionsIniFilePath());
    VarMan->AddObject(new TOptions, Options);
    VarMan->AddObject(new TSys, Sys);
    AParts.CreateGroupObjects();
    VarMan->AddObject(new TMainFormInstance, MainFormInstance);
    // The factory chooses by CurrentKiblet, so that must be set before this call; without it the
    // hook is the empty None class.
    VarMan->AddObject(TKibletInterfaceFactory::CreateOneInstance(), KibletHook);
    VarMan->AddObject(new TDmDB, DmDB);
    AParts.CreateMenuObjects();
    VarMan->AddObject(new TAnyDB_Firedac_Firebird, AnyDB);
    // AnyDB uses DmDB's connection, and Sys is bound to AnyDB only after that.
    AnyDB->BindConnection(DmDB->Connection());
    Sys->BindDatabase(AnyDB);
}

void FreeGlobalObjects()
{
    delete KibletConfigs;
    KibletConfigs = nullptr;
    CurrentKiblet = nullptr;
    delete VarMan;
    VarMan = nullptr;
}
