#include "data/dataset.h"

#include "data/fb_error.h"
#include "data/fb_value.h"

#include <QDebug>

#include <cmath>

struct TDataSet::TUpdateTarget {
    bool Resolved = false;
    QString Error;      // why rows cannot be written at all
    QString Relation;   // the table as the engine names it
    QString TableSql;   // the table as statements name it
    int KeyColumn = -1;
    QString KeyError;   // why the key is unknown
};

namespace {

const QString kKeyParam = QStringLiteral("KEY_VALUE");
const QString kNewVersionParam = QStringLiteral("NEW_ROW_VERSION");
const QString kReadVersionParam = QStringLiteral("READ_ROW_VERSION");

bool IsPlainIdentifier(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const bool letter = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || c == QLatin1Char('_');
        const bool digit = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('$');
        if (!(letter || (i > 0 && digit)))
            return false;
    }
    return true;
}

QString Quote(const QString& name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

bool IsNullValue(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

bool SameValue(const QVariant& a, const QVariant& b)
{
    const bool an = IsNullValue(a);
    const bool bn = IsNullValue(b);
    if (an || bn)
        return an == bn;
    if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
        return a.toDouble() == b.toDouble();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
        return a.toByteArray() == b.toByteArray();
    return a == b;
}

bool Matches(TFieldType type, const QVariant& value, const QVariant& target, TLocateOptions options)
{
    if (IsNullValue(target))
        return IsNullValue(value);
    if (IsNullValue(value))
        return false;
    const Qt::CaseSensitivity cs = options.testFlag(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    switch (type) {
    case ftString:
    case ftMemo: {
        const QString s = value.toString();
        const QString t = target.toString();
        return options.testFlag(loPartialKey) ? s.startsWith(t, cs) : s.compare(t, cs) == 0;
    }
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
    case ftBoolean:
        return value.toLongLong() == target.toLongLong();
    case ftFloat:
    case ftNumeric:
        return value.toDouble() == target.toDouble();
    case ftDate:
    case ftTime:
    case ftDateTime:
        // Within half a millisecond: the precision TDateTime values are written with.
        return std::fabs(value.toDouble() - target.toDouble()) < 0.5 / 86400000.0;
    case ftBytes:
    case ftBlob:
        return value.toByteArray() == target.toByteArray();
    case ftUnknown:
        break;
    }
    return false;
}

} // namespace

TDataSet::TDataSet(QObject* parent)
    : QObject(parent)
{
}

TDataSet::~TDataSet()
{
    // Never lose what was typed: a changed row is written even now, but no event runs, since the
    // owners of the handlers may already be gone.
    if (IsEditing() && FModified && FConnection && FConnection->IsConnected()) {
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
    if (!event)
        return true;
    try {
        event(this);
        return true;
    } catch (const TDataSetAbort&) {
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
    return RunBefore(event);
}

bool TDataSet::CanNavigate()
{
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
        FConnection->RunFetch(
            FSQL, FParams,
            [&](const QVector<TFbColumn>& cols) {
                columns = cols;
                store.SetLayout(cols);
            },
            [&](const unsigned char* message) { store.AppendFromMessage(message); });
        return true;
    } catch (const TFbError& e) {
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
    FCursor = count > 0 ? 0 : -1;
    FBof = true;
    FEof = count == 0;
    NotifyReset();
    NotifyState();
    NotifyCursor();
    bool ok = RunAfter(AfterOpen);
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
        FCursor = count > 0 ? qMin(row, count - 1) : -1;
        FBof = FEof = count == 0;
        NotifyCursor();
        return true;
    }
    QVector<QVariant> values(FColumns.size());
    for (int i = 0; i < FColumns.size(); ++i)
        values[i] = FStore.RawValue(row, i);
    for (int i = 0; i < FColumns.size(); ++i) {
        if (FColumns.at(i).Relation == target.Relation && !FColumns.at(i).FieldName.isEmpty())
            values[i] = fresh.at(i);
    }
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
// Moving

bool TDataSet::CheckBrowseMode()
{
    if (!IsEditing())
        return true;
    if (FModified)
        return Post();
    return Cancel();
}

int TDataSet::MoveBy(int distance)
{
    FLastMoveOk = false;
    if (!Active()) {
        Fail(QStringLiteral("The dataset is not open"));
        return 0;
    }
    if (!CanNavigate() || distance == 0) {
        FLastMoveOk = distance == 0;
        return 0;
    }
    if (!RunBefore(BeforeScroll))
        return 0;
    if (!Active() || !CheckBrowseMode())
        return 0;
    FLastMoveOk = true;
    if ((distance > 0 && FEof) || (distance < 0 && FBof))
        return 0;
    const int count = FStore.Count();
    if (count == 0) {
        FBof = FEof = true;
        return 0;
    }
    int target = FCursor + distance;
    bool bof = false;
    bool eof = false;
    if (target >= count) {
        target = count - 1;
        eof = true;
    }
    if (target < 0) {
        target = 0;
        bof = true;
    }
    const int moved = target - FCursor;
    FCursor = target;
    FBof = bof;
    FEof = eof;
    NotifyCursor();
    FLastMoveOk = RunAfter(AfterScroll);
    return moved;
}

bool TDataSet::Next()
{
    MoveBy(1);
    return FLastMoveOk;
}

bool TDataSet::Prior()
{
    MoveBy(-1);
    return FLastMoveOk;
}

bool TDataSet::First()
{
    if (!Active())
        return Fail(QStringLiteral("The dataset is not open"));
    if (!CanNavigate() || !RunBefore(BeforeScroll))
        return false;
    if (!Active() || !CheckBrowseMode())
        return false;
    const int count = FStore.Count();
    FCursor = count > 0 ? 0 : -1;
    FBof = true;
    FEof = count == 0;
    NotifyCursor();
    return RunAfter(AfterScroll);
}

bool TDataSet::Last()
{
    if (!Active())
        return Fail(QStringLiteral("The dataset is not open"));
    if (!CanNavigate() || !RunBefore(BeforeScroll))
        return false;
    if (!Active() || !CheckBrowseMode())
        return false;
    const int count = FStore.Count();
    FCursor = count - 1;
    FEof = true;
    FBof = count == 0;
    NotifyCursor();
    return RunAfter(AfterScroll);
}

bool TDataSet::MoveCursorTo(int row)
{
    if (!CanNavigate() || !RunBefore(BeforeScroll))
        return false;
    if (!Active())
        return false;
    const int insertedAt = FState == dsInsert ? FCursor : -1;
    const int countBefore = FStore.Count();
    if (!CheckBrowseMode())
        return false;
    // An unchanged new row was dropped: rows behind it moved up by one.
    if (insertedAt >= 0 && FStore.Count() < countBefore && row > insertedAt)
        --row;
    const int count = FStore.Count();
    if (count == 0)
        return true;
    row = qBound(0, row, count - 1);
    if (row != FCursor) {
        FCursor = row;
        NotifyCursor();
    }
    FBof = FEof = false;
    return RunAfter(AfterScroll);
}

bool TDataSet::SetRecNo(int recNo)
{
    if (!Active())
        return Fail(QStringLiteral("The dataset is not open"));
    const int count = FStore.Count();
    if (count == 0)
        return false;
    const int row = qBound(0, recNo - 1, count - 1);
    if (row == FCursor && !IsEditing())
        return true;
    return MoveCursorTo(row);
}

bool TDataSet::Locate(const QString& fieldName, const QVariant& value, TLocateOptions options)
{
    if (!Active())
        return Fail(QStringLiteral("The dataset is not open"));
    TField* field = FindField(fieldName);
    if (!field)
        return Fail(QStringLiteral("There is no field %1").arg(fieldName));
    if (!CanNavigate() || !RunBefore(BeforeScroll))
        return false;
    if (!Active() || !CheckBrowseMode())
        return false;
    const int row = FindRowByField(field, value, options);
    if (row < 0)
        return false;
    if (row != FCursor) {
        FCursor = row;
        NotifyCursor();
    }
    FBof = FEof = false;
    return RunAfter(AfterScroll);
}

int TDataSet::FindRow(const QString& fieldName, const QVariant& value, TLocateOptions options)
{
    TField* field = FindField(fieldName);
    if (!Active() || !field)
        return -1;
    return FindRowByField(field, value, options);
}

int TDataSet::FindRowByField(const TField* field, const QVariant& value, TLocateOptions options)
{
    QVariant target;
    if (!IsNullValue(value)) {
        if (IsTextType(field->FType)) {
            target = value.toString();
        } else {
            QString error;
            if (!field->ToCanonical(value, target, error))
                return -1;   // a value of the wrong kind matches no row
        }
    }
    const int count = FStore.Count();
    for (int row = 0; row < count; ++row) {
        QVariant v;
        if (row == FCursor && IsEditing())
            v = FieldValue(field);
        else
            v = ValueAt(row, field);
        if (Matches(field->FType, v, target, options))
            return row;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Changing rows

void TDataSet::ClearEditBuffer()
{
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
                FEditLoaded[i] = false;
            }
        } else {
            FEditValues[i] = FEditOld[i] = FStore.Value(FCursor, i);
        }
    }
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
            FLastError = error;
            return false;
        }
    }
    // Defaults alone do not make the row worth saving when the user moves on.
    FModified = false;
    RecalcEditRow();
    NotifyRow(FCursor);
    bool ok = RunAfter(AfterInsert);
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
    TRowExtra keep;
    for (int i = 0; i < FColumns.size(); ++i) {
        // What was written or read is the blob's content now.
        if (IsBlobType(FColumns.at(i).DataType) && FEditLoaded.value(i) && !IsNullValue(FEditValues.at(i)))
            keep.Blobs.insert(i, FEditValues.at(i));
    }
    keep.Internal = FEditInternal;
    FStore.Replace(row, values);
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

void TDataSet::SetRowVersion(const QString& AVersionField, const QStringList& AWatchedFields)
{
    FVersionField = AVersionField.trimmed();
    FWatchedFields = AWatchedFields;
}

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

bool TDataSet::RowExists(const TUpdateTarget& ATarget, const QVariant& AKey)
{
    bool found = false;
    FConnection->RunFetch(QStringLiteral("select 1 from %1 where %2 = :%3")
                              .arg(ATarget.TableSql, QuotedColumn(FColumns.at(ATarget.KeyColumn).FieldName), kKeyParam),
                          TFbParams{{kKeyParam, AKey}}, [](const QVector<TFbColumn>&) {},
                          [&](const unsigned char*) { found = true; });
    return found;
}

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
    QVector<int> changed;
    for (int i = 0; i < n; ++i) {
        if (!FEditAssigned.at(i))
            continue;
        if (!inserting && SameValue(FEditValues.at(i), FEditOld.at(i)))
            continue;
        changed << i;
    }
    if (changed.isEmpty() && !inserting)
        return true;
    if (!FConnection || !FConnection->IsConnected())
        return Fail(QStringLiteral("Not connected to a database"));
    TUpdateTarget& target = Target();
    if (!target.Error.isEmpty())
        return Fail(target.Error);
    for (int i : changed) {
        const TFbColumn& c = FColumns.at(i);
        if (c.Relation != target.Relation || c.FieldName.isEmpty())
            return Fail(QStringLiteral("The field %1 is not a column of %2 and cannot be written").arg(c.Name, target.TableSql));
    }
    const QString keyColumnSql = target.KeyColumn >= 0 ? QuotedColumn(FColumns.at(target.KeyColumn).FieldName) : QString();
    TFbParams params;
    QVariant newKey;
    try {
        if (!inserting) {
            if (target.KeyColumn < 0)
                return Fail(target.KeyError);
            const QVariant key = FEditOld.at(target.KeyColumn);
            if (IsNullValue(key))
                return Fail(QStringLiteral("The row has no key value and cannot be updated"));
            // A watched change is written only over the version this row was read with.
            const int versionColumn = RowVersionColumn(changed, target);
            QStringList sets;
            for (int j = 0; j < changed.size(); ++j) {
                if (changed.at(j) == versionColumn)
                    continue;
                const QString name = QStringLiteral("P%1").arg(j);
                sets << QuotedColumn(FColumns.at(changed.at(j)).FieldName) + QStringLiteral(" = :") + name;
                params.Set(name, FEditValues.at(changed.at(j)));
            }
            params.Set(kKeyParam, key);
            QString versionCheck;
            qint64 version = 0;
            if (versionColumn >= 0) {
                const QVariant read = FEditValues.at(versionColumn);
                version = IsNullValue(read) ? 0 : read.toLongLong();
                const QString column = QuotedColumn(FColumns.at(versionColumn).FieldName);
                sets << column + QStringLiteral(" = :") + kNewVersionParam;
                params.Set(kNewVersionParam, version + 1);
                versionCheck = QStringLiteral(" and coalesce(%1, 0) = :%2").arg(column, kReadVersionParam);
                params.Set(kReadVersionParam, version);
            }
            const QString sql = QStringLiteral("update %1 set %2 where %3 = :%4%5")
                                    .arg(target.TableSql, sets.join(QStringLiteral(", ")), keyColumnSql, kKeyParam,
                                         versionCheck);
            const int rows = FConnection->RunExecute(sql, params);
            if (rows == 0 && versionColumn >= 0 && RowExists(target, key)) {
                FLastPostConflicted = true;
                return Fail(QStringLiteral("The row was changed by someone else since it was read; the changes are kept"));
            }
            if (rows == 0)
                return Fail(QStringLiteral("The row was not found in %1 (it may have been deleted); the changes are kept")
                                .arg(target.TableSql));
            if (versionColumn >= 0)
                values[versionColumn] = version + 1;
            newKey = FEditAssigned.at(target.KeyColumn) ? FEditValues.at(target.KeyColumn) : key;
        } else {
            QStringList columns;
            QStringList names;
            for (int j = 0; j < changed.size(); ++j) {
                const QString name = QStringLiteral("P%1").arg(j);
                columns << QuotedColumn(FColumns.at(changed.at(j)).FieldName);
                names << QLatin1Char(':') + name;
                params.Set(name, FEditValues.at(changed.at(j)));
            }
            QString sql = columns.isEmpty()
                ? QStringLiteral("insert into %1 default values").arg(target.TableSql)
                : QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(target.TableSql, columns.join(QStringLiteral(", ")), names.join(QStringLiteral(", ")));
            QVector<QVariant> returning;
            if (target.KeyColumn >= 0)
                sql += QStringLiteral(" returning ") + keyColumnSql;
            FConnection->RunExecute(sql, params, target.KeyColumn >= 0 ? &returning : nullptr);
            newKey = returning.value(0);
        }
    } catch (const TFbError& e) {
        FConnection->SetLastError(e);
        return Fail(e.Message());
    } catch (const std::exception& e) {
        return Fail(QString::fromUtf8(e.what()));
    }
    // Read the row back so it shows what the table holds (cut texts, defaults, new blob ids).
    if (target.KeyColumn >= 0 && !IsNullValue(newKey)) {
        QVector<QVariant> fresh;
        bool found = false;
        const QString error = FLastError;
        if (ReReadRow(newKey, fresh, found) && found) {
            for (int i = 0; i < n; ++i) {
                if (FColumns.at(i).Relation == target.Relation && !FColumns.at(i).FieldName.isEmpty())
                    values[i] = fresh.at(i);
            }
        } else {
            FLastError = error;   // the write itself succeeded
        }
    }
    return true;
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
    if (FState == dsInsert)
        return Cancel();
    if (!FConnection || !FConnection->IsConnected())
        return Fail(QStringLiteral("Not connected to a database"));
    TUpdateTarget& target = Target();
    if (!target.Error.isEmpty())
        return Fail(target.Error);
    if (target.KeyColumn < 0)
        return Fail(target.KeyError);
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

// ---------------------------------------------------------------------------------------------
// The table rows are written to

QString TDataSet::QuotedColumn(const QString& column) const
{
    return Quote(column);
}

TDataSet::TUpdateTarget& TDataSet::Target()
{
    if (!FTarget)
        FTarget = std::make_unique<TUpdateTarget>();
    TUpdateTarget& t = *FTarget;
    if (t.Resolved)
        return t;
    t = TUpdateTarget();
    t.Resolved = true;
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
    } else {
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
            return t;
        }
        t.Relation = relation;
        t.TableSql = Quote(relation);
    }
    if (!FKeyField.isEmpty()) {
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
    } else {
        QStringList key;
        try {
            if (FConnection && FConnection->IsConnected())
                key = FConnection->RunPrimaryKey(t.Relation);
        } catch (const TFbError& e) {
            // Asked again next time: the engine may answer then (a connection that came back).
            t.KeyError = e.Message();
            t.Resolved = false;
            FConnection->SetLastError(e);
            return t;
        } catch (const std::exception& e) {
            t.KeyError = QString::fromUtf8(e.what());
            return t;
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
    }
    if (t.KeyColumn >= 0 && IsBlobType(FColumns.at(t.KeyColumn).DataType)) {
        t.KeyColumn = -1;
        t.KeyError = QStringLiteral("A blob cannot be the key column");
    }
    return t;
}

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

TBookmark TDataSet::GetBookmark()
{
    TBookmark bookmark;
    if (!Active() || FCursor < 0)
        return bookmark;
    bookmark.Key = CurrentKey();
    bookmark.RecNo = FCursor + 1;
    return bookmark;
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark)
{
    if (!Active() || !bookmark.IsValid())
        return false;
    if (!IsNullValue(bookmark.Key))
        return FindKeyRow(bookmark.Key) >= 0;
    return bookmark.RecNo <= FStore.Count();
}

bool TDataSet::GotoBookmark(const TBookmark& bookmark)
{
    if (!Active() || !bookmark.IsValid())
        return Fail(QStringLiteral("The bookmark is not valid"));
    int row = bookmark.RecNo - 1;
    if (!IsNullValue(bookmark.Key)) {
        row = FindKeyRow(bookmark.Key);
        if (row < 0)
            return Fail(QStringLiteral("The remembered row is no longer in the list"));
    } else if (row >= FStore.Count()) {
        return Fail(QStringLiteral("The remembered row is no longer in the list"));
    }
    if (row == FCursor && !IsEditing())
        return true;
    return MoveCursorTo(row);
}

// ---------------------------------------------------------------------------------------------
// Fields

TField* TDataSet::FindField(const QString& name) const
{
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
    const bool editRow = FCalcRow == kCalcEditRow || (FCalcRow == kNoCalc && IsEditing());
    switch (field->FKind) {
    case fkCalculated:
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
    FModified = true;
    RecalcEditRow();
    NotifyRow(FCursor);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Row values

QVariant TDataSet::RowValue(int row, int column)
{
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
    if (!IsNullValue(value))
        FStore.EnsureExtra(row)->Blobs.insert(column, value);
    return value;
}

bool TDataSet::ReadBlob(int row, int column, QVariant& value)
{
    value = QVariant();
    ISC_QUAD id;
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
                        if (found)
                            return;
                        found = true;
                        isNull = FbIsNull(blobColumn, message);
                        if (!isNull)
                            fresh = FbBlobId(blobColumn, message);
                    });
                if (found) {
                    if (!isNull) {
                        const QByteArray data = FConnection->RunReadBlob(fresh);
                        ++FBlobReads;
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
    if (FCalcCache.size() > 4096)
        FCalcCache.clear();
    return FCalcCache.insert(row, ComputeCalc(row)).value();
}

QVector<QVariant> TDataSet::ComputeCalc(int row)
{
    QVector<QVariant> result(FCalcCount);
    if (FCalcCount == 0 || !OnCalcFields || FCalcRow != kNoCalc)
        return result;
    FCalcRow = row;
    FCalcBuffer = result;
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
    if (--FDisableCount > 0)
        return;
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
