#pragma once

#include "data/db_error.h"
#include "data/entity_info.h"

#include <QString>

class TAnyDB_Firedac_Firebird;

// A row of the saved sums "t_001_Sum".
class TEntity_001_Sum : public TMyEntityInfo {
public:
    int SumID = 0;            // 0: not stored yet
    int Kind = 0;             // input mode 1, 2 or 3
    QString Title;            // at most TextMaxLength characters
    QString InputValuesText;  // the mode's input as typed
    QString InputValuesDesc;  // one-line summary, at most DescMaxLength characters
    int NumberCount = 0;
    double SumQty = 0;        // modes 1 and 2: the count again; mode 3: the total quantity
    double SumValue = 0;
    TDateTime CreationDateTime = 0;
    QString Remark;           // at most TextMaxLength characters

    // The TITLE and REMARK columns hold this many characters, INPUTVALUESDESC DescMaxLength.
    static constexpr int TextMaxLength = 50;
    static constexpr int DescMaxLength = 200;

    static const TEntityClass& EntityClass();
    const TEntityClass* ClassTable() const override { return &EntityClass(); }
};

// A saved sum.
class T001_Sum : public TEntity_001_Sum {
public:
    bool Load_ByID(const TAnyDB_Firedac_Firebird* ADatabase, int ASumID, TDbError* AError = nullptr);
    // The newest record of the mode; false when there is none.
    bool Load_LastRecord(const TAnyDB_Firedac_Firebird* ADatabase, int AKind, TDbError* AError = nullptr);
    // Stored under the next SumID, which the object then holds; false (SumID unchanged) on failure.
    bool DB_Insert(const TAnyDB_Firedac_Firebird* ADatabase, TDbError* AError = nullptr);
    // Every field of the stored row; kind NotFound when the row is gone.
    bool DB_Update_All(const TAnyDB_Firedac_Firebird* ADatabase, TDbError* AError = nullptr);
    // SumID 0, no input, no numbers; title, remark, kind and time stay.
    void Clear();
};
