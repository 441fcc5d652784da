/*
 * Runs a single HTTP GET through a QNetworkAccessManager made for that one request and parented to
 * the caller's context object, and reports the outcome once through TDone. An invalid address is
 * also reported through the event loop, so the callback never runs before HttpGet_GetResponseText
 * returns.
 */
#include "platform/tx_id_http.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

const char* const TxIdHttp::AcceptHeader =
    "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, */*";
const char* const TxIdHttp::AcceptLanguageHeader = "zh-cn";
const char* const TxIdHttp::ContentTypeHeader = "application/x-www-form-urlencoded";
const char* const TxIdHttp::UserAgentHeader =
    "Mozilla/5.0 (Windows NT 6.2; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/32.0.1667.0 "
    "Safari/537.36";

void TxIdHttp::HttpGet_GetResponseText(const QString& url, QObject* AContext, TDone ADone, int timeoutMs)
{
    // Without a context, the application object owns the request, so it lives until the
    // application ends.
    if (!AContext)
        AContext = QCoreApplication::instance();
    const QUrl address(url);
    if (!address.isValid() || address.scheme().isEmpty()) {
        const QString text = QStringLiteral("无效的网址：%1").arg(url);
        // The call is queued rather than made directly, so even this failure arrives from the
        // event loop after the call has returned.
        QMetaObject::invokeMethod(AContext, [ADone, text] { ADone(false, text); }, Qt::QueuedConnection);
        return;
    }
    // The request lives under the caller: when the caller goes, the request goes with it.
    auto* manager = new QNetworkAccessManager(AContext);
    QNetworkRequest request(address);
    request.setRawHeader("Accept", AcceptHeader);
    request.setRawHeader("Accept-Language", AcceptLanguageHeader);
    request.setRawHeader("Content-Type", ContentTypeHeader);
    request.setRawHeader("User-Agent", UserAgentHeader);
    request.setTransferTimeout(timeoutMs);
    // Redirects are followed only when they do not step down from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);

    QNetworkReply* reply = manager->get(request);
    // A guard in case the transfer time-out never fires (e.g. stuck name resolution).
    QTimer::singleShot(timeoutMs + 1000, reply, [reply] { reply->abort(); });
    QObject::connect(reply, &QNetworkReply::finished, manager, [manager, reply, ADone] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        bool ok = false;
        QString text;
        // An error takes precedence over the status code; a reply without an error whose status is
        // not 200 leaves ok false.
        if (reply->error() != QNetworkReply::NoError) {
            text = reply->errorString();
        } else if (status == 200) {
            text = QString::fromUtf8(reply->readAll());
            ok = true;
        }
        // deleteLater is used because this slot runs from the reply's own finished signal.
        manager->deleteLater();
        ADone(ok, text);
    });
}
