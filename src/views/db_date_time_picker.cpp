/*
 * Keeps a date edit and one date-time field in step through a field data link. DataChange copies
 * the field into the editor. OnUserChange puts the link into edit mode and sends the chosen date
 * back with UpdateRecord; UpdateData, set as the link's OnUpdateData, does the write. Setting the
 * editor raises dateTimeChanged, and writing the field raises DataChange, so two flags stop each
 * direction from echoing into the other.
 */
#include "views/db_date_time_picker.h"

#include "data/field.h"

TDBDateTimePicker::TDBDateTimePicker(QWidget* AParent) : QDateTimeEdit(AParent), FDataLink(new TFieldDataLink(this))
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    setMinimumDate(QDate(1899, 12, 30));
    FDataLink->OnUpdateData = [this] { return UpdateData(); };
    connect(FDataLink, &TFieldDataLink::DataChange, this, &TDBDateTimePicker::DataChange);
    connect(this, &QDateTimeEdit::dateTimeChanged, this, &TDBDateTimePicker::OnUserChange);
    DataChange();
}

TDateTime TDBDateTimePicker::Value() const { return QDateTimeToTDateTime(dateTime()); }

void TDBDateTimePicker::SetValue(TDateTime AValue) { setDateTime(TDateTimeToQDateTime(AValue)); }

void TDBDateTimePicker::DataChange()
{
    if (FAllowChange)
        return;
    const TField* f = FDataLink->Field();
    FInDataChange = true;
    // With no bound field the editor is set to a TDateTime of 0.
    SetValue(f ? f->AsDateTime() : 0);
    FInDataChange = false;
}

void TDBDateTimePicker::OnUserChange()
{
    if (FInDataChange)
        return;
    // Read before Edit, because Edit redisplays the field and would replace what the user picked.
    const TDateTime chosen = Value();
    if (!FDataLink->Edit()) {
        // Nothing can be written: show the field again.
        FDataLink->Reset();
        return;
    }
    // Entering edit mode redisplays the field; the user's choice wins.
    FInDataChange = true;
    SetValue(chosen);
    FInDataChange = false;
    FDataLink->Modified();
    FDataLink->UpdateRecord();
}

bool TDBDateTimePicker::UpdateData()
{
    TField* f = FDataLink->Field();
    if (!f)
        return false;
    FAllowChange = true;
    const bool ok = f->SetAsDateTime(Value());
    FAllowChange = false;
    return ok;
}

void TDBDateTimePicker::focusOutEvent(QFocusEvent* AEvent)
{
    QDateTimeEdit::focusOutEvent(AEvent);
    // The base class handles the focus-out first; if the pending value cannot be written, the
    // focus is taken back.
    if (!FDataLink->UpdateRecord())
        setFocus();
}
