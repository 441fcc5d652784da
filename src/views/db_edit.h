#pragma once

#include "views/field_data_link.h"

#include <QLineEdit>

// A one-line edit bound to a field: shows the current row's value and writes every change the
// user makes into the row at once (putting it into edit mode). A text field's length is the
// most the edit takes.
class TDBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* AParent = nullptr);

    TDataSet* DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSet* ADataSet) { FDataLink->SetDataSource(ADataSet); }
    QString DataField() const { return FDataLink->DataField(); }
    void SetDataField(const QString& AName) { FDataLink->SetDataField(AName); }
    bool ReadOnly() const { return FDataLink->ReadOnly(); }
    void SetReadOnly(bool AValue);
    TField* Field() const { return FDataLink->Field(); }
    TFieldDataLink* DataLink() const { return FDataLink; }
    // How a date-time field is shown ("yyyy-mm-dd hh:nn:ss"); empty: as the field shows itself.
    QString DisplayFormat;

private:
    void DataChange();
    void OnTextChanged();

    TFieldDataLink* FDataLink;
    bool FLoading = false;
    bool FWriting = false;
};
