#pragma once

// The program-wide objects. VarMan owns the registered ones and clears these variables when it
// releases them; objects not built yet stay null.
class TKibletConfigList;
class TKibletConfig;
class TVarMan;
class TApp;
class TCopyright;
class TOptions;
class TSys;
class TGroupList;
class TGroupCategoryConfigList;
class TGroupNoticeList;
class TMainFormInstance;
class TKibletInterface;
class TDmDB;
class TDmMain;
class TDmMainMenu;
class TAnyDB_Firedac_Firebird;

extern TKibletConfigList* KibletConfigs;
extern TKibletConfig* CurrentKiblet;
extern TVarMan* VarMan;
extern TApp* App;
extern TCopyright* SiteLinks;
extern TOptions* Options;
extern TSys* Sys;
extern TGroupList* Groups;
extern TGroupCategoryConfigList* GroupCategories;
extern TGroupNoticeList* GroupNotices;
extern TMainFormInstance* MainFormInstance;
extern TKibletInterface* KibletHook;
extern TDmDB* DmDB;
extern TDmMain* DmMain;
extern TDmMainMenu* DmMainMenu;
extern TAnyDB_Firedac_Firebird* AnyDB;

class IProgramParts;

// Builds the program-wide objects in their fixed order and registers each with VarMan; the
// layers above make theirs at their place in that order (groups after Sys, the menu module after
// the database module). AnyDB ends bound to the connection of DmDB, and Sys to AnyDB.
void CreateGlobalObjects(IProgramParts& AParts);
// Frees KibletConfigs, then VarMan (which frees the registered objects in reverse order).
void FreeGlobalObjects();
