/*
 * Draws one footer row under a TDataGridView. SetSumFields and SetColumnText fill lookups keyed by
 * lower-case field name, and Recalculate totals the listed fields over every dataset record into
 * FSums. paintEvent asks CellText for each visible column and draws the answer at that header
 * section's current viewport position. Visibility follows IsConfigured unless HideFooter was
 * called.
 */
#include "views/data_grid_footer.h"

#include "data/dataset.h"
#include "data/dataset_display_format.h"
#include "data/field.h"
#include "util/number_text.h"
#include "views/data_grid_model.h"
#include "views/data_grid_view.h"

#include <QHeaderView>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>

TDataGridFooter::TDataGridFooter(TDataGridView* AGrid, QWidget* AParent)
    : QWidget(AParent)
    , FGrid(AGrid)
{
    setObjectName(QStringLiteral("Grid1Footer"));
    setAutoFillBackground(true);
    // Two pixels taller than a grid row, e.g. 18 + 2 = 20, which is also the fallback without a
    // grid.
    setFixedHeight(AGrid ? AGrid->RowHeight() + 2 : 20);
    hide();
    if (!AGrid)
        return;
    QHeaderView* h = AGrid->horizontalHeader();
    // Resizes, moves, geometry changes and horizontal scrolling all shift section positions; a
    // repaint is enough because paintEvent reads the positions afresh.
    auto repaint = [this] { update(); };
    connect(h, &QHeaderView::sectionResized, this, repaint);
    connect(h, &QHeaderView::sectionMoved, this, repaint);
    connect(h, &QHeaderView::geometriesChanged, this, repaint);
    connect(AGrid->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

TDataGridModel* TDataGridFooter::Model() const
{
    return FGrid ? qobject_cast<TDataGridModel*>(FGrid->model()) : nullptr;
}

void TDataGridFooter::SetSumFields(const QString& AFieldNames)
{
    FSumFields.clear();
    // Either separator works; blanks and duplicates are dropped, e.g. "Qty, price|QTY" gives
    // ["qty", "price"].
    for (const QString& n : AFieldNames.split(QRegularExpression(QStringLiteral("[,|]")))) {
        const QString t = n.trimmed().toLower();
        if (!t.isEmpty() && !FSumFields.contains(t))
            FSumFields << t;
    }
    Recalculate();
    UpdateVisibility();
}

void TDataGridFooter::SetColumnText(const QString& AFieldName, const QString& AText)
{
    const QString key = AFieldName.trimmed().toLower();
    if (AText.isEmpty())
        FTexts.remove(key);
    else
        FTexts.insert(key, AText);
    // Adding or removing a text can change IsConfigured, so visibility is re-evaluated before the
    // repaint.
    UpdateVisibility();
    update();
}

void TDataGridFooter::HideFooter()
{
    // Once FHidden is set, UpdateVisibility keeps the footer hidden; nothing here clears it.
    FHidden = true;
    hide();
}

void TDataGridFooter::UpdateVisibility()
{
    setVisible(!FHidden && IsConfigured());
}

void TDataGridFooter::Recalculate()
{
    FSums.clear();
    TDataGridModel* model = Model();
    TDataSet* ds = model ? model->DataSet() : nullptr;
    // Without a model, a dataset or an active dataset FSums stays empty, so listed fields read as
    // a sum of 0.
    if (ds && ds->Active()) {
        for (const QString& name : FSumFields) {
            const TField* field = ds->FindField(name);
            if (!field)
                continue;
            double sum = 0;
            for (int r = 0; r < ds->RecordCount(); ++r)
                sum += ds->ValueAt(r, field).toDouble();
            FSums.insert(name, sum);
        }
    }
    update();
}

QString TDataGridFooter::CellText(const QString& AFieldName) const
{
    const QString key = AFieldName.toLower();
    // A fixed text takes precedence over a sum for the same field.
    if (FTexts.contains(key))
        return FTexts.value(key);
    if (!FSumFields.contains(key))
        return QString();
    const double sum = FSums.value(key);
    TDataGridModel* model = Model();
    const TField* field = model && model->DataSet() ? model->DataSet()->FindField(AFieldName) : nullptr;
    // The field's display format makes the sum look like the column's cells; otherwise the general
    // float text is used.
    if (field && !field->DisplayFormat().isEmpty())
        return FormatNumberDisplay(field->DisplayFormat(), sum);
    return FloatToStrGeneral(sum);
}

QSize TDataGridFooter::sizeHint() const
{
    return {100, height()};
}

void TDataGridFooter::paintEvent(QPaintEvent*)
{
    TDataGridModel* model = Model();
    if (!FGrid || !model)
        return;
    QPainter p(this);
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
    QHeaderView* h = FGrid->horizontalHeader();
    const int left = FGrid->viewport()->geometry().x();
    // Clipping to the viewport's span keeps cells of columns scrolled to the left from drawing
    // over the row-number area.
    p.setClipRect(left, 0, FGrid->viewport()->width(), height());
    p.setPen(palette().color(QPalette::WindowText));
    for (int c = 0; c < model->columnCount(); ++c) {
        if (h->isSectionHidden(c))
            continue;
        const TField* field = model->FieldOfColumn(c);
        if (!field)
            continue;
        const QString text = CellText(field->FieldName());
        if (text.isEmpty())
            continue;
        // Inset 2 pixels per side: a section 80 wide at viewport position 30, with the viewport at
        // x 25, gives a cell from x 57 that is 76 wide.
        const QRect cell(left + h->sectionViewportPosition(c) + 2, 1, h->sectionSize(c) - 4, height() - 1);
        const Qt::Alignment align = (field->Alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        p.drawText(cell, static_cast<int>(align), fontMetrics().elidedText(text, Qt::ElideRight, cell.width()));
    }
}
