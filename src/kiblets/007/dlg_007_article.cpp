/*
 * Runs the modal note editor: a title field, a group combo and a text memo, all bound to one
 * private query. That query is opened for a new or an existing note through T007NoteStore and
 * written on OK. Preparing records the opened title and text as a baseline (Opened) and picks a
 * draft key. From then on, typing feeds Drafts007 through TextChanged, while OK, Cancel, Esc and
 * close each settle or keep that draft. A modify save that collides with another save is handed to
 * the conflict dialog. TDlg007Article_UI wraps construction, preparation and exec of a stack
 * instance.
 */
#include "kiblets/007/dlg_007_article.h"

#include "kiblets/007/dlg_007_article_conflict.h"
#include "kiblets/007/note_store.h"

#include "data/dataset.h"
#include "data/field.h"
#include "host/globals.h"
#include "host/program_closing.h"
#include "kiblets/007/article.h"
#include "views/db_edit.h"
#include "views/db_memo.h"
#include "kiblets/007/dm_007.h"
#include "kiblets/007/discard_question.h"
#include "kiblets/007/frame_007_article_grid.h"
#include "kiblets/007/note_drafts.h"
#include "kiblets/007/notepad_images.h"
#include "kiblets/007/notepad_keys.h"
#include "util/tx_date_time.h"
#include "kiblets/007/group_picker_selection.h"
#include "views/group_combo_box.h"
#include "views/note_text.h"
#include "views/procedure_messages.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace {
// This is handed to the group combo as its category.
constexpr int kCategoryID = 1;
}

TDlg007Article::TDlg007Article(QWidget* AOwner) : TBaseDlgOKCancel_ForAddModify(AOwner)
{
    setObjectName(QStringLiteral("Dlg007Article"));
    SetDesignCaption(QStringLiteral("创建新文档/编辑/Icon"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinMaxButtonsHint);

    // The query has the dialog as its parent; the destructor leaves its edit state before both go.
    FQuery = new TDataSet(this);
    FQuery->setObjectName(QStringLiteral("FDQuery1"));
    // These are the seven columns of the note row that the editors and the saves below read and
    // write.
    for (const char* name : {"ARTICLEID", "GROUPID", "TITLE", "CONTENT", "FLAG", "CREATIONDATETIME", "UPDATEDATETIME"})
        FQuery->AddDataField(QLatin1String(name));
    // Posts go to the grid's note table, with rows keyed by ArticleID.
    FQuery->SetUpdateTable(TFrame007ArticleGrid::TableName(), QStringLiteral("ArticleID"));

    lblTitle = new QLabel(QStringLiteral("标题"), pnlClient);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setCursor(Qt::PointingHandCursor);
    lblTitle->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    // A QLabel has no click signal, so eventFilter catches the left-button release to open the
    // date menu.
    lblTitle->installEventFilter(this);
    EditTitle = new TDBEdit(pnlClient);
    EditTitle->setObjectName(QStringLiteral("EditTitle"));
    EditTitle->SetDataSource(FQuery);
    EditTitle->SetDataField(QStringLiteral("TITLE"));
    lblGroupName = new QLabel(QStringLiteral("分组"), pnlClient);
    lblGroupName->setObjectName(QStringLiteral("lblGroupName"));

    auto* top = new QGridLayout;
    top->setContentsMargins(10, 10, 10, 6);
    top->setHorizontalSpacing(6);
    top->setVerticalSpacing(8);
    top->addWidget(lblTitle, 0, 0);
    top->addWidget(EditTitle, 0, 1);
    auto* groupRow = new QHBoxLayout;
    groupRow->setSpacing(6);
    groupRow->addStretch(0);
    top->addWidget(lblGroupName, 1, 0);
    top->addLayout(groupRow, 1, 1);

    frmGroupComboBox = new TFrameGroupComboBox(pnlClient);
    frmGroupComboBox->setObjectName(QStringLiteral("frmGroupComboBox"));
    frmGroupComboBox->SetComboWidth(213);
    frmGroupComboBox->setStyleSheet(QStringLiteral("QComboBox { color: black; }"));
    frmGroupComboBox->SetCategoryID(kCategoryID);
    groupRow->insertWidget(0, frmGroupComboBox);
    groupRow->addStretch(1);

    FPageControl = new QTabWidget(pnlClient);
    FPageControl->setObjectName(QStringLiteral("PageControl1"));
    auto* page = new QWidget(FPageControl);
    page->setObjectName(QStringLiteral("TabSheetContent"));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    pnlContentToolbar = new QWidget(page);
    pnlContentToolbar->setObjectName(QStringLiteral("pnlContentToolbar"));
    auto* bar = new QHBoxLayout(pnlContentToolbar);
    bar->setContentsMargins(2, 1, 2, 1);
    btnInsertWords = new QToolButton(pnlContentToolbar);
    btnInsertWords->setObjectName(QStringLiteral("btnInsertWords"));
    btnInsertWords->setText(QStringLiteral("插入"));
    btnInsertWords->setAutoRaise(true);
    bar->addWidget(btnInsertWords);
    bar->addStretch(1);
    MemoContent = new TDBMemo(page);
    MemoContent->setObjectName(QStringLiteral("MemoContent"));
    MemoContent->SetDataSource(FQuery);
    MemoContent->SetDataField(QStringLiteral("CONTENT"));
    MemoContent->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MemoContent->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pageLayout->addWidget(pnlContentToolbar);
    pageLayout->addWidget(MemoContent, 1);
    FPageControl->addTab(page, QStringLiteral("内容"));

    auto* root = new QVBoxLayout(pnlClient);
    root->setContentsMargins(0, 0, 0, 0);
    root->addLayout(top);
    root->addWidget(FPageControl, 1);

    PopupMenuTitle = new QMenu(this);
    PopupMenuTitle->setObjectName(QStringLiteral("PopupMenuTitle"));
    popInsertDate1 = PopupMenuTitle->addAction(QStringLiteral("插入创建日期"));
    popInsertDate1->setObjectName(QStringLiteral("popInsertDate1"));
    popInsertDate2 = PopupMenuTitle->addAction(QStringLiteral("插入当前日期"));
    popInsertDate2->setObjectName(QStringLiteral("popInsertDate2"));
    // Every handler runs through TProcedure::Guarded with the dialog as owner, as does the label
    // click in eventFilter.
    connect(popInsertDate1, &QAction::triggered, this, [this] { TProcedure::Guarded(this, [this] { InsertDateIntoTitle(true); }); });
    connect(popInsertDate2, &QAction::triggered, this, [this] { TProcedure::Guarded(this, [this] { InsertDateIntoTitle(false); }); });
    connect(btnInsertWords, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { btnInsertWordsClick(); }); });
    btnInsertWords->setIcon(Tx007Glyphs::Icon(Tx007Glyphs::Insert));
    btnInsertWords->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnInsertWords->setToolTip(QStringLiteral("插入分隔符或日期"));

    // Ctrl+S saves here as it does in the pane: it is the OK button.
    auto* save = new QAction(this);
    save->setObjectName(QStringLiteral("actSave"));
    save->setShortcuts(Tx007Keys::Binding(T007Key::Save).Sequences);
    save->setShortcutContext(Qt::WindowShortcut);
    // The shortcut clicks OK rather than saving directly, so it takes the same btnOKClick path,
    // including keeping the dialog open on failure.
    connect(save, &QAction::triggered, btnOK, &QPushButton::click);
    addAction(save);
    btnOK->setToolTip(Tx007Keys::ToolTip(QStringLiteral("保存"), T007Key::Save));
    btnCancel->setToolTip(QStringLiteral("不保存，关闭 (Esc)"));

    // From the title straight to the text, then the group and the buttons.
    setTabOrder(EditTitle, MemoContent);
    setTabOrder(MemoContent, frmGroupComboBox->cbo);
    setTabOrder(frmGroupComboBox->cbo, btnInsertWords);
    setTabOrder(btnInsertWords, btnOK);
    setTabOrder(btnOK, btnCancel);

    // Both editors report every change to TextChanged, which keeps the draft current.
    connect(EditTitle, &QLineEdit::textChanged, this, [this] { TextChanged(); });
    connect(MemoContent, &QPlainTextEdit::textChanged, this, [this] { TextChanged(); });

    resize(720, 520);
}

TDlg007Article::~TDlg007Article()
{
    // Leaves an insert or edit without posting, so nothing half-edited is written as the query is
    // destroyed.
    if (FQuery->State() == dsEdit || FQuery->State() == dsInsert)
        FQuery->Cancel();
}

void TDlg007Article::setVisible(bool AVisible)
{
    // The limits are applied after the base call, on each show, so they replace whatever sizing
    // the base applies when it shows.
    TBaseDlgOKCancel_ForAddModify::setVisible(AVisible);
    // This one may be resized and maximised, unlike the fixed dialogs it derives from.
    setMinimumSize(420, 300);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setSizeGripEnabled(true);
}

bool TDlg007Article::PrepareForAdd(int AGroupID)
{
    // Clears any note ID before a fresh row is opened.
    SetModifyingID(0);
    TDbError error;
    if (!T007NoteStore(AnyDB).OpenForAdd(FQuery, &error)) {
        TProcedure::ShowExceptionBox(error.Text, this);
        return false;
    }
    // Both times start equal; SaveAdd stamps them again at the moment of posting.
    const TDateTime now = TxClock::Now();
    FQuery->FieldByName(QStringLiteral("CreationDateTime"))->SetAsDateTime(now);
    FQuery->FieldByName(QStringLiteral("UpdateDateTime"))->SetAsDateTime(now);
    // A group ID below 1 asks for no particular group, so the first combo entry is chosen when the
    // combo has entries.
    if (AGroupID >= 1)
        frmGroupComboBox->SetCurrentGroupID(AGroupID);
    else if (frmGroupComboBox->cbo->count() > 0)
        frmGroupComboBox->cbo->setCurrentIndex(0);
    EditTitle->setFocus();
    // Each add gets a new key, so separate new notes keep separate drafts. An edit uses a key
    // derived from the note's ID instead.
    FDraftKey = T007NoteDraft::NewKey();
    // This must follow the load, so the baseline is the text as stored or as freshly prepared.
    // IsTextChanged compares against it.
    Opened();
    return true;
}

bool TDlg007Article::PrepareForModify(int AArticleID)
{
    SetModifyingID(AArticleID);
    TDbError error;
    if (!T007NoteStore(AnyDB).OpenForModify(FQuery, AArticleID, &error)) {
        TProcedure::ShowExceptionBox(error.Text, this);
        return false;
    }
    // The group may not be found, for example when the note has no group or its group was deleted.
    // The combo's resulting ID is remembered, so SaveModify writes GroupID only when the user
    // changes it.
    SelectGroupOf(frmGroupComboBox, FQuery->FieldByName(QStringLiteral("GroupID"))->AsInteger());
    FShownGroupID = frmGroupComboBox->CurrentGroupID();
    MemoContent->setFocus();
    FDraftKey = T007NoteDraft::KeyForNote(AArticleID);
    // This becomes BaseUpdateDateTime in CurrentDraft, the stored version the draft was started
    // from.
    FOpenedUpdateDateTime = FQuery->FieldByName(QStringLiteral("UpdateDateTime"))->AsDateTime();
    Opened();
    return true;
}

bool TDlg007Article::SaveAdd()
{
    // The query enters edit state before any field is written.
    FQuery->Edit();
    TDbError error;
    // The ID is fetched only at save time. A result of 0 or less is a failure, and error carries
    // its text.
    const int id = T007NoteStore(AnyDB).GetNextArticleID(&error);
    if (id <= 0) {
        TProcedure::ShowExceptionBox(error.Text, this);
        return false;
    }
    const TDateTime now = TxClock::Now();
    // The times are stamped again so they record the save moment, not the time the dialog opened.
    FQuery->FieldByName(QStringLiteral("ArticleID"))->SetAsInteger(id);
    FQuery->FieldByName(QStringLiteral("GroupID"))->SetAsInteger(frmGroupComboBox->CurrentGroupID());
    FQuery->FieldByName(QStringLiteral("CreationDateTime"))->SetAsDateTime(now);
    FQuery->FieldByName(QStringLiteral("UpdateDateTime"))->SetAsDateTime(now);
    // On failure the method returns false; btnOKClick then keeps the dialog open with the text
    // intact.
    if (!TProcedure::PostWithExceptionBox(FQuery, this))
        return false;
    // Show_ForAdd reads this after exec returns.
    FResultArticleID = id;
    // A saved note's draft is settled so it is not offered back; this is skipped when there is no
    // draft store.
    if (Drafts007)
        Drafts007->NoteSettled(FDraftKey);
    return true;
}

bool TDlg007Article::SaveModify()
{
    FQuery->Edit();
    // Only a group the user picked is written: a note in no group, or in one deleted since, keeps
    // its group when only its text was edited.
    if (frmGroupComboBox->CurrentGroupID() != FShownGroupID)
        FQuery->FieldByName(QStringLiteral("GroupID"))->SetAsInteger(frmGroupComboBox->CurrentGroupID());
    // The stored UpdateDateTime moves to now on every modify save, even when nothing changed.
    FQuery->FieldByName(QStringLiteral("UpdateDateTime"))->SetAsDateTime(TxClock::Now());
    const T007NoteStore store(AnyDB);
    TDbError error;
    // A save blocked because another save happened first comes back as TDbErrorKind::Conflict.
    // Other errors are shown directly.
    bool saved = store.PostCurrentRow(FQuery, 0, TxClock::Now(), &error);
    // Someone else saved the note while the dialog was open: the user chooses; any choice that
    // leaves nothing pending closes the dialog.
    if (!saved && error.Kind == TDbErrorKind::Conflict)
        saved = TDlg007ArticleConflict_UI::Resolve(this, FQuery, store);
    else if (!saved)
        TProcedure::ShowDbError(error, this);
    // Returning false leaves the dialog open for another try or for Cancel.
    if (!saved)
        return false;
    if (Drafts007)
        Drafts007->NoteSettled(FDraftKey);
    return true;
}

void TDlg007Article::Opened()
{
    // The baseline is taken through TxNoteText::EditorText, so later comparisons see both texts in
    // the same form.
    FOpenedTitle = EditTitle->text();
    FOpenedContent = TxNoteText::EditorText(MemoContent);
}

bool TDlg007Article::IsTextChanged() const
{
    // An empty draft key means the dialog was never prepared, and that counts as unchanged. The
    // title is compared exactly, the content through IsSameText.
    return !FDraftKey.isEmpty()
        && (EditTitle->text() != FOpenedTitle
            || !TxNoteText::IsSameText(TxNoteText::EditorText(MemoContent), FOpenedContent));
}

T007NoteDraft TDlg007Article::CurrentDraft() const
{
    T007NoteDraft d;
    d.Key = FDraftKey;
    // Add-mode drafts carry neither a note ID nor a base time.
    d.ArticleID = IsModifyMode() ? ModifyingID() : 0;
    d.GroupID = frmGroupComboBox->CurrentGroupID();
    // The title is cut to the TITLE column's width: a 250-character title keeps its first 200
    // characters.
    d.Title = EditTitle->text().left(TEntity_007_Article::TitleMaxLength);
    // The content is converted to the stored form that the note table holds.
    d.Content = TxNoteText::ToStoredText(TxNoteText::EditorText(MemoContent));
    d.BaseUpdateDateTime = IsModifyMode() ? FOpenedUpdateDateTime : 0;
    d.Origin = QStringLiteral("dialog");
    return d;
}

void TDlg007Article::TextChanged()
{
    // No draft is kept before the dialog is prepared or when there is no draft store.
    if (FDraftKey.isEmpty() || !Drafts007)
        return;
    // The callback returns true with a filled draft to keep. It returns false after settling the
    // draft when the text is back to its opened form. When the callback runs is up to the draft
    // store.
    Drafts007->NoteChanged(FDraftKey, this, [this](T007NoteDraft& ADraft) {
        // Typed back to what it was: an older draft of other text must not outlive that.
        if (!IsTextChanged()) {
            Drafts007->NoteSettled(FDraftKey);
            return false;
        }
        ADraft = CurrentDraft();
        return true;
    });
}

bool TDlg007Article::MayDiscard()
{
    if (TxProgramClosing::Ending()) {
        // Not the user's word: what was typed stays as a draft, offered back at the next start.
        if (IsTextChanged() && Drafts007)
            Drafts007->WriteNow(CurrentDraft());
        return true;
    }
    // The question is asked only when something changed; an unchanged dialog closes without
    // asking.
    if (IsTextChanged() && !AskDiscardChanges(this, QStringLiteral("取消")))
        return false;
    // The user has given up the text, so its draft is settled and not offered back.
    if (Drafts007 && !FDraftKey.isEmpty())
        Drafts007->NoteSettled(FDraftKey);
    return true;
}

void TDlg007Article::btnCancelClick()
{
    // mrNone cancels the close when the user chooses to keep editing.
    if (!MayDiscard())
        SetModalResult(mrNone);
}

void TDlg007Article::reject()
{
    // The base close happens only with consent; otherwise the close request is ignored and the
    // dialog stays.
    if (MayDiscard())
        TBaseDlgOKCancel_ForAddModify::reject();
}

void TDlg007Article::btnOKClick()
{
    // The base handler runs first. A failed save then resets the modal result, so the dialog stays
    // open.
    TBaseDlgOKCancel_ForAddModify::btnOKClick();
    const bool saved = IsAddMode() ? SaveAdd() : SaveModify();
    if (!saved)
        SetModalResult(mrNone);
}

bool TDlg007Article::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Only a left-button release on the title label is taken; other events go to the base filter.
    if (AWatched == lblTitle && AEvent->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton) {
        TProcedure::Guarded(this, [this] { lblTitleClick(); });
        // The event is consumed so it goes no further.
        return true;
    }
    return TBaseDlgOKCancel_ForAddModify::eventFilter(AWatched, AEvent);
}

void TDlg007Article::lblTitleClick()
{
    const TField* created = FQuery->Active() ? FQuery->FindField(QStringLiteral("CreationDateTime")) : nullptr;
    // Without an open query or the field, the creation date falls back to now, so both menu
    // entries show today.
    const TDateTime creation = created ? created->AsDateTime() : TxClock::Now();
    popInsertDate1->setText(
        QStringLiteral("插入创建日期 %1").arg(TxDateTime::FormatDateTime(QStringLiteral("yyyy-mm-dd"), creation)));
    popInsertDate2->setText(
        QStringLiteral("插入当前日期 %1").arg(TxDateTime::FormatDateTime(QStringLiteral("yyyy-mm-dd"), TxClock::Now())));
    TProcedure::PopupUnderControl(PopupMenuTitle, lblTitle);
}

void TDlg007Article::InsertDateIntoTitle(bool ACreationDate)
{
    const TField* created = FQuery->Active() ? FQuery->FindField(QStringLiteral("CreationDateTime")) : nullptr;
    // This reads as (ACreationDate && created) ? creation date : now, so a missing field also
    // yields today's date.
    const TDateTime when = ACreationDate && created ? created->AsDateTime() : TxClock::Now();
    // The query enters edit state before the paste so the bound title field takes the change.
    FQuery->Edit();
    // Whatever the clipboard held before is replaced by the date text.
    QApplication::clipboard()->setText(TxDateTime::FormatDateTime(QStringLiteral("yyyy-mm-dd"), when) +
                                       QStringLiteral("，"));
    EditTitle->setFocus();
    // QLineEdit::paste inserts at the caret and replaces any selected text.
    EditTitle->paste();
}

void TDlg007Article::btnInsertWordsClick()
{
    MemoContent->setFocus();
    // The memo gets focus first so the inserted words land in it.
    if (Dm007)
        Dm007->Sub_PopupMenu_InsertWords(MemoContent, btnInsertWords);
}

int TDlg007Article_UI::Show_ForAdd(QWidget* AOwner, int AGroupID)
{
    // A stack instance, destroyed when the function returns.
    TDlg007Article dlg(AOwner);
    if (!dlg.PrepareForAdd(AGroupID))
        return 0;
    // Any rejection returns 0, including Cancel, Esc and the close button after a successful
    // prepare.
    if (dlg.exec() != QDialog::Accepted)
        return 0;
    // Only SaveAdd sets this, so it is nonzero only after a successful add.
    return dlg.FResultArticleID;
}

bool TDlg007Article_UI::Show_ForModify(QWidget* AOwner, int AArticleID)
{
    TDlg007Article dlg(AOwner);
    // Returns false when the note cannot be opened; the reason has already been shown.
    if (!dlg.PrepareForModify(AArticleID))
        return false;
    return dlg.exec() == QDialog::Accepted;
}
