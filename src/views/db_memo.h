#pragma once

#include "views/field_data_link.h"

#include <QPlainTextEdit>

// A plain-text memo bound to a text field: shows the current row's value and writes every
// change the user makes into the row at once (putting it into edit mode). The field keeps CR LF
// line breaks; a redisplay that only differs in line breaks leaves the text (and caret) alone.
class TDBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget* AParent = nullptr);

    TDataSet* DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSet* ADataSet) { FDataLink->SetDataSource(ADataSet); }
    QString DataField() const { return FDataLink->DataField(); }
    void SetDataField(const QString& AName) { FDataLink->SetDataField(AName); }
    TField* Field() const { return FDataLink->Field(); }
    TFieldDataLink* DataLink() const { return FDataLink; }

private:
    void DataChange();
    void OnTextChanged();

    TFieldDataLink* FDataLink;
    bool FLoading = false;
    bool FWriting = false;
};
