/*
 * A modal waiting box that hides its OK and Cancel buttons and closes itself. showEvent starts a
 * clock and a 100 ms timer, and each tick accepts the dialog once the set delay has passed.
 */
#include "kiblets/005/dlg_waiting_for_dup.h"

#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

TDlgWaitingForDup::TDlgWaitingForDup(QWidget* AOwner) : TBaseDlgOKCancel(AOwner)
{
    setObjectName(QStringLiteral("DlgWaitingForDup"));
    setWindowTitle(QStringLiteral("读取..."));
    pnlOKCancel->hide();
    lblText = new QLabel(QStringLiteral("正在读取原始数据..."), pnlClient);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(pnlClient);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(lblText);
    resize(300, 100);

    FTimer = new QTimer(this);
    FTimer->setObjectName(QStringLiteral("Timer1"));
    FTimer->setInterval(100);
    connect(FTimer, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

void TDlgWaitingForDup::showEvent(QShowEvent* AEvent)
{
    TBaseDlgOKCancel::showEvent(AEvent);
    // The clock starts when the box is shown, so it stays on screen for at least the delay.
    FOpened.start();
    FTimer->start();
}

void TDlgWaitingForDup::Timer1Timer()
{
    if (!isVisible())
        return;
    // The check runs once per 100 ms tick, so the box closes up to one tick after the delay. A
    // delay of 0 closes it on the first tick.
    if (FOpened.isValid() && FOpened.elapsed() > FDelayMillSeconds) {
        FTimer->stop();
        done(QDialog::Accepted);
    }
}

void TDlgWaitingForDup_UI::Show(QWidget* AOwner, const QString& AText, int ADelayMillSeconds)
{
    TDlgWaitingForDup dlg(AOwner);
    if (!AText.isEmpty())
        dlg.lblText->setText(AText);
    // This has to be set before exec, because the timer starts as soon as the dialog is shown.
    dlg.FDelayMillSeconds = ADelayMillSeconds;
    dlg.exec();
}
