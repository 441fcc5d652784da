#pragma once

#include "data/dataset_record_store.h"
#include "data/dataset_types.h"
#include "data/fb_connection.h"
#include "data/fb_params.h"
#include "data/field.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>
#include <vector>

// One editable query on the shared connection: what every list, grid and editor of the
// program works on.
//
// Open runs the SELECT and keeps all its rows in memory (packed; blob contents are read only for
// the row and column that asks, then kept for that row). A cursor moves over the rows; the
// current row can be edited or a new one inserted; Post writes only the columns that changed to
// the update table, keyed by the key column, and then reads the row back so it shows what the
// database holds.
//
// Errors: no operation throws. Each answers false (or nothing happens) and LastError() tells
// why; a refusal by a before-event (TDataSetAbort) answers false with an empty LastError().
// A failed Post keeps the row in edit or insert mode with every value the user gave. Leaving a
// changed row (moving to another row, Append / Insert, Refresh, Close) posts it first, as if Post
// had been called; when that post fails the move does not happen. A row that should not be kept
// is given up with Cancel. An unchanged new row is dropped when left. Events that throw anything
// else count as failures of the operation they guard; after-events that throw make the operation
// answer false although it was done (LastError says so).
//
// Event order of a move: BeforeScroll, then the pending post, the move, AfterScroll. A
// BeforeScroll handler therefore still sees the row being edited and may post it itself.
//
// The work is spread by job: dataset.cpp (opening, closing, telling the views),
// dataset_navigation.cpp (moving, bookmarks), dataset_editing.cpp (edit, insert, cancel, delete),
// dataset_posting.cpp (writing rows and the table they go to), dataset_fields.cpp (fields and
// row values).
class TDataSet : public QObject {
    Q_OBJECT

public:
    explicit TDataSet(QObject* parent = nullptr);
    // A row still being changed is posted (without events); a failure is only logged.
    ~TDataSet() override;

    void SetConnection(TFbConnection* connection);
    TFbConnection* Connection() const { return FConnection; }

    // The SELECT; parameters bound by name (":Name"). Changing it closes nothing by itself.
    void SetSQL(const QString& text) { FSQL = text; }
    QString SQL() const { return FSQL; }
    void SetParam(const QString& name, const QVariant& value) { FParams.Set(name, value); }
    void SetParams(const TFbParams& params) { FParams = params; }
    const TFbParams& Params() const { return FParams; }
    void ClearParams() { FParams.Clear(); }

    // Where Post and Delete write. Without it the table is taken from the result when all its
    // columns come from one table, and the key from that table's one-column primary key.
    void SetUpdateTable(const QString& table, const QString& keyField);
    QString UpdateTable() const { return FUpdateTable; }

    // Rows other programs may change at the same time (a shared database): an update that writes
    // one of AWatchedFields (any field when the list is empty) also sets AVersionField to the
    // row's version + 1, and is made only where the stored version is still the row's (NULL
    // counts as 0). The row's version is the value of AVersionField in the row being posted, so a
    // caller who means to write over a newer version sets the field to that version first.
    // When the stored row changed meanwhile nothing is written: Post answers false,
    // LastPostConflicted() is true, and the row stays in edit mode with every value.
    void SetRowVersion(const QString& AVersionField, const QStringList& AWatchedFields);
    bool LastPostConflicted() const { return FLastPostConflicted; }

    bool Open();
    bool Close();
    bool Active() const { return FState != dsInactive; }
    TDataSetState State() const { return FState; }

    int RecordCount() const { return Active() ? FStore.Count() : 0; }
    int RecNo() const { return Active() ? FCursor + 1 : 0; }   // 1-based; 0 when empty or closed
    bool SetRecNo(int recNo);
    bool IsEmpty() const { return RecordCount() == 0; }
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    // Moves return false when refused or failed; at either end they just set Eof / Bof.
    bool First();
    bool Last();
    bool Next();
    bool Prior();
    int MoveBy(int distance);   // rows actually moved
    // Moves to the first row whose field equals value (NULL matches NULL). False when none does
    // (the cursor stays) or the move was refused.
    bool Locate(const QString& fieldName, const QVariant& value, TLocateOptions options = {});
    // Row index (0-based) of the first match, without moving; -1 when none.
    int FindRow(const QString& fieldName, const QVariant& value, TLocateOptions options = {});

    // Edit on an empty dataset appends, as the classic datasets do.
    bool Edit();
    bool Append();
    bool Insert();   // a new row before the current one
    bool Post();     // true with nothing to do outside edit / insert mode
    bool Cancel();
    bool Delete();
    bool Refresh();        // runs the query again and stays on the same key when it is still there
    bool RefreshRecord();  // reads the current row again by its key (a row gone meanwhile leaves the list)
    bool Modified() const { return FModified; }

    int FieldCount() const { return FFields.size(); }
    TField* Fields(int index) const { return FFields.at(index); }
    // Letter case ignored. FieldByName never answers null: for a missing name it answers a
    // stand-in field that reads NULL and refuses writes (the miss goes to LastError and the log).
    TField* FieldByName(const QString& name);
    TField* FindField(const QString& name) const;   // null when missing
    QList<TField*> VisibleFields() const;
    // Fields set up before opening; they keep their settings across Close / Open.
    // A declared data field names a column; once any is declared, result columns that were not
    // declared come as hidden fields.
    TField* AddDataField(const QString& name);
    TField* AddCalcField(const QString& name, TFieldType type, int size = 0);
    TField* AddInternalCalcField(const QString& name, TFieldType type, int size = 0);
    // Calculated values are kept per row once computed; after something they depend on changed
    // outside the dataset (a group renamed), this computes them afresh.
    void RecalcFields();

    TBookmark GetBookmark();
    bool GotoBookmark(const TBookmark& bookmark);
    bool BookmarkValid(const TBookmark& bookmark);

    // While disabled the dataset tells its views nothing; enabling again resets them once.
    void DisableControls();
    void EnableControls();

    QString LastError() const { return FLastError; }
    // Blob values read from the database so far (a figure for checks and benchmarks).
    int BlobReadCount() const { return FBlobReads; }
    // Bytes held by the cached rows.
    size_t MemoryUsed() const { return FStore.MemoryUsed(); }

    // Any row's value, for grids: the current row's includes an edit in progress.
    QVariant ValueAt(int row, const TField* field);
    bool IsNullAt(int row, const TField* field);
    QString DisplayTextAt(int row, const TField* field);

    // Events, set by the owner.
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeEdit, AfterEdit, BeforeInsert, AfterInsert, OnNewRecord;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeRefresh, AfterRefresh;
    // Sets the calculated fields of the row being calculated; read other fields as usual.
    TDataSetNotifyEvent OnCalcFields;

Q_SIGNALS:
    // For views (the table model, data-aware controls). None is sent while controls are disabled.
    void AboutToReset();
    void DataReset();                  // opened, closed, refreshed: everything may differ
    void AboutToInsertRow(int row);
    void RowInserted(int row);
    void AboutToRemoveRow(int row);
    void RowRemoved(int row);
    void RowChanged(int row);          // values of that row changed
    void AllRowsChanged();             // values of every row may have changed (not their number)
    void CurrentRowChanged(int row);   // the cursor moved; -1 when there is no current row
    void StateChanged(TDataSetState state);
    void FieldsChanged();              // fields added, rebound, or their display settings changed

private:
    friend class TField;
    struct TUpdateTarget;
    enum { kNoCalc = -1, kCalcEditRow = -2 };

    // Field access for TField.
    QVariant FieldValue(const TField* field);
    bool FieldIsNull(const TField* field);
    QVariant FieldOldValue(const TField* field);
    bool SetFieldValue(TField* field, const QVariant& value);
    void FieldSettingsChanged();
    int FieldIndex(const TField* field) const { return FFields.indexOf(const_cast<TField*>(field)); }
    void MoveField(TField* field, int index);

    bool Fail(const QString& message);
    TField* AddOwnedCalcField(const QString& name, TFieldKind kind, TFieldType type, int size, int& counter);
    bool RunBefore(const TDataSetNotifyEvent& event);
    bool RunAfter(const TDataSetNotifyEvent& event);
    bool CheckBrowseMode();
    bool CanNavigate();
    bool MoveCursorTo(int row);
    bool InsertRow(bool append);
    bool IsEditing() const { return FState == dsEdit || FState == dsInsert; }
    void EnsureEditLoaded(int column);
    bool FetchAll(TRecordStore& store, QVector<TFbColumn>& columns);
    void BindFields(const QVector<TFbColumn>& columns);
    void ClearEditBuffer();
    QVariant RowValue(int row, int column);
    bool ReadBlob(int row, int column, QVariant& value);
    const QVector<QVariant>& CalcValues(int row);
    void RecalcEditRow();
    QVector<QVariant> ComputeCalc(int row);
    TUpdateTarget& Target();
    bool ResolveTable(TUpdateTarget& t) const;
    void FindNamedKeyColumn(TUpdateTarget& t) const;
    bool FindPrimaryKeyColumn(TUpdateTarget& t);
    bool ReReadRow(const QVariant& key, QVector<QVariant>& values, bool& found);
    QVariant CurrentKey();
    int FindKeyRow(const QVariant& key);
    int FindRowByField(const TField* field, const QVariant& value, TLocateOptions options);
    // Writes the row being edited or inserted; finalValues is the row as the table now holds it.
    bool WriteRow(QVector<QVariant>& finalValues);
    QVector<int> ChangedColumns(bool AInserting) const;
    bool UpdateRow(const QVector<int>& AChanged, const TUpdateTarget& ATarget, QVector<QVariant>& AValues,
                   QVariant& ANewKey);
    QVariant InsertNewRow(const QVector<int>& AChanged, const TUpdateTarget& ATarget);   // the new key
    void ReadBackRow(const TUpdateTarget& ATarget, const QVariant& AKey, QVector<QVariant>& AValues);
    int RowVersionColumn(const QVector<int>& AChanged, const TUpdateTarget& ATarget) const;
    bool RowExists(const TUpdateTarget& ATarget, const QVariant& AKey);
    QString QuotedColumn(const QString& column) const;

    void NotifyAboutToReset();
    void NotifyReset();
    void NotifyRow(int row);
    void NotifyCursor();
    void NotifyState();

    QPointer<TFbConnection> FConnection;
    QString FSQL;
    TFbParams FParams;
    QString FUpdateTable;
    QString FKeyField;
    QString FVersionField;
    QStringList FWatchedFields;
    bool FLastPostConflicted = false;
    std::unique_ptr<TUpdateTarget> FTarget;

    std::vector<std::unique_ptr<TField>> FOwnedFields;
    QVector<TField*> FFields;
    std::unique_ptr<TField> FMissingField;
    QVector<TFbColumn> FColumns;
    QVector<TField*> FColumnFields;
    int FCalcCount = 0;
    int FInternalCount = 0;
    bool FHasDeclaredFields = false;

    TRecordStore FStore;
    TDataSetState FState = dsInactive;
    int FCursor = -1;
    bool FBof = true;
    bool FEof = true;
    bool FLastMoveOk = true;

    // The row being edited or inserted.
    QVector<QVariant> FEditValues;
    QVector<QVariant> FEditOld;
    QVector<bool> FEditAssigned;
    QVector<bool> FEditLoaded;
    QVector<QVariant> FEditInternal;
    QVector<QVariant> FEditCalc;
    bool FModified = false;

    int FCalcRow = kNoCalc;
    QVector<QVariant> FCalcBuffer;
    QHash<int, QVector<QVariant>> FCalcCache;
    bool FRecalcPending = false;

    int FDisableCount = 0;
    int FBusy = 0;   // inside an operation that must not be re-entered from a calculation
    QString FLastError;
    int FBlobReads = 0;
};
