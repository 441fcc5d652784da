/*
 * Checks the online layer from several sides: how a link's address decides whether it loads in the
 * embedded view, runs a program action, goes to the external browser or is refused; how page
 * addresses are built with their query values encoded; how the popular-kiblets list is parsed; the
 * shape of the hardware code; home-page actions; and what the user is told when a help page cannot
 * be opened. WebSiteTest tests set the client root through FLinks before building addresses. The
 * last test swaps PATH and the prompt for each case, so browser launches and messages can be seen.
 */
#include "online_fixture.h"

#include "online/form_home.h"
#include "online/hard_code_utils.h"
#include "online/popular_kiblets.h"
#include "online/web_site.h"
#include "online/web_site_policy.h"
#include "platform/user_prompt.h"
#include "support/test_waits.h"
#include "update_test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

class WebSiteTest : public OnlineFixture {};

TEST(WebLinkPolicy, DecisionTable)
{
    const QString root = QStringLiteral("https://client.zanbu.example");
    const QString home = QStringLiteral("https://client.zanbu.example/Kiblets/Home?AppIDName=007_Quillet&ver1=1.2.3");
    using D = TLinkDecision;
    // Each row gives one address and the decision expected from each of three contexts: the banner
    // view, the home page and a sub-frame.
    struct Case {
        const char* url;
        D banner, homeDecision, subFrame;
    };
    // The host comparison ignores case and the default port 443, as the second row shows, and an
    // UpdateNow path matches whatever its letter case.
    const std::vector<Case> cases = {
        {"https://client.zanbu.example/Kiblets/Other", D::LoadInside, D::OpenInBrowser, D::LoadInside},
        {"https://CLIENT.zanbu.example:443/x/UpdateNow", D::RunAction, D::OpenInBrowser, D::LoadInside},
        {"https://client.zanbu.example/x/updatenow", D::RunAction, D::OpenInBrowser, D::LoadInside},
        {"https://client.zanbu.example/Kiblets/Home?AppIDName=007_Quillet&ver1=1.2.3", D::LoadInside, D::LoadInside,
         D::LoadInside},
        {"https://client.zanbu.example/Kiblets/Home#ActionName=Foo&Ver=2", D::LoadInside, D::RunAction, D::LoadInside},
        // Lookalikes: the service's name inside a foreign address is not the service.
        {"https://client.zanbu.example.evil.test/UpdateNow", D::OpenInBrowser, D::OpenInBrowser, D::Refuse},
        {"https://evil.test/?u=https://client.zanbu.example/UpdateNow", D::OpenInBrowser, D::OpenInBrowser, D::Refuse},
        {"https://client.zanbu.example@evil.test/#ActionName=Foo", D::OpenInBrowser, D::OpenInBrowser, D::Refuse},
        {"https://evil.test/#ActionName=Foo", D::OpenInBrowser, D::OpenInBrowser, D::Refuse},
        // Same host, other scheme or port.
        {"http://client.zanbu.example/UpdateNow", D::OpenInBrowser, D::OpenInBrowser, D::Refuse},
        {"https://client.zanbu.example:8443/UpdateNow", D::OpenInBrowser, D::OpenInBrowser, D::Refuse},
        // Nothing but web addresses leaves the program.
        {"file:///etc/passwd", D::Refuse, D::Refuse, D::Refuse},
        {"javascript:alert(1)", D::Refuse, D::Refuse, D::Refuse},
        {"mailto:a@b.c", D::Refuse, D::Refuse, D::Refuse},
        {"res://ieframe.dll/navcancl.htm", D::Refuse, D::Refuse, D::Refuse},
    };
    // SCOPED_TRACE puts the row's address in any failure message, so a failing row can be told
    // apart from the other fourteen.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const QUrl url(QString::fromUtf8(c.url));
        EXPECT_EQ(TWebLinkPolicy::DecideBanner(url, root), c.banner);
        // From the home page only the home address itself stays inside, and a fragment carrying
        // ActionName runs an action; every other page of the service goes to the browser, while a
        // sub-frame loads any page of the service inside and refuses every foreign one.
        EXPECT_EQ(TWebLinkPolicy::DecideHome(url, home, root), c.homeDecision);
        EXPECT_EQ(TWebLinkPolicy::DecideSubFrame(url, root), c.subFrame);
    }
    // A new window is decided by scheme alone: a foreign web page goes to the browser, a file
    // address is refused.
    EXPECT_EQ(TWebLinkPolicy::DecideNewWindow(QUrl("https://evil.test/")), D::OpenInBrowser);
    EXPECT_EQ(TWebLinkPolicy::DecideNewWindow(QUrl("file:///tmp/x")), D::Refuse);
    // A root on a non-default port must match exactly.
    EXPECT_EQ(TWebLinkPolicy::DecideBanner(QUrl("http://127.0.0.1:8080/a"), "http://127.0.0.1:8080/"), D::LoadInside);
    // The same host without the root's port 8080 no longer matches, so the banner sends it to the
    // browser.
    EXPECT_EQ(TWebLinkPolicy::DecideBanner(QUrl("http://127.0.0.1/a"), "http://127.0.0.1:8080/"), D::OpenInBrowser);
    // ActionParams trims the outer blanks and keeps only what follows the '#'.
    EXPECT_EQ(TWebLinkPolicy::ActionParams(" x#ActionName=Foo&Ver=2 "), "ActionName=Foo&Ver=2");
}

TEST_F(WebSiteTest, PageAddressesCarryEncodedValues)
{
    // Set first: every address below is built from this root.
    FLinks.ClientRootUrl = QStringLiteral("https://client.zanbu.example/");
    // The hardware code holds '&', '=' and a blank, to show that all three stay encoded inside the
    // hd value.
    const QUrl banner(TWebSite::TopBannerUrl(QStringLiteral("{Mini}{ab&c=d}{my pc}")));
    EXPECT_EQ(banner.path(), "/Kiblets/Top");
    EXPECT_EQ(banner.host(), "client.zanbu.example");
    const QUrlQuery q(banner);
    EXPECT_EQ(q.queryItemValue("AppIDName"), "007_Quillet");
    EXPECT_EQ(q.queryItemValue("ver1"), "1.2.3");
    // ver2 and rand are only checked to be present, not for a value.
    EXPECT_FALSE(q.queryItemValue("ver2").isEmpty());
    // The hardware code stays one value: its "&" and "=" do not make new keys.
    EXPECT_EQ(q.queryItemValue("hd", QUrl::FullyDecoded), "{Mini}{ab&c=d}{my pc}");
    EXPECT_FALSE(q.hasQueryItem("c"));
    EXPECT_TRUE(q.hasQueryItem("rand"));

    const QUrl home(TWebSite::HomePageUrl());
    // The home page keeps its own query but carries no hd item.
    EXPECT_EQ(home.toString(QUrl::RemoveQuery), "https://client.zanbu.example/Kiblets/Home");
    EXPECT_FALSE(QUrlQuery(home).hasQueryItem("hd"));

    // The id's '&' and '=' come out as %26 and %3D, so the whole id stays one AppIDName value.
    EXPECT_EQ(TWebSite::KibletsPageUrl("001_Sum&x=1"), FLinks.GetCompanyWebsiteWithSlash() + "Home/Kiblets?AppIDName=001_Sum%26x%3D1");
    // The path's leading slash and the site address's trailing one make a single slash.
    EXPECT_EQ(TWebSite::ShortUrl("/Home/Contact"), FLinks.GetCompanyWebsiteWithSlash() + "Home/Contact");
}

TEST(PopularKiblets, ParsingSkipsBadSectionsAndRepeats)
{
    TPopularKibletList list;
    // Only the sections for ids 1 and 2 survive: blanks inside a section are trimmed,
    // [1_SUM_again] repeats id 1 and the name in other case, and the zero, negative and
    // non-numeric ids, the two-part section and the sections with an empty part are each skipped;
    // key=v is ignored.
    list.ReadFromText(QStringLiteral("\n  [ 1 _ Sum _ 计算器 ]\nkey=v\n[2_SayMoney_大写金额]\n[1_SUM_again]\n"
                                     "[0_Zero_零]\n[-3_Neg_负]\n[x_Name_名]\n[4_OnlyTwo]\n[5__空]\n[6_Six_]\n"));
    ASSERT_EQ(list.Count(), 2);
    // The id is padded to three digits in the app id name, so 1 becomes 001_Sum.
    EXPECT_EQ(list.Items(0)->GetAppIDName(), "001_Sum");
    EXPECT_EQ(list.Items(0)->ChsName, "计算器");
    EXPECT_EQ(list.Items(1)->GetAppIDName(), "002_SayMoney");
    // Lookup trims the name and ignores its case, but the id must match as well.
    EXPECT_NE(list.Find_ByAppID(1, " sum "), nullptr);
    EXPECT_EQ(list.Find_ByAppID(2, "Sum"), nullptr);
    // Empty text and text without sections both leave the list empty.
    TPopularKibletList empty;
    empty.ReadFromText(QString());
    empty.ReadFromText(QStringLiteral("not an ini"));
    EXPECT_EQ(empty.Count(), 0);
}

TEST(HardwareCode, ShapeAndStability)
{
    const QString a = THardCodeUtils::MakeHardwareCode_Mini("2020-01-01", "", "CPU", "host");
    EXPECT_TRUE(a.startsWith("{Mini}{"));
    EXPECT_TRUE(a.endsWith("}{host}"));
    // The middle part is 24 characters for these inputs: the length is the frame with an empty
    // middle plus 24.
    EXPECT_EQ(a.size(), QString("{Mini}{}{host}").size() + 24);
    // The same inputs give the same code, and a change to the first argument changes it.
    EXPECT_EQ(a, THardCodeUtils::MakeHardwareCode_Mini("2020-01-01", "", "CPU", "host"));
    EXPECT_NE(a, THardCodeUtils::MakeHardwareCode_Mini("1999-01-01", "", "CPU", "host"));
}

TEST_F(WebSiteTest, HomePageActions)
{
    // Messages are captured as texts here and checked together at the end.
    TScopedPrompt prompt;
    TFormHome form;
    int runs = 0;
    form.AddAction("Run", [&] { ++runs; });
    form.AddAction("Empty", nullptr);
    // Blanks around the action name are trimmed, and a known action runs with this Ver.
    EXPECT_TRUE(form.DoAction_ByActionParamsString("ActionName= Run &Ver=9"));
    EXPECT_EQ(runs, 1);
    // Without ActionName nothing runs and nothing is said, which is why only three messages follow
    // four failed calls.
    EXPECT_FALSE(form.DoAction_ByActionParamsString("Ver=1"));
    EXPECT_FALSE(form.DoAction_ByActionParamsString("ActionName=Empty"));
    EXPECT_FALSE(form.DoAction_ByActionParamsString("ActionName=Missing&Ver=1"));
    // An unknown action with a high Ver is taken to need a newer program, so the message asks for
    // an upgrade instead of naming the action.
    EXPECT_FALSE(form.DoAction_ByActionParamsString("ActionName=Missing&Ver=99"));
    EXPECT_EQ(prompt.Prompt.Texts(), (QStringList{"未编写Action执行代码：Empty", "找不到Action：Missing",
                                                  "Zanbu软件版本太低，请升级Zanbu软件！"}));
}

namespace {

// A PATH of one folder that holds, when asked, an "xdg-open" writing down what it was given.
class TScopedDesktop {
public:
    // PATH is saved here and put back in the destructor, so each case's xdg-open is seen only
    // within its own scope.
    explicit TScopedDesktop(bool AWithBrowser) : FOldPath(qgetenv("PATH"))
    {
        // Without a browser the folder stays empty, so no xdg-open can be found at all.
        if (AWithBrowser) {
            QFile f(FDir.filePath(QStringLiteral("xdg-open")));
            if (f.open(QIODevice::WriteOnly)) {
                // The PATH holds nothing else: the script names its file in full.
                f.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + QFile::encodeName(FDir.filePath(QStringLiteral("opened")))
                        + "'\n");
                f.close();
                // Owner-execute is needed for the script to be found and run through PATH.
                f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            }
        }
        qputenv("PATH", QFile::encodeName(FDir.path()));
    }
    ~TScopedDesktop() { qputenv("PATH", FOldPath); }
    // Returns the addresses the script wrote, one per line, or an empty string if nothing was
    // opened.
    QString Opened() const
    {
        QFile f(FDir.filePath(QStringLiteral("opened")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    }

private:
    // QTemporaryDir removes the folder, script included, when the object is destroyed.
    QTemporaryDir FDir;
    QByteArray FOldPath;
};

} // namespace

// A help page opens in the browser when it answers; offline, or without a browser, a box says
// that it could not be opened, and where it is.
TEST_F(WebSiteTest, APageThatCannotBeOpenedIsSaid)
{
    TTestHttpServer server;
    server.Set(QStringLiteral("/help"), 200, "<html>help</html>", {}, "text/html");
    struct Case {
        const char* Name;
        bool Served;
        bool Browser;
        bool Opened;
        // Said builds the expected message from the title and the address; it is null where
        // nothing should be said.
        QString (*Said)(const QString&, const QString&);
    };
    const Case cases[] = {
        {"reachable", true, true, true, nullptr},
        {"offline", false, true, false, &TWebSite::UnreachableText},
        {"no browser", true, false, false, &TWebSite::NoBrowserText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TScopedPrompt prompt;
        // Prompt and desktop are made anew for each case, so texts and opens from one case do not
        // reach the next.
        TScopedDesktop desktop(c.Browser);
        // The offline case points at a local address that this test serves nothing at.
        const QString url = (c.Served ? server.Root() : QStringLiteral("http://127.0.0.1:9")) + QStringLiteral("/help");
        TWebSite::OpenPage_OrSay(nullptr, url, QStringLiteral("使用说明"));
        if (c.Opened) {
            // Both branches wait up to 15 seconds, because the open or the message may come after
            // the call returns.
            ASSERT_TRUE(WaitFor([&] { return !desktop.Opened().isEmpty(); }, 15000));
            EXPECT_EQ(desktop.Opened(), url);
            EXPECT_TRUE(prompt.Prompt.Texts().isEmpty());
        } else {
            ASSERT_TRUE(WaitFor([&] { return !prompt.Prompt.Texts().isEmpty(); }, 15000));
            // Exactly one message is shown, the one Said builds from the title and the address,
            // and the browser is not started.
            EXPECT_EQ(prompt.Prompt.Texts(), QStringList{c.Said(QStringLiteral("使用说明"), url)});
            EXPECT_TRUE(desktop.Opened().isEmpty());
        }
    }
}
