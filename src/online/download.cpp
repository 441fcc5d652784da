#include "online/download.h"

#include "online/update_params.h"
#include "platform/tx_id_http.h"

#include <QDir>
#include <QEventLoop>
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
constexpr int CodeTooLarge = -2;
constexpr int CodeAborted = -3;
constexpr int CodeRefused = -4;

} // namespace

TDownload::TDownload(QObject* parent) : QObject(parent) {}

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
    FAbortRequested = true;
    if (FReply)
        FReply->abort();
}

bool TDownload::Download(const QString& ARemoteUrl, const QString& ALocalFilePath, void* AData)
{
    FErrorText.clear();
    FAbortRequested = false;
    Callback.RemoteUrl = ARemoteUrl;
    Callback.LocalFilePath = ALocalFilePath;
    Callback.Data = AData;

    const QString folder = QFileInfo(ALocalFilePath).absolutePath();
    if (!QDir().mkpath(folder)) {
        FErrorText = QStringLiteral("不能创建本地存储目录");
        return false;
    }
    auto failed = [&](int ACode) {
        FErrorText = QStringLiteral("URLDownloadToFile失败%1，代码%2").arg(ALocalFilePath).arg(ACode);
        return false;
    };
    if (!TUpdateSettings::IsAllowedUrl(ARemoteUrl)) {
        FErrorText = TUpdateSettings::RefusedUrlText(ARemoteUrl);
        return false;
    }

    QFile file(ALocalFilePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failed(CodeCannotWrite);

    QNetworkAccessManager manager;
    manager.setCache(nullptr);
    QNetworkRequest request{QUrl(ARemoteUrl)};
    AddRequestHeaders(request);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(InactivityTimeoutMs);

    QNetworkReply* reply = manager.get(request);
    FReply = reply;
    int failure = 0;
    QString refusedRedirect;
    qint64 written = 0;
    QEventLoop loop;

    // Redirects are followed only to addresses that are themselves allowed.
    connect(reply, &QNetworkReply::redirected, reply, [&, reply](const QUrl& target) {
        if (TUpdateSettings::IsAllowedUrl(target.toString()))
            Q_EMIT reply->redirectAllowed();
        else {
            refusedRedirect = TUpdateSettings::RefusedUrlText(target.toString());
            failure = CodeRefused;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, reply, [&, reply] {
        if (failure != 0)
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 200) {
            reply->readAll();  // error bodies are not kept
            return;
        }
        const QByteArray chunk = reply->readAll();
        if (written + chunk.size() > MaxBytes) {
            failure = CodeTooLarge;
            reply->abort();
            return;
        }
        if (file.write(chunk) != chunk.size()) {
            failure = CodeCannotWrite;
            reply->abort();
            return;
        }
        written += chunk.size();
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [&, reply](qint64 received, qint64 total) {
        if (Callback.OnDownloading)
            Callback.OnDownloading(Callback.Data, received, QStringLiteral("downloading"),
                                   reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                                   total < 0 ? 0 : total);
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    // Whatever arrived with the end of the transfer.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (failure == 0 && status == 200 && reply->bytesAvailable() > 0) {
        const QByteArray rest = reply->readAll();
        if (written + rest.size() > MaxBytes)
            failure = CodeTooLarge;
        else if (file.write(rest) != rest.size())
            failure = CodeCannotWrite;
        else
            written += rest.size();
    }
    const QNetworkReply::NetworkError error = reply->error();
    FReply = nullptr;
    reply->deleteLater();

    const bool flushed = file.flush();
    file.close();
    if (failure == 0 && !FAbortRequested && error == QNetworkReply::NoError && status == 200 && flushed)
        return true;
    file.remove();
    if (!refusedRedirect.isEmpty()) {
        FErrorText = refusedRedirect;
        return false;
    }
    if (failure != 0)
        return failed(failure);
    if (FAbortRequested)
        return failed(CodeAborted);
    if (error != QNetworkReply::NoError && status == 0)
        return failed(static_cast<int>(error));
    if (status != 200)
        return failed(status);
    return failed(CodeCannotWrite);
}
