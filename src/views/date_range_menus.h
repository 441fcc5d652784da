#pragma once

#include <QString>
#include <QVector>

#include "util/tdatetime.h"

// One entry of the date-range dialog's pop-up menus, built apart from any widget so that the
// menus for a given "now" can be checked directly.
struct TDateMenuEntry {
    QString Caption;
    bool Separator = false;
    bool Enabled = true;
    bool All = false;      // the "全部" entry of the year menu
    int Year = 0;          // what choosing the entry selects: a year, a month or a day
    int Month = 0;
    int Day = 0;
    QVector<TDateMenuEntry> Children;

    static TDateMenuEntry MakeSeparator();
};

class TxDateRangeMenus {
public:
    // "全部", a separator, then every year from the current one down to 2000 ("%d年"), with a
    // separator after each year divisible by 10. No years before 2000.
    static QVector<TDateMenuEntry> BuildYearMenu(int ACurrentYear);
    // The years of the current decade (of the one before as well in its first three years), each
    // with its twelve months; months that start after now are disabled and shown as "//%d月".
    static QVector<TDateMenuEntry> BuildOneMonthMenu(TDateTime ANow);
    // Every month of this year up to the current one ("%d年%d月"), each with its days; days after
    // now are disabled and shown as "//%d日".
    static QVector<TDateMenuEntry> BuildOneDayMenu(TDateTime ANow);
    // The first year of BuildOneMonthMenu.
    static int OneMonthFirstYear(int ACurrentYear);
};
