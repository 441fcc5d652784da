#pragma once

#include <QDateTimeEdit>

#include "util/tdatetime.h"
#include "views/field_data_link.h"

// A date picker bound to a date-time field. A change by the user is written into the field at
// once; leaving the control writes anything still pending and keeps the focus when the field
// refuses it.
class TDBDateTimePicker : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit TDBDateTimePicker(QWidget* AParent = nullptr);

    TDataSet* DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSet* ADataSet) { FDataLink->SetDataSource(ADataSet); }
    QString DataField() const { return FDataLink->DataField(); }
    void SetDataField(const QString& AName) { FDataLink->SetDataField(AName); }
    TField* Field() const { return FDataLink->Field(); }
    TFieldDataLink* DataLink() const { return FDataLink; }

    TDateTime Value() const;
    void SetValue(TDateTime AValue);

protected:
    void focusOutEvent(QFocusEvent* AEvent) override;

private:
    void DataChange();
    void OnUserChange();
    bool UpdateData();

    TFieldDataLink* FDataLink;
    // Set while the control writes the field, so the echo of that write is not shown back.
    bool FAllowChange = false;
    bool FInDataChange = false;
};
