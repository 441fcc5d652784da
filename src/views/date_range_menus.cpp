/*
 * Builds menu descriptions as TDateMenuEntry trees for picking a year, a month of a recent year,
 * or a day of the current year. Entries dated after the given moment are disabled and prefixed
 * "//". Separators group years by decade, months by quarter and days by tens.
 */
#include "views/date_range_menus.h"

#include <QDate>

TDateMenuEntry TDateMenuEntry::MakeSeparator()
{
    TDateMenuEntry e;
    e.Separator = true;
    return e;
}

QVector<TDateMenuEntry> TxDateRangeMenus::BuildYearMenu(int ACurrentYear)
{
    QVector<TDateMenuEntry> menu;
    TDateMenuEntry all;
    all.Caption = QStringLiteral("全部");
    all.All = true;
    menu << all << TDateMenuEntry::MakeSeparator();
    // Years run down to 2000 with a separator after each year ending in 0, e.g. 2021, 2020,
    // separator, 2019.
    for (int y = ACurrentYear; y >= 2000; --y) {
        TDateMenuEntry e;
        e.Caption = QStringLiteral("%1年").arg(y);
        e.Year = y;
        menu << e;
        if (y % 10 == 0)
            menu << TDateMenuEntry::MakeSeparator();
    }
    return menu;
}

int TxDateRangeMenus::OneMonthFirstYear(int ACurrentYear)
{
    // 2024 gives 2020, but 2021 gives 2010 because 1 < 3, so that menu covers 2010 to 2021.
    int first = ACurrentYear - ACurrentYear % 10;
    // Early in a decade the last one is still of interest.
    if (ACurrentYear % 10 < 3)
        first -= 10;
    return first;
}

QVector<TDateMenuEntry> TxDateRangeMenus::BuildOneMonthMenu(TDateTime ANow)
{
    const int current = TDateTimeToQDate(ANow).year();
    QVector<TDateMenuEntry> menu;
    for (int y = OneMonthFirstYear(current); y <= current; ++y) {
        TDateMenuEntry year;
        year.Caption = QStringLiteral("%1年").arg(y);
        year.Year = y;
        for (int m = 1; m <= 12; ++m) {
            TDateMenuEntry month;
            month.Year = y;
            month.Month = m;
            month.Caption = QStringLiteral("%1月").arg(m);
            // A month is disabled only when its first day lies after ANow, so the current month
            // stays enabled.
            if (EncodeDate(y, m, 1) > ANow) {
                month.Enabled = false;
                month.Caption = QStringLiteral("//") + month.Caption;
            }
            year.Children << month;
            if (m % 3 == 0)
                year.Children << TDateMenuEntry::MakeSeparator();
        }
        menu << year;
    }
    return menu;
}

QVector<TDateMenuEntry> TxDateRangeMenus::BuildOneDayMenu(TDateTime ANow)
{
    const QDate today = TDateTimeToQDate(ANow);
    QVector<TDateMenuEntry> menu;
    // Only the months of the current year up to the current month are listed.
    for (int m = 1; m <= today.month(); ++m) {
        TDateMenuEntry month;
        month.Caption = QStringLiteral("%1年%2月").arg(today.year()).arg(m);
        month.Year = today.year();
        month.Month = m;
        const int days = QDate(today.year(), m, 1).daysInMonth();
        for (int d = 1; d <= days; ++d) {
            TDateMenuEntry day;
            day.Year = today.year();
            day.Month = m;
            day.Day = d;
            day.Caption = QStringLiteral("%1日").arg(d);
            // Today encodes to midnight, which is not after ANow, so today stays enabled while
            // later days are disabled.
            if (EncodeDate(today.year(), m, d) > ANow) {
                day.Enabled = false;
                day.Caption = QStringLiteral("//") + day.Caption;
            }
            month.Children << day;
            // In a 31-day month the separator after day 30 sets day 31 apart on its own.
            if (d == 10 || d == 20 || d == 30)
                month.Children << TDateMenuEntry::MakeSeparator();
        }
        menu << month;
    }
    return menu;
}
