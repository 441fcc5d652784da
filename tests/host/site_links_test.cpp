/*
 * Checks the built-in site links and how an options file overrides them. The defaults use https
 * and keep the slash rules of the two getters. After LoadOverrides reads a [SiteLinks] section,
 * each derived update, package and page address is built from the overridden roots, a fixed path
 * and the program identifier.
 */
#include "host/site_links.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SiteLinks, EndpointsAndOverrides)
{
    TCopyright links;
    EXPECT_TRUE(links.CompanyWebsite.startsWith("https://"));
    // GetClientRootUrlWithSlash always ends in a slash and GetCompanyWebsiteNoSlash never does, so
    // callers can append a path without doubling or dropping one.
    EXPECT_TRUE(links.GetClientRootUrlWithSlash().endsWith('/'));
    EXPECT_FALSE(links.GetCompanyWebsiteNoSlash().endsWith('/'));

    QTemporaryDir dir;
    QFile f(dir.filePath("Options.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // FilesRootUrl is given with a trailing slash and CompanyWebsite without, which exercises both
    // joining rules below.
    f.write("[SiteLinks]\nFilesRootUrl=http://127.0.0.1:8080/\nCompanyWebsite=http://127.0.0.1:8080/site\n");
    f.close();
    links.LoadOverrides(f.fileName());
    // The info and package files share one folder named after the identifier and differ only in
    // extension; no doubled slash appears although the root ended in one.
    EXPECT_EQ(links.UpdateInfoUrl("007_Quillet"), "http://127.0.0.1:8080/update/Kiblets/007_Quillet/007_Quillet.txt");
    EXPECT_EQ(links.UpdatePackageUrl("007_Quillet"), "http://127.0.0.1:8080/update/Kiblets/007_Quillet/007_Quillet.zip");
    EXPECT_EQ(links.KibletPageUrl("007_Quillet"), "http://127.0.0.1:8080/site/Home/Kiblets?AppIDName=007_Quillet");
    EXPECT_EQ(links.ContactPageUrl(), "http://127.0.0.1:8080/site/Home/Contact");
    // Only the tail of this address is checked, so the test does not depend on which root it is
    // built from.
    EXPECT_TRUE(links.PopularKibletsUrl().endsWith("/client004/Kiblets/GetPopularKibletsString"));
}
