/*
 * Tests the date-range dialog and the menu builders behind it. A TPinnedClock fixes "now" in each
 * test, so every preset, menu and default range is computed from a known day. The dialog is then
 * driven through its preset buttons, its Choose* calls or its real QMenu actions. Each test reads
 * back the start, the end, the dialog result and RangeName. Ranges are half-open, so the end is
 * the first moment after the range. The last test installs the dialog as the hook behind
 * TxDateTime::SelectDateRange and clears it again afterwards.
 */
#include "views/date_range_menus.h"
#include "views/dlg_select_date_time_range.h"

#include <QApplication>
#include <QDateEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimeEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include "support/pinned_clock.h"
#include "support/test_waits.h"
#include "util/tx_date_time.h"

namespace {

// Flattens one level of entries into captions, with "-" standing for a separator, so a whole menu
// layout can be compared as one string list; Children are not visited.
QStringList Captions(const QVector<TDateMenuEntry>& entries)
{
    QStringList list;
    for (const auto& e : entries)
        list << (e.Separator ? QStringLiteral("-") : e.Caption);
    return list;
}

} // namespace

TEST(DateRangeDialog, TodayPresetClosesWithTodayToTomorrow)
{
    // Pinned at 15:30 to show that the time of day is dropped: a new dialog starts and ends on the
    // bare date 2021-03-02.
    TPinnedClock clock(EncodeDateTime(2021, 3, 2, 15, 30, 0));
    TDlgSelectDateTimeRange dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("选择起止时间范围"));
    EXPECT_DOUBLE_EQ(dlg.S_DateTime(), EncodeDate(2021, 3, 2));
    EXPECT_DOUBLE_EQ(dlg.E_DateTime(), EncodeDate(2021, 3, 2));
    dlg.show();
    QPushButton* today = dlg.PresetButton(QStringLiteral("btnDay0"));
    ASSERT_NE(today, nullptr);
    EXPECT_EQ(today->text(), QStringLiteral("今天"));
    // A preset click accepts and hides the dialog at once, and the end moves to the next midnight,
    // so btnDay0 covers exactly 2021-03-02 up to 2021-03-03.
    today->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_DOUBLE_EQ(dlg.S_DateTime(), EncodeDate(2021, 3, 2));
    EXPECT_DOUBLE_EQ(dlg.E_DateTime(), EncodeDate(2021, 3, 3));
    EXPECT_EQ(dlg.RangeName, QStringLiteral("今天"));
}

TEST(DateRangeDialog, EveryPresetGivesItsHalfOpenRange)
{
    // With the clock at 2021-03-02, the "last N days" presets count today. btnDay9 runs from
    // 2021-02-21 to 2021-03-03, which is 8 February days plus 2 March days, so 10 days. btnDay30
    // starts on 2021-02-01, giving 28 + 2 = 30 days. btnMonth12 and btnQuarter2 give a month or
    // quarter of the current year even when it lies after the pinned date.
    TPinnedClock clock(EncodeDateTime(2021, 3, 2, 8, 0, 0));
    struct TCase {
        const char* Name;
        const char* Caption;
        TDateTime Start, End;
    };
    // btnAll is the one range that is not day-aligned: it starts at day 0 and ends at the last
    // millisecond of 2099.
    const TCase cases[] = {
        {"btnDay1", "昨天", EncodeDate(2021, 3, 1), EncodeDate(2021, 3, 2)},
        {"btnDay2", "前天", EncodeDate(2021, 2, 28), EncodeDate(2021, 3, 1)},
        {"btnDay9", "最近10天", EncodeDate(2021, 2, 21), EncodeDate(2021, 3, 3)},
        {"btnDay30", "最近30天", EncodeDate(2021, 2, 1), EncodeDate(2021, 3, 3)},
        {"btnThisMonth", "本月", EncodeDate(2021, 3, 1), EncodeDate(2021, 4, 1)},
        {"btnPreMonth", "上月", EncodeDate(2021, 2, 1), EncodeDate(2021, 3, 1)},
        {"btnMonth12", "12月", EncodeDate(2021, 12, 1), EncodeDate(2022, 1, 1)},
        {"btnQuarter2", "4月-6月", EncodeDate(2021, 4, 1), EncodeDate(2021, 7, 1)},
        {"btnYear0", "今年", EncodeDate(2021, 1, 1), EncodeDate(2022, 1, 1)},
        {"btnYear_1", "去年", EncodeDate(2020, 1, 1), EncodeDate(2021, 1, 1)},
        {"btnYear_2", "前年", EncodeDate(2019, 1, 1), EncodeDate(2020, 1, 1)},
        {"btnAll", "全部", 0, EncodeDateTime(2099, 12, 31, 23, 59, 59, 999)},
    };
    // Each case needs a fresh dialog, because a preset click accepts and closes it; the case name
    // is streamed into every failure to show which preset broke.
    for (const TCase& c : cases) {
        TDlgSelectDateTimeRange dlg;
        QPushButton* b = dlg.PresetButton(QLatin1String(c.Name));
        ASSERT_NE(b, nullptr) << c.Name;
        EXPECT_EQ(b->text(), QString::fromUtf8(c.Caption));
        b->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted) << c.Name;
        EXPECT_NEAR(dlg.S_DateTime(), c.Start, 1e-9) << c.Name;
        EXPECT_NEAR(dlg.E_DateTime(), c.End, 1e-9) << c.Name;
        EXPECT_EQ(dlg.RangeName, QString::fromUtf8(c.Caption)) << c.Name;
    }
    TDlgSelectDateTimeRange dlg;
    // btnDay2 exists and works when clicked, yet a new dialog keeps it hidden.
    EXPECT_TRUE(dlg.PresetButton(QStringLiteral("btnDay2"))->isHidden());
    // A month button reads its month from the caption.
    EXPECT_EQ(TDlgSelectDateTimeRange::PresetRangeType(QStringLiteral("btnMonth1"), QStringLiteral("7月")), dtMonth7);
}

TEST(DateRangeDialog, StartAndEndWithAndWithoutTimeOfDay)
{
    TDlgSelectDateTimeRange dlg;
    // The start carries seconds, to show that the time editor keeps them: 09:30:15 reads back
    // unchanged.
    const TDateTime start = EncodeDateTime(2024, 5, 1, 9, 30, 15);
    const TDateTime end = EncodeDateTime(2024, 5, 8, 0, 0, 0);
    dlg.SetS_DateTime(start);
    dlg.SetE_DateTime(end);
    EXPECT_EQ(dlg.dtpStartTime->time(), QTime(9, 30, 15));
    EXPECT_NEAR(dlg.S_DateTime(), start, 1e-9);
    EXPECT_NEAR(dlg.E_DateTime(), end, 1e-9);

    const int dateWidth = dlg.dtpStartDate->width();
    // Date-only mode hides both time editors and makes each date editor twice as wide as it was
    // before the switch.
    dlg.SetIsDateOnly(true);
    EXPECT_TRUE(dlg.dtpStartTime->isHidden());
    EXPECT_TRUE(dlg.dtpEndTime->isHidden());
    EXPECT_EQ(dlg.dtpStartDate->width(), 2 * dateWidth);
    EXPECT_EQ(dlg.dtpEndDate->width(), 2 * dateWidth);
    // The values are set again after the switch; the start is then read back as midnight of
    // 2024-05-01, without its 09:30:15.
    dlg.SetS_DateTime(start);
    dlg.SetE_DateTime(end);
    // The end shows the last day inside the range and reads back as the day after it.
    EXPECT_EQ(dlg.dtpEndDate->date(), QDate(2024, 5, 7));
    EXPECT_DOUBLE_EQ(dlg.S_DateTime(), EncodeDate(2024, 5, 1));
    EXPECT_DOUBLE_EQ(dlg.E_DateTime(), EncodeDate(2024, 5, 8));
}

TEST(DateRangeMenus, YearMenuFromThisYearDownTo2000)
{
    // For 2021 the menu holds the all entry, a separator, then 2021 and 2020, then a separator
    // closing each decade that ends in 2010 and 2000. Indexes 13 and 14 are therefore 2011 and
    // 2010, and index 15 is a separator, giving 4 separators in all. A current year below 2000
    // leaves only the all entry and its separator.
    const QStringList menu = Captions(TxDateRangeMenus::BuildYearMenu(2021));
    EXPECT_EQ(menu.mid(0, 5), QStringList({"全部", "-", "2021年", "2020年", "-"}));
    EXPECT_EQ(menu.mid(13, 3), QStringList({"2011年", "2010年", "-"}));
    EXPECT_EQ(menu.last(2), QStringList({"2000年", "-"}));
    EXPECT_EQ(menu.count(QStringLiteral("-")), 4);
    EXPECT_EQ(Captions(TxDateRangeMenus::BuildYearMenu(1999)), QStringList({"全部", "-"}));
}

TEST(DateRangeMenus, OneMonthMenuOnSecondOfMarch2021)
{
    // Gives 12 year entries, 2010 through 2021, each holding 12 months with a separator after
    // every quarter. Months after March 2021 are disabled and their captions are prefixed with
    // "//". In the 2021 entry, index 4 is April, because index 3 is the separator after March.
    const auto menu = TxDateRangeMenus::BuildOneMonthMenu(EncodeDateTime(2021, 3, 2, 10, 0, 0));
    ASSERT_EQ(menu.size(), 12);
    EXPECT_EQ(menu.first().Caption, QStringLiteral("2010年"));
    EXPECT_EQ(menu.last().Caption, QStringLiteral("2021年"));
    EXPECT_EQ(Captions(menu.first().Children),
              QStringList({"1月", "2月", "3月", "-", "4月", "5月", "6月", "-", "7月", "8月", "9月", "-", "10月",
                           "11月", "12月", "-"}));
    for (const auto& year : menu) {
        for (const auto& month : year.Children) {
            if (month.Separator)
                continue;
            const bool future = year.Year == 2021 && month.Month > 3;
            EXPECT_EQ(month.Enabled, !future) << year.Year << "-" << month.Month;
            EXPECT_EQ(month.Caption.startsWith(QLatin1String("//")), future);
        }
    }
    EXPECT_EQ(menu.last().Children[4].Caption, QStringLiteral("//4月"));

    // These three cases pin the first year shown: 2023 starts the menu at 2020, while 2022 and
    // 2020 start it at 2010.
    EXPECT_EQ(TxDateRangeMenus::OneMonthFirstYear(2023), 2020);
    EXPECT_EQ(TxDateRangeMenus::OneMonthFirstYear(2022), 2010);
    EXPECT_EQ(TxDateRangeMenus::OneMonthFirstYear(2020), 2010);
}

TEST(DateRangeMenus, OneDayMenuUpToToday)
{
    // Gives one entry per month of the current year, up to the current month. The days get a
    // separator after every tenth day: January has 31 days + 3 separators, and February has 28 +
    // 2. In March, index 1 is day 2 (today, enabled) and index 2 is day 3 (disabled, with the "//"
    // prefix). Index 10 is the separator after day 10.
    const auto menu = TxDateRangeMenus::BuildOneDayMenu(EncodeDateTime(2021, 3, 2, 10, 0, 0));
    EXPECT_EQ(Captions(menu), QStringList({"2021年1月", "2021年2月", "2021年3月"}));
    EXPECT_EQ(menu[0].Children.size(), 31 + 3);
    EXPECT_EQ(menu[1].Children.size(), 28 + 2);
    const auto& march = menu[2].Children;
    EXPECT_TRUE(march[1].Enabled);    // today
    EXPECT_FALSE(march[2].Enabled);
    EXPECT_EQ(march[2].Caption, QStringLiteral("//3日"));
    EXPECT_TRUE(march[10].Separator);
}

TEST(DateRangeDialog, MenuChoicesSetTheRange)
{
    // ChooseAllYears spans 1900-01-01 to 2099-01-01, unlike btnAll. Only the all and year choices
    // set RangeName; the month and day choices leave it empty.
    TPinnedClock clock(EncodeDateTime(2021, 3, 2, 10, 0, 0));
    struct TCase {
        std::function<void(TDlgSelectDateTimeRange&)> Choose;
        TDateTime Start, End;
        const char* Name;
    };
    const TCase cases[] = {
        {[](auto& d) { d.ChooseAllYears(); }, EncodeDate(1900, 1, 1), EncodeDate(2099, 1, 1), "全部"},
        {[](auto& d) { d.ChooseYear(2015); }, EncodeDate(2015, 1, 1), EncodeDate(2016, 1, 1), "2015年"},
        {[](auto& d) { d.ChooseMonth(2020, 12); }, EncodeDate(2020, 12, 1), EncodeDate(2021, 1, 1), ""},
        {[](auto& d) { d.ChooseDay(2021, 2, 28); }, EncodeDate(2021, 2, 28), EncodeDate(2021, 3, 1), ""},
    };
    for (const TCase& c : cases) {
        TDlgSelectDateTimeRange dlg;
        c.Choose(dlg);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_DOUBLE_EQ(dlg.S_DateTime(), c.Start);
        EXPECT_DOUBLE_EQ(dlg.E_DateTime(), c.End);
        EXPECT_EQ(dlg.RangeName, QString::fromUtf8(c.Name));
    }

    // The menus' own items lead to the same choices.
    TDlgSelectDateTimeRange dlg;
    // Separators count as QMenu actions. In the 2021 submenu, index 1 is therefore February and
    // index 4 is April, which is disabled as a future month.
    dlg.RebuildOneMonthMenu();
    const auto years = dlg.pmOneMonth->actions();
    ASSERT_EQ(years.size(), 12);
    QMenu* y2021 = years.last()->menu();
    ASSERT_NE(y2021, nullptr);
    EXPECT_FALSE(y2021->actions()[4]->isEnabled());
    y2021->actions()[1]->trigger();
    EXPECT_DOUBLE_EQ(dlg.S_DateTime(), EncodeDate(2021, 2, 1));
    EXPECT_DOUBLE_EQ(dlg.E_DateTime(), EncodeDate(2021, 3, 1));
    EXPECT_TRUE(dlg.RangeName.isEmpty());
}

TEST(DateRangeDialog, YearMenuOpensOnceUnderItsButton)
{
    TPinnedClock clock(EncodeDateTime(2021, 3, 2, 10, 0, 0));
    // The dialog is shown first, so that mapToGlobal gives real screen positions for the button.
    TDlgSelectDateTimeRange dlg;
    dlg.show();
    int shown = 0;
    // Counting aboutToShow proves that one click opens the menu exactly once.
    QObject::connect(dlg.pmYears, &QMenu::aboutToShow, [&shown] { ++shown; });
    dlg.btnYear_More->click();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(dlg.pmYears->isVisible());
    // Below the button's left edge; a menu taller than the room below is lifted by Qt itself.
    const QPoint under = dlg.btnYear_More->mapToGlobal(QPoint(0, dlg.btnYear_More->height()));
    EXPECT_EQ(dlg.pmYears->x(), under.x());
    // A y that differs from the button's bottom edge is accepted only when the menu, placed there,
    // would run past the bottom of the screen.
    if (dlg.pmYears->y() != under.y()) {
        EXPECT_GT(under.y() + dlg.pmYears->height(), dlg.screen()->geometry().bottom());
    }
    // Hiding the popup keeps it from outliving the test.
    dlg.pmYears->hide();
}

TEST(DateRangeDialog, SelectDateRangeRunsTheInstalledDialog)
{
    TPinnedClock clock(EncodeDateTime(2021, 3, 2, 10, 0, 0));
    // The hook is removed at the end, so other tests that call SelectDateRange do not get a modal
    // dialog.
    TxDateTime::SetDateRangeDialog(&TDlgSelectDateTimeRange::Execute);
    // 1, 2 and "unchanged" are markers: any write made on cancel would show up as a change.
    TDateTime start = 1;
    TDateTime end = 2;
    QString name = QStringLiteral("unchanged");

    // Cancelled: nothing changes.
    WhenModal([](QWidget* w) { static_cast<TDlgSelectDateTimeRange*>(w)->btnCancel->click(); });
    // SelectDateRange blocks in the dialog's loop, so the callback registered just above clicks
    // Cancel from inside it, and the call answers false.
    EXPECT_FALSE(TxDateTime::SelectDateRange(start, end, name));
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 2);
    EXPECT_EQ(name, QStringLiteral("unchanged"));

    // This time the callback clicks btnThisMonth, which accepts the dialog, so the start, the end
    // and the name are all written: March 2021 up to 2021-04-01.
    WhenModal([](QWidget* w) {
        static_cast<TDlgSelectDateTimeRange*>(w)->PresetButton(QStringLiteral("btnThisMonth"))->click();
    });
    EXPECT_TRUE(TxDateTime::SelectDateRange(start, end, name));
    EXPECT_DOUBLE_EQ(start, EncodeDate(2021, 3, 1));
    EXPECT_DOUBLE_EQ(end, EncodeDate(2021, 4, 1));
    EXPECT_EQ(name, QStringLiteral("本月"));
    TxDateTime::SetDateRangeDialog(nullptr);
}
