/*
 * Builds a record-list frame: a tool bar with refresh, search and tools-box buttons, a hidden
 * search bar, and a grid with a footer over one TDataSet. The constructor creates the widgets, the
 * tools menu and two 100 ms single-shot timers, and connects the handlers. Setup then runs once:
 * it binds the dataset, installs whichever dataset events are still unset, creates the model, and
 * wires the model, selection and header signals. The current row is kept in step both ways: model
 * row changes move the grid selection, and grid selection changes ask the model to move the
 * dataset, with FSyncingRow stopping the echo. The destructor saves the column settings and undoes
 * only the events and connections this frame made.
 */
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

// Names that ToolsBoxMenu looks up, in this order, among the frame's child menus. The first one
// found is popped up instead of the base tools menu.
const char* const kToolsMenuNames[] = {"PopupMenuToolsBox", "PopupMenu_ToolsBox", "PopupMenuMyToolsBox",
                                       "PopupMenuBaseToolsBox"};

// Splits on "," or "|", trims each piece and drops empty pieces. For example, "A, ,B|" gives
// ["A","B"], and an empty string gives an empty list.
QStringList SplitFieldNames(const QString& ANames)
{
    QStringList names;
    for (const QString& n : ANames.split(QRegularExpression(QStringLiteral("[,|]")))) {
        const QString t = n.trimmed();
        if (!t.isEmpty())
            names << t;
    }
    return names;
}

} // namespace

TBaseFrameDataGrid::TBaseFrameDataGrid(QWidget* AParent)
    : TBaseFrameDataControl(AParent)
{
    // AddToolButton places buttons in call order, so from the left the bar reads 刷新, 查找 (hidden
    // until a derived frame shows it), 工具箱.
    btnBaseRefresh = AddToolButton(QStringLiteral("btnBaseRefresh"), QStringLiteral("刷新"));
    btnBaseSearch = AddToolButton(QStringLiteral("btnBaseSearch"), QStringLiteral("查找"));
    btnBaseSearch->hide();
    btnBaseToolsBox = AddToolButton(QStringLiteral("btnBaseToolsBox"), QStringLiteral("工具箱"));
    TxToolGlyphs::Dress(btnBaseRefresh, TxToolGlyphs::Refresh, QStringLiteral("重新读取列表"));
    TxToolGlyphs::Dress(btnBaseSearch, TxToolGlyphs::Find, QStringLiteral("按关键词查找"));
    TxToolGlyphs::Dress(btnBaseToolsBox, TxToolGlyphs::ToolsBox, QStringLiteral("移到最前或最后、表格复位、导出Excel文件"));
    // BuildSearchBar must run before the client layout receives pnlSearch below, or a null widget
    // would be added.
    BuildSearchBar();

    // From top to bottom, the client area holds the search bar, the grid and the footer. Stretch
    // factor 1 gives the grid all spare height.
    FGrid = new TDataGridView(this);
    FGridFooter = new TDataGridFooter(FGrid, this);
    ClientLayout()->addWidget(pnlSearch);
    ClientLayout()->addWidget(FGrid, 1);
    ClientLayout()->addWidget(FGridFooter);
    BuildToolsMenu();

    // Both timers are single-shot at 100 ms. Restarting FTimerScroll on every event collapses a
    // burst of events into one tick.
    FTimerScroll = new QTimer(this);
    FTimerScroll->setObjectName(QStringLiteral("FTimerScroll"));
    FTimerScroll->setInterval(100);
    FTimerScroll->setSingleShot(true);
    FTimerReopen = new QTimer(this);
    FTimerReopen->setObjectName(QStringLiteral("FTimerReopen"));
    FTimerReopen->setInterval(100);
    FTimerReopen->setSingleShot(true);
    ConnectHandlers();

    // The grid asks for the drag data at drag time. With no rows, or with no positive current key,
    // the lambda answers null and nothing is dragged.
    FGrid->DragDataProvider = [this]() -> QMimeData* {
        const TRecordDragData data = CurrentDragData();
        if (!HasRecords() || data.Ids.isEmpty())
            return nullptr;
        return CreateRecordDragMimeData(data);
    };
}

void TBaseFrameDataGrid::BuildSearchBar()
{
    // The search bar, hidden until "查找" shows it.
    auto* searchFrame = new QFrame(this);
    searchFrame->setFrameShape(QFrame::NoFrame);
    pnlSearch = searchFrame;
    pnlSearch->setObjectName(QStringLiteral("pnlSearch"));
    lblKeywords = new QLabel(QStringLiteral("关键词："), pnlSearch);
    lblKeywords->setObjectName(QStringLiteral("lblKeywords"));
    cboKey = new QComboBox(pnlSearch);
    cboKey->setObjectName(QStringLiteral("cboKey"));
    // The box is editable, with NoInsert and no completer, so typed keywords are neither added to
    // the list nor auto-completed.
    cboKey->setEditable(true);
    cboKey->setInsertPolicy(QComboBox::NoInsert);
    cboKey->setCompleter(nullptr);
    cboKey->setMinimumWidth(200);
    btnSearchOK = new QToolButton(pnlSearch);
    btnSearchOK->setObjectName(QStringLiteral("btnSearchOK"));
    btnSearchOK->setText(QStringLiteral("查找"));
    btnSearchCancel = new QToolButton(pnlSearch);
    btnSearchCancel->setObjectName(QStringLiteral("btnSearchCancel"));
    btnSearchCancel->setText(QStringLiteral("取消"));
    btnSearchCancel->setStyleSheet(QStringLiteral("color: blue;"));
    for (QToolButton* b : {btnSearchOK, btnSearchCancel})
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    TxToolGlyphs::Dress(btnSearchOK, TxToolGlyphs::Find, QStringLiteral("列出含有关键词的记录 (Enter)"));
    TxToolGlyphs::Dress(btnSearchCancel, TxToolGlyphs::ClearSearch, QStringLiteral("关闭查找栏，列出全部记录"));
    auto* searchLayout = new QHBoxLayout(pnlSearch);
    searchLayout->setContentsMargins(4, 2, 4, 2);
    searchLayout->addWidget(lblKeywords);
    searchLayout->addWidget(cboKey);
    searchLayout->addWidget(btnSearchOK);
    searchLayout->addWidget(btnSearchCancel);
    searchLayout->addStretch(1);
    // The bar starts hidden; btnBaseSearchClick toggles it.
    pnlSearch->hide();
}

void TBaseFrameDataGrid::BuildToolsMenu()
{
    PopupMenuBaseToolsBox = new QMenu(this);
    PopupMenuBaseToolsBox->setObjectName(QStringLiteral("PopupMenuBaseToolsBox"));
    // Each action gets an object name, so it can be found later with findChild by that name.
    auto addItem = [this](const char* name, const QString& caption) {
        QAction* a = PopupMenuBaseToolsBox->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    popBase_MoveFirst = addItem("popBase_MoveFirst", QStringLiteral("移到最前"));
    popBase_MoveLast = addItem("popBase_MoveLast", QStringLiteral("移到最后"));
    PopupMenuBaseToolsBox->addSeparator();
    popBase_ResetOrders = addItem("popBase_ResetOrders", QStringLiteral("表格顺序复位"));
    // The separate order and width resets start hidden; only the combined reset is visible by
    // default.
    popBase_ResetOrders->setVisible(false);
    popBase_ResetWidths = addItem("popBase_ResetWidths", QStringLiteral("表格宽度复位"));
    popBase_ResetWidths->setVisible(false);
    popBase_ResetAll = addItem("popBase_ResetAll", QStringLiteral("表格复位（排列顺序、宽度）"));
    PopupMenuBaseToolsBox->addSeparator();
    popBase_Export = addItem("popBase_Export", QStringLiteral("导出Excel文件"));
}

void TBaseFrameDataGrid::ConnectHandlers()
{
    connect(FTimerReopen, &QTimer::timeout, this, &TBaseFrameDataGrid::OnTimerReopen);
    connect(FTimerScroll, &QTimer::timeout, this, [this] { OnTimerScroll(); });
    connect(btnBaseRefresh, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { btnBaseRefreshClick(); }); });
    connect(btnBaseSearch, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { btnBaseSearchClick(); }); });
    connect(btnBaseToolsBox, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { btnBaseToolsBoxClick(); }); });
    connect(btnSearchCancel, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { btnSearchCancelClick(); }); });
    // Enter in the keyword box clicks btnSearchOK, so the key and the button share one click path.
    // This file connects no handler to that click itself.
    connect(cboKey->lineEdit(), &QLineEdit::returnPressed, btnSearchOK, &QToolButton::click);
    connect(popBase_MoveFirst, &QAction::triggered, this, [this] { TProcedure::Guarded(this, [this] { popBase_MoveFirstClick(); }); });
    connect(popBase_MoveLast, &QAction::triggered, this, [this] { TProcedure::Guarded(this, [this] { popBase_MoveLastClick(); }); });
    connect(popBase_ResetOrders, &QAction::triggered, this, [this] { TProcedure::Guarded(this, [this] { popBase_ResetOrdersClick(); }); });
    connect(popBase_ResetWidths, &QAction::triggered, this, [this] { TProcedure::Guarded(this, [this] { popBase_ResetWidthsClick(); }); });
    connect(popBase_ResetAll, &QAction::triggered, this, [this] { TProcedure::Guarded(this, [this] { popBase_ResetAllClick(); }); });
    connect(popBase_Export, &QAction::triggered, this, [this] { TProcedure::Guarded(this, [this] { popBase_ExportClick(); }); });
    connect(FGrid, &TDataGridView::GridDoubleClicked, this, [this] { TProcedure::Guarded(this, [this] { Grid1DblClick(); }); });
    connect(FGrid, &TDataGridView::RightButtonReleased, this,
            [this](const QPoint& p) { TProcedure::Guarded(this, [this, p] { Grid1RightButtonUp(p); }); });
    connect(FGrid, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { TProcedure::Guarded(this, [this, i] { Grid1CellClick(i.row(), i.column()); }); });
}

TBaseFrameDataGrid::~TBaseFrameDataGrid()
{
    // The timers stop first, so no tick can reach the frame while it is being torn down.
    FTimerScroll->stop();
    FTimerReopen->stop();
    // An exception escaping a destructor ends the program through std::terminate, so any failure
    // while saving is swallowed here.
    try {
        SaveColumnSettings();
    } catch (...) {
        // a frame going away must not take the program with it
    }
    // The dataset is held by a QPointer and may already be gone. RemoveDataSetEvents checks for
    // null, and the disconnect below is guarded the same way.
    RemoveDataSetEvents();
    if (FDataSet)
        disconnect(FDataSet, nullptr, this, nullptr);
    disconnect(FGrid->horizontalHeader(), nullptr, this, nullptr);
    if (FGrid->selectionModel())
        disconnect(FGrid->selectionModel(), nullptr, this, nullptr);
    // The view is detached from the model before the model is deleted, so the grid never holds a
    // deleted model.
    if (FModel) {
        disconnect(FModel, nullptr, this, nullptr);
        FGrid->setModel(nullptr);
        delete FModel;
        FModel = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Setting up

QWidget* TBaseFrameDataGrid::FindOwnerForm() const
{
    // Walks up the parent chain and stops at the first TBaseChildForm, dialog or top-level window.
    // A frame without a parent gets null.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<TBaseChildForm*>(w) || qobject_cast<QDialog*>(w) || w->isWindow())
            return w;
    }
    return nullptr;
}

void TBaseFrameDataGrid::Setup(TDataSet* ADataSet, QWidget* AOwnerForm)
{
    // A second call returns at once, even with different arguments.
    if (FSetUp)
        return;
    FSetUp = true;

    FDataSet = ADataSet ? ADataSet : findChild<TDataSet*>(QStringLiteral("DataSource1"));
    QWidget* owner = AOwnerForm ? AOwnerForm : FindOwnerForm();
    FSettingsName = TGridColumnSettings::SettingsName(owner, this, QStringLiteral("Grid1"));
    SetAllowDragOut(FAllowDragOut);
    // Without a dataset, Setup ends here with the settings name known, but with no model, events
    // or columns. FSetUp is already true, so a later Setup cannot retry.
    if (!FDataSet)
        return;

    // The update table is set only when both names are given and the dataset has none yet, so a
    // table the derived frame chose itself is kept.
    if (!F_TableName.isEmpty() && !F_KeyFieldName.isEmpty() && FDataSet->UpdateTable().isEmpty())
        FDataSet->SetUpdateTable(F_TableName, F_KeyFieldName);
    InstallDataSetEvents();

    FModel = new TDataGridModel(FDataSet, this);
    FGrid->setModel(FModel);
    connect(FModel, &QAbstractItemModel::modelAboutToBeReset, this, [this] { OnModelAboutToReset(); });
    connect(FModel, &QAbstractItemModel::modelReset, this, [this] { OnModelReset(); });
    // Model to grid: each change of the dataset's current row moves the selection.
    connect(FModel, &TDataSetTableModel::CurrentRowChanged, this, [this](int row) { SyncViewToDataSet(row); });
    // Sums follow every change of the rows.
    connect(FModel, &QAbstractItemModel::rowsInserted, this, [this] { RecalculateSums(); });
    connect(FModel, &QAbstractItemModel::rowsRemoved, this, [this] { RecalculateSums(); });
    connect(FModel, &QAbstractItemModel::dataChanged, this, [this] { RecalculateSums(); });
    // Grid to dataset: an invalid index maps to -1, which OnViewCurrentRowChanged ignores.
    connect(FGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                TProcedure::Guarded(this, [this, current] { OnViewCurrentRowChanged(current.isValid() ? current.row() : -1); });
            });
    QHeaderView* header = FGrid->horizontalHeader();
    // Every column move or resize by the user updates the captured layout.
    connect(header, &QHeaderView::sectionMoved, this, [this] { CaptureLayout(); });
    connect(header, &QHeaderView::sectionResized, this, [this] { CaptureLayout(); });

    // A translator without a dataset is given ours before translating.
    if (auto* translator = findChild<TDataSetTranslator*>(QStringLiteral("DataSetTranslator1"))) {
        if (!translator->DataSet())
            translator->SetDataSet(FDataSet);
        translator->TranslateDataSet();
    }
    // Translating resets the model, which sets the columns up as soon as there are any; a query
    // whose fields only come with its first opening gets them set up then.
    if (!FColumnsInitialized && FModel->columnCount() > 0)
        InitColumns();
    // RecNo counts from 1 and model rows from 0. RecNo 1 selects row 0, and RecNo 0 gives -1,
    // which clears the selection.
    SyncViewToDataSet(FDataSet->RecNo() - 1);
}

void TBaseFrameDataGrid::SetAllowDragOut(bool AAllow)
{
    FAllowDragOut = AAllow;
    FGrid->AllowDragOut = AAllow;
}

void TBaseFrameDataGrid::InstallDataSetEvents()
{
    TDataSet* ds = FDataSet;
    auto restart = [this](TDataSet*) { RestartScrollTimer(); };
    // Post and delete restart the timer and also run FAction_AfterModify at once, not on the
    // timer's tick.
    auto modified = [this](TDataSet*) {
        RestartScrollTimer();
        RunAction(FAction_AfterModify);
    };
    // Each event is taken only when it is unset, and a flag records it, so RemoveDataSetEvents
    // clears only handlers this frame installed.
    if (!ds->AfterOpen) {
        ds->AfterOpen = restart;
        FOwnsAfterOpen = true;
    }
    if (!ds->AfterClose) {
        ds->AfterClose = restart;
        FOwnsAfterClose = true;
    }
    if (!ds->AfterRefresh) {
        ds->AfterRefresh = restart;
        FOwnsAfterRefresh = true;
    }
    if (!ds->AfterPost) {
        ds->AfterPost = modified;
        FOwnsAfterPost = true;
    }
    if (!ds->AfterDelete) {
        ds->AfterDelete = modified;
        FOwnsAfterDelete = true;
    }
    if (!ds->AfterScroll) {
        // Scrolling an empty dataset does not start the timer, so FAction_AfterScroll does not run
        // for it.
        ds->AfterScroll = [this](TDataSet* d) {
            if (d->RecordCount() > 0)
                RestartScrollTimer();
        };
        FOwnsAfterScroll = true;
    }
}

void TBaseFrameDataGrid::RemoveDataSetEvents()
{
    TDataSet* ds = FDataSet;
    if (!ds)
        return;
    if (FOwnsAfterOpen)
        ds->AfterOpen = nullptr;
    if (FOwnsAfterClose)
        ds->AfterClose = nullptr;
    if (FOwnsAfterRefresh)
        ds->AfterRefresh = nullptr;
    if (FOwnsAfterPost)
        ds->AfterPost = nullptr;
    if (FOwnsAfterDelete)
        ds->AfterDelete = nullptr;
    if (FOwnsAfterScroll)
        ds->AfterScroll = nullptr;
    // The flags are cleared, so a second call leaves the dataset's handlers alone.
    FOwnsAfterOpen = FOwnsAfterClose = FOwnsAfterRefresh = false;
    FOwnsAfterPost = FOwnsAfterDelete = FOwnsAfterScroll = false;
}

// ---------------------------------------------------------------------------------------------
// The after-scroll timer

void TBaseFrameDataGrid::RestartScrollTimer()
{
    // Stopping and then starting counts the full 100 ms again from now, so only the last event in
    // a burst leads to a tick.
    FTimerScroll->stop();
    FTimerScroll->start();
}

void TBaseFrameDataGrid::OnTimerScroll()
{
    FTimerScroll->stop();
    RunAction(FAction_AfterScroll);
}

void TBaseFrameDataGrid::RunAction(QAction* AAction)
{
    // A QPointer whose action was deleted converts to null, so a deleted action does nothing here.
    if (!AAction)
        return;
    TProcedure::Guarded(this, [AAction] { AAction->trigger(); });
}

// ---------------------------------------------------------------------------------------------
// The current row between grid and query

void TBaseFrameDataGrid::SyncViewToDataSet(int ARow)
{
    if (!FModel)
        return;
    // While FSyncingRow is true, the currentRowChanged signal fired by the selection change is
    // ignored, so it is not sent back to the dataset.
    FSyncingRow = true;
    QItemSelectionModel* sel = FGrid->selectionModel();
    // A row outside 0..rowCount-1, such as -1 for an empty or closed dataset, clears the
    // selection.
    if (ARow < 0 || ARow >= FModel->rowCount()) {
        sel->clear();
    } else {
        // The current column is kept where possible. If there is none, or it is hidden, the column
        // at the header's left edge is used, else column 0. For example, with column 3 hidden and
        // logical column 2 shown leftmost, the index becomes (row, 2).
        int column = FGrid->currentIndex().isValid() ? FGrid->currentIndex().column() : -1;
        if (column < 0 || FGrid->isColumnHidden(column))
            column = FGrid->horizontalHeader()->logicalIndexAt(0);
        if (column < 0)
            column = 0;
        const QModelIndex index = FModel->index(ARow, column);
        // The whole row is selected, and scrollTo brings it into view.
        sel->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        FGrid->scrollTo(index);
    }
    FSyncingRow = false;
}

void TBaseFrameDataGrid::OnViewCurrentRowChanged(int ARow)
{
    // Negative rows, calls made before Setup, and echoes of SyncViewToDataSet are ignored.
    if (FSyncingRow || !FModel || !FDataSet || ARow < 0)
        return;
    // A true answer means the dataset moved to that row, so the selection already matches it.
    if (FModel->SetCurrentRow(ARow))
        return;
    // Refused (the row being left could not be written): the view already went back to the
    // dataset's row, but a mouse press goes on to select the row it was on. Once it is done,
    // the selection follows the dataset again, so the grid never marks a row that is not the one
    // shown and edited.
    QTimer::singleShot(0, this, [this] {
        // The zero-delay call runs after the current event is done. It checks again that the
        // dataset still exists and is open.
        if (FDataSet && FDataSet->Active())
            SyncViewToDataSet(FDataSet->RecNo() - 1);
    });
    // The error box appears only when the dataset recorded a message.
    if (!FDataSet->LastError().isEmpty())
        ReportDataSetError(QString());
}

void TBaseFrameDataGrid::ReportDataSetError(const QString& AFirstLine)
{
    // With no dataset, the box gets empty text.
    TProcedure::ShowExceptionBox(FDataSet ? FDataSet->LastError() : QString(), this, AFirstLine);
}

// ---------------------------------------------------------------------------------------------
// Dragging out

QWidget* TBaseFrameDataGrid::DragSourceWidget() const
{
    return FGrid;
}

TRecordDragData TBaseFrameDataGrid::CurrentDragData() const
{
    TRecordDragData data;
    data.TableName = F_TableName;
    data.KeyFieldName = F_KeyFieldName;
    // Only a positive key goes into Ids. At key 0, Ids stays empty and the drag provider answers
    // null.
    const int key = GetCurrentKeyID();
    if (key > 0)
        data.Ids << key;
    return data;
}

// ---------------------------------------------------------------------------------------------
// Looks

void TBaseFrameDataGrid::HideColumns(const QString& AFieldNames)
{
    // CaptureLayout runs before any column is hidden.
    CaptureLayout();
    for (const QString& name : SplitFieldNames(AFieldNames)) {
        // Names are kept lower-case and only once. A name is remembered even when no column has it
        // yet; c < 0 only skips hiding it now.
        if (!FHiddenColumns.contains(name.toLower()))
            FHiddenColumns << name.toLower();
        const int c = LogicalColumnOf(name);
        if (c >= 0)
            FGrid->setColumnHidden(c, true);
    }
}

void TBaseFrameDataGrid::HideFooter()
{
    FGridFooter->HideFooter();
}

void TBaseFrameDataGrid::SetFooterSumFields(const QString& AFieldNames)
{
    FGridFooter->SetSumFields(AFieldNames);
}

void TBaseFrameDataGrid::RecalculateSums()
{
    // This runs on every row insert, remove or data change, but it recalculates only when the
    // footer has been configured.
    if (FGridFooter->IsConfigured())
        FGridFooter->Recalculate();
}

void TBaseFrameDataGrid::HideIndicator()
{
    FGrid->verticalHeader()->hide();
}

void TBaseFrameDataGrid::SetColumnsColor(const QString& AFieldNames, const QColor& AColor)
{
    // Before Setup there is no model, and the colors are dropped rather than kept.
    if (!FModel)
        return;
    for (const QString& name : SplitFieldNames(AFieldNames))
        FModel->SetColumnTextColor(name, AColor);
}

void TBaseFrameDataGrid::SetColumnFontColor_Blue(const QString& AFieldNames)
{
    SetColumnsColor(AFieldNames, QColor(Qt::blue));
}

void TBaseFrameDataGrid::SetColumnFontColor_Red(const QString& AFieldNames)
{
    SetColumnsColor(AFieldNames, QColor(Qt::red));
}

bool TBaseFrameDataGrid::RecNoVisible() const
{
    // Without a model, the answer is true.
    return FModel ? FModel->RecNoVisible() : true;
}

void TBaseFrameDataGrid::SetRecNoVisible(bool AVisible)
{
    if (FModel)
        FModel->SetRecNoVisible(AVisible);
}

void TBaseFrameDataGrid::ToolBar_HideToolsBox()
{
    // The base hides its part of the bar first; then the tools button is hidden too.
    TBaseFrameDataControl::ToolBar_HideToolsBox();
    btnBaseToolsBox->hide();
}

// ---------------------------------------------------------------------------------------------
// Handlers

void TBaseFrameDataGrid::btnBaseRefreshClick()
{
    RefreshAllRecords_Manual();
}

void TBaseFrameDataGrid::btnBaseSearchClick()
{
    // Toggles the bar: a hidden bar is shown and the keyword box gets focus, and a shown bar is
    // hidden. The keyword text is left as it is.
    pnlSearch->setVisible(pnlSearch->isHidden());
    if (!pnlSearch->isHidden())
        cboKey->setFocus();
}

void TBaseFrameDataGrid::btnSearchCancelClick()
{
    pnlSearch->hide();
}

QMenu* TBaseFrameDataGrid::ToolsBoxMenu() const
{
    // The first menu found by the names in kToolsMenuNames wins; with none found, the base menu is
    // used.
    for (const char* name : kToolsMenuNames) {
        if (auto* menu = findChild<QMenu*>(QLatin1String(name)))
            return menu;
    }
    return PopupMenuBaseToolsBox;
}

void TBaseFrameDataGrid::btnBaseToolsBoxClick()
{
    TProcedure::PopupUnderControl(ToolsBoxMenu(), btnBaseToolsBox);
}

void TBaseFrameDataGrid::popBase_MoveFirstClick()
{
    // HasRecords keeps First and Last from running on a closed or empty dataset.
    if (HasRecords())
        FDataSet->First();
}

void TBaseFrameDataGrid::popBase_MoveLastClick()
{
    if (HasRecords())
        FDataSet->Last();
}

void TBaseFrameDataGrid::popBase_ResetOrdersClick()
{
    if (IsOrderAsDesigned()) {
        // Each hint shows over the grid for 1500 ms.
        TProcedure::ShowHintText(FGrid, QStringLiteral("表格顺序未调整，不需要复位"), 1500, MsgFlags::IconWarning);
        return;
    }
    ResetColumnOrders();
    TProcedure::ShowHintText(FGrid, QStringLiteral("表格顺序已经复位"), 1500, MsgFlags::IconInformation);
}

void TBaseFrameDataGrid::popBase_ResetWidthsClick()
{
    if (IsWidthAsDesigned()) {
        TProcedure::ShowHintText(FGrid, QStringLiteral("表格宽度未调整，不需要复位"), 1500, MsgFlags::IconWarning);
        return;
    }
    ResetColumnWidths();
    TProcedure::ShowHintText(FGrid, QStringLiteral("表格宽度已经复位"), 1500, MsgFlags::IconInformation);
}

void TBaseFrameDataGrid::popBase_ResetAllClick()
{
    // This is skipped only when both the order and the widths are as designed; otherwise both
    // resets run.
    if (IsOrderAsDesigned() && IsWidthAsDesigned()) {
        TProcedure::ShowHintText(FGrid, QStringLiteral("表格宽度未调整，不需要复位"), 1500, MsgFlags::IconWarning);
        return;
    }
    ResetColumnOrders();
    ResetColumnWidths();
    TProcedure::ShowHintText(FGrid, QStringLiteral("表格宽度已经复位"), 1500, MsgFlags::IconInformation);
}

void TBaseFrameDataGrid::popBase_ExportClick()
{
    // When Check_IsNoRecords answers true, the export stops here.
    if (Check_IsNoRecords())
        return;
    Sub_ExportToFile_ByModuleName(ExportModuleName);
}

void TBaseFrameDataGrid::Grid1DblClick()
{
    if (!HasRecords())
        return;
    // The button takes precedence over the action; with both unset, a double-click does nothing.
    if (F_DoubleClickButton)
        F_DoubleClickButton->click();
    else if (F_DoubleClickAction)
        RunAction(F_DoubleClickAction);
}

void TBaseFrameDataGrid::Grid1CellClick(int ARow, int AColumn)
{
    // The timer restarts on every cell click, even when nothing is toggled.
    RestartScrollTimer();
    // A value is toggled only in the checked column, and only on the row that is already the
    // dataset's current one. A click on any other row just moves the current row through the
    // selection path.
    if (!FModel || !HasRecords() || !FModel->IsCheckedColumn(AColumn) || FDataSet->RecNo() - 1 != ARow)
        return;
    TField* checked = FDataSet->FindField(TDataGridModel::CheckedFieldName());
    // If Edit fails, nothing changes. If the new value is refused, Cancel drops the edit state, so
    // the row is not left in edit mode.
    if (!checked || !FDataSet->Edit())
        return;
    if (!checked->SetAsBoolean(!checked->AsBoolean())) {
        FDataSet->Cancel();
        return;
    }
    TProcedure::PostWithExceptionBox(FDataSet, this);
}

void TBaseFrameDataGrid::Grid1RightButtonUp(const QPoint& AGlobalPos)
{
    // The menu pops up at the release point only when right menus are allowed and the frame has a
    // child menu named "PopupMenuRight"; otherwise the click is ignored.
    if (!FAllowRightMenu)
        return;
    if (auto* menu = findChild<QMenu*>(QStringLiteral("PopupMenuRight")))
        menu->popup(AGlobalPos);
}
