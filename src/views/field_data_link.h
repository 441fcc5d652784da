#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "data/dataset.h"

class TField;

// Ties one control to one field of a dataset: tells the control when the value to show may have
// changed, and lets the control put the dataset into edit mode and write the field.
class TFieldDataLink : public QObject {
    Q_OBJECT
public:
    explicit TFieldDataLink(QObject* AParent = nullptr);

    TDataSet* DataSource() const { return FDataSet; }
    void SetDataSource(TDataSet* ADataSet);
    QString DataField() const { return FDataField; }
    void SetDataField(const QString& AName);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool AValue);

    // Looked up each time: an open replaces the fields a query did not declare. Null when the
    // dataset is closed or has no such field.
    TField* Field() const;
    bool Active() const;
    // The dataset is being edited and this link may write.
    bool Editing() const;
    // The field can take a value once the dataset is in edit mode.
    bool CanModify() const;
    // Puts the dataset into edit mode when needed; false when that is not possible.
    bool Edit();

    // The control changed its value and has not written it yet.
    void Modified() { FModified = true; }
    bool IsModified() const { return FModified; }
    // Drops the control's change and shows the field again.
    void Reset();
    // Writes the control's change (through OnUpdateData); false when the field refused it.
    bool UpdateRecord();
    std::function<bool()> OnUpdateData;

    // Whether a text character can go into a field of this kind (numbers take digits and signs).
    static bool IsValidChar(const TField* AField, QChar AChar);

Q_SIGNALS:
    // The value to show may have changed: another row, a new state, a changed field, reopened.
    void DataChange();
    void EditingChange();

private:
    void Connect();
    void OnStateChanged();

    QPointer<TDataSet> FDataSet;
    QString FDataField;
    bool FReadOnly = false;
    bool FModified = false;
    bool FEditing = false;
    QMetaObject::Connection FConnections[5];
};
