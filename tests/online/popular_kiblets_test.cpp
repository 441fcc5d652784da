/*
 * Serves one fixed HTTP answer from a local TCP server and points the fixture's client-service
 * host at it. The tests then check that the main menu builds its popular-Kiblets items from that
 * answer, and that an error status hands the callback an empty text. The last test checks the
 * banner frame's starting state. The fixture must register its site links before the menu or the
 * request reads them.
 */
#include "online_fixture.h"

#include "online/frame_top_web.h"
#include "online/main_menu.h"
#include "online/popular_kiblets.h"
#include "support/test_waits.h"

#include <QAction>
#include <QMenu>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace {

// Answers every request with one fixed HTTP response and remembers the request lines.
class TOneAnswerServer : public QTcpServer {
public:
    // Request bytes are gathered until the blank line that ends the headers. Only the first line
    // is kept, the answer is written, and the socket is asked to close.
    TOneAnswerServer(int AStatus, QByteArray ABody) : FStatus(AStatus), FBody(std::move(ABody))
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    FRequest += s->readAll();
                    if (!FRequest.contains("\r\n\r\n"))
                        return;
                    RequestLines << QString::fromLatin1(FRequest.left(FRequest.indexOf("\r\n")));
                    FRequest.clear();
                    s->write("HTTP/1.1 " + QByteArray::number(FStatus) + " X\r\nContent-Type: text/plain; charset=utf-8\r\n"
                             "Content-Length: " + QByteArray::number(FBody.size()) + "\r\nConnection: close\r\n\r\n" + FBody);
                    s->disconnectFromHost();
                });
            }
        });
        // Listens on the loopback address with a free port chosen by the system. Root builds the
        // base URL from that port.
        listen(QHostAddress::LocalHost);
    }
    QString Root() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
    QStringList RequestLines;

private:
    int FStatus;
    QByteArray FBody;
    QByteArray FRequest;
};

} // namespace

class PopularKibletsWebTest : public OnlineFixture {};

TEST_F(PopularKibletsWebTest, ListFromTheClientServiceFillsTheMenu)
{
    // The body starts with a UTF-8 byte order mark and uses CRLF line ends, so the list reading
    // must cope with both. Each caption comes from the text after the last "_" in a bracketed
    // entry, placed behind a fixed prefix.
    TOneAnswerServer server(200, QByteArray("\xEF\xBB\xBF") + QStringLiteral("[1_Sum_计算器]\r\n[5_WxExpress_快递]\r\n").toUtf8());
    ASSERT_TRUE(server.isListening());
    FLinks.ClientServiceHost = server.Root();
    TDmMainMenu menu;  // fetches through the real request
    menu.menuPopularSoftwareFolderClick();
    const auto captions = [&] {
        QStringList list;
        for (QAction* a : menu.menuOtherSoftware->actions())
            if (a->objectName().startsWith(TDmMainMenu::PopularItemNamePrefix()))
                list << a->text();
        return list;
    };
    // The request is asynchronous, so the test runs the event loop until the menu items appear.
    ASSERT_TRUE(WaitFor([&] { return !captions().isEmpty(); }));
    ASSERT_EQ(server.RequestLines.size(), 1);
    // Each request carries a "rand" query parameter after the fixed path.
    EXPECT_TRUE(server.RequestLines[0].startsWith("GET /client004/Kiblets/GetPopularKibletsString?rand="));
    EXPECT_EQ(captions(), (QStringList{"Zanbu·计算器", "Zanbu·快递"}));
}

TEST_F(PopularKibletsWebTest, ErrorStatusGivesNothing)
{
    TOneAnswerServer server(500, "[1_Sum_计算器]");
    ASSERT_TRUE(server.isListening());
    FLinks.ClientServiceHost = server.Root();
    bool answered = false;
    QString text = QStringLiteral("unchanged");
    QObject context;
    TMyHttpUtils::DoHttp_GetPopularKibletsString(&context, [&](const QString& AText) {
        answered = true;
        text = AText;
    });
    ASSERT_TRUE(WaitFor([&] { return answered; }));
    // A 500 status gives the callback an empty text, not the body the server sent.
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(PopularKibletsWebTest, BannerStripWaitsForItsWindow)
{
    TFrameTopWeb frame;
    // Before any window exists, the frame has the banner height and a 500 ms timer running, and no
    // update has been asked for.
    EXPECT_EQ(frame.height(), TFrameTopWeb::BannerHeight);
    EXPECT_TRUE(frame.FTimer.isActive());
    EXPECT_EQ(frame.FTimer.interval(), 500);
    EXPECT_FALSE(frame.FUpdateIsAsked);
    EXPECT_TRUE(QUrl(TFrameTopWeb::BannerUrl()).path().endsWith("/Kiblets/Top"));
}
