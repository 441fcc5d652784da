/*
 * Shows the grid's current note in an editor pane: a title line above a plain-text editor, both
 * locked while there is no note to show. Display_ByDataSet fills the two controls from a dataset
 * row while FIsLoading is set, so the change handlers can tell that filling apart from typing.
 * Typing first records a draft of the note through Drafts007, then hands the new field value to
 * the grid's ApplyEditorChange. The grid owns the write. The toolbar buttons and the text's menu
 * act through the grid found by GetMasterFrame, and most do nothing when that grid has no rows.
 */
#include "kiblets/007/dlg_007_note_history.h"
#include "kiblets/007/frame_007_article_rich_edit.h"

#include "views/procedure_messages.h"


#include "data/dataset.h"
#include "data/field.h"
#include "kiblets/007/article.h"
#include "kiblets/007/dm_007.h"
#include "kiblets/007/discard_question.h"
#include "kiblets/007/frame_007_article_grid.h"
#include "kiblets/007/note_drafts.h"
#include "kiblets/007/notepad_images.h"
#include "kiblets/007/notepad_keys.h"
#include "views/note_text.h"
#include "views/tx_fonts.h"

#include <QMenu>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QToolButton>

namespace {

// Sets a flag for the lifetime of the object and puts the old value back.
class TFlagScope {
public:
    // The old value is read before the flag is set. A nested scope over a flag that is already
    // true therefore puts true back, not false.
    explicit TFlagScope(bool& AFlag) : FFlag(AFlag), FOld(AFlag) { FFlag = true; }
    ~TFlagScope() { FFlag = FOld; }

private:
    // A reference, so the scope must end before the flag it guards does.
    bool& FFlag;
    bool FOld;
};

} // namespace

TFrame007ArticleRichEdit::TFrame007ArticleRichEdit(QWidget* AParent) : TBaseFrameDataRichedit(AParent)
{
    setObjectName(QStringLiteral("frmDetail"));
    btnAdd = AddToolButton(QStringLiteral("btnAdd"), QStringLiteral("创建新文档"));
    btnSave = AddToolButton(QStringLiteral("btnSave"), QStringLiteral("保存"));
    btnCancelModify = AddToolButton(QStringLiteral("btnCancelModify"), QStringLiteral("取消修改"));
    btnFlagMaster = AddToolButton(QStringLiteral("btnFlagMaster"), QStringLiteral("标记"));
    btnModifyMaster = AddToolButton(QStringLiteral("btnModifyMaster"), QStringLiteral("编辑"));
    btnInsertWords = AddToolButton(QStringLiteral("btnInsertWords"), QStringLiteral("插入"));
    btnHistory = AddToolButton(QStringLiteral("btnHistory"), QStringLiteral("历史版本"));
    btnBaseRefresh->hide();
    // The copy buttons come last on this bar.
    for (QToolButton* b : {btnBaseCopySelected, btnBaseCopyAll}) {
        ToolBarLayout()->removeWidget(b);
        // Each button is taken out first so it appears only once. It then goes in before the
        // layout's last two items. Copy-selected is inserted first, so after both passes the order
        // is copy-selected, copy-all, then those two items.
        ToolBarLayout()->insertWidget(ToolBarLayout()->count() - 2, b);
    }

    EditTitle = new QLineEdit(this);
    EditTitle->setObjectName(QStringLiteral("EditTitle"));
    QFont titleFont = TxFonts::SongPixels(12);
    titleFont.setBold(true);
    EditTitle->setFont(titleFont);
    // The column holds 200 characters; the edit takes no more, so nothing typed is cut later.
    EditTitle->setMaxLength(TEntity_007_Article::TitleMaxLength);
    EditTitle->clear();
    // Index 0 puts the title above the text in the client layout.
    ClientLayout()->insertWidget(0, EditTitle);

    const struct {
        QToolButton* Button;
        Tx007Glyphs::TGlyph Glyph;
        QString ToolTip;
    } looks[] = {
        {btnAdd, Tx007Glyphs::NewNote, Tx007Keys::ToolTip(QStringLiteral("创建新文档"), T007Key::NewNote)},
        {btnSave, Tx007Glyphs::Save, Tx007Keys::ToolTip(QStringLiteral("保存"), T007Key::Save)},
        {btnCancelModify, Tx007Glyphs::Undo, QStringLiteral("放弃还没有保存的修改")},
        {btnFlagMaster, Tx007Glyphs::Flag, QStringLiteral("给当前文档加标记")},
        {btnModifyMaster, Tx007Glyphs::Edit, QStringLiteral("在窗口中编辑当前文档")},
        {btnInsertWords, Tx007Glyphs::Insert, QStringLiteral("插入分隔符或日期")},
        {btnHistory, Tx007Glyphs::Refresh, Tx007Keys::ToolTip(QStringLiteral("历史版本"), T007Key::History)},
        {btnBaseCopySelected, Tx007Glyphs::Copy, QStringLiteral("复制选中的文字")},
        {btnBaseCopyAll, Tx007Glyphs::CopyAll, QStringLiteral("复制全部文字")},
        {btnBaseRefresh, Tx007Glyphs::Refresh, QStringLiteral("刷新")},
    };
    for (const auto& look : looks) {
        look.Button->setIcon(Tx007Glyphs::Icon(look.Glyph));
        look.Button->setToolTip(look.ToolTip);
    }

    FRichEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    FRichEdit->setReadOnly(false);
    // This replaces the read-only setting of the line before, so both controls start locked until
    // Display_ByDataSet shows a note.
    SetWritable(false);

    // These signals also fire when Display_ByDataSet sets text from code. The handlers return
    // early while FIsLoading is set.
    connect(EditTitle, &QLineEdit::textChanged, this, [this] { TProcedure::Guarded(this, [this] { EditTitleChange(); }); });
    connect(FRichEdit, &QPlainTextEdit::textChanged, this, [this] { TProcedure::Guarded(this, [this] { RichEdit1Change(); }); });
    connect(btnAdd, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { btnAddClick(); }); });
    connect(btnSave, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { btnSaveClick(); }); });
    connect(btnCancelModify, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { btnCancelModifyClick(); }); });
    connect(btnFlagMaster, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { btnFlagMasterClick(); }); });
    connect(btnModifyMaster, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { btnModifyMasterClick(); }); });
    connect(btnInsertWords, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { btnInsertWordsClick(); }); });
    connect(btnHistory, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { btnHistoryClick(); }); });
    // The text's own menu, with the note's history at its end.
    FRichEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    // A fresh menu is built on each request and freed on close by WA_DeleteOnClose. Its history
    // item uses the same condition as btnHistoryClick.
    connect(FRichEdit, &QWidget::customContextMenuRequested, this, [this](const QPoint& APos) {
        QMenu* menu = FRichEdit->createStandardContextMenu(APos);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addSeparator();
        QAction* history = menu->addAction(QStringLiteral("历史版本…"));
        history->setObjectName(QStringLiteral("popEditor_History"));
        history->setShortcut(Tx007Keys::Binding(T007Key::History).Sequences.first());
        history->setShortcutContext(Qt::WidgetShortcut);
        history->setEnabled(MasterHasRows() && FShowsNote);
        connect(history, &QAction::triggered, this, [this] { TProcedure::Guarded(this, [this] { btnHistoryClick(); }); });
        menu->popup(FRichEdit->viewport()->mapToGlobal(APos));
    });
}

void TFrame007ArticleRichEdit::btnHistoryClick()
{
    if (!MasterHasRows() || !FShowsNote)
        return;
    Tx007History::ShowForCurrentNote(GetMasterFrame());
}

// Climbs the parents until a TBaseChildForm, a window or the topmost widget, then returns the
// first TFrame007ArticleGrid below it. The result is nullptr when the pane has no parent or no
// grid is found. Every button and change handler repeats this search.
TFrame007ArticleGrid* TFrame007ArticleRichEdit::GetMasterFrame() const
{
    QWidget* form = parentWidget();
    while (form && form->parentWidget() && !form->inherits("TBaseChildForm") && !form->isWindow())
        form = form->parentWidget();
    return form ? form->findChild<TFrame007ArticleGrid*>() : nullptr;
}

bool TFrame007ArticleRichEdit::MasterHasRows() const
{
    const TFrame007ArticleGrid* master = GetMasterFrame();
    return master && master->HasRecords();
}

void TFrame007ArticleRichEdit::SetWritable(bool AWritable)
{
    EditTitle->setReadOnly(!AWritable);
    FRichEdit->setReadOnly(!AWritable);
    // Both colours come from this frame's palette. A locked pane shows the Window colour, an
    // editable one the Base colour.
    const QColor back = AWritable ? palette().color(QPalette::Base) : palette().color(QPalette::Window);
    for (QWidget* w : {static_cast<QWidget*>(EditTitle), static_cast<QWidget*>(FRichEdit)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, back);
        w->setPalette(p);
    }
}

// Keeps ADataSet in FDataSet even when it is empty. The change handlers test FDataSet and
// FShowsNote before passing any typing on.
void TFrame007ArticleRichEdit::Display_ByDataSet(TDataSet* ADataSet)
{
    TFlagScope loading(FIsLoading);
    FDataSet = ADataSet;
    // An empty or closed list resets FDisplayedArticleID to 0, so KeepDraft records nothing until
    // a note is shown again.
    if (!ADataSet || !ADataSet->Active() || ADataSet->RecordCount() == 0) {
        EditTitle->clear();
        FRichEdit->clear();
        SetWritable(false);
        FDisplayedArticleID = 0;
        FShowsNote = false;
        return;
    }
    SetWritable(true);
    const int id = ADataSet->FieldByName(QStringLiteral("ArticleID"))->AsInteger();
    const QString title = ADataSet->FieldByName(QStringLiteral("Title"))->AsString();
    const QString content = ADataSet->FieldByName(QStringLiteral("Content"))->AsString();
    // Worked example: note 5 is shown and its row is read again. Only the differing control is
    // rewritten, and the caret stays. If the list moves to note 6, both controls are replaced
    // outright.
    const bool sameNote = FShowsNote && id == FDisplayedArticleID;
    if (!sameNote) {
        // Another note: its text replaces everything, including the undo history, so an undo
        // can never bring the last note's text into this one.
        EditTitle->setText(title);
        EditTitle->setCursorPosition(0);
        TxNoteText::SetEditorText(FRichEdit, content);
    } else {
        // The same note again: only what differs is replaced, so caret and scrolling stay.
        if (!TxNoteText::IsSameText(EditTitle->text(), title))
            EditTitle->setText(title);
        if (!TxNoteText::IsSameText(TxNoteText::EditorText(FRichEdit), content))
            TxNoteText::SetEditorText(FRichEdit, content);
    }
    FDisplayedArticleID = id;
    FShowsNote = true;
}

void TFrame007ArticleRichEdit::SetEnglishFont_CloseDualFont()
{
    // A plain-text control keeps one font for all scripts; nothing to switch off here, but
    // the font is set explicitly so Latin text never falls back to another family.
    FRichEdit->document()->setDefaultFont(FRichEdit->font());
}

void TFrame007ArticleRichEdit::EditTitleChange()
{
    // Skips changes made while loading and changes arriving with no note shown. The draft is
    // recorded before the grid is asked to keep the value.
    if (FIsLoading || !FDataSet || !FShowsNote)
        return;
    KeepDraft();
    if (TFrame007ArticleGrid* master = GetMasterFrame())
        master->ApplyEditorChange(FDisplayedArticleID, QStringLiteral("Title"), EditTitle->text());
}

void TFrame007ArticleRichEdit::RichEdit1Change()
{
    if (FIsLoading || !FDataSet || !FShowsNote)
        return;
    KeepDraft();
    if (TFrame007ArticleGrid* master = GetMasterFrame())
        master->ApplyEditorChange(FDisplayedArticleID, QStringLiteral("Content"),
                                  TxNoteText::ToStoredText(TxNoteText::EditorText(FRichEdit)));
}

void TFrame007ArticleRichEdit::KeepDraft()
{
    if (!Drafts007 || FDisplayedArticleID <= 0)
        return;
    // One draft key per note ID, so repeated typing in the same note reuses one pending draft.
    const QString key = T007NoteDraft::KeyForNote(FDisplayedArticleID);
    // Waiting already: only the wait starts over (the snapshot below is taken when it is written).
    if (Drafts007->ChangedAgain(key))
        return;
    // The note's group and stored time as the edit began, kept should the list move on first.
    const T007NoteDraft began = CurrentDraft();
    const int id = FDisplayedArticleID;
    const int group = began.GroupID;
    const TDateTime base = began.BaseUpdateDateTime;
    // When the callback finally runs, it refuses (returns false) if the pane shows another note by
    // then. That way one note's text is never stored under this note's key. Otherwise it takes the
    // current title and text but keeps the group and time captured above.
    Drafts007->NoteChanged(key, this, [this, id, group, base](T007NoteDraft& ADraft) {
        if (!FShowsNote || FDisplayedArticleID != id)
            return false;
        ADraft = CurrentDraft();
        ADraft.GroupID = group;
        ADraft.BaseUpdateDateTime = base;
        return true;
    });
}

// Title and content come from the controls. GroupID and BaseUpdateDateTime are filled only when
// the grid's current row is this note, and otherwise keep their defaults.
T007NoteDraft TFrame007ArticleRichEdit::CurrentDraft() const
{
    T007NoteDraft d;
    d.Key = T007NoteDraft::KeyForNote(FDisplayedArticleID);
    d.ArticleID = FDisplayedArticleID;
    d.Title = EditTitle->text();
    d.Content = TxNoteText::ToStoredText(TxNoteText::EditorText(FRichEdit));
    d.Origin = QStringLiteral("pane");
    const TFrame007ArticleGrid* master = GetMasterFrame();
    if (master && master->GetCurrentArticleID() == FDisplayedArticleID) {
        d.GroupID = master->GetCurrentGroupID();
        // OldValue is the stored update time as read, not a value changed by a pending edit.
        d.BaseUpdateDateTime =
            master->QueryArticle->FieldByName(QStringLiteral("UpdateDateTime"))->OldValue().toDouble();
    }
    return d;
}

void TFrame007ArticleRichEdit::btnAddClick()
{
    if (TFrame007ArticleGrid* master = GetMasterFrame())
        master->Sub_AddRecord();
}

void TFrame007ArticleRichEdit::btnSaveClick()
{
    if (!MasterHasRows())
        return;
    // MasterHasRows has already confirmed a grid exists, so the pointer is not checked again.
    GetMasterFrame()->Sub_SaveCurrentRecord_WithErrorBox();
}

void TFrame007ArticleRichEdit::btnCancelModifyClick()
{
    if (!MasterHasRows() || !FDataSet)
        return;
    TFrame007ArticleGrid* master = GetMasterFrame();
    // Asks only when the grid has an unwritten change. Refusing leaves both the row and the pane
    // as they are.
    if (master->HasPendingChange() && !AskDiscardChanges(this, QStringLiteral("取消修改")))
        return;
    master->CancelPendingChange();
    TDataSet* ds = FDataSet;
    // The stored note again; only its row is read, not the whole list.
    ds->RefreshRecord();
    // Show the stored note at once rather than after the list's delay.
    Display_ByDataSet(ds);
}

void TFrame007ArticleRichEdit::btnFlagMasterClick()
{
    if (!MasterHasRows())
        return;
    GetMasterFrame()->Sub_PopupMenu_Flags(btnFlagMaster);
}

void TFrame007ArticleRichEdit::btnModifyMasterClick()
{
    if (!MasterHasRows())
        return;
    GetMasterFrame()->Sub_ModifyRecord();
}

void TFrame007ArticleRichEdit::btnInsertWordsClick()
{
    // Insertion also needs a shown note and the Dm007 module, which supplies the menu.
    if (!MasterHasRows() || !FShowsNote || !Dm007)
        return;
    Dm007->Sub_PopupMenu_InsertWords(FRichEdit, btnInsertWords);
}
