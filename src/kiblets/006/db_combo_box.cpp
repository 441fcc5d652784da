/*
 * Keeps an editable combo box and a field link in step in both directions. DataChange copies the
 * field into the text. OnTextChanged puts the row in edit mode and asks the link to write, and the
 * link calls WriteField to store the text. FLoading and FWriting stop each direction from feeding
 * the other.
 */
#include "kiblets/006/db_combo_box.h"

#include "data/field.h"

#include <QLineEdit>

TDBComboBox::TDBComboBox(QWidget* AParent) : QComboBox(AParent), FDataLink(new TFieldDataLink(this))
{
    setEditable(true);
    // NoInsert keeps typed text out of the item list, and with no completer, typing is not
    // auto-completed.
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setMaxVisibleItems(20);
    FDataLink->OnUpdateData = [this] { return WriteField(); };
    connect(FDataLink, &TFieldDataLink::DataChange, this, &TDBComboBox::DataChange);
    connect(this, &QComboBox::editTextChanged, this, &TDBComboBox::OnTextChanged);
    DataChange();
}

void TDBComboBox::DataChange()
{
    // A text the field refused stays on screen until the user changes it.
    if (FWriting || FDataLink->IsModified())
        return;
    const TField* f = FDataLink->Field();
    const QString text = f ? f->AsString() : QString();
    FLoading = true;
    if (currentText() != text)
        setEditText(text);
    FLoading = false;
}

void TDBComboBox::OnTextChanged()
{
    if (FLoading || FWriting)
        return;
    // Entering edit mode redisplays the row; what was typed must survive that.
    FWriting = true;
    const bool editing = FDataLink->Edit();
    FWriting = false;
    if (!editing) {
        FDataLink->Reset();
        return;
    }
    FDataLink->Modified();
    FDataLink->UpdateRecord();
}

bool TDBComboBox::WriteField()
{
    TField* f = FDataLink->Field();
    if (!f)
        return false;
    FWriting = true;
    const bool ok = f->SetAsString(currentText());
    FWriting = false;
    return ok;
}
