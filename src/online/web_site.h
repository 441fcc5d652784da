#pragma once

#include <QString>

// The maker's web pages as the program opens them: always in the user's default browser, and
// the addresses of the pages the banner and the home page show.
class TWebSite {
public:
    // web site + "Home/Kiblets?AppIDName=..." (the value URL-encoded).
    static void OpenWebSite_Kiblets(const QString& AAppIDName);
    // web site (with its slash) joined with the path.
    static void OpenWebSite_ShortUrl(const QString& AShortUrl);
    static void OpenWebSite_CurrentKibletIntroduce();

    static QString KibletsPageUrl(const QString& AAppIDName);
    static QString ShortUrl(const QString& AShortUrl);
    // client service root + "/Kiblets/Top" with AppIDName, ver1, ver2, hd and rand.
    static QString TopBannerUrl(const QString& AHardwareCode);
    // client service root + "/Kiblets/Home" with AppIDName, ver1 and ver2.
    static QString HomePageUrl();
};
