#pragma once

#include "data/entity_info.h"

#include <QList>
#include <QString>

#include <memory>

// A row of the Kiblet's group table ("t_007_Group" for the notepad).
class TEntity_Group : public TMyEntityInfo {
public:
    int GroupID = 0;
    QString GroupName;
    int CategoryID = 0;
    int ParentGroupID = 0;   // 0 for a first-level group

    static const TEntityClass& EntityClass();
    const TEntityClass* ClassTable() const override { return &EntityClass(); }
};

// A group of records. Groups have two levels: a second-level group's parent is a first-level
// group of the same category, and a second-level group has no children.
class TGroup : public TEntity_Group {
public:
    bool IsFirstGroup() const { return ParentGroupID == 0; }
    bool IsSecondGroup() const { return ParentGroupID > 0; }
    int Level() const { return ParentGroupID <= 0 ? 1 : 2; }
    int FirstGroupID() const { return IsFirstGroup() ? GroupID : ParentGroupID; }
    // Looked up in Groups; empty for a first-level group.
    QString ParentGroupName() const;
    // Looked up in GroupCategories.
    QString CategoryName() const;
    // "Parent\\Name" for a second-level group (two backslashes), else the name.
    QString FullGroupName() const;

    // Inserts the row under a new key one above the largest GROUPID of the group table and of
    // the category's record table, so a key still carried by records is never given out again.
    // The key is written back to GroupID; true when it is positive.
    // AError (when given) gets why a write or read failed.
    bool DB_Insert(TDbError* AError = nullptr);
    // Every column but GROUPID; true when the row was written.
    bool DB_Update(TDbError* AError = nullptr);
    // True when the statement ran.
    bool DB_Delete(TDbError* AError = nullptr);
    bool DB_LoadByID(int AGroupID, TDbError* AError = nullptr);
    bool DB_Reload(TDbError* AError = nullptr) { return DB_LoadByID(GroupID, AError); }
};

// A list of groups. The program-wide Groups owns its groups and caches every row of the group
// table in GROUPID order; pick lists are non-owning views over the same objects.
class TGroupList {
public:
    explicit TGroupList(bool AOwnsObjects = true) : FOwnsObjects(AOwnsObjects) {}
    ~TGroupList();
    TGroupList(const TGroupList&) = delete;
    TGroupList& operator=(const TGroupList&) = delete;

    bool OwnsObjects() const { return FOwnsObjects; }
    int Count() const { return static_cast<int>(FItems.size()); }
    TGroup* Items(int i) const { return FItems.at(i); }
    const QList<TGroup*>& List() const { return FItems; }
    void Add(TGroup* AGroup);
    // Removes the group (and frees it when the list owns it); false when it is not in the list.
    bool Remove(TGroup* AGroup);
    void Clear();
    void Exchange(int i, int j) { FItems.swapItemsAt(i, j); }

    // Every row of the group table in GROUPID order. False, and the list unchanged, when the
    // database is not connected or cannot be read (and for a pick list, which owns nothing).
    bool LoadRecords_All(TDbError* AError = nullptr);

    TGroup* Find_ByGroupID(int AGroupID) const;   // none for 0
    bool IsExist_ByGroupID(int AGroupID) const { return Find_ByGroupID(AGroupID) != nullptr; }
    QString GetGroupName_ByGroupID(int AGroupID) const;       // empty when missing
    QString GetFullGroupName_ByGroupID(int AGroupID) const;   // empty when missing
    // Names compare with the letters A-Z in either case; other characters exactly. None for an
    // empty name.
    TGroup* Find_ByGroupName(int ACategoryID, const QString& AGroupName, int AParentGroupID) const;
    bool IsExist_ByGroupName(int ACategoryID, const QString& AGroupName, int AParentGroupID) const
    {
        return Find_ByGroupName(ACategoryID, AGroupName, AParentGroupID) != nullptr;
    }
    TGroup* Find_ByGroupName_ExcludeSelf(int ACategoryID, const QString& AGroupName, int ASelfGroupID,
                                         int AParentGroupID) const;
    bool IsExist_ByGroupName_ExcludeSelf(int ACategoryID, const QString& AGroupName, int ASelfGroupID,
                                         int AParentGroupID) const
    {
        return Find_ByGroupName_ExcludeSelf(ACategoryID, AGroupName, ASelfGroupID, AParentGroupID) != nullptr;
    }

    // New non-owning lists in this list's order.
    std::unique_ptr<TGroupList> PickList_ByCategoryID(int ACategoryID) const;
    std::unique_ptr<TGroupList> PickList_Children(int AParentGroupID) const;

    // Sorts in place by the stored order text / by the given one.
    void Sort_ByLastOrdersText();
    void Sort_ByOrdersText(const QString& AOrdersText);
    // The identifiers of the category in display order.
    QList<int> GetOrderedGroupIDList_ByCategoryID(int ACategoryID) const;

    // Whether a sorts after b under the order list (category first, then position).
    static bool SortsAfter(const TGroup& a, const TGroup& b, const QList<int>& AOrderIDs);

private:
    QList<TGroup*> FItems;
    bool FOwnsObjects = true;
};
