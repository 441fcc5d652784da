// The real notepad as a person meets it: the program started on a virtual display on a prepared
// notebook, timed from the outside. For 1,000, 10,000 and 100,000 notes (about 2 KB each, 50
// groups) and three runs each (medians):
//
//   start     from starting the process to the first list shown and the program idle
//   maps      how many times a window of the program was mapped before that, and with --banner
//             until the page is shown (1 is right)
//   memory    resident memory at idle of the program, and of it with every process it started
//   group     a click on a group in the tree until its notes are listed and the program is idle
//   search    Enter in the search box until the found notes are listed and the program is idle
//   stall     the longest time the event loop did not turn during the search
//   page      with --banner: from the list shown to the banner's page shown (its web view made)
//             and the program idle again; memory is then measured with the page on screen
//   close     from SIGTERM to the process's end (exit backup included)
//
// "Shown" comes from the program's widget probe (KIBLETS_WIDGET_PROBE: the list's row count);
// "idle" is the whole process tree using no processor time for 150 ms; window maps come from the
// X server itself. With --banner the maker's page answers with HTML from a local server, so the
// banner strip shows a page; without it the page is unreachable, as on a machine offline. Run as
// root, the program is told to start the web engine without its sandbox, as a user's run would
// start it with one.
//
// Usage: bench_real_program [--banner] [note counts...]      (needs Xvfb and xdotool)
//        bench_real_program --prepare FOLDER COUNT            (only writes the notebook and the program there)

#include "bench_notebook.h"
#include "data/database_file.h"
#include "data/database_update.h"
#include "data/fb_connection.h"
#include "data/schema_upgrade.h"
#include "util/tdatetime.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <unistd.h>

namespace {

// In 1% of the notes. Latin letters: xdotool types them the same on every keyboard map.
const QString kPhrase = QStringLiteral("bluewhaleplan");
const QString kGroupName = QStringLiteral("分组7");   // 1 of 50 groups

// ---- the notebook ----

// A notepad database of ANotes notes in 50 groups, made as the program makes its own.
bool MakeNotebook(const QString& APath, int ANotes)
{
    QString error;
    if (!TDatabaseFileUtils::TryCreateFdbFile(APath, QStringLiteral("mini_empty_fdb"), &error)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        return false;
    }
    TFbConnection db;
    TFbConnectParams params;
    params.DatabasePath = APath;
    if (!db.Attach(params)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(db.LastError()));
        return false;
    }
    TSqlScriptResult result;
    if (!TDatabaseUpdateUtils::ExecResSql(&db, QStringLiteral("SQL_007_001"), &result)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(result.Errors.join(u'\n')));
        return false;
    }
    const bool filled = TBenchNotebook::Fill(db, ANotes, kPhrase);
    db.Detach();
    return filled;
}

// ---- the process tree ----

QList<int> ProcessTree(int ARoot)
{
    QList<int> tree{ARoot};
    for (int i = 0; i < tree.size(); ++i) {
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool ok = false;
            const int pid = entry.toInt(&ok);
            if (!ok || tree.contains(pid))
                continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = stat.readAll();
            const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields.at(1).toInt() == tree.at(i))
                tree << pid;
        }
    }
    return tree;
}

qint64 CpuTicks(const QList<int>& APids)
{
    qint64 sum = 0;
    for (int pid : APids) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> f = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (f.size() > 12)
            sum += f.at(11).toLongLong() + f.at(12).toLongLong();   // utime, stime
    }
    return sum;
}

long ResidentKb(int APid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(APid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// ---- the probe file ----

struct TProbe {
    QString Path;
    QStringList Lines() const
    {
        QFile f(Path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                           : QStringList();
    }
    // Rows of the note list, -1 while it is not on screen.
    int ListRows() const
    {
        for (const QString& line : Lines()) {
            const QStringList v = line.split(u'\t');
            if (v.size() > 8 && v[0] == QLatin1String("widget") && v[1].endsWith(QLatin1String("frmGrid/Grid1")))
                return v[8].mid(5).toInt();
        }
        return -1;
    }
    std::optional<QPoint> Centre(const QString& AKind, const QString& APathEnd, const QString& AText = QString()) const
    {
        for (const QString& line : Lines()) {
            const QStringList v = line.split(u'\t');
            if (v.size() < 8 || v[0] != AKind || !(u'/' + v[1]).endsWith(u'/' + APathEnd)
                || (AKind == QLatin1String("item") && v[2] != AText))
                continue;
            // A tree row is clicked on its label (icon and text), at the row's left.
            const int x = AKind == QLatin1String("item") ? v[4].toInt() + qMin(30, v[6].toInt() / 2)
                                                          : v[4].toInt() + v[6].toInt() / 2;
            return QPoint(x, v[5].toInt() + v[7].toInt() / 2);
        }
        return std::nullopt;
    }
    // The longest event-loop stall that ended after AFromMs (ms since the epoch).
    qint64 LongestStallSince(qint64 AFromMs) const
    {
        qint64 longest = 0;
        for (const QString& line : Lines()) {
            const QStringList v = line.split(u'\t');
            if (v.size() >= 3 && v[0] == QLatin1String("stall") && v[1].toLongLong() >= AFromMs)
                longest = qMax(longest, v[2].toLongLong());
        }
        return longest;
    }
};

// ---- the display ----

class TDisplay {
public:
    bool Start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return false;
        FXvfb.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                           QStringLiteral("0"), QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp")});
        if (!FXvfb.waitForStarted(5000) || !FXvfb.waitForReadyRead(10000))
            return false;
        Name = QStringLiteral(":") + QString::fromLatin1(FXvfb.readAllStandardOutput()).trimmed();
        FConnection = xcb_connect(Name.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(FConnection))
            return false;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(FConnection, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(FConnection);
        return true;
    }
    ~TDisplay()
    {
        if (FConnection)
            xcb_disconnect(FConnection);
        FXvfb.terminate();
        FXvfb.waitForFinished(3000);
    }
    // Top-level windows mapped since the last call.
    int TakeMaps()
    {
        int maps = 0;
        while (xcb_generic_event_t* e = xcb_poll_for_event(FConnection)) {
            if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY)
                ++maps;
            free(e);
        }
        return maps;
    }
    QString Name;

private:
    QProcess FXvfb;
    xcb_connection_t* FConnection = nullptr;
};

void XDo(const QString& ADisplay, const QStringList& AArgs)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), ADisplay);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), AArgs);
    p.waitForFinished(10000);
}

// ---- a local page for the banner ----

class TPageServer : public QTcpServer {
public:
    TPageServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [s] {
                    s->readAll();
                    const QByteArray body = "<html><body style='background:#def'>banner</body></html>";
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                             + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
};

// ---- one run ----

struct TRun {
    double StartMs = -1;
    int Maps = 0;
    double RssMainMb = 0;
    double RssAllMb = 0;
    int Processes = 0;
    double GroupMs = -1;
    double SearchMs = -1;
    double StallMs = -1;
    double PageMs = -1;
    double CloseMs = -1;
};

class TRunner {
public:
    TRunner(TDisplay& ADisplay, const QString& AFolder, int ANotes, bool ABanner)
        : FDisplay(ADisplay), FFolder(AFolder), FNotes(ANotes), FBanner(ABanner)
    {
        FProbe.Path = AFolder + QStringLiteral("/probe.txt");
    }

    TRun Run()
    {
        TRun r;
        QFile::remove(FProbe.Path);
        QDir(FFolder).mkpath(QStringLiteral("home/Documents"));
        QDir(FFolder).mkpath(QStringLiteral("run"));
        QFile::setPermissions(FFolder + QStringLiteral("/run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), FDisplay.Name);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("HOME"), FFolder + QStringLiteral("/home"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), FFolder + QStringLiteral("/run"));
        env.insert(QStringLiteral("KIBLETS_WIDGET_PROBE"), FProbe.Path);
        env.insert(QStringLiteral("KIBLETS_WIDGET_PROBE_MS"), QStringLiteral("20"));
        if (::geteuid() == 0 && !env.contains(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX")))
            env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        FProgram.setProcessEnvironment(env);
        FProgram.setWorkingDirectory(FFolder);
        FDisplay.TakeMaps();

        QElapsedTimer clock;
        clock.start();
        FProgram.start(FFolder + QStringLiteral("/Quillet"), {});
        if (!FProgram.waitForStarted(10000))
            return r;
        const double shown = WaitShownAndIdle(clock, [this] { return FProbe.ListRows() == FNotes; });
        r.StartMs = shown;
        r.Maps = FDisplay.TakeMaps();
        if (FBanner) {
            QElapsedTimer t;
            t.start();
            r.PageMs = WaitShownAndIdle(t, [this] {
                return FProbe.Centre(QStringLiteral("widget"), QStringLiteral("wbTop")).has_value();
            });
            r.Maps += FDisplay.TakeMaps();
        }
        const QList<int> tree = ProcessTree(static_cast<int>(FProgram.processId()));
        r.Processes = tree.size();
        r.RssMainMb = ResidentKb(tree.first()) / 1024.0;
        for (int pid : tree)
            r.RssAllMb += ResidentKb(pid) / 1024.0;

        if (const auto group = FProbe.Centre(QStringLiteral("item"), QStringLiteral("frmLeftTree/tv"), kGroupName)) {
            const int expected = TBenchNotebook::NotesInGroup(FNotes, 7);
            QElapsedTimer t;
            t.start();
            Click(*group);
            r.GroupMs = WaitShownAndIdle(t, [&] { return FProbe.ListRows() == expected; });
            if (r.GroupMs < 0)
                std::fprintf(stderr, "group: %d rows listed, %d expected\n", FProbe.ListRows(), expected);
        } else {
            std::fprintf(stderr, "group: no tree row \"%s\"\n", qUtf8Printable(kGroupName));
        }
        if (const auto search = FProbe.Centre(QStringLiteral("widget"), QStringLiteral("btnBaseSearch"))) {
            Click(*search);
            std::optional<QPoint> box;
            WaitUntil([&] { return (box = FProbe.Centre(QStringLiteral("widget"), QStringLiteral("cboKey"))).has_value(); });
            if (box) {
                Click(*box);
                XDo(FDisplay.Name, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), kPhrase});
                const qint64 from = QDateTime::currentMSecsSinceEpoch();
                QElapsedTimer t;
                t.start();
                XDo(FDisplay.Name, {QStringLiteral("key"), QStringLiteral("Return")});
                r.SearchMs = WaitShownAndIdle(t, [&] { return FProbe.ListRows() == FNotes / 100; });
                WaitUntil([] { return false; }, 300);   // the probe writes what it saw
                r.StallMs = FProbe.LongestStallSince(from);
            }
        }
        QElapsedTimer closing;
        closing.start();
        ::kill(static_cast<pid_t>(FProgram.processId()), SIGTERM);
        if (FProgram.waitForFinished(60000)) {
            r.CloseMs = static_cast<double>(closing.elapsed());
        } else {
            std::fprintf(stderr, "the program did not end within 60 s of SIGTERM\n");
            FProgram.kill();
            FProgram.waitForFinished(5000);
        }
        return r;
    }

private:
    void Click(const QPoint& AAt)
    {
        XDo(FDisplay.Name, {QStringLiteral("mousemove"), QString::number(AAt.x()), QString::number(AAt.y()),
                            QStringLiteral("click"), QStringLiteral("1")});
    }

    bool WaitUntil(const std::function<bool()>& ACondition, int AMs = 60000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < AMs) {
            if (ACondition())
                return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(5);
        }
        return ACondition();
    }

    // Milliseconds on AClock until the condition held and, from then or before, the process tree
    // used no processor time for 150 ms; the moment the quiet time began counts.
    double WaitShownAndIdle(const QElapsedTimer& AClock, const std::function<bool()>& AShown)
    {
        // Samples of (time, processor ticks of the whole tree); quiet means at most one tick
        // (10 ms) used over the last 150 ms, so a stray timer does not count as work.
        QList<QPair<qint64, qint64>> samples;
        qint64 shownAt = -1;
        while (AClock.elapsed() < 180000 && FProgram.state() == QProcess::Running) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            const qint64 now = AClock.elapsed();
            samples.append({now, CpuTicks(ProcessTree(static_cast<int>(FProgram.processId())))});
            if (shownAt < 0 && AShown())
                shownAt = now;
            if (shownAt >= 0) {
                // Ticks only grow: the samples within one tick of the last form a tail; quiet
                // since the tail's first sample, when that is 150 ms ago.
                int i = samples.size() - 1;
                while (i > 0 && samples.last().second - samples.at(i - 1).second <= 1)
                    --i;
                if (samples.last().first - samples.at(i).first >= 150)
                    return static_cast<double>(qMax(shownAt, samples.at(i).first));
            }
            QThread::msleep(10);
        }
        return -1;
    }

    TDisplay& FDisplay;
    QString FFolder;
    int FNotes;
    bool FBanner;
    TProbe FProbe;
    QProcess FProgram;
};

// The program and the web engine's library it loads from its own folder.
void InstallProgram(const QString& AFolder)
{
    QFile::copy(QStringLiteral(QUILLET_PATH), AFolder + QStringLiteral("/Quillet"));
    const QString library = QStringLiteral(WEBVIEW_PATH);
    QFile::copy(library, AFolder + u'/' + QFileInfo(library).fileName());
}

double Median(QList<double> AValues)
{
    AValues.removeAll(-1);
    if (AValues.isEmpty())
        return -1;
    std::sort(AValues.begin(), AValues.end());
    return AValues.at(AValues.size() / 2);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--prepare")) {
        QDir().mkpath(args.at(2));
        if (!MakeNotebook(args.at(2) + QStringLiteral("/mini007.fdb"), args.at(3).toInt()))
            return 1;
        InstallProgram(args.at(2));
        return 0;
    }
    bool banner = false;
    QList<int> sizes;
    for (const QString& arg : app.arguments().mid(1)) {
        if (arg == QLatin1String("--banner"))
            banner = true;
        else if (arg.toInt() > 0)
            sizes << arg.toInt();
    }
    if (sizes.isEmpty())
        sizes = {1000, 10000, 100000};
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        std::fprintf(stderr, "needs xdotool\n");
        return 1;
    }
    TDisplay display;
    if (!display.Start()) {
        std::fprintf(stderr, "needs Xvfb\n");
        return 1;
    }
    TPageServer server;
    QString base = QStringLiteral("http://127.0.0.1:9");   // a closed port: the page never answers
    if (banner) {
        server.listen(QHostAddress::LocalHost);
        base = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
    }

    std::printf("%-8s %10s %5s %12s %12s %6s %10s %10s %10s %10s %10s\n", "notes", "start ms", "maps", "main MiB",
                "all MiB", "procs", "group ms", "search ms", "stall ms", "page ms", "close ms");
    for (int notes : sizes) {
        QTemporaryDir dir;
        const QString folder = dir.path();
        if (!MakeNotebook(folder + QStringLiteral("/mini007.fdb"), notes))
            return 1;
        InstallProgram(folder);
        QList<double> start, mapCount, rssMain, rssAll, procs, group, search, stall, page, close;
        for (int run = 0; run < 3; ++run) {
            QFile options(folder + QStringLiteral("/Options.ini"));
            if (options.open(QIODevice::WriteOnly))
                options.write(QStringLiteral("[SiteLinks]\r\nCompanyWebsite=%1/\r\nClientRootUrl=%1\r\n"
                                             "ClientServiceHost=%1\r\nFilesRootUrl=%1\r\n")
                                  .arg(base)
                                  .toUtf8());
            options.close();
            TRunner runner(display, folder, notes, banner);
            const TRun r = runner.Run();
            start << r.StartMs;
            mapCount << r.Maps;
            rssMain << r.RssMainMb;
            rssAll << r.RssAllMb;
            procs << r.Processes;
            group << r.GroupMs;
            search << r.SearchMs;
            stall << r.StallMs;
            page << r.PageMs;
            close << r.CloseMs;
        }
        std::printf("%-8d %10.0f %5.0f %12.1f %12.1f %6.0f %10.0f %10.0f %10.0f %10.0f %10.0f\n", notes,
                    Median(start), Median(mapCount), Median(rssMain), Median(rssAll), Median(procs), Median(group),
                    Median(search), Median(stall), Median(page), Median(close));
        std::fflush(stdout);
    }
    return 0;
}
