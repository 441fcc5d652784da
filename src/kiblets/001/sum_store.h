#pragma once

#include "data/store_base.h"

#include <QString>

class T001_Sum;
class TEntity_Sys;
class TDataSet;

// Every statement about saved sums and the inputs kept between runs. Statements are made per
// call on the database given; errors come back as values.
class T001SumStore : public TStoreBase {
public:
    using TStoreBase::TStoreBase;

    static QString TableName() { return QStringLiteral("t_001_Sum"); }
    static QString KeyFieldName() { return QStringLiteral("SumID"); }

    bool Load_ByID(int ASumID, T001_Sum& ASum, TDbError* AError = nullptr) const;
    // The newest record of the mode; false without one.
    bool Load_LastRecord(int AKind, T001_Sum& ASum, TDbError* AError = nullptr) const;
    // A title or remark longer than its column is refused (kind Statement, a text saying which);
    // a summary longer than its column is cut.
    bool Insert(T001_Sum& ASum, TDbError* AError = nullptr) const;
    bool Update_All(T001_Sum& ASum, TDbError* AError = nullptr) const;
    // The text a title or remark would be refused with, empty when it fits.
    static QString CheckTextLengths(const QString& ATitle, const QString& ARemark);

    // Every record, oldest first, ready to open into the history's query.
    TAnyDB_Firedac List_All() const;

    // The system row of this store's database into ASys (made again, empty, when it was lost).
    bool LoadSysRecord(TEntity_Sys& ASys, TDbError* AError = nullptr) const;
    // The input of mode AKind (1 to 3), kept in the system row for the next run: written to the
    // database, then into ASys. ASys must hold the loaded row (LoadSysRecord) before anything is
    // written over it.
    bool SaveSysInput(TEntity_Sys& ASys, int AKind, const QString& AText, TDbError* AError = nullptr) const;

private:
    bool CheckLengths(T001_Sum& ASum, TDbError* AError) const;
};
