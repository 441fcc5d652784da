/*
 * Implements group records and lists of them. TEntity_Group describes the table row through a
 * static field table. TGroup adds two-level naming and passes every database call to
 * TGroupUtils::Store(). TGroupList holds group pointers, either owning them or, as a pick list,
 * borrowing them from an owning list. Names are looked up in the Groups and GroupCategories lists,
 * and display order comes from an order text parsed by TGroupOrderUtils and applied with an
 * exchange sort.
 */
#include "views/group.h"


#include <vector>
#include "host/globals.h"
#include "util/tx_str.h"
#include "views/group_category.h"
#include "views/group_order.h"
#include "views/group_store.h"
#include "views/group_utils.h"

const TEntityClass& TEntity_Group::EntityClass()
{
    // A function-local static, built once on the first call, that maps each column name and type
    // to its member, with no parent class table.
    static const TEntityClass table{QStringLiteral("TEntity_Group"),
                                    nullptr,
                                    {EntityField("GroupID", emtInteger, &TEntity_Group::GroupID),
                                     EntityField("GroupName", emtText, &TEntity_Group::GroupName),
                                     EntityField("CategoryID", emtInteger, &TEntity_Group::CategoryID),
                                     EntityField("ParentGroupID", emtInteger, &TEntity_Group::ParentGroupID)}};
    return table;
}

// ---- TGroup ----

QString TGroup::ParentGroupName() const
{
    // Empty for a first-level group or when Groups is not set; a parent missing from Groups also
    // gives an empty name.
    if (IsFirstGroup() || !Groups)
        return QString();
    return Groups->GetGroupName_ByGroupID(ParentGroupID);
}

QString TGroup::CategoryName() const
{
    return GroupCategories ? GroupCategories->GetCategoryName_ByCategoryID(CategoryID) : QString();
}

QString TGroup::FullGroupName() const
{
    if (IsSecondGroup())
        return QStringLiteral("%1\\\\%2").arg(ParentGroupName(), GroupName);
    return GroupName;
}

bool TGroup::DB_Insert(TDbError* AError)
{
    // The category's record table is passed on, so the new key also clears the GROUPIDs used
    // there; it is empty when GroupCategories is not set.
    const QString recordTable = GroupCategories ? GroupCategories->GetTableName_ByCategoryID(CategoryID) : QString();
    return TGroupUtils::Store().Insert(*this, recordTable, AError);
}

bool TGroup::DB_Update(TDbError* AError)
{
    return TGroupUtils::Store().Update(*this, AError);
}

bool TGroup::DB_Delete(TDbError* AError)
{
    return TGroupUtils::Store().Delete(GroupID, AError);
}

bool TGroup::DB_LoadByID(int AGroupID, TDbError* AError)
{
    return TGroupUtils::Store().LoadByID(AGroupID, *this, AError);
}

// ---- TGroupList ----

TGroupList::~TGroupList() { Clear(); }

void TGroupList::Add(TGroup* AGroup)
{
    if (AGroup)
        FItems.append(AGroup);
}

bool TGroupList::Remove(TGroup* AGroup)
{
    // Only the first occurrence is removed; a pick list leaves the group alive for its owner.
    const int i = FItems.indexOf(AGroup);
    if (i < 0)
        return false;
    FItems.removeAt(i);
    if (FOwnsObjects)
        delete AGroup;
    return true;
}

void TGroupList::Clear()
{
    if (FOwnsObjects)
        qDeleteAll(FItems);
    FItems.clear();
}

bool TGroupList::LoadRecords_All(TDbError* AError)
{
    std::vector<std::unique_ptr<TGroup>> loaded;
    // Pick lists are refused before any read. Rows are loaded into a separate vector, so a failed
    // read leaves the current items untouched.
    if (!FOwnsObjects || !TGroupUtils::Store().LoadAll(loaded, AError))
        return false;
    Clear();
    // Ownership moves from the unique_ptrs to FItems only after Clear has freed the old groups.
    for (auto& g : loaded)
        FItems.append(g.release());
    return true;
}

TGroup* TGroupList::Find_ByGroupID(int AGroupID) const
{
    // 0 is the ParentGroupID of a first-level group, so it never matches a real key here.
    if (AGroupID == 0)
        return nullptr;
    for (TGroup* g : FItems) {
        if (g->GroupID == AGroupID)
            return g;
    }
    return nullptr;
}

QString TGroupList::GetGroupName_ByGroupID(int AGroupID) const
{
    const TGroup* g = Find_ByGroupID(AGroupID);
    return g ? g->GroupName : QString();
}

QString TGroupList::GetFullGroupName_ByGroupID(int AGroupID) const
{
    const TGroup* g = Find_ByGroupID(AGroupID);
    return g ? g->FullGroupName() : QString();
}

TGroup* TGroupList::Find_ByGroupName(int ACategoryID, const QString& AGroupName, int AParentGroupID) const
{
    return Find_ByGroupName_ExcludeSelf(ACategoryID, AGroupName, 0, AParentGroupID);
}

TGroup* TGroupList::Find_ByGroupName_ExcludeSelf(int ACategoryID, const QString& AGroupName, int ASelfGroupID,
                                                 int AParentGroupID) const
{
    if (AGroupName.isEmpty())
        return nullptr;
    for (TGroup* g : FItems) {
        // An ASelfGroupID of 0 excludes nothing, which lets Find_ByGroupName use this as a plain
        // search.
        if (ASelfGroupID != 0 && g->GroupID == ASelfGroupID)
            continue;
        if (g->CategoryID == ACategoryID && g->ParentGroupID == AParentGroupID
            && xSameTextAscii(g->GroupName, AGroupName))
            return g;
    }
    return nullptr;
}

std::unique_ptr<TGroupList> TGroupList::PickList_ByCategoryID(int ACategoryID) const
{
    // Created non-owning, so destroying the pick list frees nothing; its pointers are valid only
    // while the groups stay in this list.
    auto list = std::make_unique<TGroupList>(false);
    for (TGroup* g : FItems) {
        if (g->CategoryID == ACategoryID)
            list->Add(g);
    }
    return list;
}

std::unique_ptr<TGroupList> TGroupList::PickList_Children(int AParentGroupID) const
{
    auto list = std::make_unique<TGroupList>(false);
    for (TGroup* g : FItems) {
        if (g->ParentGroupID == AParentGroupID)
            list->Add(g);
    }
    return list;
}

bool TGroupList::SortsAfter(const TGroup& a, const TGroup& b, const QList<int>& AOrderIDs)
{
    // Categories sort ascending before order positions are looked at.
    if (a.CategoryID != b.CategoryID)
        return a.CategoryID > b.CategoryID;
    const int idA = a.GroupID;
    const int idB = b.GroupID;
    if (idA == idB)
        return false;
    // Example with order [7, 3]: a=3, b=7 gives positions 1 and 0, so a sorts after b. a=5
    // (unlisted), b=3 also gives true, which sends unlisted groups after listed ones.
    const int posA = AOrderIDs.indexOf(idA);
    const int posB = AOrderIDs.indexOf(idB);
    // Two unlisted groups compare equal and stay where the swaps leave them.
    if ((posA < 0 && posB < 0) || posA == posB)
        return false;
    if (idA == 0)
        return true;
    if (idB == 0)
        return false;
    if (posA < 0)
        return true;
    if (posB < 0)
        return false;
    return posA > posB;
}

void TGroupList::Sort_ByOrdersText(const QString& AOrdersText)
{
    const QList<int> ids = TGroupOrderUtils::ParseOrderIDs(AOrdersText);
    // A plain exchange sort on purpose: groups missing from the text compare equal to each
    // other but after every listed one, and this exact sequence of swaps decides where they end.
    for (int i = 0; i < Count(); ++i) {
        for (int j = i + 1; j < Count(); ++j) {
            // Each pass leaves at i a group that no later group sorts before. Swapping i with j,
            // rather than shifting, decides where equal groups land.
            if (SortsAfter(*FItems.at(i), *FItems.at(j), ids))
                FItems.swapItemsAt(i, j);
        }
    }
}

void TGroupList::Sort_ByLastOrdersText() { Sort_ByOrdersText(TGroupOrderUtils::ReadGroupOrderText()); }

QList<int> TGroupList::GetOrderedGroupIDList_ByCategoryID(int ACategoryID) const
{
    std::unique_ptr<TGroupList> list = PickList_ByCategoryID(ACategoryID);
    // Sorting the pick list reorders only its own pointers; this list keeps its order.
    list->Sort_ByLastOrdersText();
    QList<int> ids;
    for (TGroup* g : list->List())
        ids.append(g->GroupID);
    return ids;
}
