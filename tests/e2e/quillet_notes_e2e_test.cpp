// Drives the real notepad through its window on a virtual X display: adds a note through the
// add dialog, edits it in the pane, closes the program with SIGTERM and reads the database.
#include "data/fb_connection.h"
#include "util/ini_document.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "e2e/e2e_support.h"
#include "support/test_waits.h"

#include <csignal>

TEST(QuilletWindow, NotesTypedInTheWindowSurviveSigterm)
{
    // Both tools are looked up on PATH. Clicks and typing go through xdotool on an Xvfb display,
    // so without either one the test is skipped rather than failed.
    if (QStandardPaths::findExecutable("xdotool").isEmpty() || QStandardPaths::findExecutable("Xvfb").isEmpty())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    TVirtualDisplay display;
    ASSERT_TRUE(display.Start());

    // Everything the program writes lands in this temporary folder: its database and Options.ini
    // beside the binary, and its backups under home/Documents. The folder is removed when dir goes
    // out of scope.
    QTemporaryDir dir;
    const QString programDir = dir.filePath("Notes");
    const QString home = dir.filePath("home");
    QDir().mkpath(programDir);
    QDir().mkpath(home + "/Documents");
    QDir().mkpath(dir.filePath("run"));
    // Qt expects XDG_RUNTIME_DIR to be owned by the user and closed to others, so the folder is
    // made owner-only (read, write, enter).
    QFile::setPermissions(dir.filePath("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The binary is run from its own copy, with programDir as its working directory. The test
    // later reads mini007.fdb and Options.ini from that same folder.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLET_PATH), programDir + "/Quillet"));
    WriteLoopbackSiteLinks(programDir + "/Options.ini");

    TWidgetProbeFile probe(dir.filePath("probe.txt"));
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display.Name);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("HOME", home);
    env.insert("XDG_RUNTIME_DIR", dir.filePath("run"));
    // The same path is given to the program and to the probe reader, so probe.Widget and
    // probe.Windows see what this process reports.
    env.insert("KIBLETS_WIDGET_PROBE", probe.Path());
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(programDir);
    program.start(programDir + "/Quillet", {});
    ASSERT_TRUE(program.waitForStarted(10000));

    const QString mainWindow = QStringLiteral("MainForm");
    const QString dialog = QStringLiteral("Dlg007Article");
    // Moves the pointer to the widget's centre and clicks X button 1 (left) by default. It returns
    // false when the widget was not found, so the calling ASSERT_TRUE fails instead of clicking an
    // unknown spot.
    auto press = [&](const std::optional<TProbedWidget>& w, int button = 1) {
        if (!w)
            return false;
        const QPoint at = w->Center();
        XDo(display.Name,
            {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", QString::number(button)});
        return true;
    };
    auto click = [&](const QString& window, const QStringList& names) {
        return press(probe.Widget(window, names));
    };
    // Keys are typed 20 ms apart.
    auto type = [&](const QString& text) { XDo(display.Name, {"type", "--delay", "20", text}); };
    // Screenshots are taken with ImageMagick's import, and only when KIBLETS_E2E_SHOTS is set.
    auto shot = [&](const QString& file) {
        if (qEnvironmentVariableIsSet("KIBLETS_E2E_SHOTS"))
            QProcess::execute("import", {"-display", display.Name, "-window", "root", file});
    };

    // The main window is up once the list's "创建新文档" shows; it opens the add dialog, which
    // takes input once it is active.
    ASSERT_TRUE(WaitFor([&] { return probe.Widget(mainWindow, {"frmGrid", "btnAdd"}).has_value(); }, 60000))
        << "the main window did not come up" << probe.WindowsText();
    ASSERT_TRUE(click(mainWindow, {"frmGrid", "btnAdd"}));
    ASSERT_TRUE(WaitFor([&] {
        const QList<TProbedWidget> shown = probe.Windows(dialog);
        return !shown.isEmpty() && shown.first().Active;
    }, 30000)) << "the add dialog did not open" << probe.WindowsText();
    ASSERT_TRUE(click(dialog, {"EditTitle"}));
    type("E2E note");
    ASSERT_TRUE(click(dialog, {"MemoContent"}));
    type("typed in the dialog");
    shot("/tmp/e2e_dialog.png");
    ASSERT_TRUE(click(dialog, {"pnlOKCancel", "btnOK"}));
    ASSERT_TRUE(WaitFor([&] { return probe.Windows(dialog).isEmpty(); }, 30000))
        << "the add dialog stayed open" << probe.WindowsText();

    // Its row, the first of the list (as tall as the titles above it), then the pane's text.
    const auto grid = probe.Widget(mainWindow, {"frmGrid", "Grid1"});
    // The viewport begins below the grid's column titles. Its height is set to the gap between the
    // two tops, so the box's centre falls inside the first row. For example, a grid top of 100 and
    // a viewport top of 124 give a height of 24, and the click lands 12 px below the viewport top.
    auto firstRow = probe.Widget(mainWindow, {"frmGrid", "Grid1/qt_scrollarea_viewport"});
    ASSERT_TRUE(grid && firstRow);
    firstRow->Geometry.setHeight(firstRow->Geometry.top() - grid->Geometry.top());
    ASSERT_TRUE(press(firstRow));
    ASSERT_TRUE(click(mainWindow, {"frmDetail", "RichEdit1"}));
    // Moving to the end makes the typed words append to the dialog's text, giving the expected
    // content checked further down.
    XDo(display.Name, {"key", "ctrl+End"});
    type(" and EDITED in the pane");
    // The editor's own menu comes up only after every key typed before it has been handled.
    ASSERT_TRUE(press(probe.Widget(mainWindow, {"frmDetail", "RichEdit1"}), 3));
    ASSERT_TRUE(WaitFor([&] { return !probe.Windows("QMenu").isEmpty(); }, 30000));
    // Escape closes the menu without choosing an entry.
    XDo(display.Name, {"key", "Escape"});
    ASSERT_TRUE(WaitFor([&] { return probe.Windows("QMenu").isEmpty(); }, 30000));
    shot("/tmp/e2e_pane.png");

    // Closed as the system closes it.
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    // An exit code of 0 shows the program finished its own closing after the signal.
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0);

    TFbConnection db;
    TFbConnectParams params;
    params.DatabasePath = programDir + "/mini007.fdb";
    ASSERT_TRUE(db.Attach(params)) << db.LastError().toStdString();
    TFbRows rows;
    ASSERT_TRUE(db.Select("select Title, Content, GroupID from t_007_Article", {}, rows));
    // Exactly one row is expected: the edit in the pane changed the note made by the dialog rather
    // than adding a second one.
    ASSERT_EQ(rows.Rows.size(), 1);
    EXPECT_EQ(rows.Rows[0][0].toString(), "E2E note");
    EXPECT_EQ(rows.Rows[0][1].toString(), "typed in the dialog and EDITED in the pane");
    db.Detach();

    TIniDocument ini;
    ASSERT_TRUE(ini.LoadFromFile(programDir + "/Options.ini"));
    // The program was started once.
    EXPECT_EQ(ini.ReadString("Main-007", "LaunchCount"), "1");
    // The search is recursive, so an exit backup anywhere below Documents counts.
    QDirIterator backups(home + "/Documents", {"*.bak"}, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_TRUE(backups.hasNext());
}
