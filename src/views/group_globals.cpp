/*
 * Creates the three group objects in the program context and later fills them. LoadGroupGlobals
 * rebuilds the category list from the running Kiblet's configuration lines, then loads all group
 * records. Without the objects it returns false.
 */
#include "views/group_globals.h"

#include "host/globals.h"
#include "host/kiblet_config.h"
#include "host/program_context.h"
#include "views/group.h"
#include "views/group_category.h"
#include "views/group_notice.h"

void CreateGroupGlobals(TProgramContext& AContext)
{
    AContext.Add(&TProgramObjects::Groups, new TGroupList);
    AContext.Add(&TProgramObjects::GroupCategories, new TGroupCategoryConfigList);
    AContext.Add(&TProgramObjects::GroupNotices, new TGroupNoticeList);
}

bool LoadGroupGlobals()
{
    if (!Groups || !GroupCategories || !CurrentKiblet || CurrentKiblet->FGroupCategoryStrings.isEmpty())
        return false;
    // Clearing first keeps a reload from appending duplicates that earlier entries would shadow in
    // Find_ByCategoryID.
    GroupCategories->Clear();
    GroupCategories->ReadFromConfigStrings(CurrentKiblet->FGroupCategoryStrings);
    return Groups->LoadRecords_All();
}
