#pragma once

// One real program, driven as a person drives it: copied into a temporary folder of its own (with
// an empty home and runtime folder beside it), started on a virtual X display of its own with the
// widget probe on, clicked and typed at with xdotool, and closed as the system or the user closes
// it. Its database and Options.ini are read once it has ended.

#include "data/fb_connection.h"
#include "util/ini_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "e2e/e2e_display.h"
#include "e2e/e2e_support.h"
#include "support/test_waits.h"

#include <csignal>
#include <iostream>
#include <memory>

class TProgramWindowTest : public ::testing::Test {
protected:
    // Called from the test's SetUp with the program built for it.
    void SetUpProgram(const QString& AExecutable)
    {
        if (!HasDisplayTools())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        ASSERT_TRUE(FDisplay.Start());
        ASSERT_TRUE(FDir.isValid());
        const QString name = QFileInfo(AExecutable).fileName();
        FProgramDir = FDir.filePath(name);
        FProgramPath = FProgramDir + u'/' + name;
        QDir().mkpath(FProgramDir);
        QDir().mkpath(FDir.filePath("home/Documents"));
        QDir().mkpath(FDir.filePath("run"));
        QFile::setPermissions(FDir.filePath("run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ASSERT_TRUE(QFile::copy(AExecutable, FProgramPath));
        WriteLoopbackSiteLinks(FProgramDir + "/Options.ini");
    }

    void TearDown() override
    {
        if (Running()) {
            FProgram->kill();
            FProgram->waitForFinished(10000);
        }
        if (HasFailure()) {
            QFile log(FDir.filePath("program.log"));
            if (log.open(QIODevice::ReadOnly) && log.size() > 0)
                std::cerr << "---- what the program said ----\n" << log.readAll().right(4000).toStdString() << "\n";
        }
    }

    ::testing::AssertionResult StartProgram()
    {
        // A killed program leaves its last probe file behind; its places are not this run's.
        QFile::remove(FProbe.Path());
        FProgram = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", FDisplay.Name);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        env.insert("HOME", FDir.filePath("home"));
        env.insert("XDG_RUNTIME_DIR", FDir.filePath("run"));
        env.insert("KIBLETS_WIDGET_PROBE", FProbe.Path());
        AdjustEnvironment(env);
        FProgram->setProcessEnvironment(env);
        FProgram->setWorkingDirectory(FProgramDir);
        FProgram->setProcessChannelMode(QProcess::MergedChannels);
        FProgram->setStandardOutputFile(FDir.filePath("program.log"), QIODevice::Append);
        FProgram->start(FProgramPath, {});
        if (!FProgram->waitForStarted(10000))
            return ::testing::AssertionFailure() << "the program did not start: "
                                                 << FProgram->errorString().toStdString();
        return ::testing::AssertionSuccess();
    }

    // What a test adds to or takes from the program's environment.
    virtual void AdjustEnvironment(QProcessEnvironment& AEnv) { Q_UNUSED(AEnv); }

    bool Running() const { return FProgram && FProgram->state() != QProcess::NotRunning; }

    // A window of that name (an unnamed one by its class) is up and takes the keyboard.
    ::testing::AssertionResult WaitForWindow(const QString& AName, int ATimeoutMs = 60000)
    {
        const auto active = [&] {
            const QList<TProbedWidget> shown = FProbe.Windows(AName);
            return !shown.isEmpty() && shown.first().Active;
        };
        WaitFor([&] { return active() || !Running(); }, ATimeoutMs);
        if (active())
            return ::testing::AssertionSuccess();
        return Unexpected() << "no active window " << AName.toStdString() << " on the screen:"
                            << FProbe.WindowsText();
    }

    ::testing::AssertionResult WaitForWindowGone(const QString& AName, int ATimeoutMs = 30000)
    {
        if (WaitFor([&] { return FProbe.Windows(AName).isEmpty(); }, ATimeoutMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << AName.toStdString() << " stayed open:" << FProbe.WindowsText();
    }

    ::testing::AssertionResult WaitForWidget(const QString& AWindow, const QStringList& ANames, int ATimeoutMs = 60000)
    {
        WaitFor([&] { return FProbe.Widget(AWindow, ANames).has_value() || !Running(); }, ATimeoutMs);
        if (FProbe.Widget(AWindow, ANames).has_value())
            return ::testing::AssertionSuccess();
        return Unexpected() << "no " << ANames.join(u'/').toStdString() << " in " << AWindow.toStdString()
                            << " on the screen:" << FProbe.WindowsText();
    }

    // The rows an item view of the window shows, once there are that many.
    ::testing::AssertionResult WaitForRows(const QString& AWindow, const QStringList& AView, int ARows,
                                           int ATimeoutMs = 30000)
    {
        const auto rows = [&] {
            const auto view = FProbe.Widget(AWindow, AView);
            return view ? view->Rows : -1;
        };
        if (WaitFor([&] { return rows() == ARows; }, ATimeoutMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << AView.join(u'/').toStdString() << " shows " << rows()
                                             << " rows, not " << ARows;
    }

    void ClickAt(const QPoint& AAt, int AButton = 1)
    {
        XDo(FDisplay.Name, {"mousemove", QString::number(AAt.x()), QString::number(AAt.y()), "click",
                            QString::number(AButton)});
    }

    ::testing::AssertionResult Click(const QString& AWindow, const QStringList& ANames, int AButton = 1)
    {
        const auto w = FProbe.Widget(AWindow, ANames);
        if (!w)
            return ::testing::AssertionFailure() << "no " << ANames.join(u'/').toStdString() << " to click in "
                                                 << AWindow.toStdString() << ":" << FProbe.WindowsText();
        ClickAt(w->Center(), AButton);
        return ::testing::AssertionSuccess();
    }

    // A row of a tree view, by its text; clicked on its text, near the left, as the menu trees
    // take only a click on the label.
    ::testing::AssertionResult ClickItem(const QString& AView, const QString& AText)
    {
        QRect at;
        const auto find = [&] {
            for (const auto& item : FProbe.Items(AView))
                if (item.first == AText)
                    at = item.second;
            return !at.isNull();
        };
        if (!WaitFor(find, 30000))
            return ::testing::AssertionFailure() << "no row " << AText.toStdString() << " in " << AView.toStdString();
        ClickAt(QPoint(at.left() + qMin(12, at.width() / 2), at.center().y()));
        return ::testing::AssertionSuccess();
    }

    void Type(const QString& AText) { XDo(FDisplay.Name, {"type", "--delay", "20", AText}); }
    void Key(const QString& AKeys) { XDo(FDisplay.Name, {"key", AKeys}); }

    QString TitleOf(const QString& AWindow) const
    {
        const QList<TProbedWidget> shown = FProbe.Windows(AWindow);
        return shown.isEmpty() ? QString() : WindowTitle(FDisplay.Name, shown.first().WindowId);
    }

    // Comes back once the program has handled every key and click sent before: the context menu
    // of a text box in the window only opens after them. The right click is tried again, at the
    // place the probe says then, while the menu does not come.
    ::testing::AssertionResult SyncWithProgram(const QString& AWindow, const QStringList& ATextBox,
                                               int AAttempts = 6, int AWaitMs = 5000)
    {
        bool opened = false;
        for (int attempt = 0; attempt < AAttempts && !opened; ++attempt) {
            if (auto clicked = Click(AWindow, ATextBox, 3); !clicked)
                return clicked;
            opened = WaitFor([this] { return !FProbe.WindowsOfClass("QMenu").isEmpty(); }, AWaitMs);
        }
        if (!opened)
            return ::testing::AssertionFailure() << "the text box's menu did not open:" << FProbe.WindowsText();
        Key("Escape");
        if (!WaitFor([this] { return FProbe.WindowsOfClass("QMenu").isEmpty(); }, 30000))
            return ::testing::AssertionFailure() << "the text box's menu stayed open";
        return ::testing::AssertionSuccess();
    }

    // The date-range dialog ("选择起止时间范围") that the last click opened, closed with its
    // "全部".
    ::testing::AssertionResult ChooseAllInDateRangeDialog()
    {
        const QString dialog = QStringLiteral("TDlgSelectDateTimeRange");
        const auto shown = [&] {
            const QList<TProbedWidget> windows = FProbe.WindowsOfClass(dialog);
            return !windows.isEmpty() && windows.first().Active;
        };
        if (!WaitFor(shown, 30000))
            return ::testing::AssertionFailure() << "the date-range dialog did not open:" << FProbe.WindowsText();
        const auto all = FProbe.WidgetIn(FProbe.WindowsOfClass(dialog).first(), {"btnAll"});
        if (!all)
            return ::testing::AssertionFailure() << "the date-range dialog has no btnAll";
        ClickAt(all->Center());
        if (!WaitFor([&] { return FProbe.WindowsOfClass(dialog).isEmpty(); }, 30000))
            return ::testing::AssertionFailure() << "the date-range dialog stayed open";
        return ::testing::AssertionSuccess();
    }

    // Ended by itself within the time, normally and with exit code 0.
    ::testing::AssertionResult EndedWithin(int ATimeoutMs)
    {
        if (!FProgram->waitForFinished(ATimeoutMs))
            return ::testing::AssertionFailure() << "still running " << ATimeoutMs << " ms later, showing:"
                                                 << FProbe.WindowsText();
        if (FProgram->exitStatus() != QProcess::NormalExit)
            return ::testing::AssertionFailure() << "the program crashed";
        if (FProgram->exitCode() != 0)
            return ::testing::AssertionFailure() << "the program ended with exit code " << FProgram->exitCode();
        return ::testing::AssertionSuccess();
    }

    // Closed as the system closes it.
    ::testing::AssertionResult CloseBySigterm(int ATimeoutMs = 60000)
    {
        ::kill(static_cast<pid_t>(FProgram->processId()), SIGTERM);
        return EndedWithin(ATimeoutMs);
    }

    // Closed as the user closes it: the window's close button.
    ::testing::AssertionResult CloseWindow(const QString& AWindow, int ATimeoutMs = 60000)
    {
        const QList<TProbedWidget> shown = FProbe.Windows(AWindow);
        if (shown.isEmpty())
            return ::testing::AssertionFailure() << "no window " << AWindow.toStdString() << FProbe.WindowsText();
        if (!AskWindowToClose(FDisplay.Name, shown.first().WindowId))
            return ::testing::AssertionFailure() << "could not ask " << AWindow.toStdString() << " to close";
        return EndedWithin(ATimeoutMs);
    }

    // What a statement reads from a database file of the program's folder; only once the
    // program has ended, the engine being embedded.
    TFbRows Select(const QString& ADatabaseFile, const QString& ASql)
    {
        TFbRows rows;
        TFbConnection db;
        TFbConnectParams params;
        params.DatabasePath = FProgramDir + u'/' + ADatabaseFile;
        EXPECT_TRUE(db.Attach(params)) << db.LastError().toStdString();
        EXPECT_TRUE(db.Select(ASql, {}, rows)) << ASql.toStdString() << ": " << db.LastError().toStdString();
        db.Detach();
        return rows;
    }

    TIniDocument Options() const
    {
        TIniDocument ini;
        EXPECT_TRUE(ini.LoadFromFile(FProgramDir + "/Options.ini"));
        return ini;
    }

    // One value of Options.ini, as text a failure shows.
    std::string Option(const QString& ASection, const QString& AKey) const
    {
        return Options().ReadString(ASection, AKey).toStdString();
    }

    TVirtualDisplay FDisplay;
    QTemporaryDir FDir;
    QString FProgramDir;
    QString FProgramPath;
    TWidgetProbeFile FProbe{FDir.filePath("probe.txt")};
    std::unique_ptr<QProcess> FProgram;

private:
    // A wait that ended without what it waited for: says how the program ended, if it did.
    ::testing::AssertionResult Unexpected() const
    {
        auto failure = ::testing::AssertionFailure();
        if (FProgram && FProgram->state() == QProcess::NotRunning) {
            if (FProgram->exitStatus() == QProcess::CrashExit)
                failure << "the program crashed; ";
            else
                failure << "the program ended with exit code " << FProgram->exitCode() << "; ";
        }
        return failure;
    }
};
