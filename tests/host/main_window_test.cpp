/*
 * Tests the parts of the main window. TTabModuleList reads "id,caption,form,options" tab lines
 * plus home and about entries, and TFrameTabs orders tabs by module id, builds each tab's form
 * once in a TChildFormHost and closes tabs on double click. Further cases cover colour and size
 * parsing, the caption, the first module shown by launch count, the hourly TRightTimer and the
 * status bar panels. TabModulesTest registers the form classes named in the lines with a factory
 * that makes TCountingForm, whose static counter shows how many forms were built.
 */
#include "host/child_form_host.h"
#include "host/frame_status_bar.h"
#include "host/frame_tabs.h"
#include "host/main_form.h"
#include "host/right_timer.h"
#include "host/tab_modules.h"

#include <gtest/gtest.h>

namespace {

struct TCountingForm : TBaseChildForm {
    // One counter shared by every instance; a test sets it to zero before it counts.
    static inline int Created = 0;
    explicit TCountingForm(QWidget* p) : TBaseChildForm(p) { ++Created; }
};

class TabModulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before each test. Lines name forms such as "FormSum1" and resolve to these classes
        // with a "T" in front, as the expected "TFormSum1" shows.
        for (const char* n : {"TFormSum1", "TFormSum2", "TFormSum3", "TFormHome"})
            TFormClassRegistry::RegisterClass(n, [](QWidget* p) { return new TCountingForm(p); });
    }
};

} // namespace

TEST_F(TabModulesTest, TabLineRules)
{
    struct Case { const char* line; bool accepted; int id; bool visible; bool left; const char* cls; };
    // An accepted line needs a positive id, a non-empty caption and a form that resolves to a
    // registered class. Visible defaults to true and AllowCloseDblClick follows it.
    // LeftPanelVisible is true only for "=1", while "Visible=2" still gives true and
    // "LeftPanelVisible=x" gives false.
    const Case cases[] = {
        {"1,数字求和,FormSum1,LeftPanelVisible=1,", true, 1, true, true, "TFormSum1"},
        {"1,数字求和,FormSum1", true, 1, true, false, "TFormSum1"},
        {"2,单列求和,TFormSum2,Visible=0", true, 2, false, false, "TFormSum2"},
        {" 3 ,金额, FormSum3,Visible=2,LeftPanelVisible=x", false, 0, true, false, ""},  // " FormSum3" is not registered
        {"3,金额,FormSum3,Visible=2,LeftPanelVisible=x", true, 3, true, false, "TFormSum3"},
        {"4,,FormSum1", false, 0, true, false, ""},
        {"5,x,Sum1", false, 0, true, false, ""},
        {"0,x,FormSum1", false, 0, true, false, ""},
        {"6,x", false, 0, true, false, ""},
        {"7,x,FormUnknown", false, 0, true, false, ""},
    };
    for (const auto& c : cases) {
        TTabModuleList list;
        // Returns null when the line is rejected; each case uses a new list, so earlier lines
        // cannot affect later ones.
        const TTabModule* m = list.AddOne_ConfigLine(QString::fromUtf8(c.line));
        ASSERT_EQ(m != nullptr, c.accepted) << c.line;
        if (!m)
            continue;
        EXPECT_EQ(m->ModuleID, c.id) << c.line;
        EXPECT_EQ(m->Visible, c.visible) << c.line;
        EXPECT_EQ(m->AllowCloseDblClick, c.visible) << c.line;
        EXPECT_EQ(m->LeftPanelVisible, c.left) << c.line;
        EXPECT_EQ(m->ChildFormClass, c.cls) << c.line;
    }
}

TEST_F(TabModulesTest, FirstBusinessAndHomeModules)
{
    TTabModuleList list;
    // An empty list reports 0 as its first business module, while a list from "home" alone reports
    // 1.
    EXPECT_EQ(list.GetFirstBusinessModuleID(), 0);
    list.Init_TabModules({"home"});
    EXPECT_EQ(list.GetFirstBusinessModuleID(), 1);
    // The blank line adds nothing. After this call the list has three entries, the home id is 801
    // and the "about" line becomes module 809 captioned "关于".
    list.Init_TabModules({"  ", "3,c,FormSum3", "about"});
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetFirstBusinessModuleID(), 3);
    EXPECT_EQ(list.GetHomeOrFirstModuleID(), 801);
    EXPECT_EQ(list.Find_ByModuleID(809)->TabCaption, QString::fromUtf8("关于"));
}

TEST_F(TabModulesTest, StripInsertsByIdentifierAndShowsEachFormOnce)
{
    TChildFormHost host;
    TFrameTabs tabs(&host);
    // Home and modules 1 and 3 are shown, giving three tabs. Modules 2 and 5 have Visible=0, so
    // they are known to the strip but shown only when added.
    tabs.BuildTabs({"Home", "1,a,FormSum1", "3,c,FormSum3", "2,b,FormSum2,Visible=0", "5,e,FormSum1,Visible=0"}, "");
    ASSERT_EQ(tabs.GetTabCount(), 3);
    EXPECT_TRUE(tabs.AddOneTab(2));
    EXPECT_EQ(tabs.GetTabIndex_ByModuleID(2), 2);  // between 1 and 3
    EXPECT_TRUE(tabs.AddOneTab(5));
    EXPECT_EQ(tabs.GetTabIndex_ByModuleID(5), 4);  // appended
    EXPECT_EQ(tabs.ModuleIDAt(0), 801);             // home stays first
    // AddOneTab refuses a module already shown and an id the strip does not know.
    EXPECT_FALSE(tabs.AddOneTab(2));
    EXPECT_FALSE(tabs.AddOneTab(99));

    TCountingForm::Created = 0;
    // A form is built only the first time its tab becomes active: activating 1, 3 and then 1 again
    // builds two forms, and the host holds two.
    tabs.SetAcitveTabModuleID(1);
    tabs.SetAcitveTabModuleID(3);
    tabs.SetAcitveTabModuleID(1);
    EXPECT_EQ(TCountingForm::Created, 2);
    EXPECT_EQ(host.count(), 2);

    // Double click closes only a closable active tab other than the first.
    tabs.TabControl1DblClick(0);
    // Index 0 is the home tab, so the double click leaves all five tabs in place.
    EXPECT_EQ(tabs.GetTabCount(), 5);
    tabs.SetAcitveTabModuleID(2);  // Visible=0: not closable
    tabs.TabControl1DblClick(tabs.GetTabIndex_ByModuleID(2));
    EXPECT_TRUE(tabs.IsExistModuleID(2));
    tabs.SetAcitveTabModuleID(3);
    tabs.TabControl1DblClick(tabs.GetTabIndex_ByModuleID(3));
    EXPECT_FALSE(tabs.IsExistModuleID(3));
    // Closing the tab of module 3 also removes its form from the host.
    EXPECT_EQ(host.FindChildForm("TFormSum3"), nullptr);
}

TEST(TabColor, ConvertsOrFallsBackToOrange)
{
    // Empty text, unknown text and "clBlack" all fall back to this orange. "$00F0CAA6" is read
    // with the lowest byte as red, giving red A6, green CA and blue F0.
    const QColor orange(255, 175, 96);
    EXPECT_EQ(TFrameTabs::TabColorFromText(""), orange);
    EXPECT_EQ(TFrameTabs::TabColorFromText("clBlack"), orange);
    EXPECT_EQ(TFrameTabs::TabColorFromText("nonsense"), orange);
    EXPECT_EQ(TFrameTabs::TabColorFromText("clSilver"), QColor(192, 192, 192));
    EXPECT_EQ(TFrameTabs::TabColorFromText("$00F0CAA6"), QColor(0xA6, 0xCA, 0xF0));
}

TEST(MainForm, SizesCaptionAndFirstModule)
{
    EXPECT_EQ(TMainForm::MinSizeFromText("600x500"), QSize(600, 500));
    // "400x600" gives an invalid minimum size. The default size takes either "x" or "*", while
    // "Tiled", other words and "300x900" give an invalid size.
    EXPECT_FALSE(TMainForm::MinSizeFromText("400x600").isValid());
    EXPECT_EQ(TMainForm::DefaultSizeFromText("1200x680"), QSize(1200, 680));
    EXPECT_EQ(TMainForm::DefaultSizeFromText("800*600"), QSize(800, 600));
    for (const char* tiled : {"Tiled", "tile", "", "300x900", "abc"})
        EXPECT_FALSE(TMainForm::DefaultSizeFromText(tiled).isValid()) << tiled;

    EXPECT_EQ(TMainForm::MakeCaption(QString::fromUtf8("Zanbu·Quillet"), "1.0.0", "https://w/"),
              QString::fromUtf8("Zanbu·Quillet V1.0.0  Zanbu网址：https://w/ "));
    // Across, the 401 spare pixels halve to 200 with the remainder dropped. Down, the window is
    // not halved: of the 320 spare pixels it gets 128 above it.
    EXPECT_EQ(TMainForm::CenteredPosition(QRect(0, 0, 1601, 1000), QSize(1200, 680)), QPoint(200, 128));

    // Runs counted before this one -> module shown (first business 1, last used 3, home 801).
    struct Case { int launches; bool lastExists; int expected; };
    // With last used module 3, first business 1 and home 801: fewer than 3 earlier runs give
    // module 1. From 3 on, the last used module is shown if it still exists, else 1. Runs 10 and
    // 20 show home.
    const Case cases[] = {{0, true, 1},  {2, true, 1},   {3, true, 3},  {9, true, 3},   {9, false, 1},
                          {10, true, 801}, {11, true, 3}, {20, true, 801}, {21, false, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(TMainForm::ChooseFirstModule(c.launches, 3, c.lastExists, 1, 801), c.expected) << c.launches;
}

TEST(RightTimer, FiresOncePerWholeHour)
{
    TRightTimer timer;
    std::vector<double> fired;
    QObject::connect(&timer, &TRightTimer::OnRightTimer, [&](double t) { fired.push_back(t); });
    const double day = 45356;  // 2024-03-05
    // Times are fractions of a day added to the day number. The first tick at 11:59 does not fire,
    // 12:00:00 fires, the ticks 10, 50 and 61 seconds later in the same hour do not, and 13:00:01
    // fires again.
    for (double t : {11.0 / 24 + 59.0 / 1440, 12.0 / 24, 12.0 / 24 + 10.0 / 86400, 12.0 / 24 + 50.0 / 86400,
                     12.0 / 24 + 61.0 / 86400, 13.0 / 24 + 1.0 / 86400}) {
        TxClock::SetFixedNow(day + t);
        timer.Tick();
    }
    // Restores the real clock so later tests do not see the fixed time.
    TxClock::ClearFixedNow();
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_DOUBLE_EQ(fired[0], day + 0.5);
    // Noon counts as a backup hour and 13 does not.
    EXPECT_TRUE(TMainForm::IsBackupHour(12));
    EXPECT_FALSE(TMainForm::IsBackupHour(13));
}

TEST(StatusBar, PanelsAndClockText)
{
    // Characters other than digits are dropped from each entry, so "8?0" becomes "80". Entries
    // left empty or zero, such as "x" and " 0", are skipped, and "NONE" gives no widths.
    EXPECT_EQ(TFrameStatusBar::ParsePanelWidths("100, 0, x, 8?0"), (QStringList{"100", "80"}));
    EXPECT_TRUE(TFrameStatusBar::ParsePanelWidths("NONE").isEmpty());
    // The fraction .75 is 18:00. The weekday is written in Chinese, and five days later the name
    // ends with "星期天" for Sunday.
    EXPECT_EQ(TFrameStatusBar::DateTimeText(45356.75), QString::fromUtf8("2024-03-05 18:00 星期二"));
    EXPECT_TRUE(TFrameStatusBar::DateTimeText(45361.0).endsWith(QString::fromUtf8("星期天")));
    TFrameStatusBar bar;
    // The same width rule applies: "100,0,x,80" adds two extra panels, the first 100 pixels wide.
    bar.AddStatusPanels("100,0,x,80");
    ASSERT_EQ(bar.ExtraPanels.size(), 2u);
    EXPECT_EQ(bar.ExtraPanels[0]->width(), 100);
    bar.Display_Middle("hello");
    EXPECT_EQ(bar.MiddlePanel->text(), "hello");
}

// A pupil or a note named like markup is shown by its name: no bold, no picture loaded.
TEST(StatusBar, PanelsShowTheUsersTextAsWritten)
{
    // The name holds tags and an ampersand; the panels must show these characters as they are.
    const QString name = QStringLiteral("<b>x</b> & <img src=x>");
    TFrameStatusBar bar;
    bar.AddStatusPanels("100");
    bar.Display_Middle(name);
    // Sets the text straight on an extra panel, so that panel's own plain-text format is checked,
    // not only the path through Display_Middle.
    bar.ExtraPanels[0]->setText(name);
    for (QLabel* panel : {bar.MiddlePanel, bar.ExtraPanels[0]}) {
        EXPECT_EQ(panel->text(), name);
        EXPECT_EQ(panel->textFormat(), Qt::PlainText);
    }
}
