#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

class TDataSet;
class TField;

// A read-only table model over a dataset for a QTableView: one column per visible field (in
// field order), headers from the display labels, cells as the fields display them, aligned as
// the fields say (and centred vertically).
//
// The current row follows the dataset's cursor and the other way round: connect
// CurrentRowChanged to the view's selection, and the view's current-row changes to
// SetCurrentRow. When the dataset refuses the move (a BeforeScroll that aborts, a post that
// fails), CurrentRowChanged is sent again with the row that is still current, so the view can
// go back to it.
class TDataSetTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TDataSetTableModel(TDataSet* dataSet, QObject* parent = nullptr);

    TDataSet* DataSet() const { return FDataSet; }
    TField* FieldOfColumn(int column) const;
    int ColumnOfField(const QString& fieldName) const;   // letter case ignored; -1 when not shown
    int CurrentRow() const;                               // 0-based; -1 when none

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

public Q_SLOTS:
    // Moves the dataset's cursor to row (0-based). Answers whether the dataset is now there.
    bool SetCurrentRow(int row);

Q_SIGNALS:
    void CurrentRowChanged(int row);

private:
    void RebuildColumns();
    void OnAboutToReset();
    void OnReset();
    void OnFieldsChanged();

    QPointer<TDataSet> FDataSet;
    QList<TField*> FColumns;
    bool FResetting = false;
};
