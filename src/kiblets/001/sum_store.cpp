/*
 * Statements on t_001_Sum and on the system row, each built on a fresh statement from Statement()
 * in the call that runs it. A failure answers false and passes a TDbError through Keep to the
 * optional AError. Insert and Update_All first go through CheckLengths, which cuts the summary and
 * refuses an over-long title or remark before any statement runs.
 */
#include "kiblets/001/sum_store.h"

#include "data/dataset.h"
#include "data/sys_record.h"
#include "kiblets/001/sum_record.h"

#include <memory>

namespace {

const QString kSelect = QStringLiteral("select * from t_001_Sum");

} // namespace

bool T001SumStore::Load_ByID(int ASumID, T001_Sum& ASum, TDbError* AError) const
{
    if (!FDatabase) {
        // With no database bound, the error comes from a fresh statement's LastError.
        Keep(AError, Statement().LastError());
        return false;
    }
    return ASum.LoadSingleRecord_ByID(*FDatabase, kSelect, KeyFieldName(), ASumID, AError);
}

bool T001SumStore::Load_LastRecord(int AKind, T001_Sum& ASum, TDbError* AError) const
{
    TAnyDB_Firedac db = Statement();
    // "first 1" with the descending order picks the row of the kind that has the highest SumID.
    // The kind is bound as a parameter, not written into the text.
    db.SetSqlNewLine(QStringLiteral("select first 1 *"));
    db.SetSqlNewLine(QStringLiteral("from t_001_Sum"));
    db.SetSqlNewLine(QStringLiteral("where Kind=:Kind"));
    db.SetSqlNewLine(QStringLiteral("order by SumID desc"));
    db.AddWhereParam(QStringLiteral("Kind"), AKind);
    return ASum.LoadFirstRecord(db, AError);
}

QString T001SumStore::CheckTextLengths(const QString& ATitle, const QString& ARemark)
{
    const int max = TEntity_001_Sum::TextMaxLength;
    // The title is checked first, so when both texts are too long only the title is reported. For
    // example, a 51-character title against the limit of 50 gives a message naming 50 and 51.
    if (ATitle.size() > max)
        return QStringLiteral("名称标题最多%1个字，现在有%2个字。").arg(max).arg(ATitle.size());
    if (ARemark.size() > max)
        return QStringLiteral("备注最多%1个字，现在有%2个字。").arg(max).arg(ARemark.size());
    return QString();
}

bool T001SumStore::CheckLengths(T001_Sum& ASum, TDbError* AError) const
{
    // The cut is made on the caller's object even when a refusal follows. A 250-character summary
    // keeps its first 200 characters.
    ASum.InputValuesDesc = ASum.InputValuesDesc.left(TEntity_001_Sum::DescMaxLength);
    const QString refusal = CheckTextLengths(ASum.Title, ASum.Remark);
    if (refusal.isEmpty())
        return true;
    Keep(AError, TDbError(TDbErrorKind::Statement, refusal));
    return false;
}

bool T001SumStore::Insert(T001_Sum& ASum, TDbError* AError) const
{
    if (!CheckLengths(ASum, AError))
        return false;
    TAnyDB_Firedac db = Statement();
    db.AddInParams_FromEntityInfo(&ASum, QStringLiteral("all"));
    // The "all" filter includes SumID. A returned id of 0 or less is treated as failure, and SumID
    // is assigned only after success.
    const int id = db.DoInsert_ReturnNewNextID(TableName(), KeyFieldName());
    if (id <= 0) {
        Keep(AError, db.LastError());
        return false;
    }
    ASum.SumID = id;
    return true;
}

bool T001SumStore::Update_All(T001_Sum& ASum, TDbError* AError) const
{
    if (!CheckLengths(ASum, AError))
        return false;
    TAnyDB_Firedac db = Statement();
    // "-SumID" keeps the key out of the written values; the row is chosen by ASum.SumID.
    db.AddInParams_FromEntityInfo(&ASum, QStringLiteral("all,-SumID"));
    if (!db.DoUpdate(TableName(), KeyFieldName(), ASum.SumID)) {
        Keep(AError, db.LastError());
        return false;
    }
    // An update that ran but matched no row becomes NotFound, so a record removed elsewhere is not
    // reported as saved.
    if (db.LastUpdateRowCount < 1) {
        Keep(AError, TDbError(TDbErrorKind::NotFound, QStringLiteral("这条求和记录已经不存在了（编号 %1）。").arg(ASum.SumID)));
        return false;
    }
    return true;
}

TAnyDB_Firedac T001SumStore::List_All() const
{
    TAnyDB_Firedac db = Statement();
    db.SetSqlNewLine(kSelect);
    // Ordered by SumID ascending; the caller opens the returned statement itself.
    db.SetSqlNewLine(QStringLiteral("order by SumID"));
    return db;
}

bool T001SumStore::LoadSysRecord(TEntity_Sys& ASys, TDbError* AError) const
{
    // A record of its own on this store's database: the program's Sys keeps its own binding.
    TSys row;
    row.BindDatabase(FDatabase);
    // A database whose system table lost its row gets it back, empty.
    if (row.LoadFromDB() || (row.DB_InsertDefaultRecord_ID_1() && row.LoadFromDB())) {
        ASys = row;
        return true;
    }
    // The error text depends on whether a database was bound at all.
    Keep(AError, FDatabase ? TDbError(TDbErrorKind::Read, QStringLiteral("系统表 t_Sys 读取失败。")) : NotConnected());
    return false;
}

bool T001SumStore::SaveSysInput(TEntity_Sys& ASys, int AKind, const QString& AText, TDbError* AError) const
{
    // The kind is checked before any row is built, so an out-of-range kind writes nothing.
    if (AKind < 1 || AKind > 3) {
        Keep(AError, TDbError(TDbErrorKind::Statement, QStringLiteral("No input of kind %1 is kept").arg(AKind)));
        return false;
    }
    TSys row;
    // The row starts as a copy of ASys, so every other value of the loaded row goes along; only
    // the chosen text field changes.
    static_cast<TEntity_Sys&>(row) = ASys;
    row.BindDatabase(FDatabase);
    QString& field = AKind == 1 ? row.Sum1_InputValuesText
                                : (AKind == 2 ? row.Sum2_InputValuesText : row.Sum3_InputValuesText);
    field = AText;
    if (row.SaveToDB_001_Sum_InputValuesText(AKind)) {
        // ASys takes the new text only after the write succeeds; on failure it keeps the old one.
        ASys = row;
        return true;
    }
    Keep(AError, TDbError(TDbErrorKind::Statement, QStringLiteral("输入内容没有保存到数据库（t_Sys）。")));
    return false;
}
