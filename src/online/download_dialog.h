#pragma once

#include "online/download.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QProgressBar;
class QPushButton;

// "下载升级包": downloads the update package on the first timer tick after it is shown, with a
// progress bar; ends with OK when the file is complete, with cancel otherwise (the user was told).
// Esc or closing the window cancels a running download: no file is left and nothing is said.
class TDlgDownloadUpdateZipFile : public QDialog {
    Q_OBJECT
public:
    explicit TDlgDownloadUpdateZipFile(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QProgressBar* FProgressBar = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QTimer FTimer;
    TDownload Download1;

    // Trims both values; when both are non-empty creates the zip's folder and deletes an old zip;
    // answers whether no old zip is left.
    bool Init(const QString& ARemoteZipUrl, const QString& ALocalZipPath);
    // The address actually requested (with "rand"), after the download started.
    QString RequestedUrl() const { return FRequestedUrl; }

    // Creates, initialises and shows the dialog modally; true when it ended with OK.
    static bool Execute(const QString& ARemoteZipUrl, const QString& ALocalZipPath, QWidget* AOwner = nullptr);

public Q_SLOTS:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Timer1Timer();
    void OnDownloading(qint64 AProgress, qint64 AProgressMax);
    void OnDownloadFinished(bool AOk);

    QString FRemoteURL;
    QString FLocalFilePath;
    QString FRequestedUrl;
    bool FDownloading = false;
    bool FCancelled = false;
    bool FSucceeded = false;
    bool FPlaced = false;
};
