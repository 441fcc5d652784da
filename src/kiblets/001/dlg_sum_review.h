#pragma once

#include "kiblets/001/sum_record.h"
#include "views/base_dlg_ok_cancel.h"

class TFrameInputControl_0_Base;

// A saved sum's input reopened in the editor of its mode; OK saves it back over the record.
class TDlgSumReview : public TBaseDlgOKCancel {
    Q_OBJECT
public:
    explicit TDlgSumReview(QWidget* AOwner = nullptr);

    T001_Sum FSum;
    TFrameInputControl_0_Base* frmInput = nullptr;

    // Loads the record and places its mode's editor; false (no dialog) when there is none.
    bool Prepare(int ASumID);
    // True when the record was saved.
    static bool UI_Show(QWidget* AOwner, int ASumID);

protected:
    void btnOKClick() override;
};
