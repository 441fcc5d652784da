/*
 * Supplies the update tests with fixtures that need no outside network. A loopback HTTP server
 * answers from a per-path table and records every request it receives. Packages are built in
 * memory with libzip, with optional encryption and Unix modes per entry. A key pair, made once per
 * program, signs manifests that are then written as information-file lines. TEnvironmentGuard and
 * the *AndWait helpers let a test script the environment, start an asynchronous check, fetch or
 * download, and wait for its callback.
 */
#pragma once

// Helpers of the update tests: a loopback HTTP server, ZIP packages made with libzip, signing
// with a test key pair, and a scripted environment.

#include "online/package_signature.h"
#include "online/update_environment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <vector>
#include <zip.h>

// A tiny HTTP/1.1 server on 127.0.0.1 for one test: fixed answers by path, every request kept.
class TTestHttpServer : public QObject {
public:
    // A canned response for one path; Location is sent only when it is not empty.
    struct Answer {
        int Status = 200;
        QByteArray Body;
        QByteArray Location;  // for redirects
        QByteArray ContentType = "application/octet-stream";
    };
    // One parsed request; the body is never read, only the request line and headers.
    struct Request {
        QByteArray Method;
        QByteArray Target;  // path and query as sent
        QString Path;
        QUrlQuery Query;
        QHash<QByteArray, QByteArray> Headers;  // names lowered
    };

    // Listens on loopback with port 0, so the system picks a free port. Each accepted socket is
    // parented to the server, so it is deleted with it, and every readyRead feeds OnRead for that
    // socket.
    TTestHttpServer()
    {
        QObject::connect(&FServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = FServer.nextPendingConnection()) {
                s->setParent(this);
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { OnRead(s); });
            }
        });
        FServer.listen(QHostAddress::LocalHost, 0);
    }

    quint16 Port() const { return FServer.serverPort(); }
    QString Root() const { return QStringLiteral("http://127.0.0.1:%1").arg(Port()); }
    // Replaces any earlier answer for the same path. Lookup uses the decoded path only, so the
    // query never selects an answer.
    void Set(const QString& APath, int AStatus, const QByteArray& ABody, const QByteArray& ALocation = {},
             const QByteArray& AContentType = "application/octet-stream")
    {
        FAnswers[APath] = Answer{AStatus, ABody, ALocation, AContentType};
    }

    // Every request in arrival order, including those that got the fallback 404, for checks on
    // method, headers and query.
    std::vector<Request> Requests;

private:
    // Collects bytes per socket until the blank line that ends the head, then answers once and
    // closes the connection.
    void OnRead(QTcpSocket* s)
    {
        QByteArray& buffer = FBuffers[s];
        buffer += s->readAll();
        // Without the terminating empty line the partial head stays buffered, and the next
        // readyRead appends to it.
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        // Clearing drops anything after the head as well, so a request body is discarded.
        buffer.clear();
        Request r;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        r.Method = first.value(0);
        r.Target = first.value(1);
        // Target holds only path and query, so a dummy scheme and host are prefixed to let QUrl
        // split them.
        const QUrl url(QStringLiteral("http://x") + QString::fromLatin1(r.Target));
        r.Path = url.path();
        r.Query = QUrlQuery(url);
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            // Header lines without a name before the colon are skipped; a repeated name keeps the
            // last value.
            if (colon > 0)
                r.Headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        Requests.push_back(r);
        Answer a;
        // Paths without a Set answer get a 404 with a short plain-text body.
        if (FAnswers.contains(r.Path))
            a = FAnswers.value(r.Path);
        else
            a = Answer{404, QByteArray("not found"), {}, "text/plain"};
        // The reason phrase is always "X"; only the status number changes.
        QByteArray head = "HTTP/1.1 " + QByteArray::number(a.Status) + " X\r\n";
        head += "Content-Length: " + QByteArray::number(a.Body.size()) + "\r\n";
        // Connection: close matches the disconnect after this single answer, so a client never
        // reuses the socket.
        head += "Content-Type: " + a.ContentType + "\r\nConnection: close\r\n";
        if (!a.Location.isEmpty())
            head += "Location: " + a.Location + "\r\n";
        head += "\r\n";
        s->write(head + a.Body);
        s->flush();
        s->disconnectFromHost();
    }

    QTcpServer FServer;
    QMap<QString, Answer> FAnswers;
    // Keyed by socket pointer; entries are not removed when a socket closes.
    QHash<QTcpSocket*, QByteArray> FBuffers;
};

// One entry of a test package.
struct TZipEntry {
    QString Name;
    QByteArray Data;
    // Octal Unix mode; the type sits in the 0170000 bits, which MakeZip tests to tell folders
    // apart.
    quint32 Mode = 0100644;  // Unix mode; 0120777 makes a symbolic link, 040755 a folder
};

// Builds a ZIP in memory (written through a temporary file). APassword empty: no encryption.
inline QByteArray MakeZip(const std::vector<TZipEntry>& AEntries, const QString& APassword = QString(),
                          zip_uint16_t AMethod = ZIP_EM_AES_256)
{
    // libzip writes to a file, so the archive is built in a temporary folder and read back before
    // the folder is removed on return.
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("p.zip")));
    int error = 0;
    zip_t* za = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za)
        return QByteArray();
    std::vector<QByteArray> keep;  // buffers live until zip_close
    const QByteArray password = APassword.toUtf8();
    for (const TZipEntry& e : AEntries) {
        const QByteArray name = e.Name.toUtf8();
        zip_int64_t index;
        if ((e.Mode & 0170000) == 0040000) {
            index = zip_dir_add(za, name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            keep.push_back(e.Data);
            zip_source_t* src = zip_source_buffer(za, keep.back().constData(), static_cast<zip_uint64_t>(keep.back().size()), 0);
            index = zip_file_add(za, name.constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
            // When zip_file_add fails it does not take the source, so it is freed here.
            if (index < 0)
                zip_source_free(src);
        }
        if (index < 0)
            continue;
        // The mode goes into the upper 16 bits of the external attributes with the Unix host
        // system, the layout unzip tools read for permissions and links.
        zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, e.Mode << 16);
        // Folders are never encrypted; files use AMethod, AES-256 by default.
        if (!password.isEmpty() && (e.Mode & 0170000) != 0040000)
            zip_file_set_encryption(za, static_cast<zip_uint64_t>(index), AMethod, password.constData());
    }
    // libzip writes the archive at zip_close. On failure the handle is discarded and an empty
    // array returned, the same result as a failed open.
    if (zip_close(za) != 0) {
        zip_discard(za);
        return QByteArray();
    }
    QFile f(dir.filePath(QStringLiteral("p.zip")));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// A key pair made once per test program.
struct TTestKeys {
    QByteArray Public;
    QByteArray Secret;
    static const TTestKeys& Get()
    {
        // Keygen runs once, on the first Get, through a function-local static, so every test in
        // the program shares one pair.
        static const TTestKeys keys = [] {
            TTestKeys k;
            TPackageSignature::Keygen(k.Public, k.Secret);
            return k;
        }();
        return keys;
    }
    QString SignBase64(const QByteArray& AData) const
    {
        return QString::fromLatin1(TPackageSignature::Sign(AData, Secret).toBase64());
    }
    // The "Manifest=" and "Signature=" lines of the information file for a package, as the
    // signing tool prints them.
    QString ManifestLines(const QByteArray& APackage, const QString& AProgram = QStringLiteral("007_Quillet"),
                          const QString& AVersion = QStringLiteral("1.02")) const
    {
        // The manifest is built from program, version and package bytes; the signature covers the
        // manifest bytes, and both are base64-encoded on their own lines.
        const QByteArray manifest = TPackageManifest::Make(AProgram, AVersion, APackage);
        return QStringLiteral("Manifest=%1\nSignature=%2\n")
            .arg(QString::fromLatin1(manifest.toBase64()), SignBase64(manifest));
    }
};

// The information file of a package; AVersionLines go into [Version] (the manifest lines).
inline QString InfoText(const QString& AVersion, const QString& ARules, const QString& AVersionLines)
{
    // %1 fills both lines, so Version1 and Version2 always agree as text.
    QString text = QStringLiteral("[Version]\nVersion1=%1\nVersion2=%1\n").arg(AVersion);
    text += AVersionLines;
    text += QStringLiteral("[Rules]\n") + ARules;
    return text;
}

// Puts the real environment back at the end of a test.
struct TEnvironmentGuard {
    // Resetting on entry and exit means a test starts and ends with the real environment, even
    // after a TCheckRun-style Install replaced its functions.
    TEnvironmentGuard() { TUpdateEnvironment::Reset(); }
    ~TEnvironmentGuard() { TUpdateEnvironment::Reset(); }
};

inline bool WriteFile(const QString& APath, const QByteArray& AData)
{
    // Creates the parent folders first. Returns false if the open fails or fewer bytes are written
    // than given.
    QDir().mkpath(QFileInfo(APath).absolutePath());
    QFile f(APath);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(AData) == AData.size();
}

inline QByteArray ReadFile(const QString& APath)
{
    QFile f(APath);
    // A missing or unreadable file gives an empty array, indistinguishable from an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The update's entry points and the download run on the event loop; these wait for their end.
#include "online/download.h"
#include "online/update_flash.h"
#include "support/test_waits.h"

#include <optional>

// The callback stores whether the update started. Returns false both when the check reports not
// started and when no callback arrives within the 30000 wait limit.
inline bool UpdateAutoAndWait(const TUpdateParamRecord& R)
{
    std::optional<bool> started;
    TxFlashUpdateForMaster2019::Update_Auto(R, [&](bool AStarted) { started = AStarted; });
    WaitFor([&] { return started.has_value(); }, 30000);
    return started.value_or(false);
}

inline bool UpdateManualAndWait(const TUpdateParamRecord& R)
{
    std::optional<bool> started;
    TxFlashUpdateForMaster2019::Update_Manual(R, [&](bool AStarted) { started = AStarted; });
    WaitFor([&] { return started.has_value(); }, 30000);
    return started.value_or(false);
}

inline bool FetchTextAndWait(const QString& AUrl, QString& AText)
{
    std::optional<bool> ok;
    // The answer text is copied into AText by the callback; on time-out AText keeps whatever it
    // held before.
    TUpdateEnvironment::Current().FetchText(AUrl, [&](bool AOk, const QString& AAnswer) {
        ok = AOk;
        AText = AAnswer;
    });
    WaitFor([&] { return ok.has_value(); }, 30000);
    return ok.value_or(false);
}

inline bool DownloadAndWait(TDownload& ADownload, const QString& AUrl, const QString& ALocal, void* AData = nullptr)
{
    std::optional<bool> ok;
    // The connection is removed after the wait, so a later Finished from the same download cannot
    // write into the local ok once this function has returned.
    const QMetaObject::Connection c =
        QObject::connect(&ADownload, &TDownload::Finished, [&](bool AOk) { ok = AOk; });
    ADownload.Start(AUrl, ALocal, AData);
    WaitFor([&] { return ok.has_value(); }, 30000);
    QObject::disconnect(c);
    return ok.value_or(false);
}
