/*
 * Implements the statement verbs on TAnyDB: execute, insert, update and delete, selects into rows,
 * scalars, strings or a new dataset, and opening a caller's dataset. Each verb builds or takes the
 * SQL text, adds where parameters, and runs through ExecSql, Sub_SelectRows, Sub_SelectDataSet or
 * Sub_OpenDataSet. Most verbs clear the SQL and parameters afterwards, so the next statement
 * starts fresh. Row counts from inserts and updates are kept in LastInsertRowCount and
 * LastUpdateRowCount.
 */
#include "data/any_db.h"

#include "data/any_db_detail.h"
#include "data/dataset.h"
#include "data/field.h"

using namespace anydb_detail;

// ---- Executing ----

bool TAnyDB::DoExecNonQuery(const QString& ASQL)
{
    // An empty ASQL runs whatever SQL text is already pending; a non-empty one replaces that text
    // and drops the pending parameters.
    if (!ASQL.isEmpty()) {
        ClearSqlTextAndParams();
        FSqlLines.append(ASQL);
    }
    // True only when at least one row was affected, so a statement that touches no rows reports
    // false.
    return ExecSql(true) > 0;
}

bool TAnyDB::DoInsert()
{
    LastInsertRowCount = ExecSql(true);
    return LastInsertRowCount > 0;
}

bool TAnyDB::DoInsert(const QString& ATableName)
{
    // An empty table name keeps the SQL text already set.
    if (!ATableName.isEmpty())
        SetSqlText(FAnyFieldParamList.GetInsertSqlText(ATableName));
    return DoInsert();
}

bool TAnyDB::DoInsertHoldSQL(const QString& ATableName)
{
    SetSqlText(FAnyFieldParamList.GetInsertSqlText(ATableName));
    // Runs without clearing; InsertWithKey clears the text and parameters afterwards.
    LastInsertRowCount = ExecSql(false);
    return LastInsertRowCount > 0;
}

int TAnyDB::DoInsert_ReturnNewNextID(const QString& ATableName, const QString& AKeyFieldName,
                                     const QString& AOtherTableNames)
{
    // Takes the largest next key across the target and any '|'-separated other tables: 8 for T and
    // 12 for U gives 12.
    int key = GetNextKeyID(ATableName, AKeyFieldName);
    for (const QString& other : SplitNames(AOtherTableNames, {QStringLiteral("|")}))
        key = qMax(key, GetNextKeyID(other, AKeyFieldName));
    return InsertWithKey(ATableName, AKeyFieldName, key);
}

int TAnyDB::InsertWithKey(const QString& ATableName, const QString& AKeyFieldName, int AKey)
{
    // Every existing parameter named after the key is removed, whatever its direction, so the key
    // is bound only once.
    while (FAnyFieldParamList.DeleteParam(AKeyFieldName)) {
    }
    AddInParam(AKeyFieldName, AKey);
    const bool ok = DoInsertHoldSQL(ATableName);
    ClearSqlTextAndParams();
    return ok ? AKey : 0;
}

bool TAnyDB::DoUpdate()
{
    LastUpdateRowCount = -1;
    AddWhereTextWhenMissing();
    LastUpdateRowCount = ExecSql(true);
    // Zero affected rows still counts as success, unlike DoInsert, which needs more than zero.
    return LastUpdateRowCount >= 0;
}

bool TAnyDB::DoUpdate(const QString& ATableName)
{
    // The pending text is kept when IsStatementKind reports an update statement; otherwise an
    // update is generated from the In parameters.
    if (!IsStatementKind(QStringLiteral("update")) && !ATableName.isEmpty())
        SetSqlText(FAnyFieldParamList.GetUpdateSqlText(ATableName));
    return DoUpdate();
}

bool TAnyDB::DoUpdate(const QString& ATableName, const QString& AKeyParamName, const QVariant& AKeyParamValue)
{
    AddWhereParam(AKeyParamName, AKeyParamValue);
    return DoUpdate(ATableName);
}

bool TAnyDB::DoDelete()
{
    if (!IsStatementKind(QStringLiteral("delete")))
        SetSqlText(QStringLiteral("delete from ") + FSqlLines.join(QStringLiteral("\r\n")) + QStringLiteral(" "));
    AddWhereTextWhenMissing();
    return ExecSql(true) >= 0;
}

bool TAnyDB::DoDelete(const QString& ATableName)
{
    // A complete delete statement is accepted in place of a table name.
    if (StartsWithWord(ATableName, QStringLiteral("delete")))
        SetSqlText(ATableName);
    else
        SetSqlText(QStringLiteral("delete from %1 ").arg(ATableName));
    return DoDelete();
}

bool TAnyDB::DoDelete(const QString& ATableName, const QString& AKeyParamName, const QVariant& AKeyParamValue)
{
    AddWhereParam(AKeyParamName, AKeyParamValue);
    return DoDelete(ATableName);
}

// ---- Selecting ----

TDataSet* TAnyDB::DoSelect_DataSet(const QString& ASQL)
{
    if (!ASQL.isEmpty())
        SetSqlText(ASQL);
    AddWhereTextWhenMissing();
    return Sub_SelectDataSet(true);
}

TDataSet* TAnyDB::DoSelect_DataSet(const QString& ASQL, const QString& AKeyParamName, const QVariant& AKeyParamValue)
{
    if (!ASQL.isEmpty())
        SetSqlText(ASQL);
    AddWhereParam(AKeyParamName, AKeyParamValue);
    // Passing empty SQL keeps the text just set together with the where parameter just added.
    return DoSelect_DataSet(QString());
}

QVariant TAnyDB::SelectScalar(const QString& ASQL)
{
    // The first column of the first row; a 0 when there is no row or the statement fails.
    TFbRows rows;
    if (DoSelect_Rows(ASQL, rows) && !rows.Rows.isEmpty() && !rows.Rows.first().isEmpty())
        return rows.Rows.first().first();
    return 0;
}

int TAnyDB::DoSelect_ScalarInt(const QString& ASQL)
{
    // SelectScalar's 0 on failure, and VariantToInt's 0 for NULL or non-numeric values, both come
    // out here as 0.
    return VariantToInt(SelectScalar(ASQL));
}

int TAnyDB::DoSelect_ScalarInt(const QString& ASQL, const QString& AKeyParamName, const QVariant& AKeyParamValue)
{
    if (!ASQL.isEmpty())
        SetSqlText(ASQL);
    AddWhereParam(AKeyParamName, AKeyParamValue);
    return DoSelect_ScalarInt(QString());
}

bool TAnyDB::DoSelect_ScalarVariant(QVariant& V1)
{
    TFbRows rows;
    // Unlike SelectScalar, a failure or an empty result gives false and leaves V1 untouched; a row
    // without columns yields an invalid variant.
    if (!DoSelect_Rows(QString(), rows) || rows.Rows.isEmpty())
        return false;
    V1 = rows.Rows.first().value(0);
    return true;
}

bool TAnyDB::IsExistRecord_ByFieldNameValue(const QString& ATableName, const QString& AFieldName,
                                            const QVariant& AValue)
{
    AddSqlText(QStringLiteral("select count(*) from %1").arg(ATableName));
    AddWhereParam(AFieldName, AValue);
    // Counts the rows matching the field value through a where parameter; the result is true when
    // at least one row matches.
    return DoSelect_ScalarInt(QString()) > 0;
}

bool TAnyDB::DoSelect_Rows(const QString& ASQL, TFbRows& ARows)
{
    if (!ASQL.isEmpty())
        SetSqlText(ASQL);
    AddWhereTextWhenMissing();
    return Sub_SelectRows(true, ARows);
}

int TAnyDB::DoSelect_Strings(const QString& ASQL, QStringList& ss)
{
    ss.clear();
    TFbRows rows;
    if (DoSelect_Rows(ASQL, rows)) {
        // Only the first column of each row is collected, and NULL becomes an empty string; the
        // return value is the count, which is 0 on failure.
        for (const auto& row : rows.Rows)
            ss << VariantToText(row.value(0));
    }
    return ss.size();
}

// ---- Opening a caller-owned dataset ----

bool TAnyDB::OpenDataSet(TDataSet* ADataSet)
{
    // A null dataset counts as failure; the pending SQL and parameters are cleared either way.
    const bool ok = ADataSet && Sub_OpenDataSet(ADataSet);
    ClearSqlTextAndParams();
    return ok;
}

bool TAnyDB::OpenDataSet(TDataSet* ADataSet, const QString& ASQL, const QString& AKeyParamName,
                         const QVariant& AKeyParamValue)
{
    if (!ASQL.isEmpty())
        SetSqlText(ASQL);
    AddWhereParam(AKeyParamName, AKeyParamValue);
    return OpenDataSet(ADataSet);
}

bool TAnyDB::OpenDataSet_ByID(TDataSet* ADataSet, const QString& ATableName, const QString& AKeyParamName,
                              const QVariant& AKeyParamValue)
{
    // The key name serves as both the field name and the parameter name in the written-out
    // condition.
    AddSqlText(QStringLiteral("select * from %1 where %2=:%2").arg(ATableName, AKeyParamName));
    AddWhereParam(AKeyParamName, AKeyParamValue);
    return OpenDataSet(ADataSet);
}

bool TAnyDB::OpenDataSet_NoRecord(TDataSet* ADataSet, const QString& ATableName)
{
    // "1=2" matches nothing, so the dataset opens with its fields but no rows, ready for Append.
    AddSqlText(QStringLiteral("select * from %1 where 1=2").arg(ATableName));
    return OpenDataSet(ADataSet);
}

bool TAnyDB::OpenDataSet_NoRecord_ThenAppend(TDataSet* ADataSet, const QString& ATableName)
{
    if (!OpenDataSet_NoRecord(ADataSet, ATableName))
        return false;
    if (!ADataSet->Append()) {
        SetLastError(TDbErrorKind::Statement, ADataSet->LastError());
        return false;
    }
    // Defaults are filled only after Append succeeds.
    FillNewRowDefaults(ADataSet);
    return true;
}

void TAnyDB::FillNewRowDefaults(TDataSet* ADataSet)
{
    for (int i = 0; i < ADataSet->FieldCount(); ++i) {
        TField* f = ADataSet->Fields(i);
        // Only data fields that are writable and still NULL are filled; non-data fields, read-only
        // fields and values already set are left alone.
        if (f->FieldKind() != fkData || f->ReadOnly() || !f->IsNull())
            continue;
        switch (f->DataType()) {
        case ftString:
        case ftMemo:
            f->SetValue(QString());
            break;
        case ftSmallint:
        case ftInteger:
        case ftLargeint:
            f->SetAsInteger(0);
            break;
        case ftBoolean:
            f->SetAsBoolean(false);
            break;
        case ftFloat:
        case ftNumeric:
            f->SetAsFloat(0);
            break;
        case ftDate:
        case ftTime:
        case ftDateTime:
            // Date and time fields get the fixed value 2.0 instead of staying NULL.
            f->SetAsDateTime(2.0);
            break;
        // Fields of any other type stay NULL.
        default:
            break;
        }
    }
}
