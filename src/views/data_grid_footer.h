#pragma once

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class TDataGridModel;
class TDataGridView;

// The sum row under a record grid: for the columns it is told about, the sum of the column over
// all rows (or a fixed text), drawn under the column and following its moves, widths and the
// grid's horizontal scrolling. It stays hidden until a column is given to it.
class TDataGridFooter : public QWidget {
    Q_OBJECT
public:
    explicit TDataGridFooter(TDataGridView* AGrid, QWidget* AParent = nullptr);

    // Columns summed, by field name ("," or "|" separated); replaces the earlier list.
    void SetSumFields(const QString& AFieldNames);
    // A fixed text under a column (for example "合计"); empty removes it.
    void SetColumnText(const QString& AFieldName, const QString& AText);
    // Hidden for good: no footer rows.
    void HideFooter();
    bool IsConfigured() const { return !FSumFields.isEmpty() || !FTexts.isEmpty(); }

    // Sums again over every row (the grid frame calls it after refreshes).
    void Recalculate();
    // What the footer shows under a column; empty when nothing.
    QString CellText(const QString& AFieldName) const;
    double Sum(const QString& AFieldName) const { return FSums.value(AFieldName.toLower()); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* AEvent) override;

private:
    TDataGridModel* Model() const;
    void UpdateVisibility();

    QPointer<TDataGridView> FGrid;
    QStringList FSumFields;            // lower-case
    QHash<QString, QString> FTexts;    // by lower-case field name
    QHash<QString, double> FSums;      // by lower-case field name
    bool FHidden = false;
};
