#include "online/web_site.h"

#include "host/globals.h"
#include "host/kiblet_config.h"
#include "host/site_links.h"
#include "platform/tx_win.h"
#include "util/tx_url.h"

namespace {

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
