/*
 * Note list frame: a grid over QueryArticle shows each note with calculated group name, times and
 * flag picture, and toolbar buttons, popup menus and shortcuts reach its handlers through
 * QActions. Every way of leaving an edited row (scroll, refresh, close) goes through
 * SaveBeforeLeaving, which writes the row through the note store. When that fails it stops the
 * move and queues an error box or conflict resolution. Listings go through OpenList, which drops
 * any running search and reopens the query, restoring FLastWhere when the old list cannot be left.
 * Key searches run on an index thread, inline on the index, or as a background database select,
 * and each ends in OpenList by IDs. Text typed in the editor pane arrives through
 * ApplyEditorChange, and successful saves tell Drafts007 that the note's draft is settled.
 */
#include "kiblets/007/dlg_007_note_history.h"
#include "kiblets/007/notepad_keys.h"
#include "kiblets/007/frame_007_article_grid.h"

#include "data/dataset.h"
#include "data/field.h"
#include "host/globals.h"
#include "kiblets/007/article.h"
#include "kiblets/007/article_dataset.h"
#include "kiblets/007/article_flag.h"
#include "kiblets/007/dlg_007_article.h"
#include "kiblets/007/dlg_007_article_conflict.h"
#include "kiblets/007/dlg_007_article_property.h"
#include "kiblets/007/dm_007.h"
#include "kiblets/007/note_search.h"
#include "data/background_select.h"
#include "kiblets/007/note_drafts.h"
#include "kiblets/007/note_store.h"
#include "kiblets/007/notepad_images.h"
#include "kiblets/007/notepad_keys.h"
#include "platform/user_prompt.h"
#include "util/tdatetime.h"
#include "views/data_grid_model.h"
#include "views/data_grid_view.h"
#include "views/dataset_translator.h"
#include "views/group_dataset.h"
#include "views/group_move_menu.h"
#include "views/menu_images.h"
#include "views/procedure_messages.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QShortcut>
#include <QThread>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>

#include <exception>
#include <memory>

namespace {

// The category whose groups the move-to menu offers.
constexpr int kCategoryID = 1;

// Shows the flag column of the note list as the flag's picture.
class TFlagImageDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Only the Calc_Image column is painted here. The cell is drawn as usual without its text, and
    // the flag picture is centred on it, at most 16 pixels and 2 less than the row height: a
    // 20-pixel row gets 16, a 12-pixel row gets 10. A value below 1 means no flag, and no picture
    // is drawn.
    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
    {
        const auto* model = qobject_cast<const TDataGridModel*>(AIndex.model());
        const TField* field = model ? model->FieldOfColumn(AIndex.column()) : nullptr;
        if (!field || field->FieldName().compare(QLatin1String("Calc_Image"), Qt::CaseInsensitive) != 0) {
            QStyledItemDelegate::paint(APainter, AOption, AIndex);
            return;
        }
        QStyleOptionViewItem option = AOption;
        initStyleOption(&option, AIndex);
        option.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &option, APainter, widget);
        const int image = AIndex.data(Qt::DisplayRole).toString().toInt();
        if (image < 1 || !Dm007)
            return;
        const QIcon icon = Dm007->ImageList_Flags->Icon(image);
        const int side = qMin(16, option.rect.height() - 2);
        // The +1 puts an odd leftover pixel on the right and bottom.
        const QRect target(option.rect.center().x() - side / 2 + 1, option.rect.center().y() - side / 2 + 1, side,
                           side);
        icon.paint(APainter, target);
    }
};

QString SaveFailedLine()
{
    return QStringLiteral("文档保存失败，修改的内容仍然保留在编辑框中：");
}

} // namespace

// BuildParts must come first: it creates QueryArticle and the buttons that the fields below and
// Setup refer to. A double-click on the grid acts as btnModify.
TFrame007ArticleGrid::TFrame007ArticleGrid(QWidget* AParent) : TBaseFrameDataGrid(AParent)
{
    setObjectName(QStringLiteral("frmGrid"));
    BuildParts();
    F_TableName = TableName();
    F_KeyFieldName = QStringLiteral("ArticleID");
    F_DoubleClickButton = btnModify;
    btnBaseSearch->show();
    ExportModuleName = QStringLiteral("记事文档");
    Setup(QueryArticle);
    FGrid->setItemDelegate(new TFlagImageDelegate(FGrid));
    // Registers for the group notices handled by the DoNotice_ methods; the destructor removes the
    // registration.
    if (GroupNotices)
        GroupNotices->Add(this);
}

TFrame007ArticleGrid::~TFrame007ArticleGrid()
{
    // The scan thread is stopped and waited for before anything else is torn down.
    StopIndexSearch();
    if (GroupNotices)
        GroupNotices->TryRemoveItem(this);
    // The query outlives this part of the frame; its events must not reach it any more.
    QueryArticle->BeforeScroll = nullptr;
    QueryArticle->BeforeRefresh = nullptr;
    QueryArticle->BeforeOpen = nullptr;
    QueryArticle->BeforeClose = nullptr;
    QueryArticle->OnCalcFields = nullptr;
}

void TFrame007ArticleGrid::BuildParts()
{
    // The frame owns the query.
    QueryArticle = new TDataSet(this);
    QueryArticle->setObjectName(QStringLiteral("QueryArticle"));
    QueryArticle->AddCalcField(QStringLiteral("Calc_GroupName"), ftString, 50);
    for (const char* name : {"ARTICLEID", "GROUPID", "TITLE", "CONTENT", "FLAG", "CREATIONDATETIME", "UPDATEDATETIME"})
        QueryArticle->AddDataField(QLatin1String(name));
    QueryArticle->AddCalcField(QStringLiteral("Calc_CreationDateTime"), ftString, 50);
    QueryArticle->AddCalcField(QStringLiteral("Calc_UpdateDateTime"), ftString, 50);
    QueryArticle->AddCalcField(QStringLiteral("Calc_Image"), ftInteger);
    QueryArticle->SetUpdateTable(TableName(), QStringLiteral("ArticleID"));
    // Fills the group name, the two formatted times and the flag image for each row.
    QueryArticle->OnCalcFields = [](TDataSet* ds) {
        TGroupDataSet::Calc_GroupName(ds);
        T007ArticleDataSet::Calc_CreationDateTime(ds);
        T007ArticleDataSet::Calc_UpdateDateTime(ds);
        T007ArticleDataSet::Calc_Image(ds);
    };
    // Leaving a changed row writes it, whichever way the list leaves it.
    QueryArticle->BeforeScroll = [this](TDataSet*) { SaveBeforeLeaving(); };
    // Saves first, then points a search list at the current search SQL, so a refresh runs the
    // search again.
    QueryArticle->BeforeRefresh = [this](TDataSet* ds) {
        SaveBeforeLeaving();
        RenewSearchListing(ds);
    };
    QueryArticle->BeforeOpen = [this](TDataSet* ds) { RenewSearchListing(ds); };
    QueryArticle->BeforeClose = [this](TDataSet*) { SaveBeforeLeaving(); };

    FTranslator = new TDataSetTranslator(this);
    FTranslator->setObjectName(QStringLiteral("DataSetTranslator1"));
    // The shown fields in display order, each with its heading, width and alignment.
    FTranslator->LangStrings1 = QStringLiteral("Calc_CreationDateTime,创建时间,18,left\n"
                                                      "Title,文档标题,50,left\n"
                                                      "Calc_Image,标记,5,center\n"
                                                      "Calc_GroupName,分组,20,left\n"
                                                      "Calc_UpdateDateTime,编辑时间,25,left\n");

    btnAdd = AddToolButton(QStringLiteral("btnAdd"), QStringLiteral("创建新文档"));
    btnModify = AddToolButton(QStringLiteral("btnModify"), QStringLiteral("编辑"));
    btnModifyFloat = AddToolButton(QStringLiteral("btnModifyFloat"), QStringLiteral("浮动式编辑"));
    btnModifyFloat->hide();
    btnDelete = AddToolButton(QStringLiteral("btnDelete"), QStringLiteral("删除"));
    btnFlag = AddToolButton(QStringLiteral("btnFlag"), QStringLiteral("标记"));
    btnTopBar_Property = AddToolButton(QStringLiteral("btnTopBar_Property"), QStringLiteral("属性"));
    // The base toolbox button is not used by this frame.
    btnBaseToolsBox->hide();

    // Each action's handler runs inside TProcedure::Guarded, so a failure in it is handled there
    // rather than leaving the slot.
    auto action = [this](const char* AName, const QString& ACaption, void (TFrame007ArticleGrid::*AHandler)()) {
        auto* a = new QAction(ACaption, this);
        a->setObjectName(QLatin1String(AName));
        connect(a, &QAction::triggered, this, [this, AHandler] { TProcedure::Guarded(this, [this, AHandler] { (this->*AHandler)(); }); });
        return a;
    };
    ActionAdd = action("ActionAdd", QStringLiteral("创建新文档"), &TFrame007ArticleGrid::ActionAddExecute);
    ActionModify = action("ActionModify", QStringLiteral("编辑"), &TFrame007ArticleGrid::ActionModifyExecute);
    ActionDelete = action("ActionDelete", QStringLiteral("删除"), &TFrame007ArticleGrid::ActionDeleteExecute);
    Action_Business_Property =
        action("Action_Business_Property", QStringLiteral("属性"), &TFrame007ArticleGrid::Action_Business_PropertyExecute);
    ActionRefresh = action("ActionRefresh", QStringLiteral("刷新"), &TFrame007ArticleGrid::ActionRefreshExecute);

    // Buttons and menu items trigger the same actions, so each command has one handler.
    connect(btnAdd, &QToolButton::clicked, ActionAdd, &QAction::trigger);
    connect(btnModify, &QToolButton::clicked, ActionModify, &QAction::trigger);
    connect(btnDelete, &QToolButton::clicked, ActionDelete, &QAction::trigger);
    connect(btnTopBar_Property, &QToolButton::clicked, Action_Business_Property, &QAction::trigger);
    connect(btnFlag, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { Sub_PopupMenu_Flags(btnFlag); }); });
    connect(btnSearchOK, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { btnSearchOKClick(); }); });

    PopupMenuRight = new QMenu(this);
    PopupMenuRight->setObjectName(QStringLiteral("PopupMenuRight"));
    // Forwards to ATarget when one is given; items that get none are templates that other code
    // fills.
    auto item = [this](QMenu* AMenu, const char* AName, const QString& ACaption, QAction* ATarget) {
        QAction* a = AMenu->addAction(ACaption);
        a->setObjectName(QLatin1String(AName));
        if (ATarget)
            connect(a, &QAction::triggered, ATarget, &QAction::trigger);
        return a;
    };
    popRight_Add = item(PopupMenuRight, "popRight_Add", QStringLiteral("创建新文档"), ActionAdd);
    PopupMenuRight->addSeparator();
    popRight_Modify = item(PopupMenuRight, "popRight_Modify", QStringLiteral("编辑"), ActionModify);
    popRight_Delete = item(PopupMenuRight, "popRight_Delete", QStringLiteral("删除"), ActionDelete);
    PopupMenuRight->addSeparator();
    pmRightFlag = PopupMenuRight->addMenu(QStringLiteral("标记"));
    pmRightFlag->setObjectName(QStringLiteral("pmRightFlag"));
    popRight_Flag = pmRightFlag->menuAction();
    popRight_Flag->setObjectName(QStringLiteral("popRight_Flag"));
    // Hidden template item after which the flag items are built each time the menu opens.
    popRight_FlagMod = item(pmRightFlag, "popRight_FlagMod", QStringLiteral("(template)"), nullptr);
    popRight_FlagMod->setVisible(false);
    TxMenuImages::SetImageIndex(popRight_FlagMod, 0);
    PopupMenuRight->addSeparator();
    pmRightMoveTo = PopupMenuRight->addMenu(QStringLiteral("移动到"));
    pmRightMoveTo->setObjectName(QStringLiteral("pmRightMoveTo"));
    popRight_MoveTo = pmRightMoveTo->menuAction();
    popRight_MoveTo->setObjectName(QStringLiteral("popRight_MoveTo"));
    PopupMenuRight->addSeparator();
    popRight_Property = item(PopupMenuRight, "popRight_Property", QStringLiteral("属性"), Action_Business_Property);
    popRight_History = PopupMenuRight->addAction(QStringLiteral("历史版本…"));
    popRight_History->setObjectName(QStringLiteral("popRight_History"));
    Tx007Keys::ShowInMenu(popRight_History, T007Key::History);
    connect(popRight_History, &QAction::triggered, this,
            [this] { TProcedure::Guarded(this, [this] { Tx007History::ShowForCurrentNote(this); }); });
    PopupMenuRight->addSeparator();
    popRight_Refresh = item(PopupMenuRight, "popRight_Refresh", QStringLiteral("刷新"), ActionRefresh);
    // The right-click menu is brought up to date on every show.
    connect(PopupMenuRight, &QMenu::aboutToShow, this, [this] { TProcedure::Guarded(this, [this] { PopupMenuRightPopup(); }); });

    PopupMenuFlags = new QMenu(this);
    PopupMenuFlags->setObjectName(QStringLiteral("PopupMenuFlags"));
    popTopToolbar_FlagMod = item(PopupMenuFlags, "popTopToolbar_FlagMod", QStringLiteral("(template)"), nullptr);
    popTopToolbar_FlagMod->setVisible(false);
    TxMenuImages::SetImageIndex(popTopToolbar_FlagMod, 0);

    Tx007Keys::ShowInMenu(popRight_Add, T007Key::NewNote);
    Tx007Keys::ShowInMenu(popRight_Delete, T007Key::Delete);
    Tx007Keys::ShowInMenu(popRight_Refresh, T007Key::Refresh);
    DecorateToolBar();
    // Esc in the search box clears it, and a second one closes the bar. The box takes the keys
    // itself (its line edit only gets what it passes on).
    cboKey->installEventFilter(this);
}

// One table gives each toolbar button its glyph and tooltip; the tooltips built through Tx007Keys
// carry the key.
void TFrame007ArticleGrid::DecorateToolBar()
{
    struct TLook {
        QToolButton* Button;
        Tx007Glyphs::TGlyph Glyph;
        QString ToolTip;
    };
    const TLook looks[] = {
        {btnBaseRefresh, Tx007Glyphs::Refresh, Tx007Keys::ToolTip(QStringLiteral("刷新"), T007Key::Refresh)},
        {btnBaseSearch, Tx007Glyphs::Find, Tx007Keys::ToolTip(QStringLiteral("查找"), T007Key::Find)},
        {btnBaseToolsBox, Tx007Glyphs::Properties, QStringLiteral("工具箱")},
        {btnAdd, Tx007Glyphs::NewNote, Tx007Keys::ToolTip(QStringLiteral("创建新文档"), T007Key::NewNote)},
        {btnModify, Tx007Glyphs::Edit, QStringLiteral("在窗口中编辑当前文档")},
        {btnModifyFloat, Tx007Glyphs::Edit, QStringLiteral("浮动式编辑")},
        {btnDelete, Tx007Glyphs::Delete, Tx007Keys::ToolTip(QStringLiteral("删除当前文档"), T007Key::Delete)},
        {btnFlag, Tx007Glyphs::Flag, QStringLiteral("给当前文档加标记")},
        {btnTopBar_Property, Tx007Glyphs::Properties, QStringLiteral("当前文档的分组和时间")},
        {btnSearchOK, Tx007Glyphs::Find, QStringLiteral("查找标题或内容含有关键词的文档 (Enter)")},
        {btnSearchCancel, Tx007Glyphs::ClearSearch, QStringLiteral("关闭查找栏 (Esc)")},
    };
    for (const TLook& look : looks) {
        look.Button->setIcon(Tx007Glyphs::Icon(look.Glyph));
        look.Button->setToolTip(look.ToolTip);
    }
    // Only the two search-bar buttons show text beside the icon.
    btnSearchOK->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnSearchCancel->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void TFrame007ArticleGrid::FocusSearch()
{
    // The bar is shown first, since a hidden combo box cannot take focus; selecting all lets
    // typing replace the old key.
    pnlSearch->show();
    cboKey->setFocus(Qt::ShortcutFocusReason);
    cboKey->lineEdit()->selectAll();
}

// Only a bare Esc is taken. With text in the box it clears the text; with none it hides the bar
// and gives focus back to the grid. Either way the key goes no further.
bool TFrame007ArticleGrid::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == cboKey && AEvent->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(AEvent);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            if (!cboKey->currentText().isEmpty()) {
                cboKey->clearEditText();
            } else {
                pnlSearch->hide();
                FGrid->setFocus(Qt::ShortcutFocusReason);
            }
            return true;
        }
    }
    return TBaseFrameDataGrid::eventFilter(AWatched, AEvent);
}

// Group names are calculated fields, so recalculating shows the changed names.
void TFrame007ArticleGrid::DoNotice_DeleteGroup(int)
{
    QueryArticle->RecalcFields();
}

void TFrame007ArticleGrid::DoNotice_RefreshAllGroups()
{
    QueryArticle->RecalcFields();
}

// ---------------------------------------------------------------------------------------------
// Writing the current row

bool TFrame007ArticleGrid::Sub_SaveCurrentRecord()
{
    // The last error is cleared first, so callers read only this attempt's outcome.
    FLastSaveError.clear();
    FLastSaveErrorKind = TDbErrorKind::None;
    const bool editing = IsEditingRow();
    const int id = editing ? GetCurrentArticleID() : 0;
    TDbError error;
    // The listing's group is passed for a row being inserted. The ID is read before the post, so a
    // newly inserted row, which has ID 0 then, settles no draft here.
    if (Store().PostCurrentRow(QueryArticle, FLastWhere.GetGroupID(), TxClock::Now(), &error)) {
        if (editing) {
            FRefusedToLeave = false;
            // Stored now: the draft of what was typed is not needed any more.
            if (id > 0 && Drafts007)
                Drafts007->NoteSettled(T007NoteDraft::KeyForNote(id));
        }
        return true;
    }
    FLastSaveError = error.Text;
    FLastSaveErrorKind = error.Kind;
    return false;
}

bool TFrame007ArticleGrid::IsEditingRow() const
{
    return QueryArticle->Active() && (QueryArticle->State() == dsEdit || QueryArticle->State() == dsInsert);
}

bool TFrame007ArticleGrid::HasPendingChange() const
{
    // A row being inserted counts as pending even when none of its fields changed.
    return IsEditingRow() && (QueryArticle->State() == dsInsert || QueryArticle->Modified());
}

void TFrame007ArticleGrid::CancelPendingChange()
{
    // The ID is taken before Cancel. Unlike AbandonPendingChange, this also drops the note's
    // draft.
    const int id = GetCurrentArticleID();
    if (IsEditingRow())
        QueryArticle->Cancel();
    FRefusedToLeave = false;
    if (id > 0 && Drafts007)
        Drafts007->NoteSettled(T007NoteDraft::KeyForNote(id));
}

void TFrame007ArticleGrid::AbandonPendingChange()
{
    // Leaves the note's draft in place, so what was typed can be offered at the next start.
    if (IsEditingRow())
        QueryArticle->Cancel();
    FRefusedToLeave = false;
}

void TFrame007ArticleGrid::ShowSaveError(const QString& AFirstLine)
{
    // Rebuilds the error from the kind and text the last save left.
    TProcedure::ShowDbError(TDbError(FLastSaveErrorKind, FLastSaveError), this,
                            AFirstLine.isEmpty() ? SaveFailedLine() : AFirstLine);
}

bool TFrame007ArticleGrid::Sub_SaveCurrentRecord_WithErrorBox()
{
    if (Sub_SaveCurrentRecord())
        return true;
    // A conflict opens the resolution dialog instead of an error box.
    if (FLastSaveErrorKind == TDbErrorKind::Conflict)
        return ResolveConflict();
    ShowSaveError();
    return false;
}

bool TFrame007ArticleGrid::ResolveConflict()
{
    const int id = GetCurrentArticleID();
    int newID = 0;
    // newID is set when the user's text was stored as a new note; the list is then reloaded onto
    // that note.
    const bool settled = TDlg007ArticleConflict_UI::Resolve(this, QueryArticle, Store(), &newID);
    if (settled) {
        FRefusedToLeave = false;
        // Every text the user chose to keep is stored: the draft is not needed any more.
        if (id > 0 && Drafts007)
            Drafts007->NoteSettled(T007NoteDraft::KeyForNote(id));
    }
    if (newID > 0 && !RefreshAllRecords_LocateNew(newID) && !QueryArticle->LastError().isEmpty())
        TProcedure::ShowExceptionBox(QueryArticle->LastError(), this);
    // The pane shows the row as it is now (the stored text after "keep theirs").
    RestartScrollTimer();
    return settled;
}

// Skipped unless the database is shared, there are rows, and the row is in browse state, so a
// pending edit is never overwritten.
void TFrame007ArticleGrid::ReloadCurrentIfChangedElsewhere()
{
    // Only a shared database changes behind the list's back.
    if (!AnyDB || !AnyDB->IsRemote() || !HasRecords() || QueryArticle->State() != dsBrowse)
        return;
    bool changed = false;
    // Quietly: a failure here shows at the next save.
    if (Store().IsCurrentRowChangedElsewhere(QueryArticle, changed) && changed)
        QueryArticle->RefreshRecord();
}

// Called before any scroll, refresh or close of the query.
void TFrame007ArticleGrid::SaveBeforeLeaving()
{
    if (Sub_SaveCurrentRecord())
        return;
    // The box comes once the query is done with the move it refused, so nothing re-enters it
    // while the box is up. Only the first refusal gets the box; later ones (every click on
    // another row) a short hint, until the note is saved or its change given up.
    if (!FSaveErrorQueued) {
        // At most one box is queued until it has run; further refusals before then add nothing.
        FSaveErrorQueued = true;
        const TDbError error(FLastSaveErrorKind, FLastSaveError);
        // Read before FRefusedToLeave is set, so only the first refusal of a row shows the full
        // box and later ones show the hint.
        const bool again = FRefusedToLeave;
        FRefusedToLeave = true;
        QTimer::singleShot(0, this, [this, error, again] {
            FSaveErrorQueued = false;
            // A conflict is a choice, not an error: it is offered every time.
            if (error.Kind == TDbErrorKind::Conflict)
                ResolveConflict();
            else if (again)
                TProcedure::ShowHintText(FGrid, StayOnUnsavedHint(), 1500, 48);
            else
                TProcedure::ShowDbError(error, this, SaveFailedLine());
        });
    }
    // Stops the operation that called this, so the list stays on the row with its text pending.
    AbortDataSetOperation();
}

// Builds a draft from the row's current values.
T007NoteDraft TFrame007ArticleGrid::CurrentRowDraft() const
{
    T007NoteDraft d;
    d.ArticleID = GetCurrentArticleID();
    d.Key = T007NoteDraft::KeyForNote(d.ArticleID);
    d.GroupID = GetCurrentGroupID();
    d.Title = GetCurrentString(QStringLiteral("Title"));
    d.Content = GetCurrentString(QStringLiteral("Content"));
    if (const TField* update = QueryArticle->FindField(QStringLiteral("UpdateDateTime")))
        d.BaseUpdateDateTime = update->OldValue().toDouble();
    d.Origin = QStringLiteral("pane");
    return d;
}

QString TFrame007ArticleGrid::StayOnUnsavedHint()
{
    return QStringLiteral("这篇文档还没有保存，不能切换到别的文档。请先保存，或取消修改。");
}

// ---------------------------------------------------------------------------------------------
// Listing

T007NoteStore TFrame007ArticleGrid::Store() const
{
    // A new store over AnyDB on each call.
    return T007NoteStore(AnyDB);
}

bool TFrame007ArticleGrid::OpenList(TAnyDB_Firedac AListing, bool ACloseFirst, bool AGoFirst, const TLastWhere& AWhere,
                                    const QString& ASearchKey)
{
    // Whatever list the user asks for now replaces a search still running.
    if (IsSearching()) {
        CancelSearch();
        StopIndexSearch();
        ShowSearching(QString());
    }
    // Kept so a failed switch can restore the previous filter.
    const TLastWhere before = FLastWhere;
    ClearLastWhereAndTextColor();
    // Search results arrive with ACloseFirst false and open straight away.
    if (!ACloseFirst)
        return OpenListNow(AListing, AGoFirst, AWhere, ASearchKey, before);
    // The statement is a value of its own; the list is filled from it after the pause.
    auto listing = std::make_shared<TAnyDB_Firedac>(std::move(AListing));
    if (CloseDataSetAndDelay100ms([this, listing, AGoFirst, AWhere, ASearchKey, before] {
            return OpenListNow(*listing, AGoFirst, AWhere, ASearchKey, before);
        }))
        return true;
    // Still active means the close was refused because a changed row could not be written.
    if (QueryArticle->Active()) {
        // A changed row could not be written: the list stays as it is (the error is shown).
        FLastWhere = before;
    }
    return false;
}

// Opens the listing into the query, keeping FLastWhere on the previous filter if the open list
// cannot be left.
bool TFrame007ArticleGrid::OpenListNow(TAnyDB_Firedac& AListing, bool AGoFirst, const TLastWhere& AWhere,
                                       const QString& ASearchKey, const TLastWhere& ABefore)
{
    TDbError error;
    // While this is true, the BeforeOpen hook leaves the listing SQL alone.
    FOpeningList = true;
    const bool opened = T007NoteStore::Open(AListing, QueryArticle, &error);
    FOpeningList = false;
    if (!opened) {
        if (QueryArticle->Active()) {
            // The open list could not be left; the reason is shown already.
            FLastWhere = ABefore;
            return false;
        }
        TProcedure::ShowDbError(error, this, QStringLiteral("读取文档列表失败："));
        return false;
    }
    // Set only after a successful open; ordinary lists pass an empty key, so their refreshes run
    // no search.
    FSearchKey = ASearchKey;
    // Only the newest-first listing starts on the first row; the others start on the last.
    if (AGoFirst)
        QueryArticle->First();
    else
        QueryArticle->Last();
    FLastWhere = AWhere;
    return true;
}

bool TFrame007ArticleGrid::LoadRecords_All()
{
    return OpenList(Store().List_All(), true, false, TLastWhere());
}

bool TFrame007ArticleGrid::LoadRecords_ByFlag(int AFlag)
{
    TLastWhere where;
    where.SetFlag(AFlag);
    return OpenList(Store().List_ByFlag(AFlag), true, false, where);
}

bool TFrame007ArticleGrid::LoadRecords_ByGroupID_FirstLevel(int AGroupID)
{
    TLastWhere where;
    where.SetGroupID(AGroupID);
    return OpenList(Store().List_ByGroupID_FirstLevel(AGroupID), true, false, where);
}

bool TFrame007ArticleGrid::LoadRecords_ByGroupID_SecondLevel(int AGroupID)
{
    TLastWhere where;
    where.SetGroupID(AGroupID);
    return OpenList(Store().List_ByGroupID_SecondLevel(AGroupID), true, false, where);
}

bool TFrame007ArticleGrid::LoadRecords_SortByCreationDateTime()
{
    return OpenList(Store().List_SortByCreationDateTime(), true, false, TLastWhere());
}

bool TFrame007ArticleGrid::LoadRecords_SortByUpdateDateTime()
{
    return OpenList(Store().List_SortByUpdateDateTime(), true, false, TLastWhere());
}

bool TFrame007ArticleGrid::LoadRecords_SortByUpdateDateTime_DESC()
{
    return OpenList(Store().List_SortByUpdateDateTime_DESC(), true, true, TLastWhere());
}

bool TFrame007ArticleGrid::LoadRecords_ByKey(const QString& AKey)
{
    // An empty or blank key lists every note. Otherwise the search takes one of three routes: a
    // large index is scanned on a thread, a small one is searched here, and without an index the
    // database is asked in the background.
    const QString key = AKey.trimmed();
    if (key.isEmpty())
        return LoadRecords_All();
    // The search keeps the list open until the new one replaces it; its where-record stays empty.
    TAnyDB_Firedac statement = Store().List_ByKey(key);
    if (NoteSearch && NoteSearch->Index() && NoteSearch->Index()->FileSize() > IndexScanOnThreadBytes) {
        if (StartIndexSearch(key, statement))
            return true;
    } else {
        std::vector<int> found, all;
        // Find fills the matching IDs and the list of all IDs that List_ByIDs is built from.
        if (NoteSearch && NoteSearch->Find(statement, found, all))
            return OpenList(Store().List_ByIDs(found, all), false, false, TLastWhere(), key);
    }
    // Without the index the database reads every note's text: away from the window.
    StartBackgroundSearch(key);
    return true;
}

bool TFrame007ArticleGrid::IsSearching() const
{
    // True while either kind of search is running.
    return (FBackground && FBackground->IsRunning()) || FIndexScan;
}

// Only signals; each search's finish handler sees the cancel and leaves the list as it was.
void TFrame007ArticleGrid::CancelSearch()
{
    if (FBackground && FBackground->IsRunning())
        FBackground->Cancel();
    if (FIndexScanCancel)
        FIndexScanCancel->store(true);
}

// Returns false when the index cannot prepare the search, and the caller falls back to the
// database. Only one scan thread runs at a time.
bool TFrame007ArticleGrid::StartIndexSearch(const QString& AKey, TAnyDB_Firedac& AStatement)
{
    StopIndexSearch();
    const auto prepared = NoteSearch->PrepareFind(AStatement);
    if (!prepared)
        return false;
    MakeSearchingWidgets();
    struct TAnswer {
        std::vector<int> Found;
        QString Error;
        bool Ok = false;
    };
    // Shared, so the thread and the finish handler keep the answer and cancel flag alive whichever
    // ends first.
    auto answer = std::make_shared<TAnswer>();
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    FIndexScanCancel = cancel;
    FIndexScan = QThread::create([prepared, answer, cancel] {
        answer->Ok = prepared->Run(answer->Found, &answer->Error, cancel.get());
    });
    FIndexScan->setObjectName(QStringLiteral("NoteSearchScan"));
    QThread* scan = FIndexScan;
    // The handler runs in this frame's thread, after the scan thread has finished.
    connect(scan, &QThread::finished, this, [this, scan, prepared, answer, cancel, AKey] {
        // Stopped and waited for already (another list replaced it).
        if (scan != FIndexScan)
            return;
        FIndexScan = nullptr;
        FIndexScanCancel.reset();
        scan->deleteLater();
        ShowSearching(QString());
        if (cancel->load())
            return;   // the list stays as it was
        // Runs synchronously inside the handler, so capturing by reference is enough.
        TProcedure::Guarded(this, [&] {
            if (!answer->Ok) {
                // The index could not be read: it is built afresh and the database answers now.
                NoteSearch->FindFailed(answer->Error);
                StartBackgroundSearch(AKey);
                return;
            }
            OpenList(Store().List_ByIDs(answer->Found, prepared->AllArticleIDs), false, false, TLastWhere(), AKey);
        });
    });
    FIndexScan->start();
    ShowSearching(AKey);
    return true;
}

// FIndexScan is cleared before waiting, so the finish handler, which runs later, sees a different
// thread and does nothing. This blocks until the scan ends.
void TFrame007ArticleGrid::StopIndexSearch()
{
    if (!FIndexScan)
        return;
    QThread* scan = FIndexScan;
    FIndexScan = nullptr;
    if (FIndexScanCancel)
        FIndexScanCancel->store(true);
    FIndexScanCancel.reset();
    scan->wait();
    delete scan;
}

// Made once, on the first search. The label is a child of the grid's viewport so it can cover it.
void TFrame007ArticleGrid::MakeSearchingWidgets()
{
    if (FSearchingLabel)
        return;
    FSearchingLabel = new QLabel(FGrid->viewport());
    FSearchingLabel->setObjectName(QStringLiteral("lblSearching"));
    FSearchingLabel->setTextFormat(Qt::PlainText);  // it quotes the typed search key
    FSearchingLabel->setAlignment(Qt::AlignCenter);
    FSearchingLabel->setAutoFillBackground(true);
    FSearchingLabel->hide();
    // The Esc shortcut works anywhere in the frame but is enabled only while a search runs.
    FCancelSearchKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    FCancelSearchKey->setContext(Qt::WidgetWithChildrenShortcut);
    FCancelSearchKey->setEnabled(false);
    connect(FCancelSearchKey, &QShortcut::activated, this, [this] { CancelSearch(); });
}

// The background select and its connection are made once and reused.
void TFrame007ArticleGrid::StartBackgroundSearch(const QString& AKey)
{
    MakeSearchingWidgets();
    if (!FBackground) {
        FBackground = new TBackgroundSelect(this);
        connect(FBackground, &TBackgroundSelect::Finished, this,
                [this](const QList<TFbRows>& ARows, const QString& AError, bool ACancelled) {
                    TProcedure::Guarded(this, [&] { BackgroundSearchFinished(ARows, AError, ACancelled); });
                });
    }
    // SearchStatements, when set, replaces the store's statements.
    const auto statements = SearchStatements ? SearchStatements(AKey) : Store().SearchIDs_Statements(AKey);
    // Kept for the finish handler, which gets only the rows.
    FBackgroundKey = AKey;
    FBackground->Start(AnyDB ? AnyDB->ConnectParams() : TFbConnectParams(), statements);
    ShowSearching(AKey);
}

// A non-empty key starts the busy display; an empty one ends it.
void TFrame007ArticleGrid::ShowSearching(const QString& AKey)
{
    const bool busy = !AKey.isEmpty();
    FCancelSearchKey->setEnabled(busy);
    if (busy) {
        FSearchingLabel->setText(QStringLiteral("正在查找“%1”……（按 Esc 取消）").arg(AKey));
        FGrid->viewport()->setCursor(Qt::BusyCursor);
        // Said only when the search takes long enough to be noticed, so a quick one never flashes.
        QTimer::singleShot(150, FSearchingLabel, [this] {
            if (!IsSearching())
                return;
            FSearchingLabel->setGeometry(FGrid->viewport()->rect());
            FSearchingLabel->show();
            FSearchingLabel->raise();
        });
    } else {
        FSearchingLabel->hide();
        FGrid->viewport()->unsetCursor();
    }
}

// Two row sets are expected, the found IDs and then all IDs; fewer than two is treated as a
// failure even with no error text.
void TFrame007ArticleGrid::BackgroundSearchFinished(const QList<TFbRows>& ARows, const QString& AError,
                                                    bool ACancelled)
{
    ShowSearching(QString());
    if (ACancelled)
        return;   // the list stays as it was
    if (!AError.isEmpty() || ARows.size() < 2) {
        TProcedure::ShowExceptionBox(AError, this, QStringLiteral("读取文档列表失败："));
        return;
    }
    const auto ids = [](const TFbRows& ARows) {
        std::vector<int> list;
        list.reserve(static_cast<size_t>(ARows.Rows.size()));
        for (const auto& row : ARows.Rows)
            list.push_back(row.value(0).toInt());
        return list;
    };
    OpenList(Store().List_ByIDs(ids(ARows.at(0)), ids(ARows.at(1))), false, false, TLastWhere(), FBackgroundKey);
}

// When a search list is opened or refreshed from outside OpenList, the query's SQL and parameters
// are rebuilt from List_Search, so the refresh reruns the search.
void TFrame007ArticleGrid::RenewSearchListing(TDataSet* ADataSet)
{
    if (FSearchKey.isEmpty() || FOpeningList)
        return;
    TAnyDB_Firedac listing = Store().List_Search(FSearchKey);
    ADataSet->SetSQL(listing.SqlText());
    ADataSet->ClearParams();
    for (int i = 0; i < listing.Params().GetCount(); ++i) {
        const TAnyFieldParam* p = listing.Params().Items(i);
        ADataSet->SetParam(p->ParamName, p->VariantValue);
    }
}

// A blank key lists every note.
void TFrame007ArticleGrid::btnSearchOKClick()
{
    const QString key = cboKey->currentText().trimmed();
    if (key.isEmpty())
        LoadRecords_All();
    else
        LoadRecords_ByKey(key);
}

void TFrame007ArticleGrid::ActionRefreshExecute()
{
    // Reports its own failure.
    RefreshAllRecords_Manual();
}

// ---------------------------------------------------------------------------------------------
// Records

bool TFrame007ArticleGrid::IsCurrentArticle(int AArticleID) const
{
    // An ID of 0 or less means the new row being inserted that has no ID yet.
    if (!HasRecords())
        return false;
    if (AArticleID > 0)
        return GetCurrentArticleID() == AArticleID;
    return QueryArticle->State() == dsInsert && GetCurrentArticleID() <= 0;
}

// Returns the new note's ID, or 0 when the pane's text could not be saved or the dialog stored
// nothing.
int TFrame007ArticleGrid::Sub_AddRecord()
{
    // What is typed in the pane is written first, so the new note never waits on it.
    if (!Sub_SaveCurrentRecord_WithErrorBox())
        return 0;
    const int group = GetLastWhereGroupID_Or_CurrentGroupID();
    const int id = TDlg007Article_UI::Show_ForAdd(this, group);
    T007NoteSearch::NoteChanged(id);
    if (id > 0 && !RefreshAllRecords_LocateNew(id) && !QueryArticle->LastError().isEmpty())
        TProcedure::ShowExceptionBox(QueryArticle->LastError(), this);
    return id;
}

bool TFrame007ArticleGrid::Sub_ModifyRecord()
{
    if (!HasRecords())
        return false;
    // The dialog reads the stored note: what the pane holds is written first so it shows that.
    if (!Sub_SaveCurrentRecord_WithErrorBox())
        return false;
    // Read after the save, which may have resolved a conflict and moved the list.
    const int id = GetCurrentArticleID();
    if (!TDlg007Article_UI::Show_ForModify(this, id))
        return false;
    T007NoteSearch::NoteChanged(id);
    RefreshAllRecords_Default();
    return true;
}

bool TFrame007ArticleGrid::Sub_DeleteRecord()
{
    if (!HasRecords())
        return false;
    // Taken before the delete, which leaves another row current.
    const int id = GetCurrentArticleID();
    if (!Sub_Base_DeleteCurrentRecord(QStringLiteral("Title")))
        return false;
    T007NoteSearch::NoteChanged(id);
    // Deleted on the user's word, with whatever was typed into it.
    if (Drafts007 && id > 0)
        Drafts007->NoteSettled(T007NoteDraft::KeyForNote(id));
    return true;
}

int TFrame007ArticleGrid::CurrentFlag() const
{
    return GetCurrentInteger(QStringLiteral("Flag"));
}

// With AKeepInsertPending, as the toolbar menu passes, a row being inserted only gets the field
// set and stays unsaved; the right-click menu passes false and writes the row first.
bool TFrame007ArticleGrid::SetCurrentFlag(int AFlagID, bool AKeepInsertPending)
{
    if (!HasRecords())
        return false;
    TDataSet* ds = QueryArticle;
    TField* flag = ds->FieldByName(QStringLiteral("Flag"));
    if (ds->State() == dsInsert && AKeepInsertPending)
        return flag->SetAsInteger(AFlagID);
    // Text typed in the pane is written as any edit is (with its time stamp); the flag itself
    // leaves UPDATEDATETIME alone.
    if (!Sub_SaveCurrentRecord_WithErrorBox())
        return false;
    TDbError error;
    // Writes only the flag.
    if (T007NoteStore::WriteFlag(ds, AFlagID, &error))
        return true;
    FLastSaveError = error.Text;
    if (!FLastSaveError.isEmpty())
        ShowSaveError(QStringLiteral("标记失败："));
    return false;
}

void TFrame007ArticleGrid::Sub_PopupMenu_Flags(QWidget* ASender)
{
    // With no rows the flag menu does not open.
    if (!HasRecords())
        return;
    TArticleFlagUtils::BuildMenuItems_After(popTopToolbar_FlagMod, CurrentFlag(), [this](int AFlagID) {
        TProcedure::Guarded(this, [this, AFlagID] { SetCurrentFlag(AFlagID, true); });
    });
    TProcedure::PopupUnderControl(PopupMenuFlags, ASender ? ASender : btnFlag);
}

bool TFrame007ArticleGrid::MoveCurrentToGroup(int ANewGroupID)
{
    // Rejects a group ID of 0 or less before saving anything.
    if (ANewGroupID <= 0 || !HasRecords())
        return false;
    if (!Sub_SaveCurrentRecord_WithErrorBox())
        return false;
    return Sub_Base_ChangeGroupID_AfterMove(ANewGroupID);
}

bool TFrame007ArticleGrid::Sub_Base_ChangeGroupID_AfterDrag(int ANewGroupID)
{
    if (!HasRecords())
        return false;
    if (!Sub_SaveCurrentRecord_WithErrorBox())
        return false;
    return TBaseFrameDataGrid::Sub_Base_ChangeGroupID_AfterDrag(ANewGroupID);
}

bool TFrame007ArticleGrid::ShowPropertyDialog()
{
    if (!HasRecords())
        return false;
    if (!Sub_SaveCurrentRecord_WithErrorBox())
        return false;
    const int id = GetCurrentArticleID();
    // The dialog edits QueryArticle's current row directly.
    const bool ok = TDlg007ArticleProperty_UI::Show(this, QueryArticle);
    // A title changed in the dialog is written with the OK.
    T007NoteSearch::NoteChanged(id);
    // The dialog may have left a typed title pending in the row: the pane shows the row again,
    // and the title is kept as a draft as if typed there.
    RestartScrollTimer();
    // Registers the draft only when a change is still pending on the same saved note; the callback
    // checks this again when it runs and returns false to skip.
    if (HasPendingChange() && Drafts007 && GetCurrentArticleID() == id && id > 0) {
        Drafts007->NoteChanged(T007NoteDraft::KeyForNote(id), this, [this, id](T007NoteDraft& ADraft) {
            if (GetCurrentArticleID() != id || !HasPendingChange())
                return false;
            ADraft = CurrentRowDraft();
            return true;
        });
    }
    return ok;
}

// Builds the group and flag submenus for the current row; with no rows the flag items are built
// without handlers and disabled.
void TFrame007ArticleGrid::PopupMenuRightPopup()
{
    const bool rows = HasRecords();
    popRight_History->setEnabled(rows);
    pmRightMoveTo->clear();
    popRight_MoveTo->setEnabled(rows);
    if (rows) {
        TGroupMoveMenuHelper::BuildSubItems(kCategoryID, pmRightMoveTo, GetCurrentGroupID(), [this](QAction* AItem) {
            // The target group is carried in the item's data; 0 does nothing.
            const int group = AItem ? AItem->data().toInt() : 0;
            TProcedure::Guarded(this, [this, group] {
                if (group > 0)
                    MoveCurrentToGroup(group);
            });
        });
        TArticleFlagUtils::BuildMenuItems_After(popRight_FlagMod, CurrentFlag(), [this](int AFlagID) {
            TProcedure::Guarded(this, [this, AFlagID] { SetCurrentFlag(AFlagID, false); });
        });
    } else {
        TArticleFlagUtils::BuildMenuItems_After(popRight_FlagMod, 0, nullptr);
        for (QAction* a : pmRightFlag->actions())
            a->setEnabled(false);
    }
}

// ---------------------------------------------------------------------------------------------
// Changes typed in the editor pane

bool TFrame007ArticleGrid::ApplyEditorChange(int AArticleID, const QString& AFieldName, const QString& AValue)
{
    // Three cases: the note is the list's current row and the value is set in place; it is
    // elsewhere in the list and the list goes to it and back; or it is not in the list and is
    // written directly.
    TDataSet* ds = QueryArticle;
    if (IsCurrentArticle(AArticleID)) {
        ds->Edit();
        if (ds->FieldByName(AFieldName)->SetAsString(AValue))
            return true;
        TProcedure::ShowExceptionBox(ds->LastError(), this, SaveFailedLine());
        return false;
    }
    // A new note that is no longer current has no row to put the text into.
    if (AArticleID <= 0)
        return false;

    // The list has left the note the pane still shows (the pane follows 100 ms later). The text
    // belongs to that note: put it there and come back, which writes it as leaving any row does.
    if (ds->Active() && ds->FindRow(QStringLiteral("ArticleID"), AArticleID) >= 0) {
        // The bookmark brings the list back to the row it was on.
        const TBookmark back = ds->GetBookmark();
        if (!ds->Locate(QStringLiteral("ArticleID"), AArticleID)) {
            if (!ds->LastError().isEmpty())
                TProcedure::ShowExceptionBox(ds->LastError(), this, SaveFailedLine());
            return false;
        }
        ds->Edit();
        if (!ds->FieldByName(AFieldName)->SetAsString(AValue)) {
            TProcedure::ShowExceptionBox(ds->LastError(), this, SaveFailedLine());
            return false;
        }
        // Going back writes the note; when that fails the list stays on it with the text
        // pending, and the pane, which shows it, keeps what was typed.
        if (back.IsValid())
            ds->GotoBookmark(back);
        return true;
    }

    // The note is not in the list (being reloaded, or another list): write it directly.
    TDbError error;
    // A direct write carries the current time and settles the note's draft at once.
    if (Store().WriteText(AArticleID, AFieldName, AValue, TxClock::Now(), &error)) {
        if (Drafts007)
            Drafts007->NoteSettled(T007NoteDraft::KeyForNote(AArticleID));
        return true;
    }
    TProcedure::ShowDbError(error, this, SaveFailedLine());
    return false;
}
