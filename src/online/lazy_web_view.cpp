#include "online/lazy_web_view.h"

#include "online/web_site_page.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace {
constexpr int kAnswerTimeoutMs = 5000;
}

TLazyWebView::TLazyWebView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

TLazyWebView::~TLazyWebView()
{
    if (FReply)
        FReply->abort();
}

bool TLazyWebView::IsHtmlAnswer(int AHttpStatus, const QString& AContentType)
{
    return AHttpStatus >= 200 && AHttpStatus < 300 && AContentType.contains(QLatin1String("html"), Qt::CaseInsensitive);
}

void TLazyWebView::Load(const QUrl& AUrl)
{
    FUrl = AUrl;
    if (FView) {
        FView->setUrl(AUrl);
        return;
    }
    if (FReply)
        FReply->abort();
    if (!FNetwork)
        FNetwork = new QNetworkAccessManager(this);
    QNetworkRequest request(AUrl);
    request.setTransferTimeout(kAnswerTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    FReply = FNetwork->get(request);
    QNetworkReply* reply = FReply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { OnReply(reply); });
}

void TLazyWebView::OnReply(QNetworkReply* AReply)
{
    AReply->deleteLater();
    if (AReply != FReply)
        return;   // replaced by a later request
    const int status = AReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString type = AReply->header(QNetworkRequest::ContentTypeHeader).toString();
    if (AReply->error() != QNetworkReply::NoError || !IsHtmlAnswer(status, type)) {
        Q_EMIT Unavailable(FUrl);
        return;
    }
    MakeView();
    FView->setUrl(FUrl);
}

void TLazyWebView::MakeView()
{
    FView = new QWebEngineView(this);
    FView->setObjectName(ViewName);
    FView->setAcceptDrops(false);
    if (MakePage)
        FView->setPage(MakePage(FView));
    layout()->addWidget(FView);
    Q_EMIT ViewCreated(FView);
}
