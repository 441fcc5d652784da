/*
 * Binds a line edit to a field through a field data link. DataChange formats the field into the
 * text and also sets the length limit and the read-only state. OnTextChanged puts the row into
 * edit mode and writes the typed text with SetAsString. FLoading hides the edit's own textChanged
 * while it loads; FWriting hides the DataChange that editing and writing raise.
 */
#include "views/db_edit.h"

#include "data/field.h"
#include "views/note_text.h"
#include "util/tx_date_time.h"

TDBEdit::TDBEdit(QWidget* AParent) : QLineEdit(AParent), FDataLink(new TFieldDataLink(this))
{
    connect(FDataLink, &TFieldDataLink::DataChange, this, &TDBEdit::DataChange);
    connect(this, &QLineEdit::textChanged, this, &TDBEdit::OnTextChanged);
    DataChange();
}

void TDBEdit::SetReadOnly(bool AValue)
{
    FDataLink->SetReadOnly(AValue);
    DataChange();
}

void TDBEdit::DataChange()
{
    if (FWriting)
        return;
    const TField* f = FDataLink->Field();
    QString text;
    if (f) {
        // With a DisplayFormat, a null date-time field shows empty text instead of a formatted
        // zero date.
        if (!DisplayFormat.isEmpty() && IsDateTimeType(f->DataType()))
            text = f->IsNull() ? QString() : TxDateTime::FormatDateTime(DisplayFormat, f->AsDateTime());
        else
            text = f->AsString();
    }
    FLoading = true;
    // Only a sized text field sets the limit; a string field of size 40 takes 40 characters, and
    // anything else gets 32767.
    setMaxLength(f && f->DataType() == ftString && f->Size() > 0 ? f->Size() : 32767);
    setReadOnly(!FDataLink->CanModify());
    if (!TxNoteText::IsSameText(this->text(), text))
        setText(text);
    FLoading = false;
}

void TDBEdit::OnTextChanged()
{
    if (FLoading || FWriting)
        return;
    const QString typed = text();
    // Entering edit mode redisplays the row; what was typed must survive that.
    FWriting = true;
    const bool editing = FDataLink->Edit();
    TField* f = editing ? FDataLink->Field() : nullptr;
    if (f)
        f->SetAsString(typed);
    FWriting = false;
    // When Edit failed or there is no field, Reset shows the stored value again and drops what was
    // typed.
    if (!f)
        FDataLink->Reset();
}
