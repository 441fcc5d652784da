#pragma once

#include "data/any_db.h"
#include "data/db_error.h"

#include <QString>

class T001_Sum;
class TDataSet;

// Every statement about saved sums and the inputs kept between runs. Statements are made per
// call on the database given; errors come back as values.
class T001SumStore {
public:
    explicit T001SumStore(const TAnyDB_Firedac_Firebird* ADatabase) : FDatabase(ADatabase) {}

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
    static bool Open(TAnyDB_Firedac& AListing, TDataSet* AQuery, TDbError* AError = nullptr);

    // The input of mode AKind (1 to 3) kept in the system record for the next run. The system
    // row must have been loaded (LoadSysRecord) before anything is written over it.
    bool LoadSysRecord(TDbError* AError = nullptr) const;
    bool SaveSysInput(int AKind, const QString& AText, TDbError* AError = nullptr) const;

private:
    TAnyDB_Firedac Statement() const;
    bool CheckLengths(T001_Sum& ASum, TDbError* AError) const;

    const TAnyDB_Firedac_Firebird* FDatabase;
};
