#pragma once

#include "data/entity_info.h"

#include <QString>

// The system table "t_Sys": one row with ID 1 holding program-wide values of the sum
// calculator (Kiblet 001).
class TEntity_Sys : public TMyEntityInfo {
public:
    int ID = 0;
    QString Sum1_InputValuesText;
    QString Sum2_InputValuesText;
    QString Sum3_InputValuesText;

    static const TEntityClass& EntityClass();
    const TEntityClass* ClassTable() const override { return &EntityClass(); }
};

class TAnyDB_Firedac;
class TAnyDB_Firedac_Firebird;

// The program-wide Sys object, working on the database it is bound to. Saves answer whether the
// row was really written.
class TSys : public TEntity_Sys {
public:
    void BindDatabase(const TAnyDB_Firedac_Firebird* ADatabase) { FDatabase = ADatabase; }

    // "select * from t_Sys": fills the members from the first row; false without one.
    bool LoadFromDB();
    // Inserts the row with ID 1, then commits.
    bool DB_InsertDefaultRecord_ID_1();
    // Without a database: false. Kiblet 001 writes its three texts into row 1; other Kiblets
    // have nothing to store here and answer true.
    bool SaveToDB();
    // N = 1, 2 or 3: that text alone into row 1.
    bool SaveToDB_001_Sum_InputValuesText(int N);

private:
    bool UpdateRow1(TAnyDB_Firedac& db);

    const TAnyDB_Firedac_Firebird* FDatabase = nullptr;
};
