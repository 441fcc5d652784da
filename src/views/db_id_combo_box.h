#pragma once

#include <QComboBox>
#include <QVariant>

#include "views/field_data_link.h"

// A drop-down list bound to an integer field: each item carries an identifier, and the field
// holds the identifier of the chosen item (0 when none is chosen), never its text.
class TDBIDComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDBIDComboBox(QWidget* AParent = nullptr);

    TDataSet* DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSet* ADataSet) { FDataLink->SetDataSource(ADataSet); }
    QString DataField() const { return FDataLink->DataField(); }
    void SetDataField(const QString& AName) { FDataLink->SetDataField(AName); }
    bool ReadOnly() const { return FDataLink->ReadOnly(); }
    void SetReadOnly(bool AValue) { FDataLink->SetReadOnly(AValue); }
    TField* Field() const { return FDataLink->Field(); }
    TFieldDataLink* DataLink() const { return FDataLink; }

    void AddItem(const QString& AText, int AID);
    // The identifier of an item; 0 for none.
    int ItemID(int AIndex) const;
    int SelectedID() const { return ItemID(currentIndex()); }
    // The index of the item with that identifier, -1 when none.
    int IndexOfID(int AID) const;

    void showPopup() override;
    void hidePopup() override;

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;
    void focusOutEvent(QFocusEvent* AEvent) override;

private:
    void DataChange();
    void EditingChange();
    void OnUserChoice(int AIndex);
    bool UpdateData();

    TFieldDataLink* FDataLink;
    bool FDroppedDown = false;
    bool FInDataChange = false;
    // What the field held before this control changed it, for Esc.
    QVariant FValueBeforeChange;
    bool FHasValueBeforeChange = false;
};
