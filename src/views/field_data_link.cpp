/*
 * Links a control to one named field of a dataset. SetDataSource swaps the dataset's signal
 * connections and re-emits DataChange; resets, row moves, state changes and field changes all
 * become DataChange, and state changes also update the editing flag behind EditingChange. A
 * control marks its edits with Modified, and UpdateRecord then puts the dataset into edit mode and
 * writes through OnUpdateData.
 */
#include "views/field_data_link.h"

#include "data/field.h"

TFieldDataLink::TFieldDataLink(QObject* AParent) : QObject(AParent) {}

void TFieldDataLink::SetDataSource(TDataSet* ADataSet)
{
    if (FDataSet == ADataSet)
        return;
    // Connections to the old dataset go first so its signals no longer reach this link.
    for (auto& c : FConnections)
        disconnect(c);
    FDataSet = ADataSet;
    FModified = false;
    Connect();
    OnStateChanged();
    Q_EMIT DataChange();
}

void TFieldDataLink::SetDataField(const QString& AName)
{
    FDataField = AName;
    FModified = false;
    Q_EMIT DataChange();
}

void TFieldDataLink::SetReadOnly(bool AValue)
{
    FReadOnly = AValue;
    OnStateChanged();
}

void TFieldDataLink::Connect()
{
    if (!FDataSet)
        return;
    TDataSet* ds = FDataSet;
    // A reset or a move to another row drops any unwritten change from the control.
    FConnections[0] = connect(ds, &TDataSet::DataReset, this, [this] {
        FModified = false;
        Q_EMIT DataChange();
    });
    FConnections[1] = connect(ds, &TDataSet::CurrentRowChanged, this, [this] {
        FModified = false;
        Q_EMIT DataChange();
    });
    FConnections[2] = connect(ds, &TDataSet::RowChanged, this, [this](int row) {
        // Only a change to the current record matters: the row argument is compared with RecNo()
        // minus one.
        if (FDataSet && row == FDataSet->RecNo() - 1)
            Q_EMIT DataChange();
    });
    FConnections[3] = connect(ds, &TDataSet::StateChanged, this, [this] {
        OnStateChanged();
        Q_EMIT DataChange();
    });
    FConnections[4] = connect(ds, &TDataSet::FieldsChanged, this, &TFieldDataLink::DataChange);
}

void TFieldDataLink::OnStateChanged()
{
    const bool editing = Editing();
    // Leaving edit mode drops the unwritten change; EditingChange fires only when the flag
    // actually flips.
    if (!editing)
        FModified = false;
    if (editing != FEditing) {
        FEditing = editing;
        Q_EMIT EditingChange();
    }
}

TField* TFieldDataLink::Field() const
{
    if (!FDataSet || !FDataSet->Active() || FDataField.isEmpty())
        return nullptr;
    return FDataSet->FindField(FDataField);
}

bool TFieldDataLink::Active() const { return FDataSet && FDataSet->Active(); }

bool TFieldDataLink::Editing() const
{
    if (!FDataSet || FReadOnly)
        return false;
    const TDataSetState s = FDataSet->State();
    return s == dsEdit || s == dsInsert;
}

bool TFieldDataLink::CanModify() const
{
    const TField* f = Field();
    return !FReadOnly && f && !f->ReadOnly();
}

bool TFieldDataLink::Edit()
{
    if (!CanModify())
        return false;
    if (!Editing())
        FDataSet->Edit();
    OnStateChanged();
    return Editing();
}

void TFieldDataLink::Reset()
{
    FModified = false;
    Q_EMIT DataChange();
}

bool TFieldDataLink::UpdateRecord()
{
    if (!FModified)
        return true;
    // Edit comes before OnUpdateData so the dataset is in edit mode when the field is written; on
    // any failure FModified stays set and the change is kept.
    if (!OnUpdateData || !Edit())
        return false;
    if (!OnUpdateData())
        return false;
    FModified = false;
    return true;
}

bool TFieldDataLink::IsValidChar(const TField* AField, QChar AChar)
{
    if (!AField)
        return true;
    switch (AField->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
        return AChar.isDigit() || AChar == QLatin1Char('+') || AChar == QLatin1Char('-');
    case ftFloat:
    case ftNumeric:
        return AChar.isDigit() || AChar == QLatin1Char('+') || AChar == QLatin1Char('-') ||
               AChar == QLatin1Char('.') || AChar == QLatin1Char('e') || AChar == QLatin1Char('E');
    default:
        return true;
    }
}
