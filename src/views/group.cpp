#include "views/group.h"

#include "data/any_db.h"
#include "data/dataset.h"

#include <vector>
#include "host/globals.h"
#include "util/tx_str.h"
#include "views/group_category.h"
#include "views/group_order.h"
#include "views/group_utils.h"

const TEntityClass& TEntity_Group::EntityClass()
{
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

bool TGroup::DB_Insert()
{
    TAnyDB_Firedac_Firebird* db = TGroupUtils::DB();
    if (!db)
        return false;
    db->ClearSqlTextAndParams();
    db->LastExceptionMessage.clear();
    db->AddInParam(QStringLiteral("GroupName"), GroupName);
    db->AddInParam(QStringLiteral("CategoryID"), CategoryID);
    db->AddInParam(QStringLiteral("ParentGroupID"), ParentGroupID);
    const QString recordTable = GroupCategories ? GroupCategories->GetTableName_ByCategoryID(CategoryID) : QString();
    const int key = db->DoInsert_ReturnNewNextID(TGroupUtils::GetGroupTableName(), QStringLiteral("GroupID"),
                                                 recordTable);
    if (key <= 0)
        return false;
    GroupID = key;
    return true;
}

bool TGroup::DB_Update()
{
    TAnyDB_Firedac_Firebird* db = TGroupUtils::DB();
    if (!db || GroupID <= 0)
        return false;
    db->ClearSqlTextAndParams();
    db->LastExceptionMessage.clear();
    db->AddInParam(QStringLiteral("GroupName"), GroupName);
    db->AddInParam(QStringLiteral("CategoryID"), CategoryID);
    db->AddInParam(QStringLiteral("ParentGroupID"), ParentGroupID);
    if (!db->DoUpdate(TGroupUtils::GetGroupTableName(), QStringLiteral("GroupID"), GroupID))
        return false;
    return db->LastUpdateRowCount >= 1;
}

bool TGroup::DB_Delete()
{
    TAnyDB_Firedac_Firebird* db = TGroupUtils::DB();
    if (!db || GroupID <= 0)
        return false;
    db->ClearSqlTextAndParams();
    db->LastExceptionMessage.clear();
    return db->DoDelete(TGroupUtils::GetGroupTableName(), QStringLiteral("GroupID"), GroupID);
}

bool TGroup::DB_LoadByID(int AGroupID)
{
    if (!TGroupUtils::DB())
        return false;
    return LoadSingleRecord_ByID(
        QStringLiteral("select * from %1 where GroupID=:GroupID").arg(TGroupUtils::GetGroupTableName()),
        QStringLiteral("GroupID"), AGroupID);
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

bool TGroupList::LoadRecords_All()
{
    TAnyDB_Firedac_Firebird* db = TGroupUtils::DB();
    if (!FOwnsObjects || !db || !db->IsConnected())
        return false;
    db->ClearSqlTextAndParams();
    std::unique_ptr<TDataSet> ds(db->DoSelect_DataSet(
        QStringLiteral("select * from %1 order by GroupID").arg(TGroupUtils::GetGroupTableName())));
    if (!ds || !ds->Active())
        return false;
    // Read everything first: a failure half-way leaves the cache as it was.
    std::vector<std::unique_ptr<TGroup>> loaded;
    if (!ds->IsEmpty()) {
        ds->First();
        while (!ds->Eof()) {
            auto g = std::make_unique<TGroup>();
            g->ReadFromDataset(ds.get());
            loaded.push_back(std::move(g));
            ds->Next();
        }
    }
    Clear();
    for (auto& g : loaded)
        FItems.append(g.release());
    return true;
}

TGroup* TGroupList::Find_ByGroupID(int AGroupID) const
{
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
    if (a.CategoryID != b.CategoryID)
        return a.CategoryID > b.CategoryID;
    const int idA = a.GroupID;
    const int idB = b.GroupID;
    if (idA == idB)
        return false;
    const int posA = AOrderIDs.indexOf(idA);
    const int posB = AOrderIDs.indexOf(idB);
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
            if (SortsAfter(*FItems.at(i), *FItems.at(j), ids))
                FItems.swapItemsAt(i, j);
        }
    }
}

void TGroupList::Sort_ByLastOrdersText() { Sort_ByOrdersText(TGroupOrderUtils::ReadGroupOrderText()); }

QList<int> TGroupList::GetOrderedGroupIDList_ByCategoryID(int ACategoryID) const
{
    std::unique_ptr<TGroupList> list = PickList_ByCategoryID(ACategoryID);
    list->Sort_ByLastOrdersText();
    QList<int> ids;
    for (TGroup* g : list->List())
        ids.append(g->GroupID);
    return ids;
}
