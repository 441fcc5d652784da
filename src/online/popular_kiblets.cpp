/*
 * Keeps an owned list of popular Kiblet entries, each an identifier, a code name and a display
 * name, and fills it from the section names of an INI text or from the loaded Kiblet
 * configurations. Both fill paths go through AddOne_NoRepeat, which asks Find_ByAppID first, so an
 * identifier and code name pair is stored once. Names are trimmed of control characters both when
 * stored and when compared. A static helper fetches the list text over HTTP and hands it to a
 * callback later from the event loop, empty on failure.
 */
#include "online/popular_kiblets.h"

#include "host/globals.h"
#include "host/kiblet_config.h"
#include "host/site_links.h"
#include "platform/tx_id_http.h"
#include "util/ini_document.h"
#include "util/tx_url.h"

#include <QCoreApplication>

QString TPopularKiblet::GetAppIDName() const { return TKibletUtils::MakeAppIDName(AppID, AppName); }

TPopularKiblet* TPopularKibletList::AddOne(int AAppID, const QString& AAppName, const QString& AChsName)
{
    // Each entry is heap-owned through FItems, so the returned pointer stays valid when the vector
    // grows; it dangles only after Clear or the list's destruction.
    auto item = std::make_unique<TPopularKiblet>();
    item->AppID = AAppID;
    item->AppName = IniText::TrimControl(AAppName);
    item->ChsName = IniText::TrimControl(AChsName);
    FItems.push_back(std::move(item));
    return FItems.back().get();
}

TPopularKiblet* TPopularKibletList::AddOne_NoRepeat(int AAppID, const QString& AAppName, const QString& AChsName)
{
    // The lookup trims the name the same way AddOne does, so " Foo" and "foo" with the same
    // identifier count as the same entry.
    if (Find_ByAppID(AAppID, AAppName))
        return nullptr;
    return AddOne(AAppID, AAppName, AChsName);
}

TPopularKiblet* TPopularKibletList::Find_ByAppID(int AAppID, const QString& AAppName) const
{
    const QString name = IniText::TrimControl(AAppName);
    for (const auto& item : FItems)
        if (item->AppID == AAppID && IniText::SameTextAscii(item->AppName, name))
            return item.get();
    return nullptr;
}

void TPopularKibletList::ReadFromText(const QString& AText)
{
    TIniDocument ini;
    // Only section names are used; the keys inside each section are ignored.
    ini.SetText(IniText::TrimControl(AText));
    for (const QString& section : ini.SectionNames()) {
        int id = 0;
        QString appName, chsName;
        // The three outputs are fresh for each section, so a section that fails to parse carries
        // nothing over from the one before it.
        if (TKibletConfig::ParseSectionName(section, id, appName, chsName))
            AddOne_NoRepeat(id, appName, chsName);
    }
}

void TPopularKibletList::ReadFromKibletConfigs()
{
    // Without loaded configurations the list is left as it is.
    if (!KibletConfigs)
        return;
    for (int i = 0; i < KibletConfigs->Count(); ++i) {
        const TKibletConfig* c = KibletConfigs->Items(i);
        // The prefix test is case-sensitive and applies to the display name only.
        if (c->ChsName.startsWith(QLatin1String("xxx")))
            continue;
        AddOne_NoRepeat(c->AppID, c->AppName, c->ChsName);
    }
}

void TMyHttpUtils::DoHttp_GetPopularKibletsString(QObject* AContext, std::function<void(const QString&)> ADone)
{
    // Without site links there is no address to fetch. ADone is still called, with an empty string
    // and queued on AContext or the application object, so it never runs inside this call.
    if (!SiteLinks) {
        QMetaObject::invokeMethod(AContext ? AContext : QCoreApplication::instance(), [ADone] { ADone(QString()); }, Qt::QueuedConnection);
        return;
    }
    // The request has a 5000 ms time-out. A failed request becomes empty text, so the callback
    // cannot tell a failure from an empty list.
    TxIdHttp::HttpGet_GetResponseText(
        TxUrl::AddRand(SiteLinks->PopularKibletsUrl()), AContext,
        [ADone](bool AOk, const QString& AText) { ADone(AOk ? AText : QString()); }, 5000);
}
