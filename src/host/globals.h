#pragma once

// The program-wide objects of the running program context (host/program_context.h), by the names
// the program has always used. They are read-only: only the context fills them, in the fixed
// order the composition root (app/) follows, and clears them again when it releases them.
// Objects not made yet, or not made by a test's context, read null.
class TKibletConfigList;
class TKibletConfig;
class TKibletModule;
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
class TDmMainMenu;
class TAnyDB_Firedac_Firebird;

extern TKibletConfigList* const& KibletConfigs;
extern TKibletConfig* const& CurrentKiblet;
extern TKibletModule* const& CurrentModule;
extern TApp* const& App;
extern TCopyright* const& SiteLinks;
extern TOptions* const& Options;
extern TSys* const& Sys;
extern TGroupList* const& Groups;
extern TGroupCategoryConfigList* const& GroupCategories;
extern TGroupNoticeList* const& GroupNotices;
extern TMainFormInstance* const& MainFormInstance;
extern TKibletInterface* const& KibletHook;
extern TDmDB* const& DmDB;
extern TDmMainMenu* const& DmMainMenu;
extern TAnyDB_Firedac_Firebird* const& AnyDB;
