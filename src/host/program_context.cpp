/*
 * Keeps the one set of program-wide object pointers. The exported names are const references to
 * GObjects' slots, so they read whatever the running context last put there, and null after its
 * release.
 */
#include "host/program_context.h"

#include <QtGlobal>

namespace {
TProgramObjects GObjects;
TProgramContext* GRunning = nullptr;
} // namespace

// The read-only names of the running context's objects.
TKibletConfigList* const& KibletConfigs = GObjects.KibletConfigs;
TKibletConfig* const& CurrentKiblet = GObjects.CurrentKiblet;
TKibletModule* const& CurrentModule = GObjects.CurrentModule;
TApp* const& App = GObjects.App;
TCopyright* const& SiteLinks = GObjects.SiteLinks;
TOptions* const& Options = GObjects.Options;
TSys* const& Sys = GObjects.Sys;
TGroupList* const& Groups = GObjects.Groups;
TGroupCategoryConfigList* const& GroupCategories = GObjects.GroupCategories;
TGroupNoticeList* const& GroupNotices = GObjects.GroupNotices;
TMainFormInstance* const& MainFormInstance = GObjects.MainFormInstance;
TKibletInterface* const& KibletHook = GObjects.KibletHook;
TDmDB* const& DmDB = GObjects.DmDB;
TDmMainMenu* const& DmMainMenu = GObjects.DmMainMenu;
TAnyDB_Firedac_Firebird* const& AnyDB = GObjects.AnyDB;

TProgramContext::TProgramContext()
{
    // A second live context would share the same slots; debug builds stop here.
    Q_ASSERT_X(!GRunning, "TProgramContext", "one program context at a time");
    GRunning = this;
}

TProgramContext::~TProgramContext()
{
    // Releases before forgetting itself, so Running() still answers this context while the release
    // steps run.
    Release();
    if (GRunning == this)
        GRunning = nullptr;
}

TProgramContext* TProgramContext::Running()
{
    return GRunning;
}

TProgramObjects& TProgramContext::Objects()
{
    return GObjects;
}

void TProgramContext::Release()
{
    while (!FReleases.empty()) {
        // Each step is popped before it runs, so a step that adds another release step does not
        // disturb the loop; the added step runs next.
        auto release = std::move(FReleases.back());
        FReleases.pop_back();
        release();
    }
}
