#pragma once

#include <QString>

class QWidget;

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

    // Opens a page in the user's browser once its address answers; when it does not (offline),
    // or no browser can be started, a box says so, naming the page (AWhat) and its address.
    // Comes back at once; the answer is waited for without a loop of its own.
    static void OpenPage_OrSay(QWidget* AOwner, const QString& AUrl, const QString& AWhat);
    static QString UnreachableText(const QString& AWhat, const QString& AUrl);
    static QString NoBrowserText(const QString& AWhat, const QString& AUrl);
};
