#pragma once

#include "data/dataset_table_model.h"

#include <QColor>
#include <QHash>

// The table model of the record grids: the dataset model with the grids' looks on top. Titles
// are centred for numbers and narrow columns, some columns may be coloured, record numbers can be
// switched off, and a Boolean "Calc_Checked" column shows as a check box.
class TDataGridModel : public TDataSetTableModel {
    Q_OBJECT
public:
    explicit TDataGridModel(TDataSet* ADataSet, QObject* AParent = nullptr);

    static QString CheckedFieldName() { return QStringLiteral("Calc_Checked"); }
    // Titles of fields this wide (in characters) or narrower are centred.
    static constexpr int kNarrowTitleWidth = 14;

    bool RecNoVisible() const { return FRecNoVisible; }
    void SetRecNoVisible(bool AVisible);

    // Cell and title text colour of a column; an invalid colour goes back to the default.
    void SetColumnTextColor(const QString& AFieldName, const QColor& AColor);
    void ClearColumnTextColors();
    QColor ColumnTextColor(const QString& AFieldName) const;

    bool IsCheckedColumn(int AColumn) const;

    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;

private:
    bool FRecNoVisible = true;
    QHash<QString, QColor> FTextColors;   // by lower-case field name
};
