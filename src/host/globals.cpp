#include "host/globals.h"

#include "data/any_db.h"
#include "data/dm_db.h"
#include "data/sys_record.h"
#include "host/app_paths.h"
#include "host/kiblet_config.h"
#include "host/kiblet_interface.h"
#include "host/main_form_instance.h"
#include "host/options.h"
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

TGlobalObjectHooks& GlobalObjectHooks()
{
    static TGlobalObjectHooks hooks;
    return hooks;
}

void CreateGlobalObjects()
{
    VarMan = new TVarMan;
    VarMan->AddObject(new TApp, App);
    VarMan->AddObject(new TCopyright, SiteLinks);
    SiteLinks->LoadOverrides(App->GetOptionsIniFilePath());
    VarMan->AddObject(new TOptions, Options);
    VarMan->AddObject(new TSys, Sys);
    if (GlobalObjectHooks().CreateGroupObjects)
        GlobalObjectHooks().CreateGroupObjects();
    VarMan->AddObject(new TMainFormInstance, MainFormInstance);
    VarMan->AddObject(TKibletInterfaceFactory::CreateOneInstance(), KibletHook);
    VarMan->AddObject(new TDmDB, DmDB);
    if (GlobalObjectHooks().CreateMenuObjects)
        GlobalObjectHooks().CreateMenuObjects();
    VarMan->AddObject(new TAnyDB_Firedac_Firebird, AnyDB);
    AnyDB->BindConnection(DmDB->Connection());
    TAnyDB_Firedac_Firebird::SetCurrent(AnyDB);
}

void FreeGlobalObjects()
{
    delete KibletConfigs;
    KibletConfigs = nullptr;
    CurrentKiblet = nullptr;
    delete VarMan;
    VarMan = nullptr;
}
