/*
 * Shows a modal dialog that downloads an update archive with TDownload and shows its progress.
 * Execute runs Init and then exec; a 200 ms timer starts the download once the dialog is visible.
 * On success the bar fills and the dialog accepts half a second later. On failure the file is
 * removed, the user is told unless they cancelled, and the dialog rejects. The downloading,
 * cancelled and succeeded flags steer reject, so closing during a transfer aborts the transfer
 * instead of closing the dialog.
 */
#include "online/download_dialog.h"

#include "online/update_flash.h"
#include "platform/user_prompt.h"
#include "util/tx_url.h"
#include "views/dialog_placement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TDlgDownloadUpdateZipFile::TDlgDownloadUpdateZipFile(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgDownloadUpdateZipFile"));
    setWindowTitle(QStringLiteral("下载升级包"));
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("正在下载更新，请稍侯..."), this);
    FProgressBar = new QProgressBar(this);
    FProgressBar->setObjectName(QStringLiteral("ProgressBar1"));
    FProgressBar->setRange(0, 100);
    FProgressBar->setValue(0);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    // Both buttons stay hidden, so the dialog ends only through the download's outcome or a
    // reject.
    btnOK->setVisible(false);
    btnCancel->setVisible(false);
    layout->addWidget(Label1);
    layout->addWidget(FProgressBar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    resize(420, 120);

    // Only the progress and the maximum are used. The Data pointer this dialog passes to Start is
    // ignored here.
    Download1.Callback.OnDownloading = [this](void*, qint64 progress, const QString&, int, qint64 max) {
        OnDownloading(progress, max);
    };
    connect(&Download1, &TDownload::Finished, this, &TDlgDownloadUpdateZipFile::OnDownloadFinished);
    FTimer.setInterval(200);
    // The timer keeps firing until the dialog is shown, because Timer1Timer returns while it is
    // hidden.
    connect(&FTimer, &QTimer::timeout, this, [this] { Timer1Timer(); });
    FTimer.start();
}

bool TDlgDownloadUpdateZipFile::Init(const QString& ARemoteZipUrl, const QString& ALocalZipPath)
{
    FRemoteURL = ARemoteZipUrl.trimmed();
    FLocalFilePath = ALocalZipPath.trimmed();
    // Empty values fail after trimming. Otherwise Init succeeds only when no file is left at the
    // path, so an old archive that cannot be removed makes Init fail.
    if (FRemoteURL.isEmpty() || FLocalFilePath.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(FLocalFilePath).absolutePath());
    QFile::remove(FLocalFilePath);
    return !QFileInfo::exists(FLocalFilePath);
}

void TDlgDownloadUpdateZipFile::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!FPlaced) {
        FPlaced = true;
        if (QScreen* s = screen())
            move(TxDialogPlacement::DialogPosition(s->availableGeometry(), size()));
    }
}

void TDlgDownloadUpdateZipFile::OnDownloading(qint64 AProgress, qint64 AProgressMax)
{
    // The bar counts kilobytes so that large files fit its int range.
    if (AProgressMax > 0) {
        // Example: a total of 3,145,728 bytes gives a maximum of 3072. A total under 1024 bytes
        // still gives 1, so the range never becomes 0..0. The progress value is capped at the
        // total.
        FProgressBar->setMaximum(static_cast<int>(std::max<qint64>(1, AProgressMax / 1024)));
        FProgressBar->setValue(static_cast<int>(std::min(AProgress, AProgressMax) / 1024));
    }
}

void TDlgDownloadUpdateZipFile::reject()
{
    if (FSucceeded)
        return;   // the file is complete; the dialog ends with OK in a moment
    if (FDownloading) {
        // The user cancels: the transfer stops, the partial file goes, nothing more is said.
        FCancelled = true;
        Download1.Abort();
        return;
    }
    FTimer.stop();
    QDialog::reject();
}

void TDlgDownloadUpdateZipFile::Timer1Timer()
{
    if (!isVisible())
        return;
    // The timer is stopped first, so the download starts only once.
    FTimer.stop();
    FRequestedUrl = TxUrl::AddRand(FRemoteURL);
    FDownloading = true;
    Download1.Start(FRequestedUrl, FLocalFilePath, this);
}

void TDlgDownloadUpdateZipFile::OnDownloadFinished(bool AOk)
{
    FDownloading = false;
    // A download that reports success after a cancel is still treated as failed, and its file is
    // removed.
    if (AOk && !FCancelled) {
        FSucceeded = true;
        FProgressBar->setValue(FProgressBar->maximum());
        // The full bar stays a moment before the dialog ends.
        QTimer::singleShot(500, this, [this] { accept(); });
        return;
    }
    QFile::remove(FLocalFilePath);
    if (!FCancelled)
        TxUserPrompt::Current().MessageBox(this, TxFlashUpdateForMaster2019::DownloadFailedText(), MsgFlags::IconStop,
                                           QString());
    QDialog::reject();
}

bool TDlgDownloadUpdateZipFile::Execute(const QString& ARemoteZipUrl, const QString& ALocalZipPath, QWidget* AOwner)
{
    TDlgDownloadUpdateZipFile dlg(AOwner);
    // An empty address or path, or a file that cannot be cleared, gets the same download-failed
    // message, and the dialog never opens.
    if (!dlg.Init(ARemoteZipUrl, ALocalZipPath)) {
        TxUserPrompt::Current().MessageBox(AOwner, TxFlashUpdateForMaster2019::DownloadFailedText(),
                                           MsgFlags::IconStop, QString());
        return false;
    }
    return dlg.exec() == QDialog::Accepted;
}
