// What is read out of the whole list: the export, the checked column and counts.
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
#include "platform/tx_win.h"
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

// ---------------------------------------------------------------------------------------------
// Export

TGridExportTable TBaseFrameDataGrid::BuildExportTable() const
{
    TGridExportTable table;
    // The caption is set before the checks, so even an empty table carries the module name.
    table.Caption = ExportModuleName;
    if (!FModel || !FDataSet)
        return table;
    QHeaderView* h = FGrid->horizontalHeader();
    QList<TField*> fields;
    // Columns follow the visual order and skip hidden sections and columns without a field. The
    // fields list keeps that same order so each cell lines up with its column.
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (h->isSectionHidden(c))
            continue;
        TField* f = FModel->FieldOfColumn(c);
        if (!f)
            continue;
        fields << f;
        // Only the horizontal part of the alignment is kept; the width is the section's size in
        // pixels.
        table.Columns.append({f->DisplayLabel(), f->Alignment() & Qt::AlignHorizontal_Mask, h->sectionSize(c)});
    }
    // Rows are read by index and the current record never moves; an inactive dataset gives no
    // rows.
    const int rows = FDataSet->Active() ? FDataSet->RecordCount() : 0;
    for (int r = 0; r < rows; ++r) {
        QList<TGridExportCell> cells;
        for (TField* f : fields) {
            TGridExportCell cell;
            cell.Text = FDataSet->DisplayTextAt(r, f);
            // A null or non-numeric value leaves Number unset, so only the text describes it.
            if (f->IsNumeric() && !FDataSet->IsNullAt(r, f))
                cell.Number = FDataSet->ValueAt(r, f);
            cells << cell;
        }
        table.Rows << cells;
    }
    return table;
}

bool TBaseFrameDataGrid::Sub_ExportToFile_ByModuleName(const QString& AModuleName)
{
    // Check_IsNoRecords has already shown its hint when it returns true.
    if (Check_IsNoRecords())
        return false;
    const QString suggested = TGridExport::SuggestedFileName(AModuleName, TxClock::Now());
    // The dialog fills in the chosen filter, and the file format is taken from that filter.
    int filterIndex = 0;
    const QString chosen = TxUserPrompt::Current().SaveFileNameWithFilter(
        this, QStringLiteral("导出"), TxWin::GetDocumentsDir() + suggested, TGridExport::FilterText(), filterIndex);
    // A blank name means the dialog was cancelled.
    if (chosen.trimmed().isEmpty())
        return false;
    const TGridExportFormat format = TGridExport::FormatOfFilterIndex(filterIndex);
    const QString fileName = TGridExport::FileNameWithExtension(chosen, format);
    // The dialog asked about the name as typed; a suffix added here names another file, which
    // is not replaced without asking.
    if (fileName != chosen.trimmed() && QFileInfo::exists(fileName)
        && TProcedure::MsgBox(this, TGridExport::ReplaceQuestion(fileName), MsgFlags::YesNo | MsgFlags::IconWarning,
                              QStringLiteral("确认另存为"))
               != MsgAnswer::Yes)
        return false;

    const TGridExportTable table = BuildExportTable();
    // Checked again on the built table: with no rows, nothing is written and a stop box is shown.
    if (table.Rows.isEmpty()) {
        TProcedure::MsgBox(this, QStringLiteral("一条记录也没有，导出失败！"), MsgFlags::IconStop, QStringLiteral("失败"));
        return false;
    }
    QString error;
    // On failure WriteFile fills in the error text, which is shown.
    if (!TGridExport::WriteFile(fileName, table, format, error)) {
        TProcedure::MsgBox(this, error, MsgFlags::IconStop, QStringLiteral("错误"));
        return false;
    }
    // The offer to open the file does not affect the result, which is already true.
    if (TProcedure::MsgBox(this, QStringLiteral("导出成功！目标文件：%1\r\n\r\n立即打开查看吗？").arg(fileName),
                           MsgFlags::IconInformation | MsgFlags::YesNo, QStringLiteral("导出成功！")) == MsgAnswer::Yes)
        TxWin::Shell_OpenFile(fileName);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The checked column

bool TBaseFrameDataGrid::CurrentIsChecked() const
{
    // Reads the current record; the result is false with no records or without a checked field.
    if (!HasRecords())
        return false;
    const TField* f = FDataSet->FindField(TDataGridModel::CheckedFieldName());
    return f && f->AsBoolean();
}

// Visits every record from the first. The checked field is set to whatever AWantChecked returns
// for the zero-based row (RecNo - 1), and only rows whose value differs are edited and posted.
// Controls are disabled around the walk, and the bookmark brings the current row back afterwards.
bool TBaseFrameDataGrid::WalkCheckedRows(const std::function<bool(int)>& AWantChecked)
{
    if (!HasRecords())
        return false;
    TField* checked = FDataSet->FindField(TDataGridModel::CheckedFieldName());
    if (!checked)
        return false;
    bool ok = true;
    DisableControlAndSaveBookMark();
    if (FDataSet->First()) {
        while (!FDataSet->Eof()) {
            const bool want = AWantChecked(FDataSet->RecNo() - 1);
            if (checked->AsBoolean() != want) {
                // On a failed edit, set or post, that row's edit is cancelled and the walk stops;
                // rows posted earlier stay changed.
                if (!FDataSet->Edit() || !checked->SetAsBoolean(want) || !FDataSet->Post()) {
                    FDataSet->Cancel();
                    ok = false;
                    break;
                }
            }
            // Next failing at Eof is the normal end; failing anywhere else counts as an error.
            if (!FDataSet->Next() && !FDataSet->Eof()) {
                ok = false;
                break;
            }
        }
    } else {
        ok = false;
    }
    // The error text is taken before the bookmark is restored and shown only after controls are
    // back on.
    const QString error = ok ? QString() : FDataSet->LastError();
    EnableControlAndGoToBookMark();
    if (!error.isEmpty())
        TProcedure::ShowExceptionBox(error, this);
    return ok;
}

bool TBaseFrameDataGrid::Chk_SetAllChecked(bool AChecked)
{
    // Every row gets the same value.
    return WalkCheckedRows([AChecked](int) { return AChecked; });
}

bool TBaseFrameDataGrid::Chk_ReverseChecked()
{
    const TField* checked = FDataSet ? FDataSet->FindField(TDataGridModel::CheckedFieldName()) : nullptr;
    if (!checked)
        return false;
    // Read before the walk: each row's value as it was.
    QList<bool> before;
    // RecordCount is read without checking HasRecords, so an inactive dataset simply gives an
    // empty snapshot.
    for (int r = 0; r < FDataSet->RecordCount(); ++r)
        before << FDataSet->ValueAt(r, checked).toBool();
    // A row index outside the snapshot leaves the row unchecked.
    return WalkCheckedRows([&before](int row) { return row >= 0 && row < before.size() ? !before.at(row) : false; });
}

int TBaseFrameDataGrid::Chk_GetCheckedRecordCount() const
{
    const TField* checked = FDataSet ? FDataSet->FindField(TDataGridModel::CheckedFieldName()) : nullptr;
    // Zero when there is no checked field or no records.
    if (!checked || !HasRecords())
        return 0;
    int count = 0;
    for (int r = 0; r < FDataSet->RecordCount(); ++r) {
        if (FDataSet->ValueAt(r, checked).toBool())
            ++count;
    }
    return count;
}

double TBaseFrameDataGrid::Chk_SumOfChecked(const QString& AFieldName) const
{
    const TField* checked = FDataSet ? FDataSet->FindField(TDataGridModel::CheckedFieldName()) : nullptr;
    const TField* field = FDataSet ? FDataSet->FindField(AFieldName) : nullptr;
    if (!checked || !field || !HasRecords())
        return 0;
    double sum = 0;
    for (int r = 0; r < FDataSet->RecordCount(); ++r) {
        if (FDataSet->ValueAt(r, checked).toBool())
            sum += FDataSet->ValueAt(r, field).toDouble();
    }
    return sum;
}

bool TBaseFrameDataGrid::Chk_SetCheckedByFieldName(const QString& AFieldName, const QVariant& AValue)
{
    const TField* field = FDataSet ? FDataSet->FindField(AFieldName) : nullptr;
    if (!field)
        return false;
    const QString wanted = AValue.toString();
    // Checks rows whose value's text equals AValue's text and unchecks all the others. For
    // example, AValue 3 matches a string field holding "3", while null rows are always unchecked,
    // even when AValue is empty.
    return WalkCheckedRows([this, field, wanted](int row) {
        const QVariant v = FDataSet->ValueAt(row, field);
        return !v.isNull() && v.toString() == wanted;
    });
}

// ---------------------------------------------------------------------------------------------
// Counting a column

void TBaseFrameDataGrid::PickIntegerWithCountList(const QString& AFieldName, TIntegerWithCountList& AList) const
{
    // Cleared first, so a missing field or an empty list returns no counts instead of stale ones.
    AList.Clear();
    const TField* field = FDataSet ? FDataSet->FindField(AFieldName) : nullptr;
    if (!field || !HasRecords())
        return;
    for (int r = 0; r < FDataSet->RecordCount(); ++r) {
        const int v = FDataSet->ValueAt(r, field).toInt();
        // Zero and negative values are skipped; null converts to 0 and is skipped too.
        if (v > 0)
            AList.AddOne(v);
    }
}

void TBaseFrameDataGrid::PickStringWithCountList(const QString& AFieldName, TStringWithCountList& AList) const
{
    AList.Clear();
    const TField* field = FDataSet ? FDataSet->FindField(AFieldName) : nullptr;
    if (!field || !HasRecords())
        return;
    for (int r = 0; r < FDataSet->RecordCount(); ++r) {
        const QString v = FDataSet->ValueAt(r, field).toString();
        // Empty strings and nulls are skipped.
        if (!v.isEmpty())
            AList.AddOne(v);
    }
}

TIntegerWithCountList TBaseFrameDataGrid::PickIntegerWithCountList_ReturnList(const QString& AFieldName) const
{
    TIntegerWithCountList list;
    // Fills a fresh list, so the caller gets the counts by value.
    PickIntegerWithCountList(AFieldName, list);
    return list;
}

TStringWithCountList TBaseFrameDataGrid::PickStringWithCountList_ReturnList(const QString& AFieldName) const
{
    TStringWithCountList list;
    PickStringWithCountList(AFieldName, list);
    return list;
}
