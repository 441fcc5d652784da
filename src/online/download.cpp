/*
 * Downloads one address into a file. The signals of a QNetworkReply drive the work: Start resets
 * the state and sends the GET, OnRedirected checks each redirect target, OnReadyRead appends
 * status-200 data to the open file, and OnFinished decides the outcome and emits Finished.
 * FFailure records a local reason for stopping, so later data is ignored and the error text can
 * name that reason. Failures found before any request go through FailLater, which queues Finished
 * so that it arrives after Start returns.
 */
#include "online/download.h"

#include "online/update_params.h"
#include "platform/tx_id_http.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

// Result codes of failures that are not an HTTP status or a network error number.
constexpr int CodeCannotWrite = -1;
// All these codes are negative, so they cannot collide with HTTP statuses or Qt's network error
// numbers, which FailureText formats the same way.
constexpr int CodeTooLarge = -2;
constexpr int CodeAborted = -3;
constexpr int CodeRefused = -4;

} // namespace

TDownload::TDownload(QObject* parent) : QObject(parent) {}

// The reply is disconnected before it is aborted, so the abort's finished signal cannot reach
// OnFinished on an object being destroyed. The partial file is then removed.
TDownload::~TDownload()
{
    if (FReply) {
        disconnect(FReply, nullptr, this, nullptr);
        FReply->abort();
        delete FReply;
        FReply = nullptr;
    }
    if (FFile) {
        FFile->close();
        FFile->remove();
        delete FFile;
    }
}

void TDownload::AddRequestHeaders(QNetworkRequest& ARequest)
{
    ARequest.setRawHeader("Accept", TxIdHttp::AcceptHeader);
    ARequest.setRawHeader("Accept-Language", TxIdHttp::AcceptLanguageHeader);
    ARequest.setRawHeader("User-Agent", TxIdHttp::UserAgentHeader);
    ARequest.setRawHeader("Cache-Control", "no-cache");
    ARequest.setRawHeader("Pragma", "no-cache");
}

void TDownload::Abort()
{
    // Only a running download can be aborted. The flag makes OnFinished report an abort rather
    // than a network error.
    if (!FReply)
        return;
    FAbortRequested = true;
    FReply->abort();
}

QString TDownload::FailureText(int ACode) const
{
    // Puts the local path and the code into one text. For a.zip with CodeTooLarge it ends with
    // "a.zip，代码-2".
    return QStringLiteral("URLDownloadToFile失败%1，代码%2").arg(Callback.LocalFilePath).arg(ACode);
}

void TDownload::FailLater(const QString& AErrorText)
{
    FErrorText = AErrorText;
    // Queued on the event loop, so Finished(false) comes after Start has returned, just as it does
    // for a network failure.
    QMetaObject::invokeMethod(this, [this] { Q_EMIT Finished(false); }, Qt::QueuedConnection);
}

void TDownload::Start(const QString& ARemoteUrl, const QString& ALocalFilePath, void* AData)
{
    // A previous reply is disconnected first, so its finish cannot emit for the new request.
    // deleteLater keeps the reply alive until control returns to the event loop.
    if (FReply) {
        disconnect(FReply, nullptr, this, nullptr);
        FReply->abort();
        FReply->deleteLater();
        FReply = nullptr;
    }
    if (FFile) {
        FFile->close();
        FFile->remove();
        delete FFile;
        FFile = nullptr;
    }
    // Every per-download field is reset, so no result of an earlier download carries over.
    FErrorText.clear();
    FAbortRequested = false;
    FFailure = 0;
    FRefusedRedirect.clear();
    FWritten = 0;
    Callback.RemoteUrl = ARemoteUrl;
    Callback.LocalFilePath = ALocalFilePath;
    Callback.Data = AData;

    const QString folder = QFileInfo(ALocalFilePath).absolutePath();
    if (!QDir().mkpath(folder))
        return FailLater(QStringLiteral("不能创建本地存储目录"));
    if (!TUpdateSettings::IsAllowedUrl(ARemoteUrl))
        return FailLater(TUpdateSettings::RefusedUrlText(ARemoteUrl));

    FFile = new QFile(ALocalFilePath);
    // Truncate empties any older file at this path before the first byte arrives.
    if (!FFile->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        delete FFile;
        FFile = nullptr;
        return FailLater(FailureText(CodeCannotWrite));
    }

    // One manager serves the object's whole life. With its cache removed, nothing is read from or
    // stored in a cache.
    if (!FManager) {
        FManager = new QNetworkAccessManager(this);
        FManager->setCache(nullptr);
    }
    QNetworkRequest request{QUrl(ARemoteUrl)};
    AddRequestHeaders(request);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // With this policy each redirect waits until OnRedirected emits redirectAllowed. Up to 5
    // redirects are followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    // Qt fails the reply when no data moves for this many milliseconds, 30000 unless the caller
    // changes it.
    request.setTransferTimeout(InactivityTimeoutMs);

    FReply = FManager->get(request);
    connect(FReply, &QNetworkReply::redirected, this, &TDownload::OnRedirected);
    connect(FReply, &QNetworkReply::readyRead, this, &TDownload::OnReadyRead);
    connect(FReply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        // Progress is passed on with the current HTTP status. An unknown total, which Qt reports
        // as -1, is sent as 0.
        if (Callback.OnDownloading && FReply)
            Callback.OnDownloading(Callback.Data, received, QStringLiteral("downloading"),
                                   FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                                   total < 0 ? 0 : total);
    });
    connect(FReply, &QNetworkReply::finished, this, &TDownload::OnFinished);
}

void TDownload::OnRedirected(const QUrl& ATarget)
{
    // Redirects are followed only to addresses that are themselves allowed.
    if (TUpdateSettings::IsAllowedUrl(ATarget.toString())) {
        Q_EMIT FReply->redirectAllowed();
        return;
    }
    // The refused target is kept for the error text. CodeRefused makes OnReadyRead drop anything
    // that still arrives before the abort completes.
    FRefusedRedirect = TUpdateSettings::RefusedUrlText(ATarget.toString());
    FFailure = CodeRefused;
    FReply->abort();
}

void TDownload::OnReadyRead()
{
    if (FFailure != 0 || !FReply)
        return;
    const int status = FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The status is read for every chunk, so only a final 200 body is written. The bodies of
    // redirects and error pages are read and discarded.
    if (status != 200) {
        FReply->readAll();   // error bodies are not kept
        return;
    }
    const QByteArray chunk = FReply->readAll();
    // The limit is checked before writing, so the file never grows past MaxBytes. Example: with
    // exactly MaxBytes written, a 1-byte chunk makes the sum larger and the transfer aborts.
    if (FWritten + chunk.size() > MaxBytes) {
        FFailure = CodeTooLarge;
        FReply->abort();
        return;
    }
    // A short write stops the transfer at once with CodeCannotWrite.
    if (FFile->write(chunk) != chunk.size()) {
        FFailure = CodeCannotWrite;
        FReply->abort();
        return;
    }
    FWritten += chunk.size();
}

void TDownload::OnFinished()
{
    QNetworkReply* reply = FReply;
    if (!reply)
        return;
    // Whatever arrived with the end of the transfer.
    OnReadyRead();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    // FReply is cleared before anything is emitted, so Running() is already false inside Finished
    // handlers.
    FReply = nullptr;
    reply->deleteLater();

    const bool flushed = FFile->flush();
    FFile->close();
    // Success needs all of these: no local failure, no abort, no network error, a final status of
    // 200, and a successful flush. Anything else deletes the file.
    const bool ok = FFailure == 0 && !FAbortRequested && error == QNetworkReply::NoError && status == 200 && flushed;
    if (!ok)
        FFile->remove();
    delete FFile;
    FFile = nullptr;
    if (ok) {
        Q_EMIT Finished(true);
        return;
    }
    // The first matching reason becomes the error text. The order is: a refused redirect, a local
    // failure code, an abort, a network error with no HTTP status, and a non-200 status. Anything
    // left, such as a failed flush, is reported as CodeCannotWrite.
    if (!FRefusedRedirect.isEmpty())
        FErrorText = FRefusedRedirect;
    else if (FFailure != 0)
        FErrorText = FailureText(FFailure);
    else if (FAbortRequested)
        FErrorText = FailureText(CodeAborted);
    else if (error != QNetworkReply::NoError && status == 0)
        FErrorText = FailureText(static_cast<int>(error));
    else if (status != 200)
        FErrorText = FailureText(status);
    else
        FErrorText = FailureText(CodeCannotWrite);
    Q_EMIT Finished(false);
}
