#pragma once

#include "kiblets/001/number_list.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

// The cells of the sum calculator's two grids: column 0 numbers the rows (1, 2, 3, ... down the
// data rows), the other columns hold the text typed. Mode 2 has a name and a value column, mode 3
// a name, a quantity, a unit price and an amount. The header row of the classic grid is the
// view's header here, so model row r is data row r + 1 and the stored "RowCount" is rows + 1.
//
// A cell never holds a line break: the stored key=value text has one cell per line, so a pasted
// line break becomes a blank.
class TSumGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Columns of the money grid.
    enum { colNo = 0, colName = 1, colQty = 2, colPrice = 3, colMoney = 4 };
    // Column of the single-column grid's value.
    static constexpr int colValue = 2;
    // A data role: true for an invalid numeric cell, and for the number cell of a row with one.
    static constexpr int InvalidRole = Qt::UserRole + 1;

    explicit TSumGridModel(int AKind, QObject* AParent = nullptr);

    int Kind() const { return FKind; }
    bool IsMoney() const { return FKind == 3; }
    static QString CellWithoutLineBreaks(const QString& AText);

    // ---- the cells ----
    int DataRowCount() const { return int(FCells.size()); }
    // The classic grid's row count, header row included.
    int GridRowCount() const { return DataRowCount() + 1; }
    // Grows to ACount data rows; never shrinks.
    void GrowDataRows(int ACount);
    QString CellText(int ARow, int ACol) const;
    void SetCellText(int ARow, int ACol, const QString& AText);
    void ClearAllCells();
    void DeleteRow(int ARow);
    bool RowHasContent(int ARow) const;
    bool IsAllEmpty() const;
    // -1 when no row has any content.
    int LastContentRow() const;
    // At least ACount rows below ARow.
    void EnsureRowsBelow(int ARow, int ACount = 2);
    // At least ACount empty rows below the last row with content.
    void EnsureEmptyRowsBelowContent(int ACount = 2);
    bool IsNumericColumn(int ACol) const;
    bool IsCellInvalid(int ARow, int ACol) const;
    bool IsRowInvalid(int ARow) const;
    QStringList ColumnCaptions() const { return FCaptions; }
    // The key names of the data columns in the stored text ("Name", "Value" / "GoodsName", ...).
    QStringList FieldNames() const { return FFieldNames; }

    // ---- the money grid's rule for an edited cell ----
    // Quantity or price typed: the other factor gets its neutral value when empty and the amount
    // becomes the product; one of them emptied clears the other and the amount; an amount typed
    // clears both factors.
    // AAsEmptied: as if the cell had been emptied, whatever it holds (Delete outside the editor).
    void ApplyMoneyCellRule(int ARow, int ACol, bool AAsEmptied = false);

    // ---- results and texts ----
    void DoSum(TMySumResult& AResult) const;
    QString GetInputValuesText() const;
    // A blank text leaves the grid as it is.
    void SetInputValuesText(const QString& AText);
    QString GetInputValuesDesc() const;
    // The grid as aligned plain text for the clipboard: a header line, every data row and a total
    // line with ATotalText in the last column.
    QString GetCopyText(const QString& ATotalText) const;

    // ---- QAbstractTableModel ----
    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole = Qt::EditRole) override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;

Q_SIGNALS:
    // A cell editor's text went into the cell.
    void CellCommitted(int ARow, int ACol);

private:
    QString DisplayText(int ARow, int ACol) const;
    void EmitRowChanged(int ARow);

    int FKind;
    QStringList FCaptions;
    QStringList FFieldNames;
    QVector<QStringList> FCells;   // data rows; index 0 of every row is unused (the number column)
};
