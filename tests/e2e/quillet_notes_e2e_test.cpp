// Drives the real notepad through its window on a virtual X display: adds a note through the
// add dialog, edits it in the pane, closes the program with SIGTERM and reads the database.
#include "data/fb_connection.h"
#include "util/ini_document.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "e2e/e2e_support.h"

#include <csignal>

namespace {

bool WaitFor(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (condition())
            return true;
        QThread::msleep(100);
    }
    return condition();
}

class TVirtualDisplay {
public:
    bool Start()
    {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty())
            return false;
        for (int n = 71; n < 90; ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            FProcess.start(xvfb, {QStringLiteral(":%1").arg(n), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"});
            if (!FProcess.waitForStarted(5000))
                return false;
            if (WaitFor([n] { return QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)); }, 10000)) {
                Name = QStringLiteral(":%1").arg(n);
                return true;
            }
            FProcess.kill();
            FProcess.waitForFinished(3000);
        }
        return false;
    }
    ~TVirtualDisplay()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.terminate();
            if (!FProcess.waitForFinished(5000))
                FProcess.kill();
        }
    }
    QString Name;

private:
    QProcess FProcess;
};

// One xdotool call; answers its output.
QString XDo(const QString& display, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    env.insert("LC_ALL", "C.UTF-8");  // window names are UTF-8
    p.setProcessEnvironment(env);
    p.start("xdotool", args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace

TEST(QuilletWindow, NotesTypedInTheWindowSurviveSigterm)
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty() || QStandardPaths::findExecutable("Xvfb").isEmpty())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    TVirtualDisplay display;
    ASSERT_TRUE(display.Start());

    QTemporaryDir dir;
    const QString programDir = dir.filePath("Notes");
    const QString home = dir.filePath("home");
    QDir().mkpath(programDir);
    QDir().mkpath(home + "/Documents");
    QDir().mkpath(dir.filePath("run"));
    QFile::setPermissions(dir.filePath("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLET_PATH), programDir + "/Quillet"));
    WriteLoopbackSiteLinks(programDir + "/Options.ini");

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display.Name);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("HOME", home);
    env.insert("XDG_RUNTIME_DIR", dir.filePath("run"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(programDir);
    program.start(programDir + "/Quillet", {});
    ASSERT_TRUE(program.waitForStarted(10000));

    // The main window is up once its caption is there; the first list follows at once.
    QString window;
    ASSERT_TRUE(WaitFor([&] {
        window = XDo(display.Name, {"search", "--onlyvisible", "--name", "Quillet V"}).section('\n', 0, 0);
        return !window.isEmpty();
    }, 60000));
    QThread::msleep(2000);
    auto clickAt = [&](int x, int y) {
        XDo(display.Name, {"mousemove", "--window", window, QString::number(x), QString::number(y)});
        XDo(display.Name, {"click", "1"});
        QThread::msleep(700);
    };
    auto type = [&](const QString& text) { XDo(display.Name, {"type", "--delay", "20", text}); };

    // "创建新文档" on the list's tool bar opens the add dialog with the caret in the title. The
    // tool bar sits lower when the window has a menu bar and a banner strip; the dialog is a
    // window of its own.
    int menuOffset = 0;
    QString dialog;
    const QString pid = QString::number(program.processId());
    auto visibleWindows = [&] {
        return XDo(display.Name, {"search", "--onlyvisible", "--pid", pid, "--name", "."}).split('\n', Qt::SkipEmptyParts);
    };
    const QStringList before = visibleWindows();
    for (int offset : {0, 21, 65, 86}) {
        clickAt(284, 16 + offset);
        const bool opened = WaitFor([&] {
            for (const QString& w : visibleWindows())
                if (!before.contains(w)) {
                    dialog = w;
                    return true;
                }
            return false;
        }, 3000);
        if (opened) {
            menuOffset = offset;
            break;
        }
    }
    ASSERT_FALSE(dialog.isEmpty()) << "the add dialog did not open";
    type("E2E note");
    auto clickIn = [&](const QString& w, int x, int y) {
        XDo(display.Name, {"mousemove", "--window", w, QString::number(x), QString::number(y)});
        XDo(display.Name, {"click", "1"});
        QThread::msleep(700);
    };
    clickIn(dialog, 365, 292);  // the dialog's content
    type("typed in the dialog");
    if (qEnvironmentVariableIsSet("KIBLETS_E2E_SHOTS"))
        QProcess::execute("import", {"-display", display.Name, "-window", "root", "/tmp/e2e_dialog.png"});
    clickIn(dialog, 582, 497);  // "确定"
    ASSERT_TRUE(WaitFor([&] { return !visibleWindows().contains(dialog); }, 5000));

    // Edit it in the pane below the list, then close the program as the system would.
    clickAt(400, 60 + menuOffset);  // the first row
    clickAt(500, 600);              // the pane's text, near the window's bottom
    XDo(display.Name, {"key", "ctrl+End"});
    type(" and EDITED in the pane");
    QThread::msleep(500);
    if (qEnvironmentVariableIsSet("KIBLETS_E2E_SHOTS"))
        QProcess::execute("import", {"-display", display.Name, "-window", "root", "/tmp/e2e_pane.png"});
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0);

    TFbConnection db;
    TFbConnectParams params;
    params.DatabasePath = programDir + "/mini007.fdb";
    ASSERT_TRUE(db.Attach(params)) << db.LastError().toStdString();
    TFbRows rows;
    ASSERT_TRUE(db.Select("select Title, Content, GroupID from t_007_Article", {}, rows));
    ASSERT_EQ(rows.Rows.size(), 1);
    EXPECT_EQ(rows.Rows[0][0].toString(), "E2E note");
    EXPECT_EQ(rows.Rows[0][1].toString(), "typed in the dialog and EDITED in the pane");
    db.Detach();

    TIniDocument ini;
    ASSERT_TRUE(ini.LoadFromFile(programDir + "/Options.ini"));
    EXPECT_EQ(ini.ReadString("Main-007", "LaunchCount"), "1");
    QDirIterator backups(home + "/Documents", {"*.bak"}, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_TRUE(backups.hasNext());
}
