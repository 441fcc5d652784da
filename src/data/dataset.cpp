/*
 * Opens, closes and refreshes the dataset, binds result columns to fields, and passes changes on
 * to views through signals. Open and Refresh fetch every row into a new TRecordStore and swap it
 * in only on success, so a failed query leaves the old rows and state untouched. Events run
 * through RunBefore and RunAfter, which turn exceptions into a false answer. The Notify helpers
 * and EnableControls all respect FDisableCount, the number of DisableControls calls not yet
 * matched by EnableControls.
 */
#include "data/dataset.h"

#include "data/dataset_detail.h"

#include "data/fb_error.h"
#include "data/fb_value.h"

#include <QDebug>

#include <cmath>

using namespace dataset_detail;

TDataSet::TDataSet(QObject* parent)
    : QObject(parent)
{
}

TDataSet::~TDataSet()
{
    // Never lose what was typed: a changed row is written even now, but no event runs, since the
    // owners of the handlers may already be gone.
    if (IsEditing() && FModified && FConnection && FConnection->IsConnected()) {
        // A nonzero disable count keeps the Notify helpers silent during the write and during the
        // Clear below.
        FDisableCount = 1;
        QVector<QVariant> values;
        if (!WriteRow(values))
            qWarning("A changed row could not be saved when its dataset was destroyed: %s", qUtf8Printable(FLastError));
    }
    FDisableCount = 1;
    FStore.Clear();
}

void TDataSet::SetConnection(TFbConnection* connection)
{
    FConnection = connection;
}

void TDataSet::SetUpdateTable(const QString& table, const QString& keyField)
{
    FUpdateTable = table.trimmed();
    FKeyField = keyField.trimmed();
    FTarget.reset();
}

bool TDataSet::Fail(const QString& message)
{
    FLastError = message;
    return false;
}

bool TDataSet::RunBefore(const TDataSetNotifyEvent& event)
{
    // A missing handler counts as consent.
    if (!event)
        return true;
    try {
        event(this);
        return true;
    } catch (const TDataSetAbort&) {
        // TDataSetAbort is a deliberate refusal, so LastError is emptied to tell it apart from a
        // failure.
        FLastError.clear();
        return false;
    } catch (const std::exception& e) {
        return Fail(QString::fromUtf8(e.what()));
    } catch (...) {
        return Fail(QStringLiteral("An event handler of the dataset failed"));
    }
}

bool TDataSet::RunAfter(const TDataSetNotifyEvent& event)
{
    // After-events use the same handling, so a throwing after-handler makes the caller answer
    // false although its work is done.
    return RunBefore(event);
}

bool TDataSet::CanNavigate()
{
    // FCalcRow is set while OnCalcFields computes a row; moving or reloading then would change
    // rows under the handler.
    if (FCalcRow != kNoCalc)
        return Fail(QStringLiteral("The dataset cannot change while its calculated fields are being computed"));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

bool TDataSet::FetchAll(TRecordStore& store, QVector<TFbColumn>& columns)
{
    if (!FConnection || !FConnection->IsConnected())
        return Fail(QStringLiteral("Not connected to a database"));
    if (FSQL.trimmed().isEmpty())
        return Fail(QStringLiteral("The dataset has no SQL"));
    try {
        // The first callback receives the column layout and sets up the store before the second
        // one appends each row message.
        FConnection->RunFetch(
            FSQL, FParams,
            [&](const QVector<TFbColumn>& cols) {
                columns = cols;
                store.SetLayout(cols);
            },
            [&](const unsigned char* message) { store.AppendFromMessage(message); });
        return true;
    } catch (const TFbError& e) {
        // The error is also put on the connection, so its LastError matches the dataset's.
        FConnection->SetLastError(e);
        return Fail(e.Message());
    } catch (const std::bad_alloc&) {
        return Fail(QStringLiteral("Not enough memory for the rows of the query"));
    } catch (const std::exception& e) {
        return Fail(QString::fromUtf8(e.what()));
    }
}

void TDataSet::BindFields(const QVector<TFbColumn>& columns)
{
    FColumns = columns;
    FColumnFields = QVector<TField*>(columns.size(), nullptr);
    for (const auto& owned : FOwnedFields) {
        // Unbinding every data field first means each field can be claimed by only one column,
        // since the search below takes only fields with FColumn < 0.
        if (owned->FKind == fkData)
            owned->FColumn = -1;
    }
    QVector<TField*> added;
    for (int i = 0; i < columns.size(); ++i) {
        const TFbColumn& c = columns.at(i);
        TField* field = nullptr;
        for (const auto& owned : FOwnedFields) {
            if (owned->FKind == fkData && owned->FColumn < 0 && owned->FFieldName.compare(c.Name, Qt::CaseInsensitive) == 0) {
                field = owned.get();
                break;
            }
        }
        if (!field) {
            FOwnedFields.emplace_back(new TField(this, c.Name, fkData, c.DataType, c.Size));
            field = FOwnedFields.back().get();
            // Once fields have been declared, a column nobody declared comes as a hidden field.
            field->FVisible = !FHasDeclaredFields;
        }
        field->FColumn = i;
        field->FType = c.DataType;
        field->FSize = c.Size;
        field->FScale = c.Scale;
        field->FOriginTable = c.Relation;
        field->FOriginColumn = c.FieldName;
        FColumnFields[i] = field;
        if (!FFields.contains(field))
            added << field;
    }
    // Keep the order the fields had; new columns go after the last data field.
    QVector<TField*> order;
    // With fields [A, C1 (calc), B], where B's column is gone and D is new: A sets insertAt to 1,
    // C1 leaves it at 1, and D is inserted there, giving [A, D, C1].
    int insertAt = 0;
    for (TField* f : FFields) {
        if (f->FKind == fkData && f->FColumn < 0)
            continue;
        order << f;
        if (f->FKind == fkData)
            insertAt = order.size();
    }
    for (TField* f : added)
        order.insert(insertAt++, f);
    FFields = order;
    // The cached update target depends on the columns, so it is rebuilt on next use.
    FTarget.reset();
}

bool TDataSet::Open()
{
    if (Active())
        return true;
    if (!CanNavigate())
        return false;
    if (!RunBefore(BeforeOpen))
        return false;
    // A BeforeOpen handler may have opened the dataset itself.
    if (Active())
        return true;
    TRecordStore store;
    QVector<TFbColumn> columns;
    if (!FetchAll(store, columns))
        return false;
    NotifyAboutToReset();
    FStore = std::move(store);
    BindFields(columns);
    FCalcCache.clear();
    ClearEditBuffer();
    FModified = false;
    FState = dsBrowse;
    const int count = FStore.Count();
    // The cursor starts on the first row, or at -1 when empty; Bof is always true after opening.
    FCursor = count > 0 ? 0 : -1;
    FBof = true;
    FEof = count == 0;
    NotifyReset();
    NotifyState();
    NotifyCursor();
    bool ok = RunAfter(AfterOpen);
    // AfterScroll runs only when there is a current row; ok keeps an AfterOpen failure even when
    // AfterScroll succeeds.
    if (Active() && !IsEmpty())
        ok = RunAfter(AfterScroll) && ok;
    return ok;
}

bool TDataSet::Close()
{
    if (!Active())
        return true;
    if (!CanNavigate())
        return false;
    if (!RunBefore(BeforeClose))
        return false;
    if (!Active())
        return true;
    // When the pending row cannot be left, the close stops with the rows and the edit intact.
    if (!CheckBrowseMode())
        return false;
    NotifyAboutToReset();
    FStore.Clear();
    ClearEditBuffer();
    FModified = false;
    FCalcCache.clear();
    FTarget.reset();
    FState = dsInactive;
    FCursor = -1;
    FBof = FEof = true;
    NotifyReset();
    NotifyState();
    NotifyCursor();
    return RunAfter(AfterClose);
}

bool TDataSet::Refresh()
{
    if (!Active())
        return Fail(QStringLiteral("The dataset is not open"));
    if (!CanNavigate())
        return false;
    if (!RunBefore(BeforeRefresh))
        return false;
    if (!Active())
        return Fail(QStringLiteral("The dataset was closed by an event handler"));
    if (!CheckBrowseMode())
        return false;
    // Key and position are taken before refetching: a key still present restores its row.
    // Otherwise the old position is clamped, e.g. old cursor 7 with 5 rows left gives row 4.
    const QVariant key = CurrentKey();
    const int oldCursor = FCursor;
    TRecordStore store;
    QVector<TFbColumn> columns;
    if (!FetchAll(store, columns))
        return false;   // the rows shown so far stay
    NotifyAboutToReset();
    FStore = std::move(store);
    BindFields(columns);
    FCalcCache.clear();
    const int count = FStore.Count();
    int row = IsNullValue(key) ? -1 : FindKeyRow(key);
    if (row < 0 && count > 0)
        row = qBound(0, oldCursor, count - 1);
    FCursor = count > 0 ? row : -1;
    // After a refresh with rows neither end flag is set; both are set only when the result is
    // empty.
    FBof = FEof = count == 0;
    NotifyReset();
    NotifyCursor();
    return RunAfter(AfterRefresh);
}

bool TDataSet::RefreshRecord()
{
    if (!Active())
        return Fail(QStringLiteral("The dataset is not open"));
    if (!CanNavigate())
        return false;
    if (FCursor < 0)
        return true;
    if (!CheckBrowseMode())
        return false;
    // CheckBrowseMode can change the rows, so the cursor is checked again.
    if (FCursor < 0)
        return true;
    TUpdateTarget& target = Target();
    if (!target.Error.isEmpty())
        return Fail(target.Error);
    if (target.KeyColumn < 0)
        return Fail(target.KeyError);
    const QVariant key = FStore.Value(FCursor, target.KeyColumn);
    if (IsNullValue(key))
        return Fail(QStringLiteral("The current row has no key value"));
    QVector<QVariant> fresh;
    bool found = false;
    if (!ReReadRow(key, fresh, found))
        return false;
    const int row = FCursor;
    if (!found) {
        // Deleted meanwhile: the list follows the table.
        if (FDisableCount == 0)
            Q_EMIT AboutToRemoveRow(row);
        FStore.Remove(row);
        FCalcCache.clear();
        if (FDisableCount == 0)
            Q_EMIT RowRemoved(row);
        const int count = FStore.Count();
        // The cursor keeps its index and so lands on the following row; removing the last of five
        // rows (index 4) leaves index 3.
        FCursor = count > 0 ? qMin(row, count - 1) : -1;
        FBof = FEof = count == 0;
        NotifyCursor();
        return true;
    }
    QVector<QVariant> values(FColumns.size());
    for (int i = 0; i < FColumns.size(); ++i)
        values[i] = FStore.RawValue(row, i);
    // Only columns taken from the update table's relation get fresh values; expressions and joined
    // columns keep what the store held.
    for (int i = 0; i < FColumns.size(); ++i) {
        if (FColumns.at(i).Relation == target.Relation && !FColumns.at(i).FieldName.isEmpty())
            values[i] = fresh.at(i);
    }
    // Internal calculated values are saved before DropExtra and put back, so that only the blob
    // contents are discarded.
    QVector<QVariant> internal;
    if (TRowExtra* extra = FStore.Extra(row))
        internal = extra->Internal;
    FStore.Replace(row, values);
    FStore.DropExtra(row);   // blob contents may have changed too
    if (!internal.isEmpty())
        FStore.EnsureExtra(row)->Internal = internal;
    FCalcCache.remove(row);
    NotifyRow(row);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Telling the views

void TDataSet::DisableControls()
{
    ++FDisableCount;
}

void TDataSet::EnableControls()
{
    if (FDisableCount == 0)
        return;
    // Only the last of nested enables resets the views: two disables and one enable stay silent.
    // An enable at zero is ignored.
    if (--FDisableCount > 0)
        return;
    // The views missed every change made meanwhile, so they get one full reset plus the current
    // state and cursor.
    Q_EMIT AboutToReset();
    Q_EMIT DataReset();
    Q_EMIT StateChanged(FState);
    Q_EMIT CurrentRowChanged(FCursor);
}

void TDataSet::NotifyAboutToReset()
{
    if (FDisableCount == 0)
        Q_EMIT AboutToReset();
}

void TDataSet::NotifyReset()
{
    if (FDisableCount == 0)
        Q_EMIT DataReset();
}

void TDataSet::NotifyRow(int row)
{
    // No signal is sent for row -1.
    if (FDisableCount == 0 && row >= 0)
        Q_EMIT RowChanged(row);
}

void TDataSet::NotifyCursor()
{
    if (FDisableCount == 0)
        Q_EMIT CurrentRowChanged(FCursor);
}

void TDataSet::NotifyState()
{
    if (FDisableCount == 0)
        Q_EMIT StateChanged(FState);
}
