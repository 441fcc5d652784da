#include "kiblets/007/frame_007_article_rich_edit.h"

#include "views/procedure_messages.h"

#include "data/dataset.h"
#include "data/field.h"
#include "kiblets/007/article.h"
#include "kiblets/007/dm_007.h"
#include "kiblets/007/frame_007_article_grid.h"
#include "views/note_text.h"
#include "views/tx_fonts.h"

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
    explicit TFlagScope(bool& AFlag) : FFlag(AFlag), FOld(AFlag) { FFlag = true; }
    ~TFlagScope() { FFlag = FOld; }

private:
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
    btnBaseRefresh->hide();
    // The copy buttons come last on this bar.
    for (QToolButton* b : {btnBaseCopySelected, btnBaseCopyAll}) {
        ToolBarLayout()->removeWidget(b);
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
    ClientLayout()->insertWidget(0, EditTitle);

    RichEdit1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    RichEdit1->setReadOnly(false);
    SetWritable(false);

    connect(EditTitle, &QLineEdit::textChanged, this, [this] { TProcedure::Guarded(this, [this] { EditTitleChange(); }); });
    connect(RichEdit1, &QPlainTextEdit::textChanged, this, [this] { TProcedure::Guarded(this, [this] { RichEdit1Change(); }); });
    connect(btnAdd, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { btnAddClick(); }); });
    connect(btnSave, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { btnSaveClick(); }); });
    connect(btnCancelModify, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { btnCancelModifyClick(); }); });
    connect(btnFlagMaster, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { btnFlagMasterClick(); }); });
    connect(btnModifyMaster, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { btnModifyMasterClick(); }); });
    connect(btnInsertWords, &QToolButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { btnInsertWordsClick(); }); });
}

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
    RichEdit1->setReadOnly(!AWritable);
    const QColor back = AWritable ? palette().color(QPalette::Base) : palette().color(QPalette::Window);
    for (QWidget* w : {static_cast<QWidget*>(EditTitle), static_cast<QWidget*>(RichEdit1)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, back);
        w->setPalette(p);
    }
}

void TFrame007ArticleRichEdit::Display_ByDataSet(TDataSet* ADataSet)
{
    TFlagScope loading(FIsLoading);
    FDataSet = ADataSet;
    if (!ADataSet || !ADataSet->Active() || ADataSet->RecordCount() == 0) {
        EditTitle->clear();
        RichEdit1->clear();
        SetWritable(false);
        FDisplayedArticleID = 0;
        FShowsNote = false;
        return;
    }
    SetWritable(true);
    const int id = ADataSet->FieldByName(QStringLiteral("ArticleID"))->AsInteger();
    const QString title = ADataSet->FieldByName(QStringLiteral("Title"))->AsString();
    const QString content = ADataSet->FieldByName(QStringLiteral("Content"))->AsString();
    const bool sameNote = FShowsNote && id == FDisplayedArticleID;
    if (!sameNote) {
        // Another note: its text replaces everything, including the undo history, so an undo
        // can never bring the last note's text into this one.
        EditTitle->setText(title);
        EditTitle->setCursorPosition(0);
        TxNoteText::SetEditorText(RichEdit1, content);
    } else {
        // The same note again: only what differs is replaced, so caret and scrolling stay.
        if (!TxNoteText::IsSameText(EditTitle->text(), title))
            EditTitle->setText(title);
        if (!TxNoteText::IsSameText(TxNoteText::EditorText(RichEdit1), content))
            TxNoteText::SetEditorText(RichEdit1, content);
    }
    FDisplayedArticleID = id;
    FShowsNote = true;
}

void TFrame007ArticleRichEdit::SetEnglishFont_CloseDualFont()
{
    // A plain-text control keeps one font for all scripts; nothing to switch off here, but
    // the font is set explicitly so Latin text never falls back to another family.
    RichEdit1->document()->setDefaultFont(RichEdit1->font());
}

void TFrame007ArticleRichEdit::EditTitleChange()
{
    if (FIsLoading || !FDataSet || !FShowsNote)
        return;
    if (TFrame007ArticleGrid* master = GetMasterFrame())
        master->ApplyEditorChange(FDisplayedArticleID, QStringLiteral("Title"), EditTitle->text());
}

void TFrame007ArticleRichEdit::RichEdit1Change()
{
    if (FIsLoading || !FDataSet || !FShowsNote)
        return;
    if (TFrame007ArticleGrid* master = GetMasterFrame())
        master->ApplyEditorChange(FDisplayedArticleID, QStringLiteral("Content"),
                                  TxNoteText::ToStoredText(TxNoteText::EditorText(RichEdit1)));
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
    GetMasterFrame()->Sub_SaveCurrentRecord_WithErrorBox();
}

void TFrame007ArticleRichEdit::btnCancelModifyClick()
{
    if (!MasterHasRows() || !FDataSet)
        return;
    TDataSet* ds = FDataSet;
    if (ds->State() == dsEdit || ds->State() == dsInsert)
        ds->Cancel();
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
    if (!MasterHasRows() || !FShowsNote || !Dm007)
        return;
    Dm007->Sub_PopupMenu_InsertWords(RichEdit1, btnInsertWords);
}
