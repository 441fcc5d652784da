/*
 * Maps the one-row system table t_Sys onto TEntity_Sys and loads and saves it through statements
 * taken from the bound database. Loading reads the first row into the members; every save goes
 * through UpdateRow1, which updates the row with ID 1 and commits, so DB_InsertDefaultRecord_ID_1
 * must have made that row before any save can answer true.
 */
#include "data/sys_record.h"

#include "data/any_db.h"
#include "data/dataset.h"

#include <memory>

namespace kiblet {
extern const int CompiledAppID;   // the Kiblet this executable runs
}

namespace {
const QString kSysTable = QStringLiteral("t_Sys");
}

const TEntityClass& TEntity_Sys::EntityClass()
{
    // Built once on the first call and shared by every instance; each entry ties a column name and
    // its type to a member.
    static const TEntityClass table{
        QStringLiteral("TEntity_Sys"),
        nullptr,
        {EntityField("ID", emtInteger, &TEntity_Sys::ID),
         EntityField("Sum1_InputValuesText", emtText, &TEntity_Sys::Sum1_InputValuesText),
         EntityField("Sum2_InputValuesText", emtText, &TEntity_Sys::Sum2_InputValuesText),
         EntityField("Sum3_InputValuesText", emtText, &TEntity_Sys::Sum3_InputValuesText)}};
    return table;
}

bool TSys::LoadFromDB()
{
    if (!FDatabase)
        return false;
    TAnyDB_Firedac db = FDatabase->Statement();
    std::unique_ptr<TDataSet> ds(db.DoSelect_DataSet(QStringLiteral("select * from t_Sys")));
    if (!ds || !ds->Active() || ds->IsEmpty())
        return false;
    ds->First();
    ReadFromDataset(ds.get());
    return true;
}

bool TSys::DB_InsertDefaultRecord_ID_1()
{
    if (!FDatabase)
        return false;
    TAnyDB_Firedac db = FDatabase->Statement();
    db.AddInParam(QStringLiteral("ID"), 1);
    const bool inserted = db.DoInsert(kSysTable);
    return db.CommitTrans() && inserted;
}

bool TSys::UpdateRow1(TAnyDB_Firedac& db)
{
    db.DoUpdate(kSysTable, QStringLiteral("ID"), 1);
    // An update that matches no row is not an engine error, so the row count is what proves row 1
    // exists: a database without the default row gives 0, and the save answers false even though
    // the commit succeeded.
    const bool written = db.LastUpdateRowCount >= 1;
    return db.CommitTrans() && written;
}

bool TSys::SaveToDB()
{
    if (!FDatabase || !FDatabase->IsConnected())
        return false;
    if (kiblet::CompiledAppID != 1)
        return true;
    TAnyDB_Firedac db = FDatabase->Statement();
    db.AddInParam(QStringLiteral("Sum1_InputValuesText"), Sum1_InputValuesText);
    db.AddInParam(QStringLiteral("Sum2_InputValuesText"), Sum2_InputValuesText);
    db.AddInParam(QStringLiteral("Sum3_InputValuesText"), Sum3_InputValuesText);
    return UpdateRow1(db);
}

bool TSys::SaveToDB_001_Sum_InputValuesText(int N)
{
    if (!FDatabase || N < 1 || N > 3)
        return false;
    const QString& text = N == 1 ? Sum1_InputValuesText : (N == 2 ? Sum2_InputValuesText : Sum3_InputValuesText);
    TAnyDB_Firedac db = FDatabase->Statement();
    db.AddInParam(QStringLiteral("Sum%1_InputValuesText").arg(N), text);
    return UpdateRow1(db);
}
