#pragma once

#include "kiblets/005/wx_express_track.h"
#include "views/base_dlg_top_bar.h"

class QPlainTextEdit;
class QToolButton;
class TTimedSteps;

// Shows a logged parcel's WeChat message with its remark, to copy it again or correct the row.
class TDlgWxExpressTrackView : public TBaseDlgTopBar {
    Q_OBJECT
public:
    explicit TDlgWxExpressTrackView(QWidget* AOwner = nullptr);

    QToolButton* btnCopyAll;
    QToolButton* btnCopyAndClose;
    QToolButton* btnModify;
    QPlainTextEdit* memoWxCode;

    int FTrackID = 0;
    // A correction was saved from here.
    bool FChanged = false;

    // Reads the row and shows its message (empty when the row is gone).
    void LoadTrack(int ATrackID);
    QString WxCodeText() const { return FWxCodeText; }

    void btnCopyAllClick();
    void btnCopyAndCloseClick();
    void btnModifyClick();

private:
    // Appends the steps of a copy: the selection visibly goes away and comes back whole.
    void AddCopySteps();

    QString FWxCodeText;
    TTimedSteps* FSteps;
};

class TDlgWxExpressTrackView_UI {
public:
    // True when a correction was saved from the dialog.
    static bool Show(QWidget* AOwner, int ATrackID);
};
