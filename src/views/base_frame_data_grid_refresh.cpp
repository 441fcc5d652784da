// What the list shows: the list state, closing and filling again, changing records.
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
#include <memory>

// ---------------------------------------------------------------------------------------------
// List state

bool TBaseFrameDataGrid::HasRecords() const
{
    // True only for an active dataset with at least one record; the current-record readers below
    // return 0 or empty otherwise.
    return FDataSet && FDataSet->Active() && FDataSet->RecordCount() > 0;
}

void TBaseFrameDataGrid::ClearLastWhereAndTextColor()
{
    // Also clears the model's column text colours, so no colouring from the last filter remains.
    FLastWhere.Clear();
    if (FModel)
        FModel->ClearColumnTextColors();
}

bool TBaseFrameDataGrid::CloseDataSetAndDelay100ms(std::function<bool()> AThen)
{
    // An open dataset is closed and AThen runs from the timer, so the list shows empty for a
    // moment. The true returned here means only that the close worked; AThen's own result is lost.
    // A failing close returns false without running AThen.
    if (FDataSet && FDataSet->Active()) {
        if (!FDataSet->Close())
            return false;
        // A later call replaces any waiting action, so only the last click's reload runs.
        FPendingReopen = std::move(AThen);
        FTimerReopen->start();
        return true;
    }
    // Closed already (maybe by the pause of an earlier click, which this one replaces).
    FTimerReopen->stop();
    FPendingReopen = nullptr;
    // With no action given, an already closed list counts as success.
    return AThen ? AThen() : true;
}

bool TBaseFrameDataGrid::IsReloadPending() const
{
    // True while a reload is waiting on the timer.
    return FTimerReopen->isActive();
}

void TBaseFrameDataGrid::OnTimerReopen()
{
    // The closing steps run on the event loop: while they do (a box of theirs may be up), the
    // list is not filled again, and once they are done the connection is gone. Should the user
    // call the closing off, the list is filled as asked.
    if (TxProgramClosing::Ending()) {
        // Starting the timer again keeps FPendingReopen, so the same reload is tried on the next
        // tick.
        FTimerReopen->start();
        return;
    }
    // Moved out and cleared before the call, so the action runs once and can schedule another
    // without it being wiped afterwards.
    const std::function<bool()> reopen = std::move(FPendingReopen);
    FPendingReopen = nullptr;
    // Nothing happens if the dataset was reopened some other way during the pause.
    if (!reopen || !FDataSet || FDataSet->Active())
        return;
    // A connection that has gone drops the reload instead of trying to open.
    if (FDataSet->Connection() && !FDataSet->Connection()->IsConnected())
        return;
    // The reload's own result is ignored here; errors go through Guarded.
    TProcedure::Guarded(this, [&reopen] { reopen(); });
}

bool TBaseFrameDataGrid::Check_IsNoRecords()
{
    if (HasRecords())
        return false;
    // The hint appears over the grid for 1500 ms.
    TProcedure::ShowHintText(FGrid, QStringLiteral("一条记录也没有！"), 1500, MsgFlags::IconStop);
    return true;
}

int TBaseFrameDataGrid::GetCurrentKeyID() const
{
    // Zero when no key field is named.
    return F_KeyFieldName.isEmpty() ? 0 : GetCurrentInteger(F_KeyFieldName);
}

int TBaseFrameDataGrid::GetCurrentInteger(const QString& AFieldName) const
{
    if (!HasRecords())
        return 0;
    const TField* f = FDataSet->FindField(AFieldName);
    return f ? f->AsInteger() : 0;
}

double TBaseFrameDataGrid::GetCurrentFloat(const QString& AFieldName) const
{
    if (!HasRecords())
        return 0;
    const TField* f = FDataSet->FindField(AFieldName);
    return f ? f->AsFloat() : 0;
}

QString TBaseFrameDataGrid::GetCurrentString(const QString& AFieldName) const
{
    if (!HasRecords())
        return QString();
    const TField* f = FDataSet->FindField(AFieldName);
    return f ? f->AsString() : QString();
}

QString TBaseFrameDataGrid::GetCurrentFriendName() const
{
    if (!HasRecords())
        return QString();
    // FriendName is tried before Calc_FriendName, and only a visible field counts.
    for (const char* name : {"FriendName", "Calc_FriendName"}) {
        const TField* f = FDataSet->FindField(QLatin1String(name));
        if (f && f->Visible())
            return f->AsString();
    }
    return QString();
}

int TBaseFrameDataGrid::GetLastWhereGroupID_Or_CurrentGroupID() const
{
    // The last filter's group wins when positive; otherwise the current row's group is used. Zero
    // or negative means none.
    const int id = FLastWhere.GetGroupID();
    return id > 0 ? id : GetCurrentGroupID();
}

int TBaseFrameDataGrid::GetLastWhereFriendID_Or_CurrentFriendID() const
{
    const int id = FLastWhere.GetFriendID();
    return id > 0 ? id : GetCurrentFriendID();
}

void TBaseFrameDataGrid::DisableControlAndSaveBookMark()
{
    if (!FDataSet)
        return;
    // Only one bookmark is held, so this pairs with a single EnableControlAndGoToBookMark.
    FBookMark = FDataSet->GetBookmark();
    FDataSet->DisableControls();
}

void TBaseFrameDataGrid::EnableControlAndGoToBookMark()
{
    if (!FDataSet)
        return;
    // Returns to the saved row only if it still exists. The bookmark is cleared either way, and
    // controls come back on last.
    if (FBookMark.IsValid() && FDataSet->BookmarkValid(FBookMark))
        FDataSet->GotoBookmark(FBookMark);
    FBookMark = TBookmark();
    FDataSet->EnableControls();
}

// ---------------------------------------------------------------------------------------------
// Refreshing

bool TBaseFrameDataGrid::OpenAndGoLast(bool AGoLast)
{
    if (!FDataSet || !FDataSet->Open())
        return false;
    // AGoLast moves to the last record; otherwise the position is left where Open puts it.
    if (AGoLast)
        FDataSet->Last();
    return true;
}

bool TBaseFrameDataGrid::ReopenAndGoLast(bool AGoLast)
{
    if (!FDataSet)
        return false;
    // A close that fails stops the refresh before any open.
    if (FDataSet->Active() && !FDataSet->Close())
        return false;
    return OpenAndGoLast(AGoLast);
}

bool TBaseFrameDataGrid::OpenListing(TAnyDB_Firedac AListing, const TLastWhere& AWhere, const QString& AErrorCaption,
                                     bool AClosePausing)
{
    // The statement is a value of its own: after a pause the list is filled from it.
    auto listing = std::make_shared<TAnyDB_Firedac>(std::move(AListing));
    const auto open = [this, listing, AWhere, AErrorCaption] {
        if (!FDataSet)
            return false;
        if (!listing->OpenDataSet(FDataSet)) {
            TProcedure::ShowExceptionBox(listing->LastError().Text, this, AErrorCaption);
            return false;
        }
        // FLastWhere changes only after a successful open, so a failed filter keeps the previous
        // one.
        FDataSet->Last();
        FLastWhere = AWhere;
        return true;
    };
    // With AClosePausing the result is that of the close, not of the open.
    return AClosePausing ? CloseDataSetAndDelay100ms(open) : open();
}

bool TBaseFrameDataGrid::RefreshAllRecords_Manual()
{
    // The list shows empty for a moment before it is filled again, so a click visibly did
    // something even when nothing changed.
    const auto reopen = [this] {
        const bool opened = OpenAndGoLast(true);
        // Reported only when the dataset has error text.
        if (!opened && FDataSet && !FDataSet->LastError().isEmpty())
            ReportDataSetError(QString());
        return opened;
    };
    if (CloseDataSetAndDelay100ms(reopen))
        return true;
    // The close failed and the dataset is still active, so its error is shown.
    if (FDataSet && FDataSet->Active() && !FDataSet->LastError().isEmpty())
        ReportDataSetError(QString());
    return false;
}

bool TBaseFrameDataGrid::RefreshAllRecords_FollowScroll()
{
    // FollowScroll and Last both reopen and go to the last record; Reopen keeps the position Open
    // gives.
    return ReopenAndGoLast(true);
}

bool TBaseFrameDataGrid::RefreshAllRecords_Reopen()
{
    return ReopenAndGoLast(false);
}

bool TBaseFrameDataGrid::RefreshAllRecords_Last()
{
    return ReopenAndGoLast(true);
}

bool TBaseFrameDataGrid::RefreshAllRecords_HoldOld()
{
    // The key is read before reopening, because reopening loses the current record.
    const int key = GetCurrentKeyID();
    if (!ReopenAndGoLast(true))
        return false;
    if (key > 0)
        FDataSet->Locate(F_KeyFieldName, key);
    return true;
}

bool TBaseFrameDataGrid::RefreshAllRecords_LocateNew(int ANewID)
{
    if (!ReopenAndGoLast(true))
        return false;
    // If ANewID is not found, the position stays on the last record.
    if (!F_KeyFieldName.isEmpty())
        FDataSet->Locate(F_KeyFieldName, ANewID);
    return true;
}

bool TBaseFrameDataGrid::RefreshAllRecords_Default()
{
    if (!FDataSet || !FDataSet->Active())
        return false;
    // Refreshes without closing; false when the dataset is not open.
    return FDataSet->Refresh();
}

bool TBaseFrameDataGrid::RefreshCurrentRecord()
{
    if (!HasRecords())
        return false;
    return FDataSet->RefreshRecord();
}

// ---------------------------------------------------------------------------------------------
// Changing records

bool TBaseFrameDataGrid::Sub_Base_DeleteCurrentRecord(const QString& AFieldName)
{
    if (Check_IsNoRecords())
        return false;
    const TField* f = FDataSet->FindField(AFieldName);
    const QString text = f ? f->AsString() : QString();
    // The field's text names the record in the question; an empty text gives a general question.
    const QString question = text.isEmpty() ? QStringLiteral("真的要删除选中的记录吗？")
                                            : QStringLiteral("真的要删除记录<%1>吗？").arg(text);
    if (TProcedure::MsgBox(this, question, MsgFlags::IconQuestion | MsgFlags::YesNo, QStringLiteral("删除确认")) !=
        MsgAnswer::Yes)
        return false;
    // A failed delete is reported only when the dataset has error text.
    if (FDataSet->Delete())
        return true;
    if (!FDataSet->LastError().isEmpty())
        ReportDataSetError(QStringLiteral("删除记录失败："));
    return false;
}

bool TBaseFrameDataGrid::Sub_Base_ChangeGroupID_AfterDrag(int ANewGroupID)
{
    // The move is written through the group store by table, key field and key, so all three are
    // needed; a key below 1 gives up.
    if (!HasRecords() || F_TableName.isEmpty() || F_KeyFieldName.isEmpty())
        return false;
    const TField* group = FDataSet->FindField(QStringLiteral("GroupID"));
    // Moving to the group the record is already in does nothing and returns false.
    if (!group || group->AsInteger() == ANewGroupID)
        return false;
    const int key = GetCurrentKeyID();
    if (key < 1)
        return false;
    TDbError error;
    if (!TGroupUtils::Store().MoveRecordToGroup(F_TableName, F_KeyFieldName, key, ANewGroupID, &error)) {
        // Nothing was moved: say so rather than let the list look as if it had been.
        TProcedure::ShowExceptionBox(error.Text, this, QStringLiteral("移动记录失败："));
        return false;
    }
    // The list is refreshed so that it shows the record in its new group.
    RefreshAllRecords_Default();
    return true;
}

// Here the group is changed through the dataset's own edit and post, not through the group store.
bool TBaseFrameDataGrid::Sub_Base_ChangeGroupID_AfterMove(int ANewGroupID)
{
    if (!HasRecords())
        return false;
    TField* group = FDataSet->FindField(QStringLiteral("GroupID"));
    if (!group || group->AsInteger() == ANewGroupID || GetCurrentKeyID() < 1)
        return false;
    // The state before Edit decides how a failure is undone.
    const bool wasBrowsing = FDataSet->State() == dsBrowse;
    const QVariant oldGroup = group->AsVariant();
    if (FDataSet->Edit() && group->SetAsInteger(ANewGroupID) && FDataSet->Post())
        return true;
    // The error text is taken before Cancel or SetValue runs.
    const QString error = FDataSet->LastError();
    // Undo only the move: changes the user made to the row before stay pending.
    if (wasBrowsing)
        FDataSet->Cancel();
    else if (FDataSet->State() == dsEdit || FDataSet->State() == dsInsert)
        group->SetValue(oldGroup);
    if (!error.isEmpty())
        TProcedure::ShowExceptionBox(error, this, QStringLiteral("移动记录失败："));
    return false;
}
