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

// Downloads one address into a file, synchronously for the caller (a local event loop runs, so
// the windows stay alive), streaming the body to the file as it arrives. Only addresses that
// TUpdateSettings::IsAllowedUrl accepts are fetched, redirects included; only status 200 counts.
class TDownload : public QObject {
    Q_OBJECT
public:
    explicit TDownload(QObject* parent = nullptr);

    TDownloadStatusCallback Callback;
    // A transfer that receives nothing for this long fails.
    int InactivityTimeoutMs = 30000;
    // A body larger than this fails (the partial file is removed).
    qint64 MaxBytes = 512LL * 1024 * 1024;

    bool Download(const QString& ARemoteUrl, const QString& ALocalFilePath, void* AData = nullptr);
    // Stops a running download (it then fails).
    void Abort();
    QString ErrorText() const { return FErrorText; }

    // The headers every download carries (those of TxIdHttp's GET).
    static void AddRequestHeaders(class QNetworkRequest& ARequest);

private:
    QString FErrorText;
    bool FAbortRequested = false;
    class QNetworkReply* FReply = nullptr;
};
