/*
 * Writes a dataset's edited row back to its database table and reads the stored result back.
 * WriteRow collects the row's values and uses ChangedColumns to pick the columns to send. Target
 * decides which table and key column to write to, caches the answer in FTarget and retries it
 * after an engine error. The row then goes through InsertNewRow, or through UpdateRow with an
 * optional version check from RowVersionColumn. ReadBackRow then uses ReReadRow to copy what the
 * table now holds. The methods share FColumns, FEditValues, FEditOld and FEditAssigned, and they
 * report failures through Fail.
 */
#include "data/dataset.h"

#include "data/dataset_detail.h"
#include "data/fb_error.h"
#include "data/fb_value.h"

#include <QDebug>

#include <cmath>

using namespace dataset_detail;

// The field name is trimmed and an empty name turns the version check off. An empty watched list
// means that any other changed column triggers the check (see RowVersionColumn).
void TDataSet::SetRowVersion(const QString& AVersionField, const QStringList& AWatchedFields)
{
    FVersionField = AVersionField.trimmed();
    FWatchedFields = AWatchedFields;
}

// Returns the index of the version field in the target table, or -1 when no check is needed. The
// index is returned only if some changed column other than the version field is watched; with no
// watched list, any other change counts. Example: with watched {"PRICE"}, changing NAME gives -1,
// while changing PRICE gives the version column.
int TDataSet::RowVersionColumn(const QVector<int>& AChanged, const TUpdateTarget& ATarget) const
{
    if (FVersionField.isEmpty())
        return -1;
    int column = -1;
    for (int i = 0; i < FColumns.size(); ++i) {
        const TFbColumn& c = FColumns.at(i);
        if (c.Relation == ATarget.Relation && c.FieldName.compare(FVersionField, Qt::CaseInsensitive) == 0) {
            column = i;
            break;
        }
    }
    if (column < 0)
        return -1;
    // The version column is skipped, so editing only the version field never triggers a check on
    // its own.
    for (int i : AChanged) {
        if (i == column)
            continue;
        if (FWatchedFields.isEmpty())
            return column;
        for (const QString& watched : FWatchedFields) {
            if (FColumns.at(i).FieldName.compare(watched, Qt::CaseInsensitive) == 0)
                return column;
        }
    }
    return -1;
}

// Looks up the key with "select 1" and sets found if any row comes back. UpdateRow uses this to
// tell a version conflict from a deleted row.
bool TDataSet::RowExists(const TUpdateTarget& ATarget, const QVariant& AKey)
{
    bool found = false;
    FConnection->RunFetch(QStringLiteral("select 1 from %1 where %2 = :%3")
                              .arg(ATarget.TableSql, QuotedColumn(FColumns.at(ATarget.KeyColumn).FieldName), kKeyParam),
                          TFbParams{{kKeyParam, AKey}}, [](const QVector<TFbColumn>&) {},
                          [&](const unsigned char*) { found = true; });
    return found;
}

// On insert, every assigned column counts as changed. On update, an assigned column counts only if
// its value differs from the one it was read with (FEditOld).
QVector<int> TDataSet::ChangedColumns(bool AInserting) const
{
    QVector<int> changed;
    for (int i = 0; i < FColumns.size(); ++i) {
        if (!FEditAssigned.at(i))
            continue;
        if (!AInserting && SameValue(FEditValues.at(i), FEditOld.at(i)))
            continue;
        changed << i;
    }
    return changed;
}

// The where clause uses the key as it was read (FEditOld), so an edit of the key column itself
// still finds the row. Parameters are named P<j> after each column's position in AChanged.
bool TDataSet::UpdateRow(const QVector<int>& AChanged, const TUpdateTarget& ATarget, QVector<QVariant>& AValues,
                         QVariant& ANewKey)
{
    if (ATarget.KeyColumn < 0)
        return Fail(ATarget.KeyError);
    const QVariant key = FEditOld.at(ATarget.KeyColumn);
    if (IsNullValue(key))
        return Fail(QStringLiteral("The row has no key value and cannot be updated"));
    // A watched change is written only over the version this row was read with.
    const int versionColumn = RowVersionColumn(AChanged, ATarget);
    TFbParams params;
    QStringList sets;
    for (int j = 0; j < AChanged.size(); ++j) {
        // The version column is not set to its edited value; it is set below to the read version
        // plus one.
        if (AChanged.at(j) == versionColumn)
            continue;
        const QString name = QStringLiteral("P%1").arg(j);
        sets << QuotedColumn(FColumns.at(AChanged.at(j)).FieldName) + QStringLiteral(" = :") + name;
        params.Set(name, FEditValues.at(AChanged.at(j)));
    }
    params.Set(kKeyParam, key);
    QString versionCheck;
    qint64 version = 0;
    if (versionColumn >= 0) {
        const QVariant read = FEditValues.at(versionColumn);
        // A null version counts as 0, which matches the coalesce(...,0) in the where clause.
        // Example: with version 5 read, the statement sets the column to 6 where
        // coalesce(column,0) = 5, and on success AValues gets 6.
        version = IsNullValue(read) ? 0 : read.toLongLong();
        const QString column = QuotedColumn(FColumns.at(versionColumn).FieldName);
        sets << column + QStringLiteral(" = :") + kNewVersionParam;
        params.Set(kNewVersionParam, version + 1);
        versionCheck = QStringLiteral(" and coalesce(%1, 0) = :%2").arg(column, kReadVersionParam);
        params.Set(kReadVersionParam, version);
    }
    const QString sql = QStringLiteral("update %1 set %2 where %3 = :%4%5")
                            .arg(ATarget.TableSql, sets.join(QStringLiteral(", ")),
                                 QuotedColumn(FColumns.at(ATarget.KeyColumn).FieldName), kKeyParam, versionCheck);
    const int rows = FConnection->RunExecute(sql, params);
    // Zero rows under a version check while the key still exists means another writer changed the
    // version. If the row is missing instead, the not-found message below applies.
    if (rows == 0 && versionColumn >= 0 && RowExists(ATarget, key)) {
        FLastPostConflicted = true;
        return Fail(QStringLiteral("The row was changed by someone else since it was read; the changes are kept"));
    }
    if (rows == 0)
        return Fail(QStringLiteral("The row was not found in %1 (it may have been deleted); the changes are kept")
                        .arg(ATarget.TableSql));
    if (versionColumn >= 0)
        AValues[versionColumn] = version + 1;
    // The new key is the edited key if one was assigned, otherwise the old one; ReadBackRow
    // re-reads the row by this key.
    ANewKey = FEditAssigned.at(ATarget.KeyColumn) ? FEditValues.at(ATarget.KeyColumn) : key;
    return true;
}

// Inserts only the changed columns, or uses "default values" when there are none. When a key
// column is known, "returning" fetches the key the table stored. Returns an invalid QVariant when
// there is no key column or nothing came back.
QVariant TDataSet::InsertNewRow(const QVector<int>& AChanged, const TUpdateTarget& ATarget)
{
    TFbParams params;
    QStringList columns;
    QStringList names;
    for (int j = 0; j < AChanged.size(); ++j) {
        const QString name = QStringLiteral("P%1").arg(j);
        columns << QuotedColumn(FColumns.at(AChanged.at(j)).FieldName);
        names << QLatin1Char(':') + name;
        params.Set(name, FEditValues.at(AChanged.at(j)));
    }
    QString sql = columns.isEmpty()
        ? QStringLiteral("insert into %1 default values").arg(ATarget.TableSql)
        : QStringLiteral("insert into %1 (%2) values (%3)")
              .arg(ATarget.TableSql, columns.join(QStringLiteral(", ")), names.join(QStringLiteral(", ")));
    QVector<QVariant> returning;
    if (ATarget.KeyColumn >= 0)
        sql += QStringLiteral(" returning ") + QuotedColumn(FColumns.at(ATarget.KeyColumn).FieldName);
    FConnection->RunExecute(sql, params, ATarget.KeyColumn >= 0 ? &returning : nullptr);
    return returning.value(0);
}

// Copies fresh values only for the target table's own columns; other columns keep their edited
// values. Nothing is read without a key column or a non-null key.
void TDataSet::ReadBackRow(const TUpdateTarget& ATarget, const QVariant& AKey, QVector<QVariant>& AValues)
{
    if (ATarget.KeyColumn < 0 || IsNullValue(AKey))
        return;
    QVector<QVariant> fresh;
    bool found = false;
    const QString error = FLastError;
    if (ReReadRow(AKey, fresh, found) && found) {
        for (int i = 0; i < FColumns.size(); ++i) {
            if (FColumns.at(i).Relation == ATarget.Relation && !FColumns.at(i).FieldName.isEmpty())
                AValues[i] = fresh.at(i);
        }
    } else {
        // On a failed or empty re-read, FLastError goes back to what it was before the re-read.
        FLastError = error;   // the write itself succeeded
    }
}

// Blob columns take the stored blob id when editing and null when inserting, never a value from
// FEditValues. An edit with no changes returns true without touching the database, but an insert
// always runs, even with no changed columns.
bool TDataSet::WriteRow(QVector<QVariant>& values)
{
    const int n = FColumns.size();
    const bool inserting = FState == dsInsert;
    values = QVector<QVariant>(n);
    for (int i = 0; i < n; ++i) {
        if (IsBlobType(FColumns.at(i).DataType))
            values[i] = inserting ? QVariant() : FStore.RawValue(FCursor, i);
        else
            values[i] = FEditValues.at(i);
    }
    const QVector<int> changed = ChangedColumns(inserting);
    if (changed.isEmpty() && !inserting)
        return true;
    if (!FConnection || !FConnection->IsConnected())
        return Fail(QStringLiteral("Not connected to a database"));
    TUpdateTarget& target = Target();
    if (!target.Error.isEmpty())
        return Fail(target.Error);
    // Every changed column must come from the target table and have a field name. A single column
    // from another table or an expression rejects the whole write.
    for (int i : changed) {
        const TFbColumn& c = FColumns.at(i);
        if (c.Relation != target.Relation || c.FieldName.isEmpty())
            return Fail(QStringLiteral("The field %1 is not a column of %2 and cannot be written").arg(c.Name, target.TableSql));
    }
    QVariant newKey;
    // Engine errors are also recorded on the connection; any exception ends as a Fail with its
    // message.
    try {
        if (inserting)
            newKey = InsertNewRow(changed, target);
        else if (!UpdateRow(changed, target, values, newKey))
            return false;
    } catch (const TFbError& e) {
        FConnection->SetLastError(e);
        return Fail(e.Message());
    } catch (const std::exception& e) {
        return Fail(QString::fromUtf8(e.what()));
    }
    // Read the row back so it shows what the table holds (cut texts, defaults, new blob ids).
    ReadBackRow(target, newKey, values);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The table rows are written to

QString TDataSet::QuotedColumn(const QString& column) const
{
    return Quote(column);
}

// Built on first use and then returned from the cache while Resolved is set. A table error stops
// before any key lookup, leaving KeyColumn unset.
TDataSet::TUpdateTarget& TDataSet::Target()
{
    if (!FTarget)
        FTarget = std::make_unique<TUpdateTarget>();
    TUpdateTarget& t = *FTarget;
    if (t.Resolved)
        return t;
    t = TUpdateTarget();
    t.Resolved = true;
    if (!ResolveTable(t))
        return t;
    if (!FKeyField.isEmpty())
        FindNamedKeyColumn(t);
    else if (!FindPrimaryKeyColumn(t))
        return t;
    // A blob key is dropped, because keys are compared by value in where clauses and in
    // FindKeyRow.
    if (t.KeyColumn >= 0 && IsBlobType(FColumns.at(t.KeyColumn).DataType)) {
        t.KeyColumn = -1;
        t.KeyError = QStringLiteral("A blob cannot be the key column");
    }
    return t;
}

// A named table comes in three forms. A quoted name gives a relation with the quotes stripped and
// doubled quotes collapsed. A plain identifier is upper-cased, e.g. orders gives ORDERS, and is
// used as written in SQL. Any other name is kept as the relation and quoted for SQL. Without a
// name, columns with no relation, such as expressions, are ignored, and all the others must share
// one table.
bool TDataSet::ResolveTable(TUpdateTarget& t) const
{
    if (!FUpdateTable.isEmpty()) {
        const QString& name = FUpdateTable;
        if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"'))) {
            t.Relation = name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
            t.TableSql = name;
        } else if (IsPlainIdentifier(name)) {
            t.Relation = name.toUpper();
            t.TableSql = name;
        } else {
            t.Relation = name;
            t.TableSql = Quote(name);
        }
        return true;
    }
    // Without a named table: the one table every column of the result comes from.
    QString relation;
    bool mixed = false;
    for (const TFbColumn& c : FColumns) {
        if (c.Relation.isEmpty())
            continue;
        if (relation.isEmpty())
            relation = c.Relation;
        else if (relation != c.Relation)
            mixed = true;
    }
    if (relation.isEmpty() || mixed) {
        t.Error = QStringLiteral("The rows of this query cannot be written: name their table with SetUpdateTable");
        return false;
    }
    t.Relation = relation;
    t.TableSql = Quote(relation);
    return true;
}

// Takes the first column of the target table whose result name, or failing that whose table column
// name, matches FKeyField regardless of case.
void TDataSet::FindNamedKeyColumn(TUpdateTarget& t) const
{
    // The field's name in the result first, then its column name in the table.
    for (int pass = 0; pass < 2 && t.KeyColumn < 0; ++pass) {
        for (int i = 0; i < FColumns.size(); ++i) {
            const TFbColumn& c = FColumns.at(i);
            const QString& name = pass == 0 ? c.Name : c.FieldName;
            if (c.Relation == t.Relation && !c.FieldName.isEmpty() && name.compare(FKeyField, Qt::CaseInsensitive) == 0) {
                t.KeyColumn = i;
                break;
            }
        }
    }
    if (t.KeyColumn < 0)
        t.KeyError = QStringLiteral("The key field %1 of %2 is not among the query's columns").arg(FKeyField, t.TableSql);
}

// Only a primary key with exactly one column is used; a composite key, no key or no connection all
// leave a KeyError. The method returns false only on an exception. Only an engine error clears
// Resolved, so that Target asks again.
bool TDataSet::FindPrimaryKeyColumn(TUpdateTarget& t)
{
    QStringList key;
    try {
        if (FConnection && FConnection->IsConnected())
            key = FConnection->RunPrimaryKey(t.Relation);
    } catch (const TFbError& e) {
        // Asked again next time: the engine may answer then (a connection that came back).
        t.KeyError = e.Message();
        t.Resolved = false;
        FConnection->SetLastError(e);
        return false;
    } catch (const std::exception& e) {
        t.KeyError = QString::fromUtf8(e.what());
        return false;
    }
    if (key.size() == 1) {
        for (int i = 0; i < FColumns.size(); ++i) {
            if (FColumns.at(i).Relation == t.Relation && FColumns.at(i).FieldName == key.first()) {
                t.KeyColumn = i;
                break;
            }
        }
    }
    if (t.KeyColumn < 0)
        t.KeyError = QStringLiteral("No key column is known for %1: name it with SetUpdateTable").arg(t.TableSql);
    return true;
}

// The select lists the wanted columns in order, so fetched column j fills values[wanted[j]]. Only
// the first fetched row is used. Blob columns get their packed id rather than their content.
bool TDataSet::ReReadRow(const QVariant& key, QVector<QVariant>& values, bool& found)
{
    found = false;
    TUpdateTarget& target = Target();
    values = QVector<QVariant>(FColumns.size());
    QVector<int> wanted;
    QStringList names;
    for (int i = 0; i < FColumns.size(); ++i) {
        if (FColumns.at(i).Relation == target.Relation && !FColumns.at(i).FieldName.isEmpty()) {
            wanted << i;
            names << QuotedColumn(FColumns.at(i).FieldName);
        }
    }
    // Reports the key error if there is one, otherwise the table error.
    if (wanted.isEmpty() || target.KeyColumn < 0)
        return Fail(target.KeyError.isEmpty() ? target.Error : target.KeyError);
    const QString sql = QStringLiteral("select %1 from %2 where %3 = :%4")
                            .arg(names.join(QStringLiteral(", ")), target.TableSql,
                                 QuotedColumn(FColumns.at(target.KeyColumn).FieldName), kKeyParam);
    try {
        QVector<TFbColumn> columns;
        FConnection->RunFetch(
            sql, TFbParams{{kKeyParam, key}}, [&](const QVector<TFbColumn>& cols) { columns = cols; },
            [&](const unsigned char* message) {
                if (found)
                    return;
                found = true;
                for (int j = 0; j < wanted.size(); ++j) {
                    const TFbColumn& c = columns.at(j);
                    if (IsBlobType(c.DataType))
                        values[wanted.at(j)] = FbIsNull(c, message) ? QVariant() : TRecordStore::BlobIdValue(FbBlobId(c, message));
                    else
                        values[wanted.at(j)] = FbDecodeValue(c, message);
                }
            });
        return true;
    } catch (const TFbError& e) {
        return Fail(e.Message());
    } catch (const std::exception& e) {
        return Fail(QString::fromUtf8(e.what()));
    }
}

// While editing, this returns the key the row was read with, since an edited key is not yet in the
// table. Otherwise it returns the stored value at the cursor.
QVariant TDataSet::CurrentKey()
{
    if (!Active() || FCursor < 0)
        return {};
    TUpdateTarget& target = Target();
    if (target.KeyColumn < 0)
        return {};
    if (IsEditing())
        return FEditOld.value(target.KeyColumn);
    return FStore.Value(FCursor, target.KeyColumn);
}

// Scans the stored rows in order and returns the first whose key matches according to the key
// column's type. Returns -1 when there is no key column, the key is null or no row matches.
int TDataSet::FindKeyRow(const QVariant& key)
{
    TUpdateTarget& target = Target();
    if (target.KeyColumn < 0 || IsNullValue(key))
        return -1;
    const TFbColumn& c = FColumns.at(target.KeyColumn);
    const int count = FStore.Count();
    for (int row = 0; row < count; ++row) {
        if (Matches(c.DataType, FStore.Value(row, target.KeyColumn), key, {}))
            return row;
    }
    return -1;
}
