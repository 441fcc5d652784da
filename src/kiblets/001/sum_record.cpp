/*
 * The field table of a saved-sum row, plus T001_Sum's database methods. Each method builds a
 * T001SumStore on the given database for that call only and forwards to it, passing the object
 * itself.
 */
#include "kiblets/001/sum_record.h"

#include "kiblets/001/sum_store.h"

const TEntityClass& TEntity_001_Sum::EntityClass()
{
    // The table is a function-local static, built once on first use. Each entry binds a column
    // name and type to the member that is read or written for it.
    static const TEntityClass table{
        QStringLiteral("TEntity_001_Sum"),
        nullptr,
        {EntityField("SumID", emtInteger, &TEntity_001_Sum::SumID),
         EntityField("Kind", emtInteger, &TEntity_001_Sum::Kind),
         EntityField("Title", emtText, &TEntity_001_Sum::Title),
         EntityField("InputValuesText", emtText, &TEntity_001_Sum::InputValuesText),
         EntityField("InputValuesDesc", emtText, &TEntity_001_Sum::InputValuesDesc),
         EntityField("NumberCount", emtInteger, &TEntity_001_Sum::NumberCount),
         EntityField("SumQty", emtDouble, &TEntity_001_Sum::SumQty),
         EntityField("SumValue", emtDouble, &TEntity_001_Sum::SumValue),
         EntityField("CreationDateTime", emtDateTime, &TEntity_001_Sum::CreationDateTime),
         EntityField("Remark", emtText, &TEntity_001_Sum::Remark)}};
    return table;
}

bool T001_Sum::Load_ByID(const TAnyDB_Firedac_Firebird* ADatabase, int ASumID, TDbError* AError)
{
    // The store lives only for this statement, so nothing is carried over between calls.
    return T001SumStore(ADatabase).Load_ByID(ASumID, *this, AError);
}

bool T001_Sum::Load_LastRecord(const TAnyDB_Firedac_Firebird* ADatabase, int AKind, TDbError* AError)
{
    return T001SumStore(ADatabase).Load_LastRecord(AKind, *this, AError);
}

bool T001_Sum::DB_Insert(const TAnyDB_Firedac_Firebird* ADatabase, TDbError* AError)
{
    return T001SumStore(ADatabase).Insert(*this, AError);
}

bool T001_Sum::DB_Update_All(const TAnyDB_Firedac_Firebird* ADatabase, TDbError* AError)
{
    return T001SumStore(ADatabase).Update_All(*this, AError);
}

void T001_Sum::Clear()
{
    // SumID 0 marks the object as not stored yet.
    SumID = 0;
    InputValuesText.clear();
    InputValuesDesc.clear();
    NumberCount = 0;
    SumQty = 0;
    SumValue = 0;
}
