#pragma once

#include <QString>

#include <memory>
#include <vector>

// One courier of the resource "005_EXPRESSCOMPANY": its identifier, its name and the address of
// its WeChat order form for a waybill ("%s" stands for the waybill).
class T005ExpressCompany {
public:
    int CompanyID = 0;
    QString CompanyName;
    QString LinkUrlTemplate;
    // The setting that moves the order form to another server: scheme, host and port (and an
    // optional path prefix) replacing those of the template. Empty keeps the template's.
    QString RootUrl;

    // The name without "快递" and "速运" ("顺丰").
    QString GetShortName() const;
    // "【Zanbu - 顺丰微信填单】"
    QString GetLine_Header() const;
    // "顺丰快递单号：<waybill>"
    QString GetLine_WaybillNo(const QString& AWaybillNo) const;
    // The order form of the waybill; the waybill goes in URL-encoded.
    QString GetLinkUrl(const QString& AWaybillNo) const;
    // "微信填单网址：<address>"
    QString GetLine_LinkUrl(const QString& AWaybillNo) const;
};

// The couriers, in the order of the resource's sections (owning).
class T005ExpressCompanyList {
public:
    static QString ResName() { return QStringLiteral("005_EXPRESSCOMPANY"); }
    // The [SiteLinks] key of a courier's root setting: "ExpressCompanyRoot1".
    static QString RootSettingKey(int ACompanyID);

    int Count() const { return static_cast<int>(FItems.size()); }
    T005ExpressCompany* Items(int i) const { return FItems.at(static_cast<size_t>(i)).get(); }
    void Clear() { FItems.clear(); }

    // Empties the list and reads the couriers from the resource; false when it has none.
    bool ReadFromRes();
    // The same from an INI text: every section "<id>-<name>" with an identifier >= 1 and a name;
    // other sections are skipped.
    bool ReadFromText(const QString& AText);
    // The root settings of section [SiteLinks] of an options file; missing keys change nothing.
    void LoadRootOverrides(const QString& AIniFilePath);

    T005ExpressCompany* Find_ByCompanyID(int ACompanyID) const;
    QString GetCompanyName_ByCompanyID(int ACompanyID) const;   // empty when unknown

private:
    std::vector<std::unique_ptr<T005ExpressCompany>> FItems;
};

// The running courier log's list of couriers, made by its module (kiblet_005.h).
extern T005ExpressCompanyList* const& ExpressCompanies;

// A courier list filled from the resource and the address settings of the options file AIniPath
// (none when empty).
T005ExpressCompanyList* NewExpressCompanies(const QString& AIniPath);
