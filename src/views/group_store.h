#pragma once

#include "data/store_base.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TGroup;

// Every statement about the running Kiblet's groups: the group table ("t_007_Group" for the
// notepad), the records filed under a group, and the stored display order. Works on the database
// it is given; answers errors as values (AError, when given).
class TGroupStore : public TStoreBase {
public:
    using TStoreBase::TStoreBase;

    // "t_007_Group" for the running Kiblet.
    static QString GroupTableName();
    // "G_007_GROUP_ID": the generator of group keys, for Kiblets whose schema has one.
    static QString GroupGeneratorName();

    // Inserts under a new key above the largest GROUPID of the group table and of ARecordTable
    // (the category's record table, when it has one), so a key still carried by records is never
    // given out again. With the Kiblet's group generator the key comes from it, so programs
    // sharing the database never collide. The key goes into AGroup.GroupID; true when positive.
    bool Insert(TGroup& AGroup, const QString& ARecordTable, TDbError* AError = nullptr) const;
    // Every column but GROUPID; true when the row was written (a missing row is kind NotFound).
    bool Update(const TGroup& AGroup, TDbError* AError = nullptr) const;
    // True when the statement ran.
    bool Delete(int AGroupID, TDbError* AError = nullptr) const;
    bool LoadByID(int AGroupID, TGroup& AGroup, TDbError* AError = nullptr) const;
    // Every row in GROUPID order; false (and AGroups untouched) when they cannot be read.
    bool LoadAll(std::vector<std::unique_ptr<TGroup>>& AGroups, TDbError* AError = nullptr) const;
    // Files the record AKeyID of ARecordTable under the group by an UPDATE; kind NotFound (with
    // "记录已经不存在。") when the record is gone.
    bool MoveRecordToGroup(const QString& ARecordTable, const QString& AKeyFieldName, int AKeyID, int AGroupID,
                           TDbError* AError = nullptr) const;
    // Records of ARecordTable filed under the group; 0 when it cannot be counted.
    int DependentRecordCount(const QString& ARecordTable, int AGroupID) const;

    // The group order text lives in this row of the large-text table, under this name.
    static constexpr int GroupOrderLargeID = 1;
    static QString GroupOrderLargeName() { return QStringLiteral("GroupOrderText"); }
    // The stored order text; empty when missing.
    QString ReadOrderText() const;
    bool SaveOrderText(const QString& AText) const;
    // Reads the stored order text, lets AMerge make the new one from it and stores that, as one
    // step no other program's order change can come between (the row is locked meanwhile; a
    // program that finds it locked waits, then merges into what the other stored).
    bool MergeOrderText(const std::function<QString(const QString& AStored)>& AMerge, TDbError* AError = nullptr) const;
};
