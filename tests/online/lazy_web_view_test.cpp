// The banner strip starts the web engine only when its page answered with HTML, and takes room
// only once its page has loaded; the home tab says when its page cannot be reached.

#include "online_fixture.h"
#include "update_test_support.h"

#include "host/child_form_host.h"
#include "host/tab_modules.h"
#include "online/form_home.h"
#include "online/frame_top_web.h"
#include "online/lazy_web_view.h"
#include "online/online_environment.h"
#include "support/test_waits.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <unistd.h>

// Builds a shown 800x100 window holding one TFrameTopWeb. FWindow owns the window, so each
// ShowStrip call destroys the previous window and its strip.
class BannerStrip : public OnlineFixture {
protected:
    // A window with the strip, on screen as the main window would be.
    TFrameTopWeb* ShowStrip(const QString& ARoot)
    {
        // Set before the strip is constructed.
        FLinks.ClientRootUrl = ARoot;
        FWindow = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(FWindow.get());
        auto* strip = new TFrameTopWeb(FWindow.get());
        layout->addWidget(strip);
        FWindow->resize(800, 100);
        FWindow->show();
        return strip;
    }
    std::unique_ptr<QWidget> FWindow;
};

TEST_F(BannerStrip, NoAnswerNoWebEngine)
{
    struct TCase {
        const char* Name;
        int Status;
        QByteArray Type;
    };
    TTestHttpServer server;
    // Status 0 means no route is set and the strip is pointed at port 9 on the loopback address,
    // where nothing answers. The other rows answer, but with a 404 or with a non-HTML type.
    const TCase cases[] = {{"closed port", 0, {}}, {"not found", 404, "text/html"}, {"not a page", 200, "image/png"}};
    for (const TCase& c : cases) {
        // One server serves all rows; each Set replaces the route for "/Kiblets/Top".
        if (c.Status)
            server.Set(QStringLiteral("/Kiblets/Top"), c.Status, "x", {}, c.Type);
        TFrameTopWeb* strip = ShowStrip(c.Status ? server.Root() : QStringLiteral("http://127.0.0.1:9"));
        int unavailable = 0;
        // Counts Unavailable from the lazy view; the wait allows up to 15 seconds.
        QObject::connect(strip->FWeb, &TLazyWebView::Unavailable, [&] { ++unavailable; });
        ASSERT_TRUE(WaitFor([&] { return unavailable > 0; }, 15000)) << c.Name;
        EXPECT_EQ(strip->wbTop, nullptr) << c.Name;
        EXPECT_TRUE(strip->findChildren<QWebEngineView*>().isEmpty()) << c.Name;
        // No web view was created anywhere, not even as a child of the lazy view.
        EXPECT_TRUE(strip->FWeb->findChildren<QWidget*>().isEmpty()) << c.Name;
        // No empty band: the strip takes no room in its window.
        EXPECT_FALSE(strip->isVisible()) << c.Name;
    }
}

TEST_F(BannerStrip, AnHtmlAnswerShowsThePage)
{
    TTestHttpServer server;
    server.Set(QStringLiteral("/Kiblets/Top"), 200, "<html><head><title>banner page</title></head><body>hi</body></html>",
               {}, "text/html; charset=utf-8");
    TFrameTopWeb* strip = ShowStrip(server.Root());
    // Immediately after showing, before any answer: no view, and the strip is hidden.
    EXPECT_EQ(strip->wbTop, nullptr);   // nothing before the page answered
    EXPECT_FALSE(strip->isVisible());
    ASSERT_TRUE(WaitFor([&] { return strip->wbTop != nullptr; }, 15000));
    EXPECT_EQ(strip->wbTop->objectName(), QStringLiteral("wbTop"));
    EXPECT_TRUE(WaitFor([&] { return strip->wbTop->property("title").toString() == QStringLiteral("banner page"); },
                        30000))
        << qPrintable(strip->wbTop->property("title").toString());
    // The strip becomes visible only once the page has loaded, and then takes BannerHeight.
    ASSERT_TRUE(WaitFor([&] { return strip->isVisible(); }, 30000)) << "the loaded page stays hidden";
    EXPECT_TRUE(strip->FWeb->HasContent());
    EXPECT_EQ(strip->height(), TFrameTopWeb::BannerHeight);
}

TEST_F(OnlineFixture, TheHomeTabSaysWhenItsPageCannotBeReached)
{
    FLinks.ClientRootUrl = QStringLiteral("http://127.0.0.1:9");
    // Shown as the tab strip shows it.
    TFormClassRegistry::RegisterClass(QStringLiteral("TFormHome"), [](QWidget* p) { return new TFormHome(p); });
    TChildFormHost host;
    host.resize(600, 400);
    host.show();
    auto* home = qobject_cast<TFormHome*>(host.ShowMdiChildForm(QStringLiteral("TFormHome")));
    ASSERT_NE(home, nullptr);
    QLabel* said = nullptr;
    // The assignment inside the predicate keeps the label that was found, for the checks below.
    ASSERT_TRUE(WaitFor([&] { return (said = home->findChild<QLabel*>(QStringLiteral("lblWebUnreachable"))); }, 15000));
    EXPECT_EQ(said->text(), TFormHome::UnreachableText());
    // The text is plain, so it is never interpreted as rich text.
    EXPECT_EQ(said->textFormat(), Qt::PlainText);
    EXPECT_TRUE(said->isVisible());
    EXPECT_EQ(home->wbMain, nullptr);
    EXPECT_TRUE(home->findChildren<QWebEngineView*>().isEmpty());
}

TEST_F(BannerStrip, AsRootWithoutTheSandboxSwitchTheStripSaysWhy)
{
    // Only effective user 0 exercises this refusal.
    if (::geteuid() != 0)
        GTEST_SKIP() << "the refusal concerns runs as root";
    // The sandbox variable is saved and unset for the test, and restored right after the wait,
    // before any assertion can end the test early.
    const QByteArray old = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    TTestHttpServer server;
    server.Set(QStringLiteral("/Kiblets/Top"), 200, "<html><body>hi</body></html>", {}, "text/html");
    TFrameTopWeb* strip = ShowStrip(server.Root());
    const bool said = WaitFor([&] { return strip->findChild<QLabel*>(QStringLiteral("lblWebRefused")) != nullptr; }, 15000);
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", old);
    ASSERT_TRUE(said);
    EXPECT_EQ(strip->findChild<QLabel*>(QStringLiteral("lblWebRefused"))->text(), TWebViewGate::RefusedText());
    // Unlike the unavailable case, the strip stays visible to show its refusal label.
    EXPECT_TRUE(strip->isVisible());   // the strip shows why
    EXPECT_EQ(strip->wbTop, nullptr);
    EXPECT_TRUE(strip->findChildren<QWebEngineView*>().isEmpty());
}
