#pragma once

#include <QObject>
#include <QString>
#include <functional>

// The progress callback object of a download: what is downloaded where, the caller's data and
// the progress event (progress, status text, status code, maximum; the maximum is 0 while the
// size is unknown).
class TDownloadStatusCallback {
public:
    QString RemoteUrl;
    QString LocalFilePath;
    void* Data = nullptr;
    std::function<void(void* AData, qint64 ulProgress, const QString& szStatusText, int ulStatusCode,
                       qint64 ulProgressMax)>
        OnDownloading;
};

// Downloads one address into a file, streaming the body to the file as it arrives, on the event
// loop: Start returns at once and Finished tells the end. Only addresses that
// TUpdateSettings::IsAllowedUrl accepts are fetched, redirects included; only status 200 counts.
// A download that fails or is aborted leaves no file.
class TDownload : public QObject {
    Q_OBJECT
public:
    explicit TDownload(QObject* parent = nullptr);
    ~TDownload() override;

    TDownloadStatusCallback Callback;
    // A transfer that receives nothing for this long fails.
    int InactivityTimeoutMs = 30000;
    // A body larger than this fails (the partial file is removed).
    qint64 MaxBytes = 512LL * 1024 * 1024;

    // Starts the download; Finished follows, also for a failure known at once (then from the
    // event loop). A download still running is aborted first.
    void Start(const QString& ARemoteUrl, const QString& ALocalFilePath, void* AData = nullptr);
    bool Running() const { return FReply != nullptr; }
    // Stops a running download: it fails (ErrorText says it was aborted), the partial file is
    // removed, and Finished(false) follows.
    void Abort();
    QString ErrorText() const { return FErrorText; }

    // The headers every download carries (those of TxIdHttp's GET).
    static void AddRequestHeaders(class QNetworkRequest& ARequest);

Q_SIGNALS:
    void Finished(bool AOk);

private:
    void OnReadyRead();
    void OnRedirected(const class QUrl& ATarget);
    void OnFinished();
    void FailLater(const QString& AErrorText);
    QString FailureText(int ACode) const;

    QString FErrorText;
    bool FAbortRequested = false;
    class QNetworkAccessManager* FManager = nullptr;
    class QNetworkReply* FReply = nullptr;
    class QFile* FFile = nullptr;
    int FFailure = 0;
    QString FRefusedRedirect;
    qint64 FWritten = 0;
};
