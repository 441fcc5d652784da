// The maker's page under the log: made only when its address answers with a page, and held to
// the banner's link rules. Served from a loopback server, never the internet.

#include "wx_express_fixture.h"

#include "online/lazy_web_view.h"
#include "online/web_site_policy.h"

#include <algorithm>
#include <QFile>
#include <QHash>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QWebEngineView>

namespace {

// A tiny HTTP server on 127.0.0.1: fixed pages by path, every request target kept.
class TPageServer : public QObject {
public:
    // Listening on port 0 lets the system pick a free port, which Root reads back. Each accepted
    // socket is parented to the server, so it is deleted with it.
    TPageServer()
    {
        connect(&FServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = FServer.nextPendingConnection()) {
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, this, [this, s] { OnRead(s); });
            }
        });
        FServer.listen(QHostAddress::LocalHost, 0);
    }
    QString Root() const { return QStringLiteral("http://127.0.0.1:%1").arg(FServer.serverPort()); }
    // Setting the same path again replaces the page.
    void Set(const QString& APath, const QByteArray& AType, const QByteArray& ABody) { FPages[APath] = {AType, ABody}; }
    // Every request in arrival order, including paths nobody set up, such as a favicon.
    QList<QUrl> Requests;

private:
    void OnRead(QTcpSocket* s)
    {
        // Data may come in pieces, so it is collected per socket until the blank line that ends
        // the headers. Any request body is ignored.
        QByteArray& buffer = FBuffers[s];
        buffer += s->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        // The target is the second field of the request line. For example, "GET /a?x=1 HTTP/1.1"
        // gives "/a?x=1".
        const QByteArray target = buffer.left(buffer.indexOf("\r\n")).split(' ').value(1);
        buffer.clear();
        const QUrl url(Root() + QString::fromLatin1(target));
        Requests << url;
        QByteArray head;
        QByteArray body;
        // Matching uses the path only, so a query such as version=… does not change which page is
        // served.
        if (FPages.contains(url.path())) {
            const auto& page = FPages[url.path()];
            head = "HTTP/1.1 200 OK\r\nContent-Type: " + page.first + "\r\n";
            body = page.second;
        } else {
            head = "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\n";
            body = "<html><body>missing</body></html>";
        }
        // Content-Length comes from the body's size. Connection: close plus the disconnect means
        // one request per connection.
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
        s->write(head + body);
        s->flush();
        s->disconnectFromHost();
    }

    QTcpServer FServer;
    QHash<QString, QPair<QByteArray, QByteArray>> FPages;
    QHash<QTcpSocket*, QByteArray> FBuffers;
};

// Stands in for the user's browser: an "xdg-open" first on the PATH that writes down each
// address it is given, one per line.
class TBrowserCatcher {
public:
    TBrowserCatcher()
    {
        // The script appends its first argument to a file named opened next to itself.
        const QString script = FDir.filePath(QStringLiteral("xdg-open"));
        QFile f(script);
        if (f.open(QIODevice::WriteOnly)) {
            f.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/opened\"\n");
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        FOldPath = qgetenv("PATH");
        // Putting the temporary directory first on PATH makes any lookup of xdg-open find this
        // script. The destructor restores the old PATH.
        qputenv("PATH", QFile::encodeName(FDir.path()) + ':' + FOldPath);
    }
    ~TBrowserCatcher() { qputenv("PATH", FOldPath); }
    QList<QUrl> Opened() const
    {
        QList<QUrl> urls;
        QFile f(FDir.filePath(QStringLiteral("opened")));
        // If the script never ran, the file is absent and the list stays empty. Empty lines, such
        // as the one after the final newline, are skipped.
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& line : f.readAll().split('\n'))
                if (!line.isEmpty())
                    urls << QUrl(QString::fromUtf8(line));
        return urls;
    }

private:
    // QTemporaryDir removes the directory and its contents when destroyed.
    QTemporaryDir FDir;
    QByteArray FOldPath;
};

const QString kPagePath = QStringLiteral("/Kiblets/App005WxExpress_Bottom");

} // namespace

class WxExpressPage : public TWxExpressFixture {
protected:
    void SetUp() override
    {
        TWxExpressFixture::SetUp();
        // Server is a member, so it already listens before SetUp runs. This replaces the closed
        // port the base SetUp set with the server's address.
        FLinks.ClientRootUrl = Server.Root();
    }

    TPageServer Server;
    TBrowserCatcher Browser;
};

TEST_F(WxExpressPage, AnAnsweringPageIsShownBelowTheLogWithTheBannersLinkRules)
{
    Server.Set(kPagePath, "text/html; charset=utf-8",
               "<html><head><title>Zanbu</title></head><body><p>Zanbu</p>"
               "<a href='https://other.example/'>x</a></body></html>");
    StartForm();
    // The form first asks for the page itself and makes the view only after an answer, so right
    // after StartForm there is neither a view nor a visible area.
    EXPECT_EQ(Form->wbHelp, nullptr);   // nothing before the page has answered
    EXPECT_FALSE(Form->layoutHelp->isVisible());
    ASSERT_TRUE(WaitFor([this] { return Form->wbHelp != nullptr; }));
    ASSERT_FALSE(Server.Requests.isEmpty());
    const QUrl asked = Server.Requests.first();
    EXPECT_EQ(asked.path(), kPagePath);
    // The settings version "1.0.7" is sent as "1.07".
    EXPECT_EQ(QUrlQuery(asked).queryItemValue(QStringLiteral("version")), QStringLiteral("1.07"));
    // The view loads the page itself: the second request.
    ASSERT_TRUE(WaitFor([this] { return Server.Requests.size() >= 2; }));
    EXPECT_EQ(Server.Requests[1].path(), kPagePath);
    auto* view = qobject_cast<QWebEngineView*>(Form->wbHelp);
    ASSERT_NE(view, nullptr);
    bool loaded = false;
    QObject::connect(view, &QWebEngineView::loadFinished, [&loaded](bool ok) { loaded = ok; });
    // Either signal is accepted, because the load may have finished before the connection was
    // made.
    EXPECT_TRUE(WaitFor([&] { return loaded || view->title() == QStringLiteral("Zanbu"); }));
    // The loaded page gets its place below the log.
    ASSERT_TRUE(WaitFor([this] { return Form->layoutHelp->isVisible(); }));
    EXPECT_GT(Form->layoutHelp->height(), 0);
    using D = TLinkDecision;
    struct Case {
        QString url;
        bool mainFrame;
        D decision;
    };
    // Main-frame links under the server root load inside, except a path ending in UpdateNow, which
    // runs an action. The same path on another host or another port goes to the browser. The file
    // and javascript schemes are refused. Subframes load only from the server root.
    const std::vector<Case> cases = {
        {Server.Root() + QStringLiteral("/Kiblets/Other"), true, D::LoadInside},
        {Server.Root() + QStringLiteral("/x/UpdateNow"), true, D::RunAction},
        {QStringLiteral("https://other.example/UpdateNow"), true, D::OpenInBrowser},
        {QStringLiteral("http://127.0.0.1:1/x/UpdateNow"), true, D::OpenInBrowser},
        {QStringLiteral("file:///etc/passwd"), true, D::Refuse},
        {QStringLiteral("javascript:alert(1)"), true, D::Refuse},
        {QStringLiteral("https://other.example/frame"), false, D::Refuse},
        {Server.Root() + QStringLiteral("/frame"), false, D::LoadInside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        EXPECT_EQ(Form->FWeb->Decide(QUrl(c.url), c.mainFrame), c.decision);
    }

    // A page that wants a new window gets the user's browser; the page itself stays.
    // The page is never asked for again (a favicon may come at any time: it does not count).
    const auto pageRequests = [this] {
        // Only requests for the page path are counted, so a favicon request at any moment does not
        // change the result.
        return std::count_if(Server.Requests.begin(), Server.Requests.end(),
                             [](const QUrl& r) { return r.path() == kPagePath; });
    };
    const auto requests = pageRequests();
    // window.open should reach the catcher script with the full address, query included, while the
    // view stays on the page.
    view->page()->runJavaScript(QStringLiteral("window.open('http://new-window.example/path?a=1');"));
    ASSERT_TRUE(WaitFor([this] { return !Browser.Opened().isEmpty(); }));
    EXPECT_EQ(Browser.Opened().first(), QUrl(QStringLiteral("http://new-window.example/path?a=1")));
    EXPECT_EQ(view->url().path(), kPagePath);
    EXPECT_EQ(pageRequests(), requests);
}

TEST_F(WxExpressPage, WithoutAPageNoWebViewIsMade)
{
    struct Case {
        const char* name;
        bool served;
        QByteArray type;
    };
    // The missing-page case runs first, before any Set, so the server answers 404. The second case
    // serves text/plain.
    for (const Case& c : std::vector<Case>{{"missing page", false, {}}, {"not a page", true, "text/plain"}}) {
        SCOPED_TRACE(c.name);
        Server.Requests.clear();
        if (c.served)
            Server.Set(kPagePath, c.type, "plain");
        StartForm();
        ASSERT_TRUE(WaitFor([this] { return !Server.Requests.isEmpty(); }));
        // Waits a little longer so a view made late would still be caught by the checks below.
        ProcessEventsFor(300);
        EXPECT_EQ(Form->wbHelp, nullptr);
        EXPECT_EQ(Form->layoutHelp->findChildren<QWebEngineView*>().size(), 0);
        // The log keeps the whole height: no empty place is kept for the page.
        EXPECT_FALSE(Form->layoutHelp->isVisible());
        // The grid takes the splitter's whole height.
        EXPECT_EQ(Form->layoutGrid->height(), Form->FSplitter->height());
        // Destroys this form so the next case opens a fresh one. The server keeps the pages set so
        // far.
        FHost.reset();
    }
}

#include "wx_express_page_test.moc"
