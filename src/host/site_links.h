#pragma once

#include <QString>

// The maker's web addresses: the public web site, the client service (banner, home page, popular
// Kiblets) and the update file server. They are settings with built-in defaults; a section
// [SiteLinks] in the options file overrides them (keys "CompanyWebsite", "ClientRootUrl",
// "ClientServiceHost", "FilesRootUrl"), which is how tests point the program at a local server.
// The maker's telephone and address have no built-in value: "CompanyTel" and "CompanyAddress"
// there set them, and nothing is shown while they are empty.
class TCopyright {
public:
    TCopyright();

    QString CompanyWebsite;     // e.g. https://www.zanbu.example/
    QString ClientRootUrl;      // client service root
    QString ClientServiceHost;  // client service host (popular Kiblets)
    QString FilesRootUrl;       // update file server
    QString CompanyQQ;
    QString CompanyTel;
    QString CompanyAddress;

    // Reads overrides from an options file; keys that are missing keep the defaults.
    void LoadOverrides(const QString& AIniFilePath);

    QString GetCompanyWebsiteWithSlash() const;
    QString GetCompanyWebsiteNoSlash() const;
    QString GetClientRootUrlWithSlash() const;

    // Endpoints; AAppIDName is the running Kiblet's "007_Quillet".
    QString UpdateInfoUrl(const QString& AAppIDName) const;
    QString UpdatePackageUrl(const QString& AAppIDName) const;
    QString PopularKibletsUrl() const;
    QString KibletPageUrl(const QString& AAppIDName) const;
    QString ContactPageUrl() const;

    static QString BrandName();  // "Zanbu"

    static const char* const DefaultCompanyWebsite;
    static const char* const DefaultClientRootUrl;
    static const char* const DefaultClientServiceHost;
    static const char* const DefaultFilesRootUrl;
};
