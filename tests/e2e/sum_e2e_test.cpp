// Drives the real sum calculator through its window on a virtual X display: numbers typed into
// the free-text tab survive a close by SIGTERM and are there, to be added to, on the next start.
#include "data/fb_connection.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "e2e/e2e_display.h"
#include "e2e/e2e_support.h"
#include "support/test_waits.h"

#include <csignal>
#include <memory>

namespace {

class SumWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HasDisplayTools())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        ASSERT_TRUE(FDisplay.Start());
        ASSERT_TRUE(FDir.isValid());
        FProgramDir = FDir.filePath("Sum");
        QDir().mkpath(FProgramDir);
        QDir().mkpath(FDir.filePath("home/Documents"));
        QDir().mkpath(FDir.filePath("run"));
        QFile::setPermissions(FDir.filePath("run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ASSERT_TRUE(QFile::copy(QStringLiteral(SUM_PATH), FProgramDir + "/Sum"));
        WriteLoopbackSiteLinks(FProgramDir + "/Options.ini");
    }

    void Start()
    {
        FProgram = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", FDisplay.Name);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        env.insert("HOME", FDir.filePath("home"));
        env.insert("XDG_RUNTIME_DIR", FDir.filePath("run"));
        env.insert("KIBLETS_WIDGET_PROBE", FProbe.Path());
        FProgram->setProcessEnvironment(env);
        FProgram->setWorkingDirectory(FProgramDir);
        QFile::remove(FProbe.Path());
        FProgram->start(FProgramDir + "/Sum", {});
        ASSERT_TRUE(FProgram->waitForStarted(10000));
        ASSERT_TRUE(WaitFor([&] { return Memo().has_value(); }, 60000))
            << "the free-text tab did not come up" << FProbe.WindowsText();
    }

    std::optional<TProbedWidget> Memo() const { return FProbe.Widget("MainForm", {"FormSum1", "Memo1"}); }

    void Click(const std::optional<TProbedWidget>& AWidget, int AButton = 1)
    {
        ASSERT_TRUE(AWidget.has_value());
        const QPoint at = AWidget->Center();
        XDo(FDisplay.Name, {"mousemove", QString::number(at.x()), QString::number(at.y()), "click",
                            QString::number(AButton)});
    }

    // Lines typed at the end of the memo, each but the first after a Return.
    void TypeLines(const QStringList& ALines)
    {
        Click(Memo());
        XDo(FDisplay.Name, {"key", "ctrl+End"});
        for (int i = 0; i < ALines.size(); ++i) {
            if (i > 0)
                XDo(FDisplay.Name, {"key", "Return"});
            XDo(FDisplay.Name, {"type", "--delay", "20", ALines.at(i)});
        }
        // The memo's own menu comes up only after every key typed before it has been handled.
        Click(Memo(), 3);
        ASSERT_TRUE(WaitFor([&] { return !FProbe.Windows("QMenu").isEmpty(); }, 30000));
        XDo(FDisplay.Name, {"key", "Escape"});
        ASSERT_TRUE(WaitFor([&] { return FProbe.Windows("QMenu").isEmpty(); }, 30000));
    }

    void CloseBySigterm()
    {
        ::kill(static_cast<pid_t>(FProgram->processId()), SIGTERM);
        ASSERT_TRUE(FProgram->waitForFinished(60000));
        EXPECT_EQ(FProgram->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(FProgram->exitCode(), 0);
    }

    QString StoredFreeText()
    {
        TFbConnection db;
        TFbConnectParams params;
        params.DatabasePath = FProgramDir + "/mini001.fdb";
        EXPECT_TRUE(db.Attach(params)) << db.LastError().toStdString();
        QVariant value;
        EXPECT_TRUE(db.SelectScalar("select SUM1_INPUTVALUESTEXT from T_SYS where ID=1", {}, value));
        db.Detach();
        return value.toString();
    }

    TVirtualDisplay FDisplay;
    QTemporaryDir FDir;
    QString FProgramDir;
    TWidgetProbeFile FProbe{FDir.filePath("probe.txt")};
    std::unique_ptr<QProcess> FProgram;
};

TEST_F(SumWindow, TypedNumbersAreBackAfterSigterm)
{
    Start();
    TypeLines({"12.5", "7 // tip"});
    CloseBySigterm();
    EXPECT_EQ(StoredFreeText(), QStringLiteral("12.5\r\n7 // tip"));

    // Typed at the end of what the memo shows again: both runs' lines are kept.
    Start();
    TypeLines({"", "0.5"});
    CloseBySigterm();
    EXPECT_EQ(StoredFreeText(), QStringLiteral("12.5\r\n7 // tip\r\n0.5"));
}

} // namespace
