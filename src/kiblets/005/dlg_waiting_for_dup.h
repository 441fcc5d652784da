#pragma once

#include "views/base_dlg_ok_cancel.h"

#include <QElapsedTimer>

class QLabel;
class QTimer;

// A small modal box that says what is being read and closes itself once the delay has passed.
class TDlgWaitingForDup : public TBaseDlgOKCancel {
    Q_OBJECT
public:
    explicit TDlgWaitingForDup(QWidget* AOwner = nullptr);

    QLabel* lblText;
    QTimer* FTimer;
    int FDelayMillSeconds = 0;

    void Timer1Timer();

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    QElapsedTimer FOpened;
};

class TDlgWaitingForDup_UI {
public:
    // An empty text shows "正在读取原始数据...".
    static void Show(QWidget* AOwner, const QString& AText, int ADelayMillSeconds);
};
