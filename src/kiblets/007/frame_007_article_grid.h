#pragma once

#include "kiblets/007/note_draft.h"
#include "kiblets/007/note_store.h"
#include "views/base_frame_data_grid.h"
#include "views/group_notice.h"

#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>

class QLabel;
class QShortcut;
class QThread;
class TBackgroundSelect;

class QAction;
class QMenu;
class QToolButton;
class TDataSet;
class TDataSetTranslator;

// The note list: every way of listing, searching, flagging and moving notes, and the one place
// where a note edited in the editor pane is written back. A changed row is written when the
// list is about to leave it (another row, a refresh, closing), with a new UPDATEDATETIME.
class TFrame007ArticleGrid : public TBaseFrameDataGrid, public IGroupNotice {
    Q_OBJECT
public:
    explicit TFrame007ArticleGrid(QWidget* AParent = nullptr);
    ~TFrame007ArticleGrid() override;

    static QString TableName() { return T007NoteStore::TableName(); }

    TDataSet* QueryArticle;
    TDataSetTranslator* FTranslator;

    QToolButton* btnAdd;
    QToolButton* btnModify;
    QToolButton* btnDelete;
    QToolButton* btnFlag;
    QToolButton* btnTopBar_Property;
    QToolButton* btnModifyFloat;

    QAction* ActionAdd;
    QAction* ActionModify;
    QAction* ActionDelete;
    QAction* Action_Business_Property;
    QAction* ActionRefresh;

    QMenu* PopupMenuRight;
    QAction* popRight_Add;
    QAction* popRight_Modify;
    QAction* popRight_Delete;
    QMenu* pmRightFlag;
    QAction* popRight_Flag;
    QAction* popRight_FlagMod;     // hidden template the flag items follow
    QMenu* pmRightMoveTo;
    QAction* popRight_MoveTo;
    QAction* popRight_Property;
    QAction* popRight_History;
    QAction* popRight_Refresh;

    QMenu* PopupMenuFlags;
    QAction* popTopToolbar_FlagMod;   // hidden template the flag items follow

    // ---- listing: each answers whether the list was opened; a failure has been shown ----
    bool LoadRecords_All();
    bool LoadRecords_ByFlag(int AFlag);
    bool LoadRecords_ByGroupID_FirstLevel(int AGroupID);
    bool LoadRecords_ByGroupID_SecondLevel(int AGroupID);
    // Title or content containing the whole key, letter case ignored, in every group.
    bool LoadRecords_ByKey(const QString& AKey);
    bool LoadRecords_SortByCreationDateTime();
    bool LoadRecords_SortByUpdateDateTime();
    bool LoadRecords_SortByUpdateDateTime_DESC();

    // ---- records ----
    // The new note's identifier, 0 when cancelled.
    int Sub_AddRecord();
    // False when the list is empty or the dialog was cancelled.
    bool Sub_ModifyRecord();
    // Writes a pending change of the current row (new UPDATEDATETIME; a new row also gets its
    // identifier, group and creation time). False, with the reason in LastSaveError(), when the
    // write failed: the row keeps every value and stays in edit mode.
    bool Sub_SaveCurrentRecord();
    // The same, showing a failure in the error box.
    bool Sub_SaveCurrentRecord_WithErrorBox();
    QString LastSaveError() const { return FLastSaveError; }
    TDbErrorKind LastSaveErrorKind() const { return FLastSaveErrorKind; }
    // A save that found the note changed by someone else: the user sees both texts and chooses.
    // True when nothing is left pending (see TDlg007ArticleConflict_UI::Resolve).
    bool ResolveConflict();
    // On a shared database: the current row is read again when another program changed the note
    // (or deleted it) since the list was read. A row being edited is left alone.
    void ReloadCurrentIfChangedElsewhere();
    // The key of the search list on screen, empty when another list is shown.
    QString SearchKey() const { return FSearchKey; }
    // A search the index cannot answer yet runs away from the window (the list says so, Esc
    // stops it); true while one runs.
    bool IsSearching() const;
    void CancelSearch();
    // The statements such a search runs (the store's; tests put a slower one in).
    std::function<QList<QPair<QString, TFbParams>>(const QString& AKey)> SearchStatements;
    // An index larger than this is read on a thread of its own (the list says so, Esc stops it);
    // a smaller one answers at once.
    qint64 IndexScanOnThreadBytes = 24 << 20;
    // The current row is in edit or insert mode; with a change not written yet.
    bool IsEditingRow() const;
    bool HasPendingChange() const;
    // Gives the pending change up: the row shows the stored note again and its draft goes.
    void CancelPendingChange();
    // Drops the pending change without writing it and keeps its draft (closing with a change
    // that cannot be saved).
    void AbandonPendingChange();
    // The current row as a draft of its note: title and text as the row holds them.
    T007NoteDraft CurrentRowDraft() const;
    // What a click on another row shows while the current note cannot be saved.
    static QString StayOnUnsavedHint();
    // Asks, then deletes the current note; false when the list is empty, the user said No or
    // the delete failed.
    bool Sub_DeleteRecord();
    void Sub_PopupMenu_Flags(QWidget* ASender);
    int CurrentFlag() const;
    // Sets the current note's flag and writes it (a new row only takes the value when
    // AKeepInsertPending). UPDATEDATETIME stays as it is.
    bool SetCurrentFlag(int AFlagID, bool AKeepInsertPending);
    bool Sub_Base_ChangeGroupID_AfterDrag(int ANewGroupID) override;
    bool MoveCurrentToGroup(int ANewGroupID);
    bool ShowPropertyDialog();

    // A change typed in the editor pane for the note AArticleID it was showing. It goes into the
    // current row when that is the note; otherwise (the list moved on and the pane has not
    // followed yet) into that note itself, never into another. False (and shown) when it could
    // not be kept.
    bool ApplyEditorChange(int AArticleID, const QString& AFieldName, const QString& AValue);

    // ---- group changes made anywhere: the group column shows the names as they are now ----
    void DoNotice_AddGroup(int) override {}
    void DoNotice_DeleteGroup(int) override;
    void DoNotice_RefreshAllGroups() override;

    // Shows the search bar and puts the caret into its key box, the key selected.
    void FocusSearch();

    // ---- handlers ----
    void btnSearchOKClick();
    void PopupMenuRightPopup();
    void ActionAddExecute() { Sub_AddRecord(); }
    void ActionModifyExecute() { Sub_ModifyRecord(); }
    void ActionDeleteExecute() { Sub_DeleteRecord(); }
    void Action_Business_PropertyExecute() { ShowPropertyDialog(); }
    void ActionRefreshExecute();

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void BuildParts();
    void DecorateToolBar();
    void SaveBeforeLeaving();
    void ShowSaveError(const QString& AFirstLine = QString());
    // The shared steps of the listing operations.
    T007NoteStore Store() const;
    bool OpenList(TAnyDB_Firedac AListing, bool ACloseFirst, bool AGoFirst, const TLastWhere& AWhere,
                  const QString& ASearchKey = QString());
    bool OpenListNow(TAnyDB_Firedac& AListing, bool AGoFirst, const TLastWhere& AWhere, const QString& ASearchKey,
                     const TLastWhere& ABefore);
    // A search list opened again (refresh, reopen) searches again, as its statement would.
    void RenewSearchListing(TDataSet* ADataSet);
    bool IsCurrentArticle(int AArticleID) const;
    void StartBackgroundSearch(const QString& AKey);
    // Reads a large index on a thread of its own; false when the index cannot answer now.
    bool StartIndexSearch(const QString& AKey, TAnyDB_Firedac& AStatement);
    void StopIndexSearch();
    void MakeSearchingWidgets();
    void BackgroundSearchFinished(const QList<TFbRows>& ARows, const QString& AError, bool ACancelled);
    void ShowSearching(const QString& AKey);

    QString FLastSaveError;
    TDbErrorKind FLastSaveErrorKind = TDbErrorKind::None;
    bool FSaveErrorQueued = false;
    QString FSearchKey;   // the key of the search on screen; empty for other lists
    bool FOpeningList = false;
    TBackgroundSelect* FBackground = nullptr;   // made with the first search that needs it
    QThread* FIndexScan = nullptr;             // a search reading a large index
    std::shared_ptr<std::atomic<bool>> FIndexScanCancel;
    QString FBackgroundKey;
    QLabel* FSearchingLabel = nullptr;
    QShortcut* FCancelSearchKey = nullptr;
    // Leaving the row was refused since its change could last be written.
    bool FRefusedToLeave = false;
};
