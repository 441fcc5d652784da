/*
 * Reads the update settings from the options file and builds the record a check runs on. Each step
 * of the password lookup falls back to the built-in default, and the address filter decides which
 * update servers may be contacted.
 */
#include "online/update_params.h"

#include "host/kiblet_config.h"
#include "host/site_links.h"
#include "online/package_signature.h"
#include "util/ini_document.h"

#include <QHostAddress>
#include <QUrl>

const char* const TUpdateSettings::DefaultZipPassword = "QwZanbuUpdKey";

QString TUpdateSettings::ZipPasswordSettingKey() { return QStringLiteral("UpdateZipPassword"); }

QString TUpdateSettings::LoadZipPassword(const QString& AOptionsIniPath)
{
    // An empty path, an unreadable file or an empty value all end in the default.
    if (!AOptionsIniPath.isEmpty()) {
        TIniDocument ini;
        if (ini.LoadFromFile(AOptionsIniPath)) {
            const QString value = ini.ReadString(TPackageSignature::SettingsSection(), ZipPasswordSettingKey());
            if (!value.isEmpty())
                return value;
        }
    }
    return QLatin1String(DefaultZipPassword);
}

bool TUpdateSettings::IsAllowedUrl(const QString& AUrl)
{
    const QUrl url(AUrl, QUrl::StrictMode);
    // Parsing is strict. An address with user info (user:pass@) or without a host is refused,
    // whatever its scheme.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host().toLower();
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QString TUpdateSettings::RefusedUrlText(const QString& AUrl)
{
    return QStringLiteral("升级地址不安全（只允许https）：%1").arg(AUrl);
}

TUpdateParamRecord MakeUpdateParams(const TCopyright& ALinks, const TKibletConfig& AKiblet,
                                    const QString& AOptionsIniPath, const QString& AProgramDir,
                                    const QString& AMasterExeName)
{
    TUpdateParamRecord r;
    const QString id = AKiblet.GetAppID_AppName();
    r.RemoteTxtUrl = ALinks.UpdateInfoUrl(id);
    r.RemoteZipUrl = ALinks.UpdatePackageUrl(id);
    r.AppIDName = id;
    r.CurrentVersion = AKiblet.GetVersionAsFloat();
    r.ZipPassword = TUpdateSettings::LoadZipPassword(AOptionsIniPath);
    r.PublicKey = TPackageSignature::DefaultPublicKey();
    // "/opt/app" becomes "/opt/app/", so later paths can be appended directly.
    r.ProgramDir = AProgramDir.endsWith(u'/') ? AProgramDir : AProgramDir + u'/';
    r.MasterExeName = AMasterExeName;
    return r;
}
