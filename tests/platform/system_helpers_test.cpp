/*
 * Checks the platform helpers one by one: CPU id formatting, MAC address filtering, desktop
 * launcher files, folder and file-filter helpers, which addresses may go to the browser, and the
 * asynchronous HTTP GET. The GET tests run a local TOneShotServer that records the request and
 * answers with a fixed raw response. Get then waits on the event loop for the callback, so each
 * outcome is checked both from the server's side and from the caller's.
 */
#include "platform/tx_hardware_code.h"
#include "platform/tx_id_http.h"
#include "platform/tx_link_file.h"
#include "platform/tx_win.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/test_waits.h"

TEST(TxHardwareCode, CpuIdText)
{
    // "GenuineIntel" in EBX, EDX, ECX order.
    EXPECT_EQ(TxHardwareCode::FormatCpuID(0x000906ea, 0x7ffafbbf, 0xbfebfbff, 0x756e6547, 0x49656e69, 0x6c65746e),
              "000906EA-7FFAFBBF-BFEBFBFF-GENUINEINTEL");
    // The live id depends on the machine: it may be empty, otherwise it has the four
    // dash-separated parts of the formatted form.
    const QString live = TxHardwareCode::GetCpuID();
    EXPECT_TRUE(live.isEmpty() || live.count(u'-') == 3);
}

TEST(TxMacAddress, FiltersAndJoins)
{
    // Builds one card; an empty ip leaves IpAddresses empty.
    auto card = [](const char* mac, const char* ip, const char* desc) {
        TNetworkCard c;
        c.MacAddress = mac;
        if (*ip)
            c.IpAddresses << ip;
        c.Description = QString::fromUtf8(desc);
        return c;
    };
    // Only the AA and BB cards pass: the loopback card, the card without an address and the cards
    // with the virtual, 蓝牙, VPN and tunnel descriptions are each dropped.
    std::vector<TNetworkCard> cards = {
        card("BB-00-00-00-00-02", "192.168.1.2", "Intel Ethernet"),
        card("AA-00-00-00-00-01", "10.0.0.1", "Realtek PCIe"),
        card("00-00-00-00-00-00", "127.0.0.1", "loopback"),
        card("CC-00-00-00-00-03", "", "no address"),
        card("DD-00-00-00-00-04", "10.0.0.4", "VMware Virtual Ethernet"),
        card("EE-00-00-00-00-05", "10.0.0.5", "蓝牙 网络"),
        card("FF-00-00-00-00-06", "10.0.0.6", "Cisco VPN Client"),  // " VPN " with blanks
        card("11-00-00-00-00-07", "10.0.0.7", "Teredo Tunneling Pseudo-Interface"),
    };
    // Kept addresses lose their dashes, are sorted so that AA comes before BB although BB is
    // listed first, are joined with '-' and are framed in braces.
    EXPECT_EQ(TxMacAddress::FilterAndJoin(cards), "{AA0000000001-BB0000000002}");
    // With no card kept, the result is still a pair of braces.
    EXPECT_EQ(TxMacAddress::FilterAndJoin({card("DD-00-00-00-00-04", "10.0.0.4", "Virtual only")}), "{}");
}

TEST(TxLinkFile, WritesAnExecutableLauncher)
{
    QTemporaryDir dir;
    // The folder 'sub' does not exist yet, so CreateLink must create it; the file name without
    // .desktop becomes the Name.
    const QString link = dir.filePath("sub/Zanbu Quillet.desktop");
    ASSERT_TRUE(TxLinkFile::CreateLink("/opt/my notes/Quillet", link));
    QFile f(link);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // Exec quotes the path because of its blank, while Path, the program's folder, is left
    // unquoted.
    EXPECT_TRUE(text.contains("Exec=\"/opt/my notes/Quillet\"\n"));
    EXPECT_TRUE(text.contains("Path=/opt/my notes\n"));
    EXPECT_TRUE(text.contains("Name=Zanbu Quillet\n"));
    EXPECT_TRUE(QFile::permissions(link) & QFileDevice::ExeOwner);
    // A place that cannot be written gives false.
    EXPECT_FALSE(TxLinkFile::CreateLink("/x", "/proc/forbidden/x.desktop"));
}

TEST(TxLinkFile, ProgramEntryTemplateMakesAValidLauncher)
{
    const QString entryTemplate = QStringLiteral("[Desktop Entry]\nType=Application\nName=Quillet\n"
                                                 "Name[zh_CN]=Zanbu·Quillet\nExec=@EXEC@\nIcon=@ICON@\n"
                                                 "Terminal=false\nCategories=Utility;TextEditor;\n"
                                                 "StartupWMClass=Quillet\n");
    // A folder with the characters Exec quotes or escapes.
    const QString text =
        TxLinkFile::FillEntryTemplate(entryTemplate, "/home/u/my \"100%\" $notes/Quillet", "/home/u/icons/q.png");
    // In the Exec value '%' is doubled, and the quote and '$' each get two backslashes in the
    // text: four in the C++ literal.
    EXPECT_TRUE(text.contains("Exec=\"/home/u/my \\\\\"100%%\\\\\" \\\\$notes/Quillet\"\n")) << text.toStdString();
    // Path takes the folder exactly as given, with no escaping.
    EXPECT_TRUE(text.contains("Path=/home/u/my \"100%\" $notes\n"));
    EXPECT_TRUE(text.contains("Icon=/home/u/icons/q.png\n"));

    QTemporaryDir dir;
    const QString link = dir.filePath("Quillet.desktop");
    ASSERT_TRUE(TxLinkFile::WriteLauncher(link, text));
    EXPECT_TRUE(QFile::permissions(link) & QFileDevice::ExeOwner);
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    // Where desktop-file-validate is absent the test skips only this last check; the content
    // checks above have already run.
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed";
    QProcess p;
    p.start(validator, {link});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();
}

TEST(TxWin, FoldersAndFilters)
{
    QTemporaryDir dir;
    // FirstExistingFolder walks up from a missing path to the nearest folder that exists and
    // returns it in clean form.
    EXPECT_EQ(TxWin::FirstExistingFolder(dir.filePath("missing/deeper")), QDir::cleanPath(dir.path()));
    EXPECT_EQ(TxWin::FirstExistingFolder(dir.path()), QDir::cleanPath(dir.path()));
    // A missing folder is not opened, and the call gives false.
    EXPECT_FALSE(TxWin::Shell_OpenFolder(dir.filePath("missing")));

    // With true the description gets the pattern in parentheses plus an all-files entry; with
    // false the text is used unchanged.
    EXPECT_EQ(TxWin::BuildOpenFileFilter(true, "*.txt", QString::fromUtf8("文本文件")),
              QString::fromUtf8("文本文件 (*.txt);;全部文件 (*.*)"));
    EXPECT_EQ(TxWin::BuildOpenFileFilter(false, "*.bak", "Backup (*.bak)"), "Backup (*.bak)");
}

// The browser is handed web pages only; anything else is refused before any program starts.
TEST(TxWin, OnlyWebAddressesGoToTheBrowser)
{
    // An upper-case scheme still counts as web, while an option-like text, a scheme with no host
    // and the empty string do not.
    const struct {
        const char* url;
        bool web;
    } cases[] = {
        {"https://www.zanbu.example/", true},
        {"HTTP://127.0.0.1:9/page?a=1", true},
        {"file:///etc/passwd", false},
        {"/home/user/notes.txt", false},
        {"javascript:alert(1)", false},
        {"smb://server/share", false},
        {"mailto:a@b.example", false},
        {"-display :1", false},
        {"http://", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TxWin::IsWebAddress(QString::fromLatin1(c.url)), c.web) << c.url;
        // Only non-web addresses are handed to the opener, which must refuse each one; web
        // addresses are only classified.
        if (!c.web) {
            EXPECT_FALSE(TxWin::Shell_OpenUrl_WithDefaultBrowser(QString::fromLatin1(c.url))) << c.url;
        }
    }
}

namespace {

// A one-shot loopback HTTP server answering every request with the given raw response.
class TOneShotServer : public QTcpServer {
public:
    explicit TOneShotServer(QByteArray response) : FResponse(std::move(response))
    {
        // Listens on a free local port, and Url reads back the port that was chosen.
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                Request += s->readAll();
                // The answer is sent only once the headers end with a blank line; an empty
                // response gives a server that never answers, used for the timeout cases.
                if (Request.contains("\r\n\r\n") && !FResponse.isEmpty()) {
                    s->write(FResponse);
                    s->disconnectFromHost();
                }
            });
        });
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/p?a=1").arg(serverPort()); }
    // Everything received, across all reads, kept for the request checks.
    QByteArray Request;

private:
    QByteArray FResponse;
};

// The GET's outcome, waited for on the event loop.
struct TGetOutcome {
    bool Done = false;
    bool Ok = false;
    QString Text;
};

TGetOutcome Get(const QString& AUrl, int ATimeoutMs)
{
    TGetOutcome outcome;
    QObject context;
    // The callback fills outcome by reference; context scopes it and lives until Get returns.
    TxIdHttp::HttpGet_GetResponseText(AUrl, &context, [&](bool AOk, const QString& AText) {
        outcome = {true, AOk, AText};
    }, ATimeoutMs);
    EXPECT_FALSE(outcome.Done);   // the call returns before the answer
    // The 20 seconds bound only the wait here and are separate from the ATimeoutMs given to the
    // GET.
    EXPECT_TRUE(WaitFor([&] { return outcome.Done; }, 20000));
    return outcome;
}

} // namespace

TEST(TxIdHttp, GetOutcomes)
{
    {
        // Content-Length counts bytes, not characters; the body is checked after decoding as
        // UTF-8.
        TOneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\n\xe4\xb8\xad\x61\x62\x63");
        const TGetOutcome got = Get(server.Url(), 5000);
        EXPECT_TRUE(got.Ok);
        EXPECT_EQ(got.Text, QString::fromUtf8("中abc"));
        // The server's record shows the request line and the headers this GET sends.
        EXPECT_TRUE(server.Request.startsWith("GET /p?a=1 HTTP/1.1"));
        EXPECT_TRUE(server.Request.contains("Accept-Language: zh-cn"));
        EXPECT_TRUE(server.Request.contains("User-Agent: Mozilla/5.0 (Windows NT 6.2; Win64; x64)"));
        EXPECT_TRUE(server.Request.contains("Content-Type: application/x-www-form-urlencoded"));
    }
    {
        TOneShotServer server("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        const TGetOutcome got = Get(server.Url(), 5000);
        EXPECT_FALSE(got.Ok);
        EXPECT_FALSE(got.Text.isEmpty());  // Qt reports 404 as an error: its message is returned
    }
    {
        TOneShotServer silent{QByteArray()};  // accepts and never answers
        // A 300 ms timeout against a server that never answers must end in failure with a message.
        const TGetOutcome got = Get(silent.Url(), 300);
        EXPECT_FALSE(got.Ok);
        EXPECT_FALSE(got.Text.isEmpty());
    }
    {
        // A caller that goes before the answer hears nothing.
        TOneShotServer silent{QByteArray()};
        bool called = false;
        {
            // context is destroyed when this block ends, before the 300 ms timeout, so the
            // callback must not run; the 600 ms of events leave time for the timeout to fire.
            QObject context;
            TxIdHttp::HttpGet_GetResponseText(silent.Url(), &context, [&](bool, const QString&) { called = true; }, 300);
        }
        ProcessEventsFor(600);
        EXPECT_FALSE(called);
    }
}
