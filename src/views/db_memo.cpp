/*
 * Binds a plain-text editor to a text field the same way the line edit does. DataChange loads the
 * stored text through TxNoteText. OnTextChanged converts the editor's text to its stored form and
 * writes it after putting the row into edit mode. FLoading and FWriting stop the two directions
 * from echoing each other.
 */
#include "views/db_memo.h"

#include "data/field.h"
#include "views/note_text.h"

TDBMemo::TDBMemo(QWidget* AParent) : QPlainTextEdit(AParent), FDataLink(new TFieldDataLink(this))
{
    connect(FDataLink, &TFieldDataLink::DataChange, this, &TDBMemo::DataChange);
    connect(this, &QPlainTextEdit::textChanged, this, &TDBMemo::OnTextChanged);
    DataChange();
}

void TDBMemo::DataChange()
{
    if (FWriting)
        return;
    const TField* f = FDataLink->Field();
    const QString stored = f ? f->AsString() : QString();
    FLoading = true;
    setReadOnly(!FDataLink->CanModify());
    if (!TxNoteText::IsSameText(TxNoteText::EditorText(this), stored))
        TxNoteText::SetEditorText(this, stored);
    FLoading = false;
}

void TDBMemo::OnTextChanged()
{
    if (FLoading || FWriting)
        return;
    // Converted to the stored form before Edit, because Edit redisplays the row.
    const QString typed = TxNoteText::ToStoredText(TxNoteText::EditorText(this));
    // Entering edit mode redisplays the row; what was typed must survive that.
    FWriting = true;
    const bool editing = FDataLink->Edit();
    TField* f = editing ? FDataLink->Field() : nullptr;
    if (f)
        f->SetAsString(typed);
    FWriting = false;
    // With no field, or no edit mode, Reset brings back the stored text.
    if (!f)
        FDataLink->Reset();
}
