// The information file's GET (TxIdHttp) and the package download (TDownload and its
// dialog) against a loopback server: the exact paths, headers and query keys.

#include "host/kiblet_config.h"
#include "host/site_links.h"
#include "online/download.h"
#include "online/download_dialog.h"
#include "online/update_flash.h"
#include "online/update_params.h"
#include "platform/user_prompt.h"
#include "update_test_support.h"

#include <QLabel>
#include <QProgressBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {

// A kiblet config with app id 7; the version text is the only part the tests vary.
TKibletConfig Quillet(const QString& AVersion = QStringLiteral("1.0.0"))
{
    TKibletConfig k;
    k.AppID = 7;
    k.AppName = QStringLiteral("Quillet");
    k.Version = AVersion;
    return k;
}

} // namespace

// The rule the table spells out: https to any host, plain http only to a loopback host (any 127
// address, localhost or ::1), where the host must match exactly, not just begin with a loopback
// name; user information, other schemes, an empty text and a text without a scheme are all
// refused.
TEST(UpdateUrls, OnlyHttpsOrLoopback)
{
    struct Row {
        const char* url;
        bool allowed;
    };
    const Row rows[] = {
        {"https://files.zanbu.example/update/Kiblets/007_Quillet/007_Quillet.txt", true},
        {"HTTPS://files.zanbu.example/x.zip", true},
        {"http://files.zanbu.example/x.txt", false},
        {"http://127.0.0.1:8080/x.txt", true},
        {"http://127.1.2.3/x.txt", true},
        {"http://localhost:9/x.txt", true},
        {"http://[::1]:9/x.txt", true},
        {"http://10.0.0.1/x.txt", false},
        {"http://127.0.0.1.evil.example/x.txt", false},
        {"http://localhost.evil.example/x.txt", false},
        {"https://user:pw@files.example/x", false},
        {"ftp://files.example/x.txt", false},
        {"file:///etc/passwd", false},
        {"", false},
        {"files.example/x.txt", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TUpdateSettings::IsAllowedUrl(QString::fromLatin1(row.url)), row.allowed) << row.url;
}

TEST(UpdateParams, BuiltFromLinksKibletAndOptions)
{
    QTemporaryDir dir;
    TCopyright links;
    // No options file is given, so every value is a default.
    TUpdateParamRecord r = MakeUpdateParams(links, Quillet(QStringLiteral("1.0.1")), QString(), dir.path(),
                                            QStringLiteral("Quillet"));
    EXPECT_EQ(r.RemoteTxtUrl, QStringLiteral("https://files.zanbu.example/update/Kiblets/007_Quillet/007_Quillet.txt"));
    EXPECT_EQ(r.RemoteZipUrl, QStringLiteral("https://files.zanbu.example/update/Kiblets/007_Quillet/007_Quillet.zip"));
    // The dotted version text becomes a number: 1.0.1 gives 1.01.
    EXPECT_DOUBLE_EQ(r.CurrentVersion, 1.01);
    EXPECT_EQ(r.ZipPassword, QString::fromLatin1(TUpdateSettings::DefaultZipPassword));
    // The default password is checked only by its shape, 13 ASCII letters, never by its value.
    EXPECT_EQ(r.ZipPassword.size(), 13);
    for (const QChar c : r.ZipPassword)
        EXPECT_TRUE((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'));
    EXPECT_EQ(r.PublicKey, TPackageSignature::DefaultPublicKey());
    EXPECT_EQ(r.PublicKey.size(), 32);
    // The program folder gets a trailing slash.
    EXPECT_EQ(r.ProgramDir, dir.path() + u'/');
    EXPECT_EQ(r.MasterExeName, QStringLiteral("Quillet"));

    // The options file overrides the address and the password, never the key: whoever can write
    // that one file must not be able to have a package of their own installed.
    const QString ini = dir.filePath(QStringLiteral("Options.ini"));
    // A test key that differs from the default, to show that the options file cannot swap the key.
    const QString key = QString::fromLatin1(TTestKeys::Get().Public.toBase64());
    WriteFile(ini, QStringLiteral("[SiteLinks]\nFilesRootUrl=http://127.0.0.1:1/\nUpdatePublicKey=%1\n"
                                  "UpdateZipPassword=Other\n")
                       .arg(key)
                       .toUtf8());
    links.LoadOverrides(ini);
    // This time both the loaded links and the options file's path go in.
    r = MakeUpdateParams(links, Quillet(), ini, dir.path(), QStringLiteral("Quillet"));
    // The override root is loopback http, which the URL rule allows.
    EXPECT_EQ(r.RemoteTxtUrl, QStringLiteral("http://127.0.0.1:1/update/Kiblets/007_Quillet/007_Quillet.txt"));
    EXPECT_EQ(r.PublicKey, TPackageSignature::DefaultPublicKey());
    EXPECT_EQ(r.ZipPassword, QStringLiteral("Other"));
}

TEST(UpdateFetch, InformationFileGetCarriesTheHeaders)
{
    TEnvironmentGuard guard;
    TTestHttpServer server;
    const QString path = QStringLiteral("/update/Kiblets/007_Quillet/007_Quillet.txt");
    // The body ends with a non-ASCII line, so the check also shows the text comes back decoded as
    // UTF-8.
    server.Set(path, 200, QStringLiteral("[Version]\nVersion1=1.02\nVersion2=1.02\n；中文\n").toUtf8());
    TCopyright links;
    // The root is given with a trailing slash here and without one in the next test; the request
    // path must be the same exact path either way.
    links.FilesRootUrl = server.Root() + u'/';
    const QString url = links.UpdateInfoUrl(QStringLiteral("007_Quillet"));

    QString text;
    // On failure the text holds the error, which the assertion prints.
    ASSERT_TRUE(FetchTextAndWait(url, text)) << text.toStdString();
    EXPECT_EQ(text, QStringLiteral("[Version]\nVersion1=1.02\nVersion2=1.02\n；中文\n"));
    ASSERT_EQ(server.Requests.size(), 1u);
    const auto& req = server.Requests[0];
    EXPECT_EQ(req.Method, QByteArray("GET"));
    EXPECT_EQ(req.Target, path.toLatin1());
    // The GET carries a fixed set of browser-like headers, each compared byte for byte.
    EXPECT_EQ(req.Headers.value("accept"),
              QByteArray("image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, */*"));
    EXPECT_EQ(req.Headers.value("accept-language"), QByteArray("zh-cn"));
    EXPECT_EQ(req.Headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    EXPECT_EQ(req.Headers.value("user-agent"),
              QByteArray("Mozilla/5.0 (Windows NT 6.2; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                         "Chrome/32.0.1667.0 Safari/537.36"));

    // 404: a failure whose text is the error's message.
    server.Set(path, 404, "gone");
    text.clear();
    // A 404 returns false, and the text is an error message rather than the response body.
    EXPECT_FALSE(FetchTextAndWait(url, text));
    EXPECT_FALSE(text.isEmpty());
    EXPECT_NE(text, QStringLiteral("gone"));
}

TEST(UpdateFetch, ManualCheckAgainstTheServer)
{
    TEnvironmentGuard guard;
    TTestHttpServer server;
    TCopyright links;
    links.FilesRootUrl = server.Root();
    QTemporaryDir dir;
    TUpdateParamRecord r = MakeUpdateParams(links, Quillet(QStringLiteral("1.0.2")), QString(), dir.path(),
                                            QStringLiteral("Quillet"));
    // The server's version 1.02 equals the current 1.0.2 once turned into a number; the check
    // returns false after one prompt with this caption.
    server.Set(QStringLiteral("/update/Kiblets/007_Quillet/007_Quillet.txt"), 200,
               "[Version]\nVersion1=1.02\nVersion2=1.02\n");
    // TScopedPrompt collects each prompt in History, so the test can count and read them.
    TScopedPrompt prompt;
    EXPECT_FALSE(UpdateManualAndWait(r));
    ASSERT_EQ(prompt.Prompt.History.size(), 1u);
    EXPECT_EQ(prompt.Prompt.History[0].caption, QStringLiteral("升级"));

    // An empty information file gives its own message.
    server.Set(QStringLiteral("/update/Kiblets/007_Quillet/007_Quillet.txt"), 200, "");
    EXPECT_FALSE(UpdateManualAndWait(r));
    ASSERT_EQ(prompt.Prompt.History.size(), 2u);
    EXPECT_EQ(prompt.Prompt.History[1].text, QStringLiteral("检测失败，升级信息为空"));

    server.Set(QStringLiteral("/update/Kiblets/007_Quillet/007_Quillet.txt"), 404, "");
    EXPECT_FALSE(UpdateManualAndWait(r));
    ASSERT_EQ(prompt.Prompt.History.size(), 3u);
    // A 404 gives a fixed opening followed by more text, which the next check shows is there.
    EXPECT_TRUE(prompt.Prompt.History[2].text.startsWith(QStringLiteral("无法检测新版本，请重试！\n\n")));
    EXPECT_GT(prompt.Prompt.History[2].text.size(), QStringLiteral("无法检测新版本，请重试！\n\n").size());
}

TEST(Download, StreamsTheBodyToTheFileWithProgress)
{
    TTestHttpServer server;
    // 300 KiB where byte i is i * 7 cut to a char, so a lost, repeated or reordered chunk changes
    // the file.
    QByteArray body(300 * 1024, '\0');
    for (int i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>(i * 7);
    server.Set(QStringLiteral("/update/Kiblets/007_Quillet/007_Quillet.zip"), 200, body);
    QTemporaryDir dir;
    // The folders a/b do not exist yet; the download has to make them.
    const QString local = dir.filePath(QStringLiteral("a/b/update.zip"));

    TDownload d;
    int events = 0;
    qint64 last = 0, max = 0;
    int data = 0;
    void* seenData = nullptr;
    // The callback gets the data pointer passed to the download, the bytes so far and the total;
    // the last event must report the whole body for both.
    d.Callback.OnDownloading = [&](void* AData, qint64 p, const QString&, int, qint64 m) {
        ++events;
        last = p;
        max = m;
        seenData = AData;
    };
    // The query given by the caller reaches the server unchanged, while the request path is
    // matched without it.
    const QString url = server.Root() + QStringLiteral("/update/Kiblets/007_Quillet/007_Quillet.zip?rand=12");
    ASSERT_TRUE(DownloadAndWait(d, url, local, &data)) << d.ErrorText().toStdString();
    EXPECT_EQ(ReadFile(local), body);
    EXPECT_GT(events, 0);
    EXPECT_EQ(last, body.size());
    EXPECT_EQ(max, body.size());
    EXPECT_EQ(seenData, &data);
    EXPECT_EQ(d.Callback.RemoteUrl, url);
    EXPECT_EQ(d.Callback.LocalFilePath, local);
    ASSERT_EQ(server.Requests.size(), 1u);
    EXPECT_EQ(server.Requests[0].Path, QStringLiteral("/update/Kiblets/007_Quillet/007_Quillet.zip"));
    EXPECT_EQ(server.Requests[0].Query.queryItemValue(QStringLiteral("rand")), QStringLiteral("12"));
    EXPECT_EQ(server.Requests[0].Headers.value("user-agent").left(11), QByteArray("Mozilla/5.0"));
}

TEST(Download, FailuresLeaveNoFile)
{
    TTestHttpServer server;
    server.Set(QStringLiteral("/missing.zip"), 404, "not here");
    // One redirect goes to plain http on another host, the other to the test server itself.
    server.Set(QStringLiteral("/away.zip"), 302, "", "http://files.zanbu.example/evil.zip");
    server.Set(QStringLiteral("/moved.zip"), 302, "", (server.Root() + QStringLiteral("/real.zip")).toLatin1());
    server.Set(QStringLiteral("/real.zip"), 200, "PK-real");
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("update.zip"));
    TDownload d;

    EXPECT_FALSE(DownloadAndWait(d, server.Root() + QStringLiteral("/missing.zip"), local));
    EXPECT_FALSE(QFileInfo::exists(local));
    // The message names the local file and the HTTP status code.
    EXPECT_EQ(d.ErrorText(), QStringLiteral("URLDownloadToFile失败%1，代码404").arg(local));

    // A redirect to plain http elsewhere is not followed.
    EXPECT_FALSE(DownloadAndWait(d, server.Root() + QStringLiteral("/away.zip"), local));
    EXPECT_FALSE(QFileInfo::exists(local));
    EXPECT_TRUE(d.ErrorText().contains(QStringLiteral("http://files.zanbu.example/evil.zip")));

    // One within the allowed addresses is.
    ASSERT_TRUE(DownloadAndWait(d, server.Root() + QStringLiteral("/moved.zip"), local)) << d.ErrorText().toStdString();
    EXPECT_EQ(ReadFile(local), QByteArray("PK-real"));

    // Plain http elsewhere is never asked.
    const size_t asked = server.Requests.size();
    EXPECT_FALSE(DownloadAndWait(d, QStringLiteral("http://files.zanbu.example/x.zip"), local));
    EXPECT_EQ(server.Requests.size(), asked);

    // Nothing listens: a network error.
    TDownload e;
    EXPECT_FALSE(DownloadAndWait(e, QStringLiteral("http://127.0.0.1:1/x.zip"), local));
    EXPECT_FALSE(QFileInfo::exists(local));
    EXPECT_TRUE(e.ErrorText().startsWith(QStringLiteral("URLDownloadToFile失败")));

    // Too large.
    TDownload f;
    // A limit of 3 bytes against the 7-byte body fails, and the partial file is removed.
    f.MaxBytes = 3;
    EXPECT_FALSE(DownloadAndWait(f, server.Root() + QStringLiteral("/real.zip"), local));
    EXPECT_FALSE(QFileInfo::exists(local));

    // A folder that cannot be made.
    WriteFile(dir.filePath(QStringLiteral("plain")), "x");
    TDownload g;
    EXPECT_FALSE(DownloadAndWait(g, server.Root() + QStringLiteral("/real.zip"), dir.filePath(QStringLiteral("plain/sub/u.zip"))));
    EXPECT_EQ(g.ErrorText(), QStringLiteral("不能创建本地存储目录"));
}

TEST(DownloadDialog, AddsAFreshRandAndEndsWithOk)
{
    TTestHttpServer server;
    server.Set(QStringLiteral("/update/Kiblets/007_Quillet/007_Quillet.zip"), 200, "PK-data");
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("_TempUpdate/update.zip"));
    const QString url = server.Root() + QStringLiteral("/update/Kiblets/007_Quillet/007_Quillet.zip");
    TScopedPrompt prompt;

    // A stale zip is written first; Init must remove it.
    WriteFile(zip, "old");
    {
        TDlgDownloadUpdateZipFile dlg;
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("下载升级包"));
        EXPECT_EQ(dlg.Label1->text(), QStringLiteral("正在下载更新，请稍侯..."));
        // A blank address is refused, while one with surrounding spaces is accepted, so Init trims
        // it.
        EXPECT_FALSE(dlg.Init(QStringLiteral("  "), zip));
        ASSERT_TRUE(dlg.Init(QStringLiteral(" ") + url + QStringLiteral(" "), zip));
        EXPECT_FALSE(QFileInfo::exists(zip));  // the old zip is gone
        EXPECT_EQ(dlg.exec(), QDialog::Accepted);
        EXPECT_EQ(ReadFile(zip), QByteArray("PK-data"));
        EXPECT_EQ(dlg.FProgressBar->value(), dlg.FProgressBar->maximum());
        // The dialog adds a rand query to the address it requests.
        EXPECT_TRUE(dlg.RequestedUrl().startsWith(url + QStringLiteral("?rand=")));
    }
    EXPECT_TRUE(TDlgDownloadUpdateZipFile::Execute(url, zip));
    ASSERT_EQ(server.Requests.size(), 2u);
    const QString rand1 = server.Requests[0].Query.queryItemValue(QStringLiteral("rand"));
    const QString rand2 = server.Requests[1].Query.queryItemValue(QStringLiteral("rand"));
    EXPECT_FALSE(rand1.isEmpty());
    EXPECT_FALSE(rand2.isEmpty());
    // The two downloads used different rand values.
    EXPECT_NE(rand1, rand2);
    // rand is the only query key added.
    EXPECT_EQ(server.Requests[0].Query.queryItems().size(), 1);
    // A successful download shows no prompt.
    EXPECT_TRUE(prompt.Prompt.History.empty());

    // An address that already holds "rand" keeps it.
    EXPECT_TRUE(TDlgDownloadUpdateZipFile::Execute(url + QStringLiteral("?rand=5"), zip));
    EXPECT_EQ(server.Requests.back().Query.queryItemValue(QStringLiteral("rand")), QStringLiteral("5"));
}

TEST(DownloadDialog, FailureIsToldAndLeavesNoFile)
{
    TTestHttpServer server;
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("_TempUpdate/update.zip"));
    TScopedPrompt prompt;
    // A path never set on the test server, so the download fails.
    EXPECT_FALSE(TDlgDownloadUpdateZipFile::Execute(server.Root() + QStringLiteral("/nothing.zip"), zip));
    EXPECT_FALSE(QFileInfo::exists(zip));
    ASSERT_EQ(prompt.Prompt.History.size(), 1u);
    EXPECT_EQ(prompt.Prompt.History[0].text, QStringLiteral("下载失败，请检查网络是否连接！或者服务器繁忙，请稍后再试！"));
    EXPECT_EQ(prompt.Prompt.History[0].caption, QString());
    // The failure prompt has an empty caption and the stop icon.
    EXPECT_EQ(prompt.Prompt.History[0].flags, MsgFlags::IconStop);
}

TEST(DownloadDialog, CancelStopsTheTransferAndLeavesNoFile)
{
    // A server that sends the start of a large body and then nothing more.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    bool sent = false;
    // The handler answers only once the request's headers have ended with a blank line.
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, &sent] {
        QTcpSocket* s = server.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, s, [s, &sent] {
            if (!s->readAll().contains("\r\n\r\n"))
                return;
            // The header promises a million bytes but only 4096 follow, so the download stays
            // running until it is cancelled.
            s->write("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n");
            s->write(QByteArray(4096, 'P'));
            s->flush();
            sent = true;
        });
    });
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("_TempUpdate/update.zip"));
    TScopedPrompt prompt;

    TDlgDownloadUpdateZipFile dlg;
    ASSERT_TRUE(dlg.Init(QStringLiteral("http://127.0.0.1:%1/u.zip").arg(server.serverPort()), zip));
    dlg.show();
    // Waits until the server has sent its part and the dialog's download is running.
    ASSERT_TRUE(WaitFor([&] { return sent && dlg.Download1.Running(); }));
    ProcessEventsFor(100);   // the first bytes arrive
    EXPECT_TRUE(dlg.Download1.Running());
    EXPECT_TRUE(QFileInfo::exists(zip));   // the partial file
    dlg.reject();   // Esc, or the window's close button
    ASSERT_TRUE(WaitFor([&] { return !dlg.isVisible(); }));
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(dlg.Download1.Running());
    // The cancel removes the partial file.
    EXPECT_FALSE(QFileInfo::exists(zip));
    EXPECT_TRUE(prompt.Prompt.History.empty());   // a cancel is not reported as a failure
}
