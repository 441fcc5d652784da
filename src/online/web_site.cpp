/*
 * Builds the addresses of the maker's web site and of the client service, and opens them in the
 * default browser. Site addresses come from SiteLinks when it is set, else from the TCopyright
 * defaults; client-service addresses also carry the current Kiblet's values when CurrentKiblet is
 * set. OpenPage_OrSay first probes an address with a one-off network manager and opens it only
 * after the server answers with a non-redirect status below 400.
 */
#include "online/web_site.h"

#include "host/globals.h"
#include "host/kiblet_config.h"
#include "host/site_links.h"
#include "platform/tx_win.h"
#include "platform/user_prompt.h"
#include "util/tx_url.h"
#include "views/procedure_messages.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace {

// Transfer timeout of the probe in OpenPage_OrSay: a server that stays silent ends the reply with
// no status after five seconds, which counts as unreachable.
constexpr int kPageAnswerTimeoutMs = 5000;

QString ClientRootNoSlash()
{
    QString root = SiteLinks ? SiteLinks->ClientRootUrl : QLatin1String(TCopyright::DefaultClientRootUrl);
    while (root.endsWith(u'/'))
        root.chop(1);
    return root;
}

QString WebsiteWithSlash()
{
    return SiteLinks ? SiteLinks->GetCompanyWebsiteWithSlash() : QLatin1String(TCopyright::DefaultCompanyWebsite);
}

// The values every page of the client service is told: which Kiblet and which version.
QString AddKibletValues(QString url)
{
    // Without a current Kiblet the address comes back bare, with none of the three values.
    if (!CurrentKiblet)
        return url;
    url = TxUrl::AddValue_2(url, QStringLiteral("AppIDName"), true, CurrentKiblet->GetAppID_AppName());
    url = TxUrl::AddValue_2(url, QStringLiteral("ver1"), true, CurrentKiblet->Version);
    url = TxUrl::AddValue_3(url, QStringLiteral("ver2"), CurrentKiblet->GetVersionAsFloat());
    return url;
}

} // namespace

QString TWebSite::KibletsPageUrl(const QString& AAppIDName)
{
    return WebsiteWithSlash() + QStringLiteral("Home/Kiblets?AppIDName=") + TxUrl::Encode(AAppIDName);
}

QString TWebSite::ShortUrl(const QString& AShortUrl)
{
    // Leading slashes are removed because the web site part already ends with one: " /news "
    // becomes "news".
    QString path = AShortUrl.trimmed();
    while (path.startsWith(u'/'))
        path.remove(0, 1);
    return WebsiteWithSlash() + path;
}

void TWebSite::OpenWebSite_Kiblets(const QString& AAppIDName)
{
    TxWin::Shell_OpenUrl_WithDefaultBrowser(KibletsPageUrl(AAppIDName));
}

void TWebSite::OpenWebSite_ShortUrl(const QString& AShortUrl)
{
    TxWin::Shell_OpenUrl_WithDefaultBrowser(ShortUrl(AShortUrl));
}

void TWebSite::OpenWebSite_CurrentKibletIntroduce()
{
    if (CurrentKiblet)
        OpenWebSite_Kiblets(CurrentKiblet->GetAppID_AppName());
}

QString TWebSite::TopBannerUrl(const QString& AHardwareCode)
{
    QString url = AddKibletValues(ClientRootNoSlash() + QStringLiteral("/Kiblets/Top"));
    url = TxUrl::AddValue_2(url, QStringLiteral("hd"), true, AHardwareCode);
    return TxUrl::AddRand(url);
}

QString TWebSite::HomePageUrl() { return AddKibletValues(ClientRootNoSlash() + QStringLiteral("/Kiblets/Home")); }

QString TWebSite::UnreachableText(const QString& AWhat, const QString& AUrl)
{
    return QStringLiteral("%1无法打开：网页无法访问，请检查网络连接后再试。\n\n%2").arg(AWhat, AUrl);
}

QString TWebSite::NoBrowserText(const QString& AWhat, const QString& AUrl)
{
    return QStringLiteral("%1无法打开：没有找到可以打开网页的浏览器。\n\n%2").arg(AWhat, AUrl);
}

void TWebSite::OpenPage_OrSay(QWidget* AOwner, const QString& AUrl, const QString& AWhat)
{
    // Only the answer's head is needed: the request ends as soon as it is there.
    auto* network = new QNetworkAccessManager;
    QNetworkRequest request{QUrl(AUrl)};
    request.setTransferTimeout(kPageAnswerTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network->get(request);
    QPointer<QWidget> owner = AOwner;
    auto answered = std::make_shared<bool>(false);
    // Runs at most once: both the head signal and finished can reach it for one reply, and the
    // shared flag stops the second call. Status 1 to 399 counts as reached; 0 (no answer, timeout,
    // error) or 404 does not. Aborting the reply still emits finished, which the flag turns into a
    // no-op.
    const auto decide = [=] {
        if (*answered)
            return;
        *answered = true;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool reached = status > 0 && status < 400;
        reply->abort();
        network->deleteLater();
        QString text;
        if (!reached)
            text = UnreachableText(AWhat, AUrl);
        else if (!TxWin::Shell_OpenUrl_WithDefaultBrowser(AUrl))
            text = NoBrowserText(AWhat, AUrl);
        if (!text.isEmpty())
            TProcedure::MsgBox(owner, text, MsgFlags::IconWarning, QStringLiteral("网页无法打开"));
    };
    // Redirect heads (3xx) are passed over because the manager follows them itself and a later
    // head carries the final status; any other status decides at once, so 200 opens the browser
    // before the body arrives.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, network, [=] {
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() / 100 != 3)
            decide();
    });
    // finished covers replies that never give a non-redirect head, such as a refused connection or
    // a timeout.
    QObject::connect(reply, &QNetworkReply::finished, network, decide);
}
