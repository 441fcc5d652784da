#pragma once

#include "views/field_data_link.h"

#include <QComboBox>

// An editable drop-down bound to a field: shows the current row's value and writes what the user
// types or picks into the row (putting it into edit mode). A text the field cannot take (letters
// for a whole number) stays in the control, pending; UpdateData then answers false and the
// dataset's LastError says why.
class TDBComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDBComboBox(QWidget* AParent = nullptr);

    TDataSet* DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSet* ADataSet) { FDataLink->SetDataSource(ADataSet); }
    QString DataField() const { return FDataLink->DataField(); }
    void SetDataField(const QString& AName) { FDataLink->SetDataField(AName); }
    TField* Field() const { return FDataLink->Field(); }
    TFieldDataLink* DataLink() const { return FDataLink; }

    // Writes a pending text; false when the field refused it.
    bool UpdateData() { return FDataLink->UpdateRecord(); }

private:
    void DataChange();
    void OnTextChanged();
    bool WriteField();

    TFieldDataLink* FDataLink;
    bool FLoading = false;
    bool FWriting = false;
};
