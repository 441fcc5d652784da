#pragma once

#include "views/base_dlg_ok_cancel.h"

class QLineEdit;
class TDataSet;
class TDBEdit;
class TDBMemo;

// Corrects a logged parcel: its waybill, receiver and remark, on a query of its own.
class TDlgWxExpressTrackModify : public TBaseDlgOKCancel {
    Q_OBJECT
public:
    explicit TDlgWxExpressTrackModify(QWidget* AOwner = nullptr);
    // What was not saved with OK is dropped.
    ~TDlgWxExpressTrackModify() override;

    TDataSet* FQuery;
    QLineEdit* EditCompanyName;
    TDBEdit* EditWaybillNo;
    TDBMemo* MemoReceiverAddress;
    TDBMemo* MemoRemark;
    QLineEdit* EditCreationDateTime;

    // False when the row is gone (the dialog is then not shown).
    bool Prepare(int ATrackID);

protected:
    void btnOKClick() override;
};

class TDlgWxExpressTrackModify_UI {
public:
    // True after a saved correction.
    static bool Show(QWidget* AOwner, int ATrackID);
};
