#pragma once

#include "kiblets/005/wx_express_track.h"
#include "views/base_dlg_ok_cancel.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TTimedSteps;

// A new parcel: the waybill and the receiver go in, the WeChat message comes out. OK copies the
// message to the clipboard and logs the parcel.
class TDlgWxExpressTrack : public TBaseDlgOKCancel {
    Q_OBJECT
public:
    explicit TDlgWxExpressTrack(QWidget* AOwner = nullptr);

    QLabel* lblWaybillNo;
    QComboBox* cboWaybillNo;
    QPushButton* btnFixSF;
    QLabel* lblReceiver;
    QPlainTextEdit* memoReceiver;
    QLabel* lblWxCode;
    QPlainTextEdit* memoWxCode;
    QLabel* lblHelp1;
    QLabel* lblHelp2;
    QTimer* TimerSelectStars;

    int FCompanyID = 0;
    // The logged parcel's identifier once OK has saved it.
    int FResultTrackID = 0;

    // Sets the dialog up for a courier: caption, label, and the waybill prefixes of the courier's
    // last parcel.
    void PrepareForAdd(int ACompanyID);
    // The same for the courier of an old parcel, with its receiver; false when it is gone.
    bool PrepareForDuplication(int ATrackID);

    // The waybill as typed, cleaned (no blanks, ASCII digits).
    QString WaybillNo() const;
    // The receiver memo's text as stored (CR LF line breaks, not trimmed).
    QString ReceiverText() const;
    // The message as composed (CR LF line breaks); what OK copies.
    QString WxCodeText() const { return FWxCodeText; }

    void RebuildWxCode();
    void btnFixSFClick();
    // Selects the stars at the end of the waybill, so typing replaces them.
    void TimerSelectStarsTimer();

protected:
    void btnOKClick() override;

private:
    // What OK refuses (the hint or box is shown); true when the parcel can be copied and saved.
    bool CanCopyAndSave();
    // Copies the message, shows that it did, and saves the parcel a moment later; the dialog
    // closes when the parcel is logged and stays open (OK usable again) when it is not.
    void CopyThenSave();
    bool Save();
    TTimedSteps* FSteps;
    T005WxExpressTrack MakeTrack() const;

    QString FWxCodeText;
};

class TDlgWxExpressTrack_UI {
public:
    // The new parcel's identifier, 0 when nothing was logged.
    static int Show_ForAdd(QWidget* AOwner, int ACompanyID);
    // A new parcel to the receiver of an old one; 0 when that is gone or nothing was logged.
    static int Show_ForDuplication(QWidget* AOwner, int ATrackID);
};
