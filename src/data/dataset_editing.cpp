/*
 * Changes the dataset's current row through an edit buffer. Edit copies the cursor row into
 * FEditValues and FEditOld, Insert and Append put an empty row into the store and edit it, and
 * field setters change only the buffer. Post writes the row through WriteRow and then replaces the
 * stored row, while Cancel drops the buffer and, after an insert, the placeholder row. Delete
 * removes the row in the database by its key and then from the store. Each step runs its Before
 * handler first, then checks again that the dataset is open and in the expected state, since the
 * handler may have closed it or changed mode.
 */
#include "data/dataset.h"

#include "data/dataset_detail.h"
#include "data/fb_error.h"
#include "data/fb_value.h"

#include <QDebug>

#include <cmath>

using namespace dataset_detail;

// ---------------------------------------------------------------------------------------------
// Changing rows

void TDataSet::ClearEditBuffer()
{
    // Called wherever editing ends, so no buffer outlives dsEdit or dsInsert.
    FEditValues.clear();
    FEditOld.clear();
    FEditAssigned.clear();
    FEditLoaded.clear();
    FEditInternal.clear();
    FEditCalc.clear();
}

bool TDataSet::Edit()
{
    if (!Active())
        return Fail(QStringLiteral("The dataset is not open"));
    if (IsEditing())
        return true;
    if (!CanNavigate())
        return false;
    // An empty dataset has no row to edit, so editing it starts a new appended row instead.
    if (FStore.Count() == 0)
        return Append();
    if (!RunBefore(BeforeEdit))
        return false;
    if (!Active() || FCursor < 0)
        return false;
    const int n = FColumns.size();
    FEditValues = QVector<QVariant>(n);
    FEditOld = QVector<QVariant>(n);
    FEditAssigned = QVector<bool>(n, false);
    FEditLoaded = QVector<bool>(n, true);
    TRowExtra* extra = FStore.Extra(FCursor);
    for (int i = 0; i < n; ++i) {
        if (IsBlobType(FColumns.at(i).DataType)) {
            // A blob is read only if somebody reads it while editing.
            if (extra && extra->Blobs.contains(i)) {
                FEditValues[i] = FEditOld[i] = extra->Blobs.value(i);
            } else if (FStore.IsNull(FCursor, i)) {
                FEditValues[i] = FEditOld[i] = QVariant();
            } else {
                // FEditLoaded false means the blob is fetched on first access through
                // EnsureEditLoaded, which fills both the new and the old value.
                FEditLoaded[i] = false;
            }
        } else {
            FEditValues[i] = FEditOld[i] = FStore.Value(FCursor, i);
        }
    }
    // Internal calculated values start from the row's stored copy, or all NULL, and are sized to
    // FInternalCount either way.
    FEditInternal = extra && !extra->Internal.isEmpty() ? extra->Internal : QVector<QVariant>(FInternalCount);
    FEditInternal.resize(FInternalCount);
    FModified = false;
    FState = dsEdit;
    RecalcEditRow();
    NotifyState();
    return RunAfter(AfterEdit);
}

bool TDataSet::Append()
{
    return InsertRow(true);
}

bool TDataSet::Insert()
{
    return InsertRow(false);
}

bool TDataSet::InsertRow(bool append)
{
    if (!Active())
        return Fail(QStringLiteral("The dataset is not open"));
    if (!CanNavigate())
        return false;
    if (!RunBefore(BeforeInsert) || !Active())
        return false;
    if (!RunBefore(BeforeScroll) || !Active())
        return false;
    if (!CheckBrowseMode())
        return false;
    const int count = FStore.Count();
    // With 5 rows and the cursor on row 2, Insert puts the new row at 2 and pushes the old row 2
    // to 3, while Append puts it at 5. With no cursor, Insert uses position 0.
    const int pos = append ? count : (FCursor < 0 ? 0 : FCursor);
    const int n = FColumns.size();
    if (FDisableCount == 0)
        Q_EMIT AboutToInsertRow(pos);
    FStore.Insert(pos, QVector<QVariant>(n));
    FCalcCache.clear();
    FEditValues = QVector<QVariant>(n);
    FEditOld = QVector<QVariant>(n);
    FEditAssigned = QVector<bool>(n, false);
    FEditLoaded = QVector<bool>(n, true);
    FEditInternal = QVector<QVariant>(FInternalCount);
    FCursor = pos;
    FBof = FEof = false;
    FState = dsInsert;
    FModified = false;
    if (FDisableCount == 0)
        Q_EMIT RowInserted(pos);
    NotifyState();
    NotifyCursor();
    if (OnNewRecord) {
        if (!RunBefore(OnNewRecord)) {
            // A new row whose defaults could not be set is not kept.
            const QString error = FLastError;
            Cancel();
            // The handler's error is kept over whatever Cancel leaves in FLastError.
            FLastError = error;
            return false;
        }
    }
    // Defaults alone do not make the row worth saving when the user moves on.
    FModified = false;
    RecalcEditRow();
    NotifyRow(FCursor);
    bool ok = RunAfter(AfterInsert);
    // AfterScroll is called first in this expression, so it runs even when AfterInsert failed. The
    // result is true only if both succeeded.
    ok = RunAfter(AfterScroll) && ok;
    return ok;
}

bool TDataSet::Cancel()
{
    if (!Active() || !IsEditing())
        return true;
    if (!CanNavigate())
        return false;
    if (!RunBefore(BeforeCancel))
        return false;
    if (!IsEditing())
        return true;
    const int row = FCursor;
    const bool wasInsert = FState == dsInsert;
    ClearEditBuffer();
    FState = dsBrowse;
    FModified = false;
    if (wasInsert) {
        if (FDisableCount == 0)
            Q_EMIT AboutToRemoveRow(row);
        FStore.Remove(row);
        FCalcCache.clear();
        if (FDisableCount == 0)
            Q_EMIT RowRemoved(row);
        const int count = FStore.Count();
        // Removing the placeholder leaves the cursor on the same index, clamped. A row inserted at
        // 4 of 5 brings the cursor back to row 3 of the 4 left.
        FCursor = count > 0 ? qMin(row, count - 1) : -1;
        FBof = FEof = count == 0;
        NotifyCursor();
    } else {
        FCalcCache.remove(row);
        NotifyRow(row);
    }
    NotifyState();
    return RunAfter(AfterCancel);
}

bool TDataSet::Post()
{
    FLastPostConflicted = false;
    if (!Active())
        return Fail(QStringLiteral("The dataset is not open"));
    if (!IsEditing())
        return true;
    if (!CanNavigate())
        return false;
    if (!RunBefore(BeforePost))
        return false;
    if (!Active() || !IsEditing())
        return true;   // the handler finished the edit itself
    QVector<QVariant> values;
    if (!WriteRow(values))
        return false;   // still editing, nothing the user typed is lost
    const int row = FCursor;
    // Loaded non-NULL blobs are gathered so the row's extra data still holds them after Replace
    // and DropExtra, and they need not be read again.
    TRowExtra keep;
    for (int i = 0; i < FColumns.size(); ++i) {
        // What was written or read is the blob's content now.
        if (IsBlobType(FColumns.at(i).DataType) && FEditLoaded.value(i) && !IsNullValue(FEditValues.at(i)))
            keep.Blobs.insert(i, FEditValues.at(i));
    }
    keep.Internal = FEditInternal;
    FStore.Replace(row, values);
    // Old extra data is dropped, and rebuilt only when there are blobs to keep or internal
    // calculated fields exist.
    FStore.DropExtra(row);
    if (!keep.Blobs.isEmpty() || FInternalCount > 0) {
        TRowExtra* extra = FStore.EnsureExtra(row);
        extra->Blobs = keep.Blobs;
        extra->Internal = keep.Internal;
    }
    FCalcCache.remove(row);
    ClearEditBuffer();
    FState = dsBrowse;
    FModified = false;
    NotifyRow(row);
    NotifyState();
    return RunAfter(AfterPost);
}

bool TDataSet::Delete()
{
    if (!Active())
        return Fail(QStringLiteral("The dataset is not open"));
    if (!CanNavigate())
        return false;
    if (FState == dsInsert)
        return Cancel();
    if (FStore.Count() == 0 || FCursor < 0)
        return Fail(QStringLiteral("There is no row to delete"));
    if (!RunBefore(BeforeDelete) || !Active())
        return false;
    if (!RunBefore(BeforeScroll) || !Active())
        return false;
    // A Before handler may have started an insert, and deleting then only drops that new row.
    if (FState == dsInsert)
        return Cancel();
    if (!FConnection || !FConnection->IsConnected())
        return Fail(QStringLiteral("Not connected to a database"));
    TUpdateTarget& target = Target();
    if (!target.Error.isEmpty())
        return Fail(target.Error);
    if (target.KeyColumn < 0)
        return Fail(target.KeyError);
    // In edit mode the key comes from the value as read, so a key typed into the buffer does not
    // choose which row is deleted.
    const QVariant key = FState == dsEdit ? FEditOld.at(target.KeyColumn) : FStore.Value(FCursor, target.KeyColumn);
    if (IsNullValue(key))
        return Fail(QStringLiteral("The row has no key value and cannot be deleted"));
    try {
        // No row affected: it was deleted meanwhile, which is what was asked.
        FConnection->RunExecute(QStringLiteral("delete from %1 where %2 = :%3")
                                    .arg(target.TableSql, QuotedColumn(FColumns.at(target.KeyColumn).FieldName), kKeyParam),
                                TFbParams{{kKeyParam, key}});
    } catch (const TFbError& e) {
        FConnection->SetLastError(e);
        return Fail(e.Message());
    } catch (const std::exception& e) {
        return Fail(QString::fromUtf8(e.what()));
    }
    // Any edit in progress ends unwritten, since its row is gone.
    if (IsEditing()) {
        ClearEditBuffer();
        FState = dsBrowse;
        FModified = false;
        NotifyState();
    }
    const int row = FCursor;
    if (FDisableCount == 0)
        Q_EMIT AboutToRemoveRow(row);
    FStore.Remove(row);
    FCalcCache.clear();
    if (FDisableCount == 0)
        Q_EMIT RowRemoved(row);
    const int count = FStore.Count();
    FCursor = count > 0 ? qMin(row, count - 1) : -1;
    FBof = FEof = count == 0;
    NotifyCursor();
    bool ok = RunAfter(AfterDelete);
    ok = RunAfter(AfterScroll) && ok;
    return ok;
}
