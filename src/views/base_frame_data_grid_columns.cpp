// The list's columns: the designed layout, the user's layout and where it is kept.
#include "views/base_frame_data_grid.h"

#include "views/tool_glyphs.h"

#include "data/db_error.h"
#include "data/dataset.h"
#include "data/fb_connection.h"
#include "data/field.h"
#include "host/app_paths.h"
#include "host/child_form_host.h"
#include "host/globals.h"
#include "host/program_closing.h"
#include "platform/user_prompt.h"
#include "util/tx_ini_file.h"
#include "views/data_grid_footer.h"
#include "views/data_grid_model.h"
#include "views/data_grid_view.h"
#include "views/dataset_translator.h"
#include "views/group_store.h"
#include "views/group_utils.h"
#include "views/procedure_messages.h"
#include "views/tool_glyphs.h"

#include <QFileInfo>
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace {

QString OptionsIniPath()
{
    return App ? App->GetOptionsIniFilePath() : QString();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Columns: designed layout, the user's layout, the options file

int TBaseFrameDataGrid::DesignedColumnWidth(const QString& AFieldName) const
{
    // The width recorded for the designed layout wins. Only a name without such a record gets a
    // width computed from the field's display width.
    if (const TOriginalColumnWidth* w = FOriginalWidths.Find_ByFieldName(AFieldName))
        return w->Width;
    const TField* field = FDataSet ? FDataSet->FindField(AFieldName) : nullptr;
    // For example, a display width of 12 characters with a '0' that measures 7 px gives 12*7+4 =
    // 88 px. An unknown field counts as 10 characters (74 px), and qMax raises a zero or negative
    // display width to one character.
    const int chars = field ? field->DisplayWidth() : 10;
    return qMax(chars, 1) * FGrid->fontMetrics().horizontalAdvance(u'0') + 4;
}

// Returns the model's logical column index, not the visual position, matching names
// case-insensitively; -1 means the field is no column.
int TBaseFrameDataGrid::LogicalColumnOf(const QString& AFieldName) const
{
    for (int i = 0; i < FColumnNames.size(); ++i) {
        if (FColumnNames.at(i).compare(AFieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QStringList TBaseFrameDataGrid::VisibleColumnNames() const
{
    QStringList names;
    // FLayoutOrder is the user's visual order, and FHiddenColumns holds lower-case keys, hence
    // toLower here.
    for (const QString& name : FLayoutOrder) {
        if (!FHiddenColumns.contains(name.toLower()))
            names << name;
    }
    return names;
}

QString TBaseFrameDataGrid::CurrentColumnOrdersText() const
{
    // This comma-joined text is what gets compared with the designed order and written to the
    // options file.
    return VisibleColumnNames().join(u',');
}

int TBaseFrameDataGrid::ColumnWidth(const QString& AFieldName) const
{
    if (LogicalColumnOf(AFieldName) < 0)
        return -1;
    // Reads the remembered width, not the header's current size, so a hidden column still reports
    // the width it had; -1 when no width is stored.
    return FLayoutWidths.value(AFieldName.toLower(), -1);
}

void TBaseFrameDataGrid::SetColumnWidth(const QString& AFieldName, int AWidth)
{
    const int c = LogicalColumnOf(AFieldName);
    // Only the header changes here; FLayoutWidths follows when CaptureLayout next runs. A name
    // that is no column is ignored.
    if (c >= 0)
        FGrid->horizontalHeader()->resizeSection(c, AWidth);
}

void TBaseFrameDataGrid::MoveColumn(const QString& AFieldName, int AVisualIndex)
{
    const int c = LogicalColumnOf(AFieldName);
    if (c < 0)
        return;
    QHeaderView* h = FGrid->horizontalHeader();
    // The target is clamped: asking for position 99 on a 5-column header moves the column to
    // position 4, and a negative index moves it to position 0.
    h->moveSection(h->visualIndex(c), qBound(0, AVisualIndex, h->count() - 1));
}

void TBaseFrameDataGrid::CaptureLayout()
{
    // Skipped while ApplyLayout is resizing and moving sections, since the half-applied state
    // would overwrite the remembered layout. Also skipped before the columns are set up.
    if (FApplyingLayout || !FColumnsInitialized || !FModel)
        return;
    QHeaderView* h = FGrid->horizontalHeader();
    // A header out of step with FColumnNames would pair sections with the wrong names.
    if (h->count() == 0 || h->count() != FColumnNames.size())
        return;
    QStringList order;
    // Walks the visual positions and maps each one to its logical column, so the order is recorded
    // as the user sees it.
    for (int v = 0; v < h->count(); ++v)
        order << FColumnNames.at(h->logicalIndex(v));
    FLayoutOrder = order;
    for (int c = 0; c < h->count(); ++c) {
        // a hidden column measures 0 and keeps the width it had
        if (!h->isSectionHidden(c))
            FLayoutWidths.insert(FColumnNames.at(c).toLower(), h->sectionSize(c));
    }
}

void TBaseFrameDataGrid::ApplyOrder(const QStringList& AOrder)
{
    QHeaderView* h = FGrid->horizontalHeader();
    // Each found name is moved into the next position; unknown names take no position, and unnamed
    // columns end up after the named ones. Example: order "B,A" over columns A,B,C moves B to 0,
    // finds A already at 1, and leaves C at 2.
    int position = 0;
    for (const QString& name : AOrder) {
        const int c = LogicalColumnOf(name);
        if (c < 0)
            continue;
        const int from = h->visualIndex(c);
        if (from != position)
            h->moveSection(from, position);
        ++position;
    }
}

void TBaseFrameDataGrid::ApplyLayout()
{
    QHeaderView* h = FGrid->horizontalHeader();
    // Keeps CaptureLayout from recording the header while it is only partly applied.
    FApplyingLayout = true;
    for (int c = 0; c < FColumnNames.size(); ++c) {
        const QString key = FColumnNames.at(c).toLower();
        // A column with no remembered width falls back to its designed width.
        h->resizeSection(c, FLayoutWidths.value(key, DesignedColumnWidth(FColumnNames.at(c))));
        FGrid->setColumnHidden(c, FHiddenColumns.contains(key));
    }
    ApplyOrder(FLayoutOrder);
    FApplyingLayout = false;
    // One capture at the end makes FLayoutOrder and FLayoutWidths match the header, including
    // columns that ApplyOrder left in place.
    CaptureLayout();
}

void TBaseFrameDataGrid::OnModelAboutToReset()
{
    // A reset drops the header's sections, so the current order and widths are taken while they
    // still exist.
    CaptureLayout();
}

void TBaseFrameDataGrid::OnModelReset()
{
    // Sums are recalculated even when the model comes back without columns.
    RecalculateSums();
    if (!FModel || FModel->columnCount() == 0)
        return;   // the names of the last columns stay for saving
    FColumnNames.clear();
    for (int c = 0; c < FModel->columnCount(); ++c)
        FColumnNames << FModel->FieldOfColumn(c)->FieldName();
    // The first fill builds the layout only once setup has finished; before that, a reset leaves
    // the columns untouched.
    if (!FColumnsInitialized) {
        if (FSetUp)
            InitColumns();
        return;
    }
    ApplyLayout();
}

// Needs FModel with its columns. Builds the designed layout as the baseline, then lays the user's
// saved order and widths over it.
void TBaseFrameDataGrid::InitColumns()
{
    FColumnNames.clear();
    for (int c = 0; c < FModel->columnCount(); ++c)
        FColumnNames << FModel->FieldOfColumn(c)->FieldName();
    QHeaderView* h = FGrid->horizontalHeader();

    // The designed layout: fields in their order, widths from their display widths.
    FApplyingLayout = true;
    // Cleared first so that DesignedColumnWidth computes from display widths instead of returning
    // earlier records; the records are then read back from the header.
    FOriginalWidths.Clear();
    for (int c = 0; c < FColumnNames.size(); ++c)
        h->resizeSection(c, DesignedColumnWidth(FColumnNames.at(c)));
    FOriginalWidths.ReadFromGrid(FGrid);
    FLayoutOrder = FColumnNames;
    for (int c = 0; c < FColumnNames.size(); ++c)
        FLayoutWidths.insert(FColumnNames.at(c).toLower(), h->sectionSize(c));
    FApplyingLayout = false;
    FColumnsInitialized = true;
    // This is the baseline that SaveColumnSettings, IsOrderAsDesigned and ResetColumnOrders use.
    FOriginalColumnOrdersText = CurrentColumnOrdersText();

    const QString ini = OptionsIniPath();
    // Without a settings name or an options file, the designed layout is applied unchanged.
    if (FSettingsName.isEmpty() || ini.isEmpty()) {
        ApplyLayout();
        return;
    }
    // The user's order, then the user's widths, each column on its own.
    FSavedOrderText = TxIniFile::ReadString(ini, TGridColumnSettings::OrdersSection(), FSettingsName);
    FLayoutOrder = TGridColumnSettings::ApplyOrderText(FLayoutOrder, FSavedOrderText);
    FComfortableColumnWidthsStringsText =
        TxIniFile::ReadOneSectionStringsText(ini, TGridColumnSettings::WidthsSection(FSettingsName));
    // The texts as read are kept so SaveColumnSettings writes only what has changed.
    FSavedWidthsText = FComfortableColumnWidthsStringsText;
    for (const TOriginalColumnWidth& w : TGridColumnSettings::ParseWidthsText(FComfortableColumnWidthsStringsText)) {
        const int c = LogicalColumnOf(w.FieldName);
        // A width for a field that is no longer a column, or one that IsTooFarOut rejects against
        // the designed width, is skipped, and that column keeps its designed width.
        if (c < 0 || TGridColumnSettings::IsTooFarOut(w.Width, DesignedColumnWidth(w.FieldName)))
            continue;
        FLayoutWidths.insert(FColumnNames.at(c).toLower(), w.Width);
    }
    ApplyLayout();
}

void TBaseFrameDataGrid::SaveColumnSettings()
{
    if (!FColumnsInitialized || FSettingsName.isEmpty())
        return;
    const QString ini = OptionsIniPath();
    if (ini.isEmpty())
        return;
    // Captures first so that the latest drags and resizes are what gets written.
    CaptureLayout();

    const QString order = CurrentColumnOrdersText();
    // An order that is back as designed erases the saved entry instead of storing a copy of the
    // default. Otherwise the entry is written only when it differs from the last saved order.
    if (TGridColumnSettings::SameOrderText(order, FOriginalColumnOrdersText)) {
        if (!FSavedOrderText.isEmpty())
            TxIniFile::EraseNameValue(ini, TGridColumnSettings::OrdersSection(), FSettingsName);
        FSavedOrderText.clear();
    } else if (!TGridColumnSettings::SameOrderText(order, FSavedOrderText)) {
        TxIniFile::WriteString(ini, TGridColumnSettings::OrdersSection(), FSettingsName, order);
        FSavedOrderText = order;
    }

    QList<TGridColumnWidthInfo> columns;
    // Only visible columns are passed, each with its current and designed width.
    for (const QString& name : VisibleColumnNames())
        columns.append({name, FLayoutWidths.value(name.toLower()), DesignedColumnWidth(name)});
    const QString widths = TGridColumnSettings::BuildWidthsText(columns);
    if (!TGridColumnSettings::SameWidthsText(widths, FSavedWidthsText)) {
        const QString section = TGridColumnSettings::WidthsSection(FSettingsName);
        // An empty widths text erases the whole section.
        if (widths.isEmpty())
            TxIniFile::EraseSection(ini, section);
        else
            TxIniFile::WriteOneSectionStringsText(ini, section, widths);
        FSavedWidthsText = widths;
    }
}

bool TBaseFrameDataGrid::IsOrderAsDesigned() const
{
    return TGridColumnSettings::SameOrderText(CurrentColumnOrdersText(), FOriginalColumnOrdersText);
}

// Hidden columns are not compared.
bool TBaseFrameDataGrid::IsWidthAsDesigned() const
{
    for (const QString& name : VisibleColumnNames()) {
        if (FLayoutWidths.value(name.toLower()) != DesignedColumnWidth(name))
            return false;
    }
    return true;
}

void TBaseFrameDataGrid::ResetColumnOrders()
{
    // Columns missing from the designed text stay after the named ones.
    ApplyOrder(FOriginalColumnOrdersText.split(u',', Qt::SkipEmptyParts));
    CaptureLayout();
}

void TBaseFrameDataGrid::ResetColumnWidths()
{
    // Every column is resized, but CaptureLayout skips hidden sections, so a hidden column keeps
    // its remembered width.
    for (int c = 0; c < FColumnNames.size(); ++c)
        FGrid->horizontalHeader()->resizeSection(c, DesignedColumnWidth(FColumnNames.at(c)));
    CaptureLayout();
}
