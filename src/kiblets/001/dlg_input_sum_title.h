#pragma once

#include "views/base_dlg_ok_cancel.h"

class QLineEdit;

// Asks for the title and remark a sum is saved under, showing its total.
class TDlgInputSumTitle : public TBaseDlgOKCancel {
    Q_OBJECT
public:
    explicit TDlgInputSumTitle(QWidget* AOwner = nullptr);

    QLineEdit* EditTitle;
    QLineEdit* EditSumText;
    QLineEdit* EditRemark;

    // True on OK, with the trimmed title and remark.
    static bool UI_Show(QWidget* AOwner, const QString& ASumText, QString& ARemark, QString& ATitle);

protected:
    void btnOKClick() override;
};
