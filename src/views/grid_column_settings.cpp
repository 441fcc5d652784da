/*
 * Works out how a grid's column layout is saved and restored. ReadFromGrid records the width of
 * each column that has a field. ApplyOrderText reorders column names from a comma-separated order
 * text. BuildWidthsText and ParseWidthsText turn widths into "FieldName=Width" lines and back, and
 * a width is written only when it differs enough from the designed one. SettingsName builds the
 * key a grid's section is filed under, and TGridColumnSettings keeps no state of its own.
 */
#include "views/grid_column_settings.h"

#include "data/dataset.h"
#include "data/dataset_table_model.h"
#include "data/field.h"

#include <QHeaderView>
#include <QObject>
#include <QTableView>

#include <cstdlib>

namespace {

// Turns CR LF into LF, then splits, trims and drops blank lines, so "a\r\n\r\n b " gives ["a",
// "b"]; a lone CR stays inside its line.
QStringList CleanLines(const QString& AText)
{
    QString text = AText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines;
    for (const QString& l : text.split(u'\n')) {
        const QString t = l.trimmed();
        if (!t.isEmpty())
            lines << t;
    }
    return lines;
}

} // namespace

void TOriginalColumnWidths::ReadFromGrid(const QTableView* AGrid)
{
    // Cleared first, so a null grid or a model that is not a dataset table model leaves the list
    // empty rather than stale.
    FItems.clear();
    if (!AGrid)
        return;
    const auto* model = qobject_cast<const TDataSetTableModel*>(AGrid->model());
    if (!model)
        return;
    for (int c = 0; c < model->columnCount(); ++c) {
        // Model columns without a field are skipped; the width comes from the header section at
        // the same logical index.
        if (TField* f = model->FieldOfColumn(c))
            Add(f->FieldName(), AGrid->horizontalHeader()->sectionSize(c));
    }
}

const TOriginalColumnWidth* TOriginalColumnWidths::Find_ByFieldName(const QString& AFieldName) const
{
    // The first match wins, so a field added twice keeps its first width.
    for (const auto& item : FItems) {
        if (item.FieldName.compare(AFieldName, Qt::CaseInsensitive) == 0)
            return &item;
    }
    return nullptr;
}

QString TGridColumnSettings::ClassNameWithoutT(const char* AClassName)
{
    QString name = QString::fromLatin1(AClassName);
    // Only one leading T is removed: "TMainForm" gives "MainForm".
    if (name.startsWith(u'T'))
        name.remove(0, 1);
    return name;
}

QString TGridColumnSettings::SettingsName(const QObject* AOwnerForm, const QObject* AFrame, const QString& AGridName)
{
    if (!AOwnerForm || !AFrame)
        return QString();
    return ClassNameWithoutT(AOwnerForm->metaObject()->className()) + u'.' +
           ClassNameWithoutT(AFrame->metaObject()->className()) + u'.' + AGridName;
}

bool TGridColumnSettings::IsTooFarOut(int AWidth, int ADesignedWidth)
{
    // Either rule is enough: more than 500 pixels over the design, or more than three times it
    // when the design is at least 1. Designed 100 with width 350 is too far (350 > 300) and 300 is
    // not; with a designed width of 0 only the 500 rule applies.
    if (AWidth - ADesignedWidth > 500)
        return true;
    return ADesignedWidth >= 1 && AWidth > 3 * ADesignedWidth;
}

QStringList TGridColumnSettings::ApplyOrderText(const QStringList& AColumns, const QString& AOrderText)
{
    QStringList columns = AColumns;
    if (AOrderText.trimmed().isEmpty())
        return columns;
    int position = 0;
    for (const QString& raw : AOrderText.split(u',')) {
        const QString name = raw.trimmed();
        if (name.isEmpty())
            continue;
        int from = -1;
        for (int i = 0; i < columns.size(); ++i) {
            if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0) {
                from = i;
                break;
            }
        }
        if (from < 0)
            continue;
        // Example: columns [A, B, C] and text "c, a" move C to 0, giving [C, A, B], then move A to
        // 1, where it already is. The qMin keeps the target in range when a repeated name pushes
        // position past the last column.
        columns.move(from, qMin(position, static_cast<int>(columns.size()) - 1));
        ++position;
    }
    return columns;
}

bool TGridColumnSettings::SameOrderText(const QString& A, const QString& B)
{
    return A.trimmed().compare(B.trimmed(), Qt::CaseInsensitive) == 0;
}

QString TGridColumnSettings::BuildWidthsText(const QList<TGridColumnWidthInfo>& AColumns)
{
    QStringList lines;
    for (const auto& c : AColumns) {
        if (c.FieldName.isEmpty())
            continue;
        // A change of 5 pixels or less counts as the design: designed 100 with width 104 writes
        // nothing, while width 150 writes "Name=150".
        if (std::abs(c.Width - c.DesignedWidth) <= 5 || IsTooFarOut(c.Width, c.DesignedWidth))
            continue;
        lines << c.FieldName + u'=' + QString::number(c.Width);
    }
    return lines.join(QLatin1String("\r\n"));
}

QList<TOriginalColumnWidth> TGridColumnSettings::ParseWidthsText(const QString& AText)
{
    QList<TOriginalColumnWidth> result;
    for (const QString& line : CleanLines(AText)) {
        const qsizetype eq = line.indexOf(u'=');
        // eq <= 0 skips lines with no '=' and lines that start with it, which have no field name.
        if (eq <= 0)
            continue;
        bool ok = false;
        const int width = line.mid(eq + 1).trimmed().toInt(&ok);
        // A width that does not parse, or is 2 or less, is dropped: "Price = 80" gives ("Price",
        // 80), and "Price=0" gives nothing.
        if (!ok || width <= 2)
            continue;
        result.append({line.left(eq).trimmed(), width});
    }
    return result;
}

bool TGridColumnSettings::SameWidthsText(const QString& A, const QString& B)
{
    // Order and letter case still count.
    return CleanLines(A) == CleanLines(B);
}
