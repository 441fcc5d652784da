/*
 * Layers the grids' looks over TDataSetTableModel by intercepting data and headerData. A colour
 * map keyed by lower-case field name answers ForegroundRole for both cells and titles. The column
 * named Calc_Checked answers CheckStateRole from its Boolean value instead of showing text, and
 * the vertical header shows blank labels when record numbers are off. Setters emit
 * headerDataChanged or dataChanged over just the affected range so attached views repaint.
 */
#include "views/data_grid_model.h"

#include "data/dataset.h"
#include "data/field.h"

TDataGridModel::TDataGridModel(TDataSet* ADataSet, QObject* AParent)
    : TDataSetTableModel(ADataSet, AParent)
{
}

void TDataGridModel::SetRecNoVisible(bool AVisible)
{
    if (FRecNoVisible == AVisible)
        return;
    FRecNoVisible = AVisible;
    // With no rows the range 0..-1 would be invalid, so nothing is emitted.
    if (rowCount() > 0)
        Q_EMIT headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

void TDataGridModel::SetColumnTextColor(const QString& AFieldName, const QColor& AColor)
{
    const QString key = AFieldName.trimmed().toLower();
    if (key.isEmpty())
        return;
    if (AColor.isValid())
        FTextColors.insert(key, AColor);
    else
        FTextColors.remove(key);
    // A colour for a field that has no column is still stored; only the change signals are
    // skipped.
    const int column = ColumnOfField(key);
    if (column >= 0) {
        Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::ForegroundRole});
    }
}

void TDataGridModel::ClearColumnTextColors()
{
    if (FTextColors.isEmpty())
        return;
    FTextColors.clear();
    if (columnCount() > 0) {
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::ForegroundRole});
    }
}

QColor TDataGridModel::ColumnTextColor(const QString& AFieldName) const
{
    return FTextColors.value(AFieldName.toLower());
}

bool TDataGridModel::IsCheckedColumn(int AColumn) const
{
    const TField* field = FieldOfColumn(AColumn);
    return field && field->FieldName().compare(CheckedFieldName(), Qt::CaseInsensitive) == 0;
}

QVariant TDataGridModel::data(const QModelIndex& AIndex, int ARole) const
{
    if (!AIndex.isValid())
        return {};
    const TField* field = FieldOfColumn(AIndex.column());
    if (!field)
        return {};
    // Colour is answered before the check-box handling, so the Calc_Checked column can be coloured
    // too.
    if (ARole == Qt::ForegroundRole) {
        const QColor color = FTextColors.value(field->FieldName().toLower());
        return color.isValid() ? QVariant(color) : QVariant();
    }
    if (IsCheckedColumn(AIndex.column())) {
        // The display text is suppressed so that the cell shows only the check box and not the
        // value's text.
        if (ARole == Qt::DisplayRole)
            return {};
        if (ARole == Qt::CheckStateRole) {
            TDataSet* ds = DataSet();
            // Rows at or beyond RecordCount get no check state instead of a read past the records.
            if (!ds || AIndex.row() >= ds->RecordCount())
                return {};
            return ds->ValueAt(AIndex.row(), field).toBool() ? Qt::Checked : Qt::Unchecked;
        }
        if (ARole == Qt::TextAlignmentRole)
            return static_cast<int>(Qt::AlignCenter);
    }
    return TDataSetTableModel::data(AIndex, ARole);
}

QVariant TDataGridModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (AOrientation == Qt::Vertical) {
        // Only the label is blanked; every other vertical-header role still comes from the base
        // model.
        if (ARole == Qt::DisplayRole && !FRecNoVisible)
            return QString();
        return TDataSetTableModel::headerData(ASection, AOrientation, ARole);
    }
    const TField* field = FieldOfColumn(ASection);
    if (!field)
        return {};
    if (ARole == Qt::TextAlignmentRole) {
        Qt::Alignment a = field->Alignment() & Qt::AlignHorizontal_Mask;
        // Numeric fields and fields at most 14 characters wide get centred titles whatever their
        // own alignment, e.g. a right-aligned text field of width 10.
        if (field->IsNumeric() || field->DisplayWidth() <= kNarrowTitleWidth)
            a = Qt::AlignHCenter;
        return static_cast<int>(a | Qt::AlignVCenter);
    }
    if (ARole == Qt::ForegroundRole) {
        const QColor color = FTextColors.value(field->FieldName().toLower());
        return color.isValid() ? QVariant(color) : QVariant();
    }
    return TDataSetTableModel::headerData(ASection, AOrientation, ARole);
}
