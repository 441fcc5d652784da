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

const char* const kToolsMenuNames[] = {"PopupMenuToolsBox", "PopupMenu_ToolsBox", "PopupMenuMyToolsBox",
                                       "PopupMenuBaseToolsBox"};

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

QString OptionsIniPath()
{
    return App ? App->GetOptionsIniFilePath() : QString();
}

} // namespace

TBaseFrameDataGrid::TBaseFrameDataGrid(QWidget* AParent)
    : TBaseFrameDataControl(AParent)
{
    btnBaseRefresh = AddToolButton(QStringLiteral("btnBaseRefresh"), QStringLiteral("刷新"));
    btnBaseSearch = AddToolButton(QStringLiteral("btnBaseSearch"), QStringLiteral("查找"));
    btnBaseSearch->hide();
    btnBaseToolsBox = AddToolButton(QStringLiteral("btnBaseToolsBox"), QStringLiteral("工具箱"));
    TxToolGlyphs::Dress(btnBaseRefresh, TxToolGlyphs::Refresh, QStringLiteral("重新读取列表"));
    TxToolGlyphs::Dress(btnBaseSearch, TxToolGlyphs::Find, QStringLiteral("按关键词查找"));
    TxToolGlyphs::Dress(btnBaseToolsBox, TxToolGlyphs::ToolsBox, QStringLiteral("移到最前或最后、表格复位、导出Excel文件"));

    // The search bar, hidden until "查找" shows it.
    auto* searchFrame = new QFrame(this);
    searchFrame->setFrameShape(QFrame::NoFrame);
    pnlSearch = searchFrame;
    pnlSearch->setObjectName(QStringLiteral("pnlSearch"));
    lblKeywords = new QLabel(QStringLiteral("关键词："), pnlSearch);
    lblKeywords->setObjectName(QStringLiteral("lblKeywords"));
    cboKey = new QComboBox(pnlSearch);
    cboKey->setObjectName(QStringLiteral("cboKey"));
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
    pnlSearch->hide();

    Grid1 = new TDataGridView(this);
    Grid1Footer = new TDataGridFooter(Grid1, this);
    ClientLayout()->addWidget(pnlSearch);
    ClientLayout()->addWidget(Grid1, 1);
    ClientLayout()->addWidget(Grid1Footer);

    PopupMenuBaseToolsBox = new QMenu(this);
    PopupMenuBaseToolsBox->setObjectName(QStringLiteral("PopupMenuBaseToolsBox"));
    auto addItem = [this](const char* name, const QString& caption) {
        QAction* a = PopupMenuBaseToolsBox->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    popBase_MoveFirst = addItem("popBase_MoveFirst", QStringLiteral("移到最前"));
    popBase_MoveLast = addItem("popBase_MoveLast", QStringLiteral("移到最后"));
    PopupMenuBaseToolsBox->addSeparator();
    popBase_ResetOrders = addItem("popBase_ResetOrders", QStringLiteral("表格顺序复位"));
    popBase_ResetOrders->setVisible(false);
    popBase_ResetWidths = addItem("popBase_ResetWidths", QStringLiteral("表格宽度复位"));
    popBase_ResetWidths->setVisible(false);
    popBase_ResetAll = addItem("popBase_ResetAll", QStringLiteral("表格复位（排列顺序、宽度）"));
    PopupMenuBaseToolsBox->addSeparator();
    popBase_Export = addItem("popBase_Export", QStringLiteral("导出Excel文件"));

    FTimerScroll = new QTimer(this);
    FTimerScroll->setObjectName(QStringLiteral("FTimerScroll"));
    FTimerScroll->setInterval(100);
    FTimerScroll->setSingleShot(true);
    FTimerReopen = new QTimer(this);
    FTimerReopen->setObjectName(QStringLiteral("FTimerReopen"));
    FTimerReopen->setInterval(100);
    FTimerReopen->setSingleShot(true);
    connect(FTimerReopen, &QTimer::timeout, this, &TBaseFrameDataGrid::OnTimerReopen);

    connect(FTimerScroll, &QTimer::timeout, this, [this] { OnTimerScroll(); });
    connect(btnBaseRefresh, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { btnBaseRefreshClick(); }); });
    connect(btnBaseSearch, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { btnBaseSearchClick(); }); });
    connect(btnBaseToolsBox, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { btnBaseToolsBoxClick(); }); });
    connect(btnSearchCancel, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { btnSearchCancelClick(); }); });
    connect(cboKey->lineEdit(), &QLineEdit::returnPressed, btnSearchOK, &QToolButton::click);
    connect(popBase_MoveFirst, &QAction::triggered, this, [this] { TProcedure::Guarded(this, [this] { popBase_MoveFirstClick(); }); });
    connect(popBase_MoveLast, &QAction::triggered, this, [this] { TProcedure::Guarded(this, [this] { popBase_MoveLastClick(); }); });
    connect(popBase_ResetOrders, &QAction::triggered, this, [this] { TProcedure::Guarded(this, [this] { popBase_ResetOrdersClick(); }); });
    connect(popBase_ResetWidths, &QAction::triggered, this, [this] { TProcedure::Guarded(this, [this] { popBase_ResetWidthsClick(); }); });
    connect(popBase_ResetAll, &QAction::triggered, this, [this] { TProcedure::Guarded(this, [this] { popBase_ResetAllClick(); }); });
    connect(popBase_Export, &QAction::triggered, this, [this] { TProcedure::Guarded(this, [this] { popBase_ExportClick(); }); });
    connect(Grid1, &TDataGridView::GridDoubleClicked, this, [this] { TProcedure::Guarded(this, [this] { Grid1DblClick(); }); });
    connect(Grid1, &TDataGridView::RightButtonReleased, this,
            [this](const QPoint& p) { TProcedure::Guarded(this, [this, p] { Grid1RightButtonUp(p); }); });
    connect(Grid1, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { TProcedure::Guarded(this, [this, i] { Grid1CellClick(i.row(), i.column()); }); });

    Grid1->DragDataProvider = [this]() -> QMimeData* {
        const TRecordDragData data = CurrentDragData();
        if (!HasRecords() || data.Ids.isEmpty())
            return nullptr;
        return CreateRecordDragMimeData(data);
    };
}

TBaseFrameDataGrid::~TBaseFrameDataGrid()
{
    FTimerScroll->stop();
    FTimerReopen->stop();
    try {
        SaveColumnSettings();
    } catch (...) {
        // a frame going away must not take the program with it
    }
    RemoveDataSetEvents();
    if (FDataSet)
        disconnect(FDataSet, nullptr, this, nullptr);
    disconnect(Grid1->horizontalHeader(), nullptr, this, nullptr);
    if (Grid1->selectionModel())
        disconnect(Grid1->selectionModel(), nullptr, this, nullptr);
    if (FModel) {
        disconnect(FModel, nullptr, this, nullptr);
        Grid1->setModel(nullptr);
        delete FModel;
        FModel = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Setting up

QWidget* TBaseFrameDataGrid::FindOwnerForm() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<TBaseChildForm*>(w) || qobject_cast<QDialog*>(w) || w->isWindow())
            return w;
    }
    return nullptr;
}

void TBaseFrameDataGrid::Setup(TDataSet* ADataSet, QWidget* AOwnerForm)
{
    if (FSetUp)
        return;
    FSetUp = true;

    FDataSet = ADataSet ? ADataSet : findChild<TDataSet*>(QStringLiteral("DataSource1"));
    QWidget* owner = AOwnerForm ? AOwnerForm : FindOwnerForm();
    FSettingsName = TGridColumnSettings::SettingsName(owner, this, QStringLiteral("Grid1"));
    SetAllowDragOut(FAllowDragOut);
    if (!FDataSet)
        return;

    if (!F_TableName.isEmpty() && !F_KeyFieldName.isEmpty() && FDataSet->UpdateTable().isEmpty())
        FDataSet->SetUpdateTable(F_TableName, F_KeyFieldName);
    InstallDataSetEvents();

    FModel = new TDataGridModel(FDataSet, this);
    Grid1->setModel(FModel);
    connect(FModel, &QAbstractItemModel::modelAboutToBeReset, this, [this] { OnModelAboutToReset(); });
    connect(FModel, &QAbstractItemModel::modelReset, this, [this] { OnModelReset(); });
    connect(FModel, &TDataSetTableModel::CurrentRowChanged, this, [this](int row) { SyncViewToDataSet(row); });
    // Sums follow every change of the rows.
    connect(FModel, &QAbstractItemModel::rowsInserted, this, [this] { RecalculateSums(); });
    connect(FModel, &QAbstractItemModel::rowsRemoved, this, [this] { RecalculateSums(); });
    connect(FModel, &QAbstractItemModel::dataChanged, this, [this] { RecalculateSums(); });
    connect(Grid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                TProcedure::Guarded(this, [this, current] { OnViewCurrentRowChanged(current.isValid() ? current.row() : -1); });
            });
    QHeaderView* header = Grid1->horizontalHeader();
    connect(header, &QHeaderView::sectionMoved, this, [this] { CaptureLayout(); });
    connect(header, &QHeaderView::sectionResized, this, [this] { CaptureLayout(); });

    if (auto* translator = findChild<TDataSetTranslator*>(QStringLiteral("DataSetTranslator1"))) {
        if (!translator->DataSet())
            translator->SetDataSet(FDataSet);
        translator->TranslateDataSet();
    }
    // Translating resets the model, which sets the columns up as soon as there are any; a query
    // whose fields only come with its first opening gets them set up then.
    if (!FColumnsInitialized && FModel->columnCount() > 0)
        InitColumns();
    SyncViewToDataSet(FDataSet->RecNo() - 1);
}

void TBaseFrameDataGrid::SetAllowDragOut(bool AAllow)
{
    FAllowDragOut = AAllow;
    Grid1->AllowDragOut = AAllow;
}

void TBaseFrameDataGrid::InstallDataSetEvents()
{
    TDataSet* ds = FDataSet;
    auto restart = [this](TDataSet*) { RestartScrollTimer(); };
    auto modified = [this](TDataSet*) {
        RestartScrollTimer();
        RunAction(FAction_AfterModify);
    };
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
    FOwnsAfterOpen = FOwnsAfterClose = FOwnsAfterRefresh = false;
    FOwnsAfterPost = FOwnsAfterDelete = FOwnsAfterScroll = false;
}

// ---------------------------------------------------------------------------------------------
// The after-scroll timer

void TBaseFrameDataGrid::RestartScrollTimer()
{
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
    if (!AAction)
        return;
    TProcedure::Guarded(this, [AAction] { AAction->trigger(); });
}

// ---------------------------------------------------------------------------------------------
// Columns: designed layout, the user's layout, the options file

int TBaseFrameDataGrid::DesignedColumnWidth(const QString& AFieldName) const
{
    if (const TOriginalColumnWidth* w = FOriginalWidths.Find_ByFieldName(AFieldName))
        return w->Width;
    const TField* field = FDataSet ? FDataSet->FindField(AFieldName) : nullptr;
    const int chars = field ? field->DisplayWidth() : 10;
    return qMax(chars, 1) * Grid1->fontMetrics().horizontalAdvance(u'0') + 4;
}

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
    for (const QString& name : FLayoutOrder) {
        if (!FHiddenColumns.contains(name.toLower()))
            names << name;
    }
    return names;
}

QString TBaseFrameDataGrid::CurrentColumnOrdersText() const
{
    return VisibleColumnNames().join(u',');
}

int TBaseFrameDataGrid::ColumnWidth(const QString& AFieldName) const
{
    if (LogicalColumnOf(AFieldName) < 0)
        return -1;
    return FLayoutWidths.value(AFieldName.toLower(), -1);
}

void TBaseFrameDataGrid::SetColumnWidth(const QString& AFieldName, int AWidth)
{
    const int c = LogicalColumnOf(AFieldName);
    if (c >= 0)
        Grid1->horizontalHeader()->resizeSection(c, AWidth);
}

void TBaseFrameDataGrid::MoveColumn(const QString& AFieldName, int AVisualIndex)
{
    const int c = LogicalColumnOf(AFieldName);
    if (c < 0)
        return;
    QHeaderView* h = Grid1->horizontalHeader();
    h->moveSection(h->visualIndex(c), qBound(0, AVisualIndex, h->count() - 1));
}

void TBaseFrameDataGrid::CaptureLayout()
{
    if (FApplyingLayout || !FColumnsInitialized || !FModel)
        return;
    QHeaderView* h = Grid1->horizontalHeader();
    if (h->count() == 0 || h->count() != FColumnNames.size())
        return;
    QStringList order;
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
    QHeaderView* h = Grid1->horizontalHeader();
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
    QHeaderView* h = Grid1->horizontalHeader();
    FApplyingLayout = true;
    for (int c = 0; c < FColumnNames.size(); ++c) {
        const QString key = FColumnNames.at(c).toLower();
        h->resizeSection(c, FLayoutWidths.value(key, DesignedColumnWidth(FColumnNames.at(c))));
        Grid1->setColumnHidden(c, FHiddenColumns.contains(key));
    }
    ApplyOrder(FLayoutOrder);
    FApplyingLayout = false;
    CaptureLayout();
}

void TBaseFrameDataGrid::OnModelAboutToReset()
{
    CaptureLayout();
}

void TBaseFrameDataGrid::OnModelReset()
{
    RecalculateSums();
    if (!FModel || FModel->columnCount() == 0)
        return;   // the names of the last columns stay for saving
    FColumnNames.clear();
    for (int c = 0; c < FModel->columnCount(); ++c)
        FColumnNames << FModel->FieldOfColumn(c)->FieldName();
    if (!FColumnsInitialized) {
        if (FSetUp)
            InitColumns();
        return;
    }
    ApplyLayout();
}

void TBaseFrameDataGrid::InitColumns()
{
    FColumnNames.clear();
    for (int c = 0; c < FModel->columnCount(); ++c)
        FColumnNames << FModel->FieldOfColumn(c)->FieldName();
    QHeaderView* h = Grid1->horizontalHeader();

    // The designed layout: fields in their order, widths from their display widths.
    FApplyingLayout = true;
    FOriginalWidths.Clear();
    for (int c = 0; c < FColumnNames.size(); ++c)
        h->resizeSection(c, DesignedColumnWidth(FColumnNames.at(c)));
    FOriginalWidths.ReadFromGrid(Grid1);
    FLayoutOrder = FColumnNames;
    for (int c = 0; c < FColumnNames.size(); ++c)
        FLayoutWidths.insert(FColumnNames.at(c).toLower(), h->sectionSize(c));
    FApplyingLayout = false;
    FColumnsInitialized = true;
    FOriginalColumnOrdersText = CurrentColumnOrdersText();

    const QString ini = OptionsIniPath();
    if (FSettingsName.isEmpty() || ini.isEmpty()) {
        ApplyLayout();
        return;
    }
    // The user's order, then the user's widths, each column on its own.
    FSavedOrderText = TxIniFile::ReadString(ini, TGridColumnSettings::OrdersSection(), FSettingsName);
    FLayoutOrder = TGridColumnSettings::ApplyOrderText(FLayoutOrder, FSavedOrderText);
    FComfortableColumnWidthsStringsText =
        TxIniFile::ReadOneSectionStringsText(ini, TGridColumnSettings::WidthsSection(FSettingsName));
    FSavedWidthsText = FComfortableColumnWidthsStringsText;
    for (const TOriginalColumnWidth& w : TGridColumnSettings::ParseWidthsText(FComfortableColumnWidthsStringsText)) {
        const int c = LogicalColumnOf(w.FieldName);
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
    CaptureLayout();

    const QString order = CurrentColumnOrdersText();
    if (TGridColumnSettings::SameOrderText(order, FOriginalColumnOrdersText)) {
        if (!FSavedOrderText.isEmpty())
            TxIniFile::EraseNameValue(ini, TGridColumnSettings::OrdersSection(), FSettingsName);
        FSavedOrderText.clear();
    } else if (!TGridColumnSettings::SameOrderText(order, FSavedOrderText)) {
        TxIniFile::WriteString(ini, TGridColumnSettings::OrdersSection(), FSettingsName, order);
        FSavedOrderText = order;
    }

    QList<TGridColumnWidthInfo> columns;
    for (const QString& name : VisibleColumnNames())
        columns.append({name, FLayoutWidths.value(name.toLower()), DesignedColumnWidth(name)});
    const QString widths = TGridColumnSettings::BuildWidthsText(columns);
    if (!TGridColumnSettings::SameWidthsText(widths, FSavedWidthsText)) {
        const QString section = TGridColumnSettings::WidthsSection(FSettingsName);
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
    ApplyOrder(FOriginalColumnOrdersText.split(u',', Qt::SkipEmptyParts));
    CaptureLayout();
}

void TBaseFrameDataGrid::ResetColumnWidths()
{
    for (int c = 0; c < FColumnNames.size(); ++c)
        Grid1->horizontalHeader()->resizeSection(c, DesignedColumnWidth(FColumnNames.at(c)));
    CaptureLayout();
}

// ---------------------------------------------------------------------------------------------
// The current row between grid and query

void TBaseFrameDataGrid::SyncViewToDataSet(int ARow)
{
    if (!FModel)
        return;
    FSyncingRow = true;
    QItemSelectionModel* sel = Grid1->selectionModel();
    if (ARow < 0 || ARow >= FModel->rowCount()) {
        sel->clear();
    } else {
        int column = Grid1->currentIndex().isValid() ? Grid1->currentIndex().column() : -1;
        if (column < 0 || Grid1->isColumnHidden(column))
            column = Grid1->horizontalHeader()->logicalIndexAt(0);
        if (column < 0)
            column = 0;
        const QModelIndex index = FModel->index(ARow, column);
        sel->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Grid1->scrollTo(index);
    }
    FSyncingRow = false;
}

void TBaseFrameDataGrid::OnViewCurrentRowChanged(int ARow)
{
    if (FSyncingRow || !FModel || !FDataSet || ARow < 0)
        return;
    if (FModel->SetCurrentRow(ARow))
        return;
    // Refused (the row being left could not be written): the view already went back to the
    // dataset's row, but a mouse press goes on to select the row it was on. Once it is done,
    // the selection follows the dataset again, so the grid never marks a row that is not the one
    // shown and edited.
    QTimer::singleShot(0, this, [this] {
        if (FDataSet && FDataSet->Active())
            SyncViewToDataSet(FDataSet->RecNo() - 1);
    });
    if (!FDataSet->LastError().isEmpty())
        ReportDataSetError(QString());
}

void TBaseFrameDataGrid::ReportDataSetError(const QString& AFirstLine)
{
    TProcedure::ShowExceptionBox(FDataSet ? FDataSet->LastError() : QString(), this, AFirstLine);
}

// ---------------------------------------------------------------------------------------------
// List state

bool TBaseFrameDataGrid::HasRecords() const
{
    return FDataSet && FDataSet->Active() && FDataSet->RecordCount() > 0;
}

void TBaseFrameDataGrid::ClearLastWhereAndTextColor()
{
    FLastWhere.Clear();
    if (FModel)
        FModel->ClearColumnTextColors();
}

bool TBaseFrameDataGrid::CloseDataSetAndDelay100ms(std::function<bool()> AThen)
{
    if (FDataSet && FDataSet->Active()) {
        if (!FDataSet->Close())
            return false;
        FPendingReopen = std::move(AThen);
        FTimerReopen->start();
        return true;
    }
    // Closed already (maybe by the pause of an earlier click, which this one replaces).
    FTimerReopen->stop();
    FPendingReopen = nullptr;
    return AThen ? AThen() : true;
}

bool TBaseFrameDataGrid::IsReloadPending() const
{
    return FTimerReopen->isActive();
}

void TBaseFrameDataGrid::OnTimerReopen()
{
    // The closing steps run on the event loop: while they do (a box of theirs may be up), the
    // list is not filled again, and once they are done the connection is gone. Should the user
    // call the closing off, the list is filled as asked.
    if (TxProgramClosing::Ending()) {
        FTimerReopen->start();
        return;
    }
    const std::function<bool()> reopen = std::move(FPendingReopen);
    FPendingReopen = nullptr;
    if (!reopen || !FDataSet || FDataSet->Active())
        return;
    if (FDataSet->Connection() && !FDataSet->Connection()->IsConnected())
        return;
    TProcedure::Guarded(this, [&reopen] { reopen(); });
}

bool TBaseFrameDataGrid::Check_IsNoRecords()
{
    if (HasRecords())
        return false;
    TProcedure::ShowHintText(Grid1, QStringLiteral("一条记录也没有！"), 1500, MsgFlags::IconStop);
    return true;
}

int TBaseFrameDataGrid::GetCurrentKeyID() const
{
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
    for (const char* name : {"FriendName", "Calc_FriendName"}) {
        const TField* f = FDataSet->FindField(QLatin1String(name));
        if (f && f->Visible())
            return f->AsString();
    }
    return QString();
}

int TBaseFrameDataGrid::GetLastWhereGroupID_Or_CurrentGroupID() const
{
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
    FBookMark = FDataSet->GetBookmark();
    FDataSet->DisableControls();
}

void TBaseFrameDataGrid::EnableControlAndGoToBookMark()
{
    if (!FDataSet)
        return;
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
    if (AGoLast)
        FDataSet->Last();
    return true;
}

bool TBaseFrameDataGrid::ReopenAndGoLast(bool AGoLast)
{
    if (!FDataSet)
        return false;
    if (FDataSet->Active() && !FDataSet->Close())
        return false;
    return OpenAndGoLast(AGoLast);
}

bool TBaseFrameDataGrid::RefreshAllRecords_Manual()
{
    // The list shows empty for a moment before it is filled again, so a click visibly did
    // something even when nothing changed.
    const auto reopen = [this] {
        const bool opened = OpenAndGoLast(true);
        if (!opened && FDataSet && !FDataSet->LastError().isEmpty())
            ReportDataSetError(QString());
        return opened;
    };
    if (CloseDataSetAndDelay100ms(reopen))
        return true;
    if (FDataSet && FDataSet->Active() && !FDataSet->LastError().isEmpty())
        ReportDataSetError(QString());
    return false;
}

bool TBaseFrameDataGrid::RefreshAllRecords_FollowScroll()
{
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
    if (!F_KeyFieldName.isEmpty())
        FDataSet->Locate(F_KeyFieldName, ANewID);
    return true;
}

bool TBaseFrameDataGrid::RefreshAllRecords_Default()
{
    if (!FDataSet || !FDataSet->Active())
        return false;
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
    const QString question = text.isEmpty() ? QStringLiteral("真的要删除选中的记录吗？")
                                            : QStringLiteral("真的要删除记录<%1>吗？").arg(text);
    if (TProcedure::MsgBox(this, question, MsgFlags::IconQuestion | MsgFlags::YesNo, QStringLiteral("删除确认")) !=
        MsgAnswer::Yes)
        return false;
    if (FDataSet->Delete())
        return true;
    if (!FDataSet->LastError().isEmpty())
        ReportDataSetError(QStringLiteral("删除记录失败："));
    return false;
}

bool TBaseFrameDataGrid::Sub_Base_ChangeGroupID_AfterDrag(int ANewGroupID)
{
    if (!HasRecords() || F_TableName.isEmpty() || F_KeyFieldName.isEmpty())
        return false;
    const TField* group = FDataSet->FindField(QStringLiteral("GroupID"));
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
    RefreshAllRecords_Default();
    return true;
}

bool TBaseFrameDataGrid::Sub_Base_ChangeGroupID_AfterMove(int ANewGroupID)
{
    if (!HasRecords())
        return false;
    TField* group = FDataSet->FindField(QStringLiteral("GroupID"));
    if (!group || group->AsInteger() == ANewGroupID || GetCurrentKeyID() < 1)
        return false;
    const bool wasBrowsing = FDataSet->State() == dsBrowse;
    const QVariant oldGroup = group->AsVariant();
    if (FDataSet->Edit() && group->SetAsInteger(ANewGroupID) && FDataSet->Post())
        return true;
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

// ---------------------------------------------------------------------------------------------
// Export

TGridExportTable TBaseFrameDataGrid::BuildExportTable() const
{
    TGridExportTable table;
    table.Caption = ExportModuleName;
    if (!FModel || !FDataSet)
        return table;
    QHeaderView* h = Grid1->horizontalHeader();
    QList<TField*> fields;
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (h->isSectionHidden(c))
            continue;
        TField* f = FModel->FieldOfColumn(c);
        if (!f)
            continue;
        fields << f;
        table.Columns.append({f->DisplayLabel(), f->Alignment() & Qt::AlignHorizontal_Mask, h->sectionSize(c)});
    }
    const int rows = FDataSet->Active() ? FDataSet->RecordCount() : 0;
    for (int r = 0; r < rows; ++r) {
        QList<TGridExportCell> cells;
        for (TField* f : fields) {
            TGridExportCell cell;
            cell.Text = FDataSet->DisplayTextAt(r, f);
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
    if (Check_IsNoRecords())
        return false;
    const QString suggested = TGridExport::SuggestedFileName(AModuleName, TxClock::Now());
    int filterIndex = 0;
    const QString chosen = TxUserPrompt::Current().SaveFileNameWithFilter(
        this, QStringLiteral("导出"), TxWin::GetDocumentsDir() + suggested, TGridExport::FilterText(), filterIndex);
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
    if (table.Rows.isEmpty()) {
        TProcedure::MsgBox(this, QStringLiteral("一条记录也没有，导出失败！"), MsgFlags::IconStop, QStringLiteral("失败"));
        return false;
    }
    QString error;
    if (!TGridExport::WriteFile(fileName, table, format, error)) {
        TProcedure::MsgBox(this, error, MsgFlags::IconStop, QStringLiteral("错误"));
        return false;
    }
    if (TProcedure::MsgBox(this, QStringLiteral("导出成功！目标文件：%1\r\n\r\n立即打开查看吗？").arg(fileName),
                           MsgFlags::IconInformation | MsgFlags::YesNo, QStringLiteral("导出成功！")) == MsgAnswer::Yes)
        TxWin::Shell_OpenFile(fileName);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Dragging out

QWidget* TBaseFrameDataGrid::DragSourceWidget() const
{
    return Grid1;
}

TRecordDragData TBaseFrameDataGrid::CurrentDragData() const
{
    TRecordDragData data;
    data.TableName = F_TableName;
    data.KeyFieldName = F_KeyFieldName;
    const int key = GetCurrentKeyID();
    if (key > 0)
        data.Ids << key;
    return data;
}

// ---------------------------------------------------------------------------------------------
// Looks

void TBaseFrameDataGrid::HideColumns(const QString& AFieldNames)
{
    CaptureLayout();
    for (const QString& name : SplitFieldNames(AFieldNames)) {
        if (!FHiddenColumns.contains(name.toLower()))
            FHiddenColumns << name.toLower();
        const int c = LogicalColumnOf(name);
        if (c >= 0)
            Grid1->setColumnHidden(c, true);
    }
}

void TBaseFrameDataGrid::HideFooter()
{
    Grid1Footer->HideFooter();
}

void TBaseFrameDataGrid::SetFooterSumFields(const QString& AFieldNames)
{
    Grid1Footer->SetSumFields(AFieldNames);
}

void TBaseFrameDataGrid::RecalculateSums()
{
    if (Grid1Footer->IsConfigured())
        Grid1Footer->Recalculate();
}

void TBaseFrameDataGrid::HideIndicator()
{
    Grid1->verticalHeader()->hide();
}

void TBaseFrameDataGrid::SetColumnsColor(const QString& AFieldNames, const QColor& AColor)
{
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
    return FModel ? FModel->RecNoVisible() : true;
}

void TBaseFrameDataGrid::SetRecNoVisible(bool AVisible)
{
    if (FModel)
        FModel->SetRecNoVisible(AVisible);
}

void TBaseFrameDataGrid::ToolBar_HideToolsBox()
{
    TBaseFrameDataControl::ToolBar_HideToolsBox();
    btnBaseToolsBox->hide();
}

// ---------------------------------------------------------------------------------------------
// The checked column

bool TBaseFrameDataGrid::CurrentIsChecked() const
{
    if (!HasRecords())
        return false;
    const TField* f = FDataSet->FindField(TDataGridModel::CheckedFieldName());
    return f && f->AsBoolean();
}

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
                if (!FDataSet->Edit() || !checked->SetAsBoolean(want) || !FDataSet->Post()) {
                    FDataSet->Cancel();
                    ok = false;
                    break;
                }
            }
            if (!FDataSet->Next() && !FDataSet->Eof()) {
                ok = false;
                break;
            }
        }
    } else {
        ok = false;
    }
    const QString error = ok ? QString() : FDataSet->LastError();
    EnableControlAndGoToBookMark();
    if (!error.isEmpty())
        TProcedure::ShowExceptionBox(error, this);
    return ok;
}

bool TBaseFrameDataGrid::Chk_SetAllChecked(bool AChecked)
{
    return WalkCheckedRows([AChecked](int) { return AChecked; });
}

bool TBaseFrameDataGrid::Chk_ReverseChecked()
{
    const TField* checked = FDataSet ? FDataSet->FindField(TDataGridModel::CheckedFieldName()) : nullptr;
    if (!checked)
        return false;
    // Read before the walk: each row's value as it was.
    QList<bool> before;
    for (int r = 0; r < FDataSet->RecordCount(); ++r)
        before << FDataSet->ValueAt(r, checked).toBool();
    return WalkCheckedRows([&before](int row) { return row >= 0 && row < before.size() ? !before.at(row) : false; });
}

int TBaseFrameDataGrid::Chk_GetCheckedRecordCount() const
{
    const TField* checked = FDataSet ? FDataSet->FindField(TDataGridModel::CheckedFieldName()) : nullptr;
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
    return WalkCheckedRows([this, field, wanted](int row) {
        const QVariant v = FDataSet->ValueAt(row, field);
        return !v.isNull() && v.toString() == wanted;
    });
}

// ---------------------------------------------------------------------------------------------
// Counting a column

void TBaseFrameDataGrid::PickIntegerWithCountList(const QString& AFieldName, TIntegerWithCountList& AList) const
{
    AList.Clear();
    const TField* field = FDataSet ? FDataSet->FindField(AFieldName) : nullptr;
    if (!field || !HasRecords())
        return;
    for (int r = 0; r < FDataSet->RecordCount(); ++r) {
        const int v = FDataSet->ValueAt(r, field).toInt();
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
        if (!v.isEmpty())
            AList.AddOne(v);
    }
}

TIntegerWithCountList TBaseFrameDataGrid::PickIntegerWithCountList_ReturnList(const QString& AFieldName) const
{
    TIntegerWithCountList list;
    PickIntegerWithCountList(AFieldName, list);
    return list;
}

TStringWithCountList TBaseFrameDataGrid::PickStringWithCountList_ReturnList(const QString& AFieldName) const
{
    TStringWithCountList list;
    PickStringWithCountList(AFieldName, list);
    return list;
}

// ---------------------------------------------------------------------------------------------
// Handlers

void TBaseFrameDataGrid::btnBaseRefreshClick()
{
    RefreshAllRecords_Manual();
}

void TBaseFrameDataGrid::btnBaseSearchClick()
{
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
        TProcedure::ShowHintText(Grid1, QStringLiteral("表格顺序未调整，不需要复位"), 1500, MsgFlags::IconWarning);
        return;
    }
    ResetColumnOrders();
    TProcedure::ShowHintText(Grid1, QStringLiteral("表格顺序已经复位"), 1500, MsgFlags::IconInformation);
}

void TBaseFrameDataGrid::popBase_ResetWidthsClick()
{
    if (IsWidthAsDesigned()) {
        TProcedure::ShowHintText(Grid1, QStringLiteral("表格宽度未调整，不需要复位"), 1500, MsgFlags::IconWarning);
        return;
    }
    ResetColumnWidths();
    TProcedure::ShowHintText(Grid1, QStringLiteral("表格宽度已经复位"), 1500, MsgFlags::IconInformation);
}

void TBaseFrameDataGrid::popBase_ResetAllClick()
{
    if (IsOrderAsDesigned() && IsWidthAsDesigned()) {
        TProcedure::ShowHintText(Grid1, QStringLiteral("表格宽度未调整，不需要复位"), 1500, MsgFlags::IconWarning);
        return;
    }
    ResetColumnOrders();
    ResetColumnWidths();
    TProcedure::ShowHintText(Grid1, QStringLiteral("表格宽度已经复位"), 1500, MsgFlags::IconInformation);
}

void TBaseFrameDataGrid::popBase_ExportClick()
{
    if (Check_IsNoRecords())
        return;
    Sub_ExportToFile_ByModuleName(ExportModuleName);
}

void TBaseFrameDataGrid::Grid1DblClick()
{
    if (!HasRecords())
        return;
    if (F_DoubleClickButton)
        F_DoubleClickButton->click();
    else if (F_DoubleClickAction)
        RunAction(F_DoubleClickAction);
}

void TBaseFrameDataGrid::Grid1CellClick(int ARow, int AColumn)
{
    RestartScrollTimer();
    if (!FModel || !HasRecords() || !FModel->IsCheckedColumn(AColumn) || FDataSet->RecNo() - 1 != ARow)
        return;
    TField* checked = FDataSet->FindField(TDataGridModel::CheckedFieldName());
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
    if (!FAllowRightMenu)
        return;
    if (auto* menu = findChild<QMenu*>(QStringLiteral("PopupMenuRight")))
        menu->popup(AGlobalPos);
}
