// The real programs offline (their site links point at a closed port): no empty band waits for
// the banner under the menu, no empty place for the maker's page under the courier log, and the
// window's title names the program once.
#include <gtest/gtest.h>

#include "e2e/e2e_program.h"

namespace {

const QString kMain = QStringLiteral("MainForm");

class OfflineSum : public TProgramWindowTest {
protected:
    void SetUp() override { SetUpProgram(QStringLiteral(SUM_PATH)); }
};

class OfflineWxExpress : public TProgramWindowTest {
protected:
    void SetUp() override { SetUpProgram(QStringLiteral(WX_EXPRESS_PATH)); }
};

} // namespace

TEST_F(OfflineSum, TheTabsSitRightUnderTheMenuAndTheTitleNamesTheProgramOnce)
{
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(WaitForWidget(kMain, {"FormSum1", "Memo1"}));
    const auto menu = FProbe.Widget(kMain, {"MainMenu1"});
    const auto tabs = FProbe.Widget(kMain, {"layoutTabs"});
    ASSERT_TRUE(menu && tabs) << FProbe.WindowsText();
    EXPECT_LE(tabs->Geometry.top() - menu->Geometry.bottom(), 3) << "an empty band under the menu";
    EXPECT_FALSE(FProbe.Widget(kMain, {"frmTopWeb"}).has_value());

    const QString title = TitleOf(kMain);
    EXPECT_TRUE(title.endsWith(QStringLiteral("Zanbu网址：http://127.0.0.1:9/"))) << title.toStdString();
    EXPECT_EQ(title.count(QStringLiteral("Zanbu·")), 1) << title.toStdString();
    ASSERT_TRUE(CloseBySigterm());
}

TEST_F(OfflineWxExpress, TheLogTakesTheWholeHeight)
{
    const QStringList grid = {"WxExpressMainForm", "layoutGrid"};
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(WaitForWidget(kMain, {"WxExpressMainForm", "frmGrid", "Grid1"}));
    // The page's address is asked for after a moment, and refused at once.
    ProcessEventsFor(1500);
    EXPECT_FALSE(FProbe.Widget(kMain, {"WxExpressMainForm", "layoutHelp"}).has_value());
    const auto splitter = FProbe.Widget(kMain, {"WxExpressMainForm", "Splitter1"});
    const auto log = FProbe.Widget(kMain, grid);
    ASSERT_TRUE(splitter && log) << FProbe.WindowsText();
    EXPECT_EQ(log->Geometry.height(), splitter->Geometry.height());
    ASSERT_TRUE(CloseBySigterm());
}
