/*
 * Builds the courier list from INI text and formats the lines of a parcel's WeChat message.
 * ReadFromText turns each "<id>-<name>" section and its url key into a courier. LoadRootOverrides
 * then fills RootUrl from the options file's [SiteLinks]. GetLinkUrl replaces the template's root
 * with RootUrl and puts the encoded waybill in place of "%s". NewExpressCompanies runs the reading
 * and the overrides in that order.
 */
#include "kiblets/005/express_company.h"

#include "kiblets/005/wx_express_utils.h"
#include "util/ini_document.h"
#include "util/tx_res.h"
#include "util/tx_str.h"
#include "util/tx_url.h"

namespace {

// The scheme, host and port of an address ("https://a.example:8080"); empty when it has none.
int RootLength(const QString& AUrl)
{
    const int scheme = AUrl.indexOf(QStringLiteral("://"));
    if (scheme <= 0)
        return -1;
    // Starting the search at scheme + 3 skips the two slashes of "://".
    const int path = AUrl.indexOf(u'/', scheme + 3);
    return path < 0 ? AUrl.size() : path;
}

} // namespace

QString T005ExpressCompany::GetShortName() const
{
    return T005WxExpressUtils::RemoveRightChars_ForCompanyName(CompanyName);
}

QString T005ExpressCompany::GetLine_Header() const
{
    return QStringLiteral("【Zanbu - %1微信填单】").arg(GetShortName());
}

QString T005ExpressCompany::GetLine_WaybillNo(const QString& AWaybillNo) const
{
    return QStringLiteral("%1单号：%2").arg(CompanyName, AWaybillNo);
}

QString T005ExpressCompany::GetLinkUrl(const QString& AWaybillNo) const
{
    QString url = LinkUrlTemplate;
    const QString root = xTrim(RootUrl);
    const int length = RootLength(url);
    if (!root.isEmpty() && length > 0) {
        QString newRoot = root;
        while (newRoot.endsWith(u'/'))
            newRoot.chop(1);
        url = newRoot + url.mid(length);
    }
    // A waybill is whatever was typed or scanned: it must stay one query value.
    url.replace(QStringLiteral("%s"), TxUrl::Encode(AWaybillNo));
    return url;
}

QString T005ExpressCompany::GetLine_LinkUrl(const QString& AWaybillNo) const
{
    return QStringLiteral("微信填单网址：%1").arg(GetLinkUrl(AWaybillNo));
}

QString T005ExpressCompanyList::RootSettingKey(int ACompanyID)
{
    return QStringLiteral("ExpressCompanyRoot%1").arg(ACompanyID);
}

bool T005ExpressCompanyList::ReadFromRes()
{
    return ReadFromText(TxRes::ReadStringsFromRes(ResName()));
}

bool T005ExpressCompanyList::ReadFromText(const QString& AText)
{
    // The list is cleared first, so text with no valid section leaves it empty and returns false.
    FItems.clear();
    TIniDocument ini;
    ini.SetText(AText);
    for (const QString& section : ini.SectionNames()) {
        QString before;
        QString after;
        // The split is at the first "-", so "3-A-B" gives identifier 3 and name "A-B". Duplicate
        // identifiers are all kept, but Find_ByCompanyID returns only the first.
        if (!xSplitAtFirst(section, QStringLiteral("-"), before, after))
            continue;
        before = xTrim(before);
        after = xTrim(after);
        bool ok = false;
        const int id = before.toInt(&ok);
        if (before.isEmpty() || after.isEmpty() || !ok || id < 1)
            continue;
        auto company = std::make_unique<T005ExpressCompany>();
        company->CompanyID = id;
        company->CompanyName = after;
        company->LinkUrlTemplate = ini.ReadString(section, QStringLiteral("url"));
        FItems.push_back(std::move(company));
    }
    return !FItems.empty();
}

void T005ExpressCompanyList::LoadRootOverrides(const QString& AIniFilePath)
{
    TIniDocument ini;
    if (AIniFilePath.isEmpty() || !ini.LoadFromFile(AIniFilePath))
        return;
    for (const auto& company : FItems) {
        // An empty value keeps whatever RootUrl the courier already has.
        const QString value = ini.ReadString(QStringLiteral("SiteLinks"), RootSettingKey(company->CompanyID));
        if (!value.isEmpty())
            company->RootUrl = value;
    }
}

T005ExpressCompany* T005ExpressCompanyList::Find_ByCompanyID(int ACompanyID) const
{
    // Linear search in section order; the first matching identifier wins.
    for (const auto& company : FItems) {
        if (company->CompanyID == ACompanyID)
            return company.get();
    }
    return nullptr;
}

QString T005ExpressCompanyList::GetCompanyName_ByCompanyID(int ACompanyID) const
{
    const T005ExpressCompany* company = Find_ByCompanyID(ACompanyID);
    return company ? company->CompanyName : QString();
}

T005ExpressCompanyList* NewExpressCompanies(const QString& AIniPath)
{
    auto* list = new T005ExpressCompanyList;
    // The result is ignored, so an empty list is still returned and installed.
    list->ReadFromRes();
    if (!AIniPath.isEmpty())
        list->LoadRootOverrides(AIniPath);
    return list;
}
