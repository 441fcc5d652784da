#pragma once

#include "data/any_db.h"
#include "data/dataset.h"
#include "views/base_frame_data_control.h"
#include "views/grid_column_settings.h"
#include "views/grid_export.h"
#include "views/grid_pick_counts.h"
#include "views/last_where.h"
#include "views/record_drag.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;
class TDataGridFooter;
class TDataGridModel;
class TDataGridView;
class TDataSet;
class TDataSetTranslator;

// The base of every record list: a tool bar ("刷新", "查找", "工具箱") above a read-only grid
// over one query of the derived frame.
//
// Two phases. The derived frame's constructor builds its parts: the query (with its fields
// declared, data and calculated, as the list knows them), a TDataSetTranslator child with the
// column description, an optional QMenu child named "PopupMenuRight", its tool buttons. It sets
// F_TableName, F_KeyFieldName and the other settings, then calls Setup(query). Setup binds the
// grid, sets the columns up from the translator and applies the user's saved column order and
// widths. Setup runs once.
//
// The query's events after-open, -close, -refresh, -post, -delete and -scroll drive the 100 ms
// after-scroll timer unless the derived frame set them itself before Setup; a burst of moves
// yields one tick, which runs FAction_AfterScroll.
//
// Column order and widths are saved to the options file when the frame is destroyed (or by
// SaveColumnSettings), under "<OwnerForm>.<Frame>.Grid1" (class names without their "T").
class TBaseFrameDataGrid : public TBaseFrameDataControl, public IRecordDragSource {
    Q_OBJECT
public:
    explicit TBaseFrameDataGrid(QWidget* AParent = nullptr);
    ~TBaseFrameDataGrid() override;

    // The second phase. ADataSet null: the child TDataSet named "DataSource1", if any.
    // AOwnerForm null: the nearest enclosing tab form, dialog or window.
    void Setup(TDataSet* ADataSet = nullptr, QWidget* AOwnerForm = nullptr);
    bool IsSetUp() const { return FSetUp; }

    // ---- parts ----
    QToolButton* btnBaseRefresh;
    QToolButton* btnBaseSearch;
    QToolButton* btnBaseToolsBox;
    QWidget* pnlSearch;
    QLabel* lblKeywords;
    QComboBox* cboKey;
    QToolButton* btnSearchOK;
    QToolButton* btnSearchCancel;
    TDataGridView* FGrid;
    TDataGridFooter* FGridFooter;   // hidden until given sum columns or texts
    QMenu* PopupMenuBaseToolsBox;
    QAction* popBase_MoveFirst;
    QAction* popBase_MoveLast;
    QAction* popBase_ResetOrders;
    QAction* popBase_ResetWidths;
    QAction* popBase_ResetAll;
    QAction* popBase_Export;
    QTimer* FTimerScroll;
    TDataGridModel* GridModel() const { return FModel; }
    TDataSet* DataSet() const { return FDataSet; }

    // ---- settings, made before Setup ----
    QString F_TableName;
    QString F_KeyFieldName;
    QPointer<QAbstractButton> F_DoubleClickButton;
    QPointer<QAction> F_DoubleClickAction;
    QPointer<QAction> FAction_AfterScroll;
    QPointer<QAction> FAction_AfterModify;
    bool AllowRightMenu() const { return FAllowRightMenu; }
    void SetAllowRightMenu(bool AAllow) { FAllowRightMenu = AAllow; }
    bool AllowDragOut() const { return FAllowDragOut; }
    void SetAllowDragOut(bool AAllow);
    // The module name export files are named after ("导出记录" when empty).
    QString ExportModuleName;

    TLastWhere FLastWhere;

    // ---- column settings ----
    QString SettingsName() const { return FSettingsName; }
    QString ComfortableColumnWidthsStringsText() const { return FComfortableColumnWidthsStringsText; }
    QString OriginalColumnOrdersText() const { return FOriginalColumnOrdersText; }
    const TOriginalColumnWidths& OriginalWidths() const { return FOriginalWidths; }
    // Field names of the shown columns in display order, joined with ",".
    QString CurrentColumnOrdersText() const;
    // The designed width of a field's column: its display width in characters.
    int DesignedColumnWidth(const QString& AFieldName) const;
    int ColumnWidth(const QString& AFieldName) const;   // -1 when not shown
    void SetColumnWidth(const QString& AFieldName, int AWidth);
    // Moves the field's column to that display position among all columns.
    void MoveColumn(const QString& AFieldName, int AVisualIndex);
    // Writes order and widths to the options file (also done on destruction); once per change.
    void SaveColumnSettings();
    bool IsOrderAsDesigned() const;
    bool IsWidthAsDesigned() const;
    void ResetColumnOrders();
    void ResetColumnWidths();

    // ---- list state ----
    void ClearLastWhereAndTextColor();
    // Closes the query and fills the list again 100 ms later by AThen: the list shows empty for
    // a moment, so the user sees it change. Nothing waits meanwhile. A newer call replaces the
    // pending AThen; once the program is ending AThen does not run (it is retried while the
    // closing may still be called off, and dropped with the frame). With the query not open
    // there is no pause: AThen runs at once. Answers false when the query could not be closed (a
    // changed row could not be written; AThen does not run), else what AThen answered when it ran
    // at once, or true while it is pending.
    bool CloseDataSetAndDelay100ms(std::function<bool()> AThen);
    bool IsReloadPending() const;
    bool Check_IsNoRecords();
    bool HasRecords() const;

    int GetCurrentKeyID() const override;
    int CurrentKeyID() const { return GetCurrentKeyID(); }
    int GetCurrentKeyID_InGrid() const { return GetCurrentKeyID(); }
    // A column of the current row; 0 / empty when the query is closed, empty or lacks it.
    int GetCurrentInteger(const QString& AFieldName) const;
    double GetCurrentFloat(const QString& AFieldName) const;
    QString GetCurrentString(const QString& AFieldName) const;
    int GetCurrentArticleID() const { return GetCurrentInteger(QStringLiteral("ArticleID")); }
    int GetCurrentGroupID() const { return GetCurrentInteger(QStringLiteral("GroupID")); }
    int GetCurrentFriendID() const { return GetCurrentInteger(QStringLiteral("FriendID")); }
    int GetCurrentExamID() const { return GetCurrentInteger(QStringLiteral("ExamID")); }
    int GetCurrentRuleID() const { return GetCurrentInteger(QStringLiteral("RuleID")); }
    int GetCurrentTrackID() const { return GetCurrentInteger(QStringLiteral("TrackID")); }
    int GetCurrentInOutID() const { return GetCurrentInteger(QStringLiteral("InOutID")); }
    int GetCurrentInID() const { return GetCurrentInteger(QStringLiteral("InID")); }
    int GetCurrentOutID() const { return GetCurrentInteger(QStringLiteral("OutID")); }
    int GetCurrentSalesID() const { return GetCurrentInteger(QStringLiteral("SalesID")); }
    int GetCurrentDetailID() const { return GetCurrentInteger(QStringLiteral("DetailID")); }
    int GetCurrentChangeID() const { return GetCurrentInteger(QStringLiteral("ChangeID")); }
    double GetCurrentPrice() const { return GetCurrentFloat(QStringLiteral("Price")); }
    QString GetCurrentReason() const { return GetCurrentString(QStringLiteral("Reason")); }
    QString GetCurrentAccountName() const { return GetCurrentString(QStringLiteral("AccountName")); }
    QString GetCurrentFriendName() const;
    int GetLastWhereGroupID_Or_CurrentGroupID() const;
    int GetLastWhereFriendID_Or_CurrentFriendID() const;

    void DisableControlAndSaveBookMark();
    void EnableControlAndGoToBookMark();

    // ---- refreshing: each answers whether the query ended up open (or refreshed) ----
    bool RefreshAllRecords_Manual();
    bool Sub_Base_Refresh() { return RefreshAllRecords_Manual(); }
    bool RefreshAllRecords_FollowScroll();
    bool RefreshAllRecords_Reopen();
    bool RefreshAllRecords_Last();
    bool RefreshAllRecords_HoldOld();
    bool RefreshAllRecords_LocateNew(int ANewID);
    bool RefreshAllRecords_Default();
    bool RefreshCurrentRecord();

    // ---- changing records ----
    // Asks first; deletes only on Yes. A failed delete is shown and answers false.
    bool Sub_Base_DeleteCurrentRecord(const QString& AFieldName);
    // Moves the current record to the group by an UPDATE of F_TableName, then refreshes in place.
    bool Sub_Base_ChangeGroupID_AfterDrag(int ANewGroupID) override;
    // The same through the query: edit, set "GroupID", post.
    bool Sub_Base_ChangeGroupID_AfterMove(int ANewGroupID);
    // Asks for a file and writes every row in the chosen format; false when nothing was written.
    bool Sub_ExportToFile_ByModuleName(const QString& AModuleName);
    // What would be exported now: the shown columns in display order and every row.
    TGridExportTable BuildExportTable() const;

    // ---- IRecordDragSource ----
    QWidget* DragSourceWidget() const override;
    bool HasDragRecords() const override { return HasRecords(); }
    TRecordDragData CurrentDragData() const;

    // ---- looks ----
    void HideColumns(const QString& AFieldNames);   // "," or "|" separated
    void HideFooter();
    // Footer sums under these columns ("," or "|" separated), kept up to date with the rows.
    void SetFooterSumFields(const QString& AFieldNames);
    void RecalculateSums();
    void HideIndicator();
    void SetColumnFontColor_Blue(const QString& AFieldNames);
    void SetColumnFontColor_Red(const QString& AFieldNames);
    bool RecNoVisible() const;
    void SetRecNoVisible(bool AVisible);
    void ToolBar_HideToolsBox() override;

    // ---- the checked column "Calc_Checked"; all keep the current row ----
    bool CurrentIsChecked() const;
    bool Chk_SetAllChecked(bool AChecked);
    bool Chk_ClearChecked() { return Chk_SetAllChecked(false); }
    bool Chk_ReverseChecked();
    int Chk_GetCheckedRecordCount() const;
    double Chk_SumOfChecked(const QString& AFieldName) const;
    bool Chk_SetCheckedByFieldName(const QString& AFieldName, const QVariant& AValue);

    // ---- counting a column over all rows ----
    void PickIntegerWithCountList(const QString& AFieldName, TIntegerWithCountList& AList) const;
    void PickStringWithCountList(const QString& AFieldName, TStringWithCountList& AList) const;
    TIntegerWithCountList PickIntegerWithCountList_ReturnList(const QString& AFieldName) const;
    TStringWithCountList PickStringWithCountList_ReturnList(const QString& AFieldName) const;

    // ---- handlers (public so that owners and tests can run them as the user would) ----
    void btnBaseRefreshClick();
    void btnBaseSearchClick();
    void btnSearchCancelClick();
    void btnBaseToolsBoxClick();
    void popBase_MoveFirstClick();
    void popBase_MoveLastClick();
    void popBase_ResetOrdersClick();
    void popBase_ResetWidthsClick();
    void popBase_ResetAllClick();
    void popBase_ExportClick();
    void Grid1DblClick();
    void Grid1CellClick(int ARow, int AColumn);
    void Grid1RightButtonUp(const QPoint& AGlobalPos);
    // Stops and starts the after-scroll timer.
    void RestartScrollTimer();

protected:
    // The shape of every listing of a derived frame: the query is filled from the store's
    // listing, stands on its last row, and the list remembers how it was chosen (AWhere). With
    // AClosePausing it closes first and fills after the 100 ms pause (CloseDataSetAndDelay100ms).
    // A listing that cannot be opened is shown, AErrorCaption first, and answers false.
    bool OpenListing(TAnyDB_Firedac AListing, const TLastWhere& AWhere, const QString& AErrorCaption,
                     bool AClosePausing = false);

    // The menu the tools button pops up: the first of the derived frame's named menus, else ours.
    QMenu* ToolsBoxMenu() const;

private:
    void BuildSearchBar();
    void BuildToolsMenu();
    void ConnectHandlers();
    void InstallDataSetEvents();
    void RemoveDataSetEvents();
    void OnTimerScroll();
    void RunAction(QAction* AAction);
    void OnTimerReopen();
    void InitColumns();
    void OnModelAboutToReset();
    void OnModelReset();
    void CaptureLayout();
    void ApplyLayout();
    void ApplyOrder(const QStringList& AOrder);
    void SyncViewToDataSet(int ARow);
    void OnViewCurrentRowChanged(int ARow);
    void SetColumnsColor(const QString& AFieldNames, const QColor& AColor);
    bool WalkCheckedRows(const std::function<bool(int row)>& AWantChecked);
    int LogicalColumnOf(const QString& AFieldName) const;
    QStringList VisibleColumnNames() const;
    QWidget* FindOwnerForm() const;
    void ReportDataSetError(const QString& AFirstLine);
    bool ReopenAndGoLast(bool AGoLast);
    bool OpenAndGoLast(bool AGoLast);

    QPointer<TDataSet> FDataSet;
    TDataGridModel* FModel = nullptr;
    bool FSetUp = false;
    bool FAllowRightMenu = true;
    bool FAllowDragOut = false;
    QString FSettingsName;
    QString FComfortableColumnWidthsStringsText;
    QString FOriginalColumnOrdersText;
    TOriginalColumnWidths FOriginalWidths;
    TBookmark FBookMark;
    // The list to fill in once the close-and-wait pause is over.
    QTimer* FTimerReopen = nullptr;
    std::function<bool()> FPendingReopen;

    // The columns as the user arranged them, kept across the model's resets (every open, close
    // and refresh rebuilds its columns): names by logical column, widths by lower-case name.
    bool FColumnsInitialized = false;
    bool FApplyingLayout = false;
    bool FSyncingRow = false;
    QStringList FColumnNames;
    QStringList FLayoutOrder;
    QHash<QString, int> FLayoutWidths;
    QStringList FHiddenColumns;   // lower-case names hidden by HideColumns
    QString FSavedOrderText;      // what SaveColumnSettings last wrote or found
    QString FSavedWidthsText;

    // Which dataset events this frame installed (and removes again).
    bool FOwnsAfterOpen = false, FOwnsAfterClose = false, FOwnsAfterRefresh = false;
    bool FOwnsAfterPost = false, FOwnsAfterDelete = false, FOwnsAfterScroll = false;
};
