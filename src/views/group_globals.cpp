#include "views/group_globals.h"

#include "host/globals.h"
#include "host/kiblet_config.h"
#include "host/var_man.h"
#include "views/group.h"
#include "views/group_category.h"
#include "views/group_notice.h"

namespace {

// Objects made without VarMan, which FreeGroupGlobals may free.
template <class T>
T*& OwnedHere()
{
    static T* object = nullptr;
    return object;
}

template <class T>
void Make(T*& AVariable)
{
    if (AVariable)
        return;
    if (VarMan) {
        VarMan->AddObject(new T, AVariable);
    } else {
        AVariable = new T;
        OwnedHere<T>() = AVariable;
    }
}

template <class T>
void Free(T*& AVariable)
{
    T*& owned = OwnedHere<T>();
    if (owned && owned == AVariable) {
        delete AVariable;
        AVariable = nullptr;
    }
    owned = nullptr;
}

} // namespace

void CreateGroupGlobals()
{
    Make(Groups);
    Make(GroupCategories);
    Make(GroupNotices);
}

bool LoadGroupGlobals()
{
    if (!Groups || !GroupCategories || !CurrentKiblet || CurrentKiblet->FGroupCategoryStrings.isEmpty())
        return false;
    GroupCategories->Clear();
    GroupCategories->ReadFromConfigStrings(CurrentKiblet->FGroupCategoryStrings);
    return Groups->LoadRecords_All();
}

void FreeGroupGlobals()
{
    Free(GroupNotices);
    Free(GroupCategories);
    Free(Groups);
}
