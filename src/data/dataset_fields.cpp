/*
 * Reads and writes field values for the dataset, choosing the source by field kind and mode. Data
 * fields come from the store for browsed rows and from the edit buffer for the row being edited.
 * Blobs are read from the database on demand and kept in the row's extra data. Calculated fields
 * are computed per row by OnCalcFields into a buffer and cached by row, and internal calculated
 * fields live in the row's extra data. FCalcRow tells every getter and setter whether a
 * calculation is running and for which row. Fields are also added, found and reordered here, with
 * FieldsChanged signalled unless signals are disabled.
 */
#include "data/dataset.h"

#include "data/dataset_detail.h"
#include "data/fb_error.h"
#include "data/fb_value.h"

#include <QDebug>

#include <cmath>

using namespace dataset_detail;

// ---------------------------------------------------------------------------------------------
// Fields

TField* TDataSet::FindField(const QString& name) const
{
    // Names match without regard to case, and the first field in the current field order wins.
    for (TField* f : FFields) {
        if (f->FFieldName.compare(name, Qt::CaseInsensitive) == 0)
            return f;
    }
    return nullptr;
}

TField* TDataSet::FieldByName(const QString& name)
{
    if (TField* f = FindField(name))
        return f;
    FLastError = QStringLiteral("There is no field %1").arg(name);
    qWarning("TDataSet: there is no field %s", qUtf8Printable(name));
    // Never returns null. A missing name gets one shared placeholder field, renamed on each miss,
    // which the getters read as NULL and the setter rejects.
    if (!FMissingField)
        FMissingField.reset(new TField(this, name, fkData, ftUnknown, 0));
    FMissingField->FFieldName = name;
    return FMissingField.get();
}

QList<TField*> TDataSet::VisibleFields() const
{
    QList<TField*> list;
    for (TField* f : FFields) {
        if (f->FVisible)
            list << f;
    }
    return list;
}

TField* TDataSet::AddDataField(const QString& name)
{
    // Fields can be added only while the dataset is closed, and only with a non-blank name not
    // already in use.
    if (Active() || name.trimmed().isEmpty() || FindField(name)) {
        Fail(QStringLiteral("The field %1 cannot be added now").arg(name));
        return nullptr;
    }
    FOwnedFields.emplace_back(new TField(this, name, fkData, ftUnknown, 0));
    TField* f = FOwnedFields.back().get();
    f->FDeclared = true;
    FHasDeclaredFields = true;
    FFields << f;
    FieldSettingsChanged();
    return f;
}

TField* TDataSet::AddOwnedCalcField(const QString& name, TFieldKind kind, TFieldType type, int size, int& counter)
{
    if (Active() || name.trimmed().isEmpty() || FindField(name)) {
        Fail(QStringLiteral("The field %1 cannot be added now").arg(name));
        return nullptr;
    }
    FOwnedFields.emplace_back(new TField(this, name, kind, type, size));
    TField* f = FOwnedFields.back().get();
    // Each kind numbers its slots from its own counter. Two calculated fields get slots 0 and 1,
    // and an internal one added next gets slot 0.
    f->FSlot = counter++;
    FFields << f;
    FieldSettingsChanged();
    return f;
}

TField* TDataSet::AddCalcField(const QString& name, TFieldType type, int size)
{
    return AddOwnedCalcField(name, fkCalculated, type, size, FCalcCount);
}

TField* TDataSet::AddInternalCalcField(const QString& name, TFieldType type, int size)
{
    return AddOwnedCalcField(name, fkInternalCalc, type, size, FInternalCount);
}

void TDataSet::RecalcFields()
{
    FCalcCache.clear();
    if (IsEditing())
        RecalcEditRow();
    if (FDisableCount == 0 && Active())
        Q_EMIT AllRowsChanged();
}

void TDataSet::MoveField(TField* field, int index)
{
    const int from = FFields.indexOf(field);
    if (from < 0)
        return;
    // The target index is clamped into range: with five fields, index 10 moves the field to the
    // end, index 4.
    index = qBound(0, index, static_cast<int>(FFields.size()) - 1);
    if (from == index)
        return;
    FFields.move(from, index);
    FieldSettingsChanged();
}

void TDataSet::FieldSettingsChanged()
{
    if (FDisableCount == 0)
        Q_EMIT FieldsChanged();
}

void TDataSet::EnsureEditLoaded(int column)
{
    // A column outside FEditLoaded counts as loaded. Otherwise the value is read once through
    // RowValue and becomes both the new and the old value, so a later change can be told from it.
    if (FEditLoaded.value(column, true))
        return;
    QVariant v = RowValue(FCursor, column);
    FEditValues[column] = v;
    FEditOld[column] = v;
    FEditLoaded[column] = true;
}

QVariant TDataSet::FieldValue(const TField* field)
{
    if (!Active() || field == FMissingField.get())
        return {};
    // FCalcRow is kNoCalc outside OnCalcFields, kCalcEditRow while the edit row is calculated, or
    // else the row being calculated. The edit buffer is the source in the second case, and also
    // outside a calculation while editing.
    const bool editRow = FCalcRow == kCalcEditRow || (FCalcRow == kNoCalc && IsEditing());
    switch (field->FKind) {
    case fkCalculated:
        // During OnCalcFields, a calculated field reads what the handler has set so far for this
        // row.
        if (FCalcRow != kNoCalc)
            return FCalcBuffer.value(field->FSlot);
        if (IsEditing())
            return FEditCalc.value(field->FSlot);
        if (FCursor < 0)
            return {};
        return CalcValues(FCursor).value(field->FSlot);
    case fkInternalCalc: {
        if (editRow)
            return FEditInternal.value(field->FSlot);
        const int row = FCalcRow >= 0 ? FCalcRow : FCursor;
        if (row < 0)
            return {};
        const TRowExtra* extra = FStore.Extra(row);
        return extra ? extra->Internal.value(field->FSlot) : QVariant();
    }
    case fkData:
        break;
    }
    const int column = field->FColumn;
    if (column < 0)
        return {};
    if (editRow) {
        EnsureEditLoaded(column);
        return FEditValues.value(column);
    }
    // Outside the edit row, the row being calculated is read if there is one, otherwise the cursor
    // row.
    const int row = FCalcRow >= 0 ? FCalcRow : FCursor;
    if (row < 0)
        return {};
    return RowValue(row, column);
}

bool TDataSet::FieldIsNull(const TField* field)
{
    if (!Active() || field == FMissingField.get())
        return true;
    const bool editRow = FCalcRow == kCalcEditRow || (FCalcRow == kNoCalc && IsEditing());
    if (field->FKind == fkData && field->FColumn >= 0 && IsBlobType(field->FType)) {
        // Whether a blob is NULL is known without reading it.
        const int column = field->FColumn;
        if (editRow) {
            // An unloaded blob in the edit buffer still has its NULL flag in the store.
            if (FEditLoaded.value(column, true))
                return IsNullValue(FEditValues.value(column));
            return FStore.IsNull(FCursor, column);
        }
        const int row = FCalcRow >= 0 ? FCalcRow : FCursor;
        if (row < 0)
            return true;
        if (const TRowExtra* extra = FStore.Extra(row)) {
            if (extra->Blobs.contains(column))
                return IsNullValue(extra->Blobs.value(column));
        }
        return FStore.IsNull(row, column);
    }
    return IsNullValue(FieldValue(field));
}

QVariant TDataSet::FieldOldValue(const TField* field)
{
    // Only data fields being edited outside a calculation have a separate old value. For anything
    // else the current value is returned.
    if (field->FKind != fkData || field->FColumn < 0 || !IsEditing() || FCalcRow != kNoCalc)
        return FieldValue(field);
    EnsureEditLoaded(field->FColumn);
    return FEditOld.value(field->FColumn);
}

bool TDataSet::SetFieldValue(TField* field, const QVariant& value)
{
    if (field == FMissingField.get())
        return Fail(QStringLiteral("There is no field %1").arg(field->FFieldName));
    if (!Active())
        return Fail(QStringLiteral("The dataset is not open"));
    QVariant canonical;
    QString error;
    // Calculated fields are written only inside OnCalcFields, into that row's buffer, and need no
    // edit mode.
    if (field->FKind == fkCalculated) {
        if (FCalcRow == kNoCalc)
            return Fail(QStringLiteral("The calculated field %1 is set in OnCalcFields only").arg(field->FFieldName));
        if (!field->ToCanonical(value, canonical, error))
            return Fail(error);
        if (field->FSlot >= 0 && field->FSlot < FCalcBuffer.size())
            FCalcBuffer[field->FSlot] = canonical;
        return true;
    }
    if (FCalcRow != kNoCalc)
        return Fail(QStringLiteral("Only calculated fields can be set while fields are calculated"));
    if (!IsEditing())
        return Fail(QStringLiteral("The field %1 cannot be changed: the dataset is not in edit or insert mode").arg(field->FFieldName));
    if (field->FReadOnly)
        return Fail(QStringLiteral("The field %1 is read-only").arg(field->FFieldName));
    if (field->FKind == fkData && field->FColumn < 0)
        return Fail(QStringLiteral("The field %1 is not a column of the query").arg(field->FFieldName));
    if (!field->ToCanonical(value, canonical, error))
        return Fail(error);
    if (field->FKind == fkInternalCalc) {
        FEditInternal[field->FSlot] = canonical;
    } else {
        const int column = field->FColumn;
        EnsureEditLoaded(column);   // the old value must be known to tell a change
        FEditValues[column] = canonical;
        FEditAssigned[column] = true;
    }
    // Any accepted change, even to the same value, marks the row modified, so CheckBrowseMode will
    // post it rather than cancel it.
    FModified = true;
    RecalcEditRow();
    NotifyRow(FCursor);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Row values

QVariant TDataSet::RowValue(int row, int column)
{
    // Non-blob values come straight from the store. A blob is taken from the row's extra data if
    // it was read before, otherwise it is read now.
    if (!IsBlobType(FColumns.at(column).DataType))
        return FStore.Value(row, column);
    if (const TRowExtra* extra = FStore.Extra(row)) {
        auto it = extra->Blobs.constFind(column);
        if (it != extra->Blobs.constEnd())
            return it.value();
    }
    QVariant value;
    if (!ReadBlob(row, column, value))
        return {};
    // Only non-NULL blobs are cached, since NULL is already known from the store. A failed read
    // returns an empty value, with the reason left by Fail.
    if (!IsNullValue(value))
        FStore.EnsureExtra(row)->Blobs.insert(column, value);
    return value;
}

bool TDataSet::ReadBlob(int row, int column, QVariant& value)
{
    value = QVariant();
    ISC_QUAD id;
    // When the store gives no blob id, the value is NULL and true is returned without touching the
    // connection.
    if (!FStore.BlobId(row, column, id))
        return true;
    if (!FConnection || !FConnection->IsConnected())
        return Fail(QStringLiteral("Not connected to a database"));
    const TFbColumn& c = FColumns.at(column);
    try {
        const QByteArray data = FConnection->RunReadBlob(id);
        ++FBlobReads;
        value = FbBlobValue(c.DataType, data);
        return true;
    } catch (const TFbError& first) {
        // The id may be out of date (the row was changed since the list was read): ask for the
        // row's current blob and try once more.
        TUpdateTarget& target = Target();
        // The retry is made only for a column of the table rows are written to, and only when that
        // table's key column is known.
        if (target.KeyColumn >= 0 && c.Relation == target.Relation && !c.FieldName.isEmpty()) {
            try {
                const QVariant key = FStore.Value(row, target.KeyColumn);
                bool found = false;
                bool isNull = true;
                ISC_QUAD fresh{};
                TFbColumn blobColumn;
                FConnection->RunFetch(
                    QStringLiteral("select %1 from %2 where %3 = :%4")
                        .arg(QuotedColumn(c.FieldName), target.TableSql,
                             QuotedColumn(FColumns.at(target.KeyColumn).FieldName), kKeyParam),
                    TFbParams{{kKeyParam, key}}, [&](const QVector<TFbColumn>& cols) { blobColumn = cols.at(0); },
                    [&](const unsigned char* message) {
                        // Only the first fetched row is used.
                        if (found)
                            return;
                        found = true;
                        isNull = FbIsNull(blobColumn, message);
                        if (!isNull)
                            fresh = FbBlobId(blobColumn, message);
                    });
                // A found row with a NULL blob reads as NULL. No row found, or a second failure,
                // falls through to report the first error.
                if (found) {
                    if (!isNull) {
                        const QByteArray data = FConnection->RunReadBlob(fresh);
                        ++FBlobReads;
                        // The fresh id replaces the stored one, so later reads use it directly.
                        FStore.SetBlobId(row, column, fresh);
                        value = FbBlobValue(c.DataType, data);
                    }
                    return true;
                }
            } catch (const std::exception&) {
                // Reported below with the first reason.
            }
        }
        FConnection->SetLastError(first.Message());
        qWarning("TDataSet: a blob could not be read: %s", qUtf8Printable(first.Message()));
        return Fail(first.Message());
    } catch (const std::exception& e) {
        qWarning("TDataSet: a blob could not be read: %s", e.what());
        return Fail(QString::fromUtf8(e.what()));
    }
}

const QVector<QVariant>& TDataSet::CalcValues(int row)
{
    auto it = FCalcCache.find(row);
    if (it != FCalcCache.end())
        return it.value();
    // Past 4096 rows the whole cache is dropped rather than single rows. The returned reference
    // lives only until the cache next changes.
    if (FCalcCache.size() > 4096)
        FCalcCache.clear();
    return FCalcCache.insert(row, ComputeCalc(row)).value();
}

QVector<QVariant> TDataSet::ComputeCalc(int row)
{
    QVector<QVariant> result(FCalcCount);
    // A call made while a calculation is running returns all-NULL values instead of starting a
    // nested one.
    if (FCalcCount == 0 || !OnCalcFields || FCalcRow != kNoCalc)
        return result;
    FCalcRow = row;
    FCalcBuffer = result;
    // On success the error text from before the handler is put back. On failure the handler's
    // error stays in FLastError and is logged.
    const QString error = FLastError;
    if (!RunBefore(OnCalcFields))
        qWarning("TDataSet: OnCalcFields failed: %s", qUtf8Printable(FLastError));
    else
        FLastError = error;
    result = FCalcBuffer;
    FCalcBuffer.clear();
    FCalcRow = kNoCalc;
    return result;
}

void TDataSet::RecalcEditRow()
{
    FEditCalc = ComputeCalc(kCalcEditRow);
}

QVariant TDataSet::ValueAt(int row, const TField* field)
{
    if (!Active() || row < 0 || row >= FStore.Count() || !field)
        return {};
    // The cursor row being edited is read from the edit buffer, not from the store.
    if (row == FCursor && IsEditing())
        return FieldValue(field);
    switch (field->FKind) {
    case fkCalculated:
        return CalcValues(row).value(field->FSlot);
    case fkInternalCalc: {
        const TRowExtra* extra = FStore.Extra(row);
        return extra ? extra->Internal.value(field->FSlot) : QVariant();
    }
    case fkData:
        break;
    }
    if (field->FColumn < 0)
        return {};
    return RowValue(row, field->FColumn);
}

bool TDataSet::IsNullAt(int row, const TField* field)
{
    if (!Active() || row < 0 || row >= FStore.Count() || !field)
        return true;
    // Whether a blob is NULL is answered from cached content or the store flag, without reading
    // the blob. The row being edited goes through FieldIsNull instead.
    if (field->FKind == fkData && field->FColumn >= 0 && IsBlobType(field->FType) && !(row == FCursor && IsEditing())) {
        if (const TRowExtra* extra = FStore.Extra(row)) {
            if (extra->Blobs.contains(field->FColumn))
                return IsNullValue(extra->Blobs.value(field->FColumn));
        }
        return FStore.IsNull(row, field->FColumn);
    }
    if (row == FCursor && IsEditing())
        return FieldIsNull(field);
    return IsNullValue(ValueAt(row, field));
}

QString TDataSet::DisplayTextAt(int row, const TField* field)
{
    if (!field)
        return {};
    // A grid never reads blob contents just to show a placeholder.
    if (IsBlobType(field->FType))
        return IsNullAt(row, field) ? QString() : QLatin1String(field->FType == ftMemo ? "(MEMO)" : "(BLOB)");
    return field->FormatDisplayText(ValueAt(row, field));
}
