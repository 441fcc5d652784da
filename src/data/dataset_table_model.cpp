/*
 * Adapts a TDataSet to Qt's table model. Each dataset signal is forwarded as the matching
 * begin/end row, reset or dataChanged notification, and cells are read on demand through
 * DisplayTextAt and ValueAt. FColumns caches the visible fields and is rebuilt on every reset or
 * field change, so column numbers always refer to it. A reset may arrive as AboutToReset then
 * DataReset, or as DataReset alone; FResetting keeps beginResetModel and endResetModel paired in
 * both cases. Cursor moves travel both ways through CurrentRowChanged and SetCurrentRow: rows are
 * 0-based here and RecNo is 1-based in the dataset.
 */
#include "data/dataset_table_model.h"

#include "data/dataset.h"

TDataSetTableModel::TDataSetTableModel(TDataSet* dataSet, QObject* parent)
    : QAbstractTableModel(parent)
    , FDataSet(dataSet)
{
    // Without a dataset no signal is connected and the model stays empty: rowCount answers 0 and
    // there are no columns.
    if (!dataSet)
        return;
    RebuildColumns();
    connect(dataSet, &TDataSet::AboutToReset, this, &TDataSetTableModel::OnAboutToReset);
    connect(dataSet, &TDataSet::DataReset, this, &TDataSetTableModel::OnReset);
    connect(dataSet, &TDataSet::FieldsChanged, this, &TDataSetTableModel::OnFieldsChanged);
    // Inserts and removes are forwarded as begin/end pairs, so the dataset must send each About
    // signal before its count changes and the matching one after it does.
    connect(dataSet, &TDataSet::AboutToInsertRow, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(dataSet, &TDataSet::RowInserted, this, [this](int) { endInsertRows(); });
    connect(dataSet, &TDataSet::AboutToRemoveRow, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(dataSet, &TDataSet::RowRemoved, this, [this](int) { endRemoveRows(); });
    // The vertical header shows the record number, so it is refreshed too; the range check skips
    // dataChanged when there are no columns or the row is outside the current count.
    connect(dataSet, &TDataSet::RowChanged, this, [this](int row) {
        if (!FColumns.isEmpty() && row >= 0 && row < rowCount())
            Q_EMIT dataChanged(index(row, 0), index(row, static_cast<int>(FColumns.size()) - 1));
        Q_EMIT headerDataChanged(Qt::Vertical, row, row);
    });
    connect(dataSet, &TDataSet::AllRowsChanged, this, [this] {
        if (!FColumns.isEmpty() && rowCount() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, static_cast<int>(FColumns.size()) - 1));
    });
    connect(dataSet, &TDataSet::CurrentRowChanged, this, &TDataSetTableModel::CurrentRowChanged);
    // Once the dataset is gone, its columns are dropped inside a reset so that views let go of
    // every cell.
    connect(dataSet, &QObject::destroyed, this, [this] {
        beginResetModel();
        FColumns.clear();
        endResetModel();
    });
}

void TDataSetTableModel::RebuildColumns()
{
    // A copy of the visible fields is taken, so column numbers stay fixed until the next rebuild.
    FColumns = FDataSet ? FDataSet->VisibleFields() : QList<TField*>();
}

void TDataSetTableModel::OnAboutToReset()
{
    // A second AboutToReset before DataReset must not open a nested reset, because OnReset sends
    // only one end.
    if (!FResetting) {
        FResetting = true;
        beginResetModel();
    }
}

void TDataSetTableModel::OnReset()
{
    // A DataReset that arrives without an AboutToReset still gets its begin, keeping the pair
    // balanced.
    if (!FResetting)
        beginResetModel();
    RebuildColumns();
    FResetting = false;
    endResetModel();
}

void TDataSetTableModel::OnFieldsChanged()
{
    // Labels, widths and visibility may all have changed: the columns are laid out again.
    beginResetModel();
    RebuildColumns();
    endResetModel();
}

TField* TDataSetTableModel::FieldOfColumn(int column) const
{
    // An out-of-range column gives null, which data and headerData both treat as an empty answer.
    return column >= 0 && column < FColumns.size() ? FColumns.at(column) : nullptr;
}

int TDataSetTableModel::ColumnOfField(const QString& fieldName) const
{
    for (int i = 0; i < FColumns.size(); ++i) {
        // This is a linear search, and the first visible field whose name matches wins.
        if (FColumns.at(i)->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TDataSetTableModel::CurrentRow() const
{
    // RecNo is 1-based, so record 1 is row 0.
    return FDataSet ? FDataSet->RecNo() - 1 : -1;
}

int TDataSetTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !FDataSet)
        return 0;
    return FDataSet->RecordCount();
}

int TDataSetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

QVariant TDataSetTableModel::data(const QModelIndex& index, int role) const
{
    // A row at or past RecordCount gives an empty value and never reaches the dataset.
    if (!FDataSet || !index.isValid() || index.row() >= FDataSet->RecordCount())
        return {};
    TField* field = FieldOfColumn(index.column());
    if (!field)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return FDataSet->DisplayTextAt(index.row(), field);
    case Qt::EditRole:
        // Blob fields give no edit value; their cell shows only DisplayTextAt.
        return field->IsBlob() ? QVariant() : FDataSet->ValueAt(index.row(), field);
    case Qt::TextAlignmentRole:
        // Only the horizontal part of the field's alignment is kept and every cell is centred
        // vertically: AlignRight|AlignBottom becomes AlignRight|AlignVCenter.
        return static_cast<int>((field->Alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant TDataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row 0 is labelled 1, matching RecNo.
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole)
            return section + 1;   // the record number
        return {};
    }
    TField* field = FieldOfColumn(section);
    if (!field)
        return {};
    if (role == Qt::DisplayRole)
        return field->DisplayLabel();
    if (role == Qt::TextAlignmentRole)
        return static_cast<int>((field->Alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags TDataSetTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // There is no ItemIsEditable flag, so views never open an editor on a cell.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool TDataSetTableModel::SetCurrentRow(int row)
{
    if (!FDataSet || !FDataSet->Active())
        return false;
    // An out-of-range row is refused, but CurrentRowChanged is still sent so the view's selection
    // goes back to the dataset's row.
    if (row < 0 || row >= FDataSet->RecordCount()) {
        Q_EMIT CurrentRowChanged(CurrentRow());
        return false;
    }
    // If the cursor is already on the row, the answer is true without calling SetRecNo.
    if (row == CurrentRow())
        return true;
    // Success is judged by where the cursor ended up. If it did land on the row but SetRecNo
    // answered false, that false is passed on.
    const bool ok = FDataSet->SetRecNo(row + 1);
    if (CurrentRow() != row) {
        // Refused: tell the view where the cursor really is.
        Q_EMIT CurrentRowChanged(CurrentRow());
        return false;
    }
    return ok;
}
