/*
 * Keeps the program's web roots as fields that start at built-in defaults and may be replaced from
 * an options file, then composes each endpoint from a root. Roots are normalised at the moment of
 * use, not when stored, so an override may be written with or without trailing slashes.
 */
#include "host/site_links.h"

#include "util/ini_document.h"

#include <QUrl>

const char* const TCopyright::DefaultCompanyWebsite = "https://www.zanbu.example/";
const char* const TCopyright::DefaultClientRootUrl = "https://client.zanbu.example";
const char* const TCopyright::DefaultClientServiceHost = "https://client.zanbu.example";
const char* const TCopyright::DefaultFilesRootUrl = "https://files.zanbu.example";

namespace {

// Adds one slash only when none ends the text: "R" becomes "R/", "R/" and "R//" stay as they are.
QString WithSlash(const QString& url) { return url.endsWith(u'/') ? url : url + u'/'; }

// Strips every trailing slash, so "R//" becomes "R"; an empty text or a lone "/" comes back empty.
QString NoSlash(QString url)
{
    while (url.endsWith(u'/'))
        url.chop(1);
    return url;
}

} // namespace

TCopyright::TCopyright()
    : CompanyWebsite(QLatin1String(DefaultCompanyWebsite)),
      ClientRootUrl(QLatin1String(DefaultClientRootUrl)),
      ClientServiceHost(QLatin1String(DefaultClientServiceHost)),
      FilesRootUrl(QLatin1String(DefaultFilesRootUrl)),
      CompanyQQ(QStringLiteral("800000000"))
{
}

void TCopyright::LoadOverrides(const QString& AIniFilePath)
{
    TIniDocument ini;
    // A file that cannot be loaded leaves every field as it was.
    if (!ini.LoadFromFile(AIniFilePath))
        return;
    const QString section = QStringLiteral("SiteLinks");
    auto take = [&](const char* key, QString& field) {
        const QString v = ini.ReadString(section, QLatin1String(key));
        // An empty value counts as absent, so a key cannot set a field to empty.
        if (!v.isEmpty())
            field = v;
    };
    take("CompanyWebsite", CompanyWebsite);
    take("ClientRootUrl", ClientRootUrl);
    take("ClientServiceHost", ClientServiceHost);
    take("FilesRootUrl", FilesRootUrl);
    take("CompanyTel", CompanyTel);
    take("CompanyAddress", CompanyAddress);
}

QString TCopyright::GetCompanyWebsiteWithSlash() const { return WithSlash(CompanyWebsite); }
QString TCopyright::GetCompanyWebsiteNoSlash() const { return NoSlash(CompanyWebsite); }
QString TCopyright::GetClientRootUrlWithSlash() const { return WithSlash(ClientRootUrl); }

QString TCopyright::UpdateInfoUrl(const QString& id) const
{
    // The id goes in as given, twice. For example, root "R/" and id "A" give
    // "R/update/Kiblets/A/A.txt".
    return NoSlash(FilesRootUrl) + QStringLiteral("/update/Kiblets/") + id + u'/' + id + QStringLiteral(".txt");
}

QString TCopyright::UpdatePackageUrl(const QString& id) const
{
    return NoSlash(FilesRootUrl) + QStringLiteral("/update/Kiblets/") + id + u'/' + id + QStringLiteral(".zip");
}

QString TCopyright::PopularKibletsUrl() const
{
    return NoSlash(ClientServiceHost) + QStringLiteral("/client004/Kiblets/GetPopularKibletsString");
}

QString TCopyright::KibletPageUrl(const QString& id) const
{
    // The id is percent-encoded because it becomes a query value, so a space or '&' cannot break
    // the query.
    return GetCompanyWebsiteWithSlash() + QStringLiteral("Home/Kiblets?AppIDName=")
        + QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QString TCopyright::ContactPageUrl() const { return GetCompanyWebsiteWithSlash() + QStringLiteral("Home/Contact"); }

QString TCopyright::BrandName() { return QStringLiteral("Zanbu"); }
