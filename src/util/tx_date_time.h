#pragma once

#include <functional>

#include <QString>

#include "util/tdatetime.h"

class QObject;

// Named ranges of days; every range is half-open (start <= moment < end).
enum TDateRangeType {
    dtToday,
    dtYesterday,
    dtBeforeYesterday,
    dtRecent10Days,
    dtRecent30Days,
    dtThisMonth,
    dtPreMonth,
    dtMonth1,
    dtMonth2,
    dtMonth3,
    dtMonth4,
    dtMonth5,
    dtMonth6,
    dtMonth7,
    dtMonth8,
    dtMonth9,
    dtMonth10,
    dtMonth11,
    dtMonth12,
    dtQuarter1,
    dtQuarter2,
    dtQuarter3,
    dtQuarter4,
    dtThisYear,
    dtPreYear,
    dtPreYear2,
    dtCustom,
    dtAllDays,
    dtNull
};

// Date-time helpers. "Now" and "today" always come from TxClock.
class TxDateTime {
public:
    // The range of rangeType around today (or around moment); dtCustom and dtNull leave start
    // and end as they are.
    static void MakeDateTimeRange(TDateRangeType rangeType, TDateTime& start, TDateTime& end);
    static void MakeDateTimeRange(TDateRangeType rangeType, TDateTime moment, TDateTime& start,
                                  TDateTime& end);

    // A range from the ending of a component name ("menuInDateTime_ThisYear"); false for a name
    // without a known ending (start and end unchanged) or a cancelled range dialog.
    static bool Get_SS_EE_ByControlName(const QString& name, TDateTime& start, TDateTime& end);
    // The same for a menu item; false for a sender that is not one.
    static bool Get_SS_EE_ByMenuItem(const QObject* item, TDateTime& start, TDateTime& end);

    // The date-range dialog lives with the widgets; the program installs it here at start-up.
    // Without one, SelectDateRange answers false as if cancelled.
    using TDateRangeDialog = std::function<bool(TDateTime& start, TDateTime& end, QString& rangeName)>;
    static void SetDateRangeDialog(TDateRangeDialog dialog);
    static bool HasDateRangeDialog();
    // Runs the dialog on start and end; on OK true, with both days' times of day dropped.
    static bool SelectDateRange(TDateTime& start, TDateTime& end, QString& rangeName);
    static bool SelectDateRange(TDateTime& start, TDateTime& end);

    // Today minus dt's day: 0 today, 1 yesterday, 2 the day before.
    static int GetToday012N(TDateTime dt);
    static QString GetToday012Chinese(TDateTime dt);              // "今天", "昨天", "前天" or ""
    static QString GetToday012ChineseWithBracket(TDateTime dt);   // "(今天)" ... or ""
    // dt in format, then a blank and the bracketed day word when there is one.
    static QString ToChsReadable_SuffixToday123(const QString& format, TDateTime dt);
    // "2024-05-01(昨天)": no blank before the day word.
    static QString ToChsReadable_YYYYMMDD_Today012(TDateTime dt);
    static QString ToChsReadable_YYYYMMDD_HHNN_Today012(TDateTime dt);

    // "2024年5月1日"; false when a part is missing or it is no real date.
    static bool ChsToDate(const QString& s, TDateTime& date);
    // Only "yyyy-mm-dd hh:nn:ss" and "yyyy-mm-dd hh.nn.ss" are understood.
    static bool StringToDateTime(const QString& s, const QString& format, TDateTime& dt);
    static TDateTime AddLocalTimeZone(TDateTime dt);
    static QString ToChineseWeek(TDateTime date);

    // The classic date-time format codes: yyyy/yy, m/mm (minutes right after an hour), d/dd,
    // h/hh, n/nn, s/ss, z/zzz, text in quotes copied; other characters copied as they are.
    static QString FormatDateTime(const QString& format, TDateTime dt);
    static QString Now_YYYYMMDDHHNNSS();                          // "20240501093000"
    static QString To_YYYYMMDD(TDateTime dt);                     // "2024-05-01"
    static QString To_YYYYMMDD_HHNNSS_Standard(TDateTime dt);     // "2024-05-01 09:30:00"

    // Cut (toward zero) or rounded (halves to even) to whole units; worked out in whole
    // milliseconds so 11:00 does not come out as 10:59:59.999.
    static TDateTime TruncAsDay(TDateTime dt);
    static TDateTime TruncAsHour(TDateTime dt);
    static TDateTime TruncAsMinute(TDateTime dt);
    static TDateTime TruncAsSecond(TDateTime dt);
    static TDateTime RoundAsDay(TDateTime dt);
    static TDateTime RoundAsHour(TDateTime dt);
    static TDateTime RoundAsMinute(TDateTime dt);
    static TDateTime RoundAsSecond(TDateTime dt);
    static bool IsSameDate(TDateTime d1, TDateTime d2);

    // Unit conversions. A date-time difference is in days.
    static double Minutes_ByHours(double hours);
    static double Hours_ByMinutes(double minutes);
    static double Seconds_ByMinutes(double minutes);
    static double Minutes_BySeconds(double seconds);
    static TDateTime DateTime_ByHours(double hours);
    static TDateTime DateTime_ByMinutes(double minutes);
    static TDateTime DateTime_BySeconds(double seconds);
    static double Hours_ByDateTime(TDateTime span);
    static double Minutes_ByDateTime(TDateTime span);
    static double Seconds_ByDateTime(TDateTime span);
    // Milliseconds of the tick count and of a timer interval.
    static qint64 TickCount_BySeconds(double seconds);
    static qint64 TickCount_ByMinutes(double minutes);
    static double Seconds_ByTickCount(qint64 ticks);
    static int TimerInterval_BySeconds(double seconds);
    static int TimerInterval_ByMinutes(double minutes);
};

class TxWeek {
public:
    // Monday 1 ... Sunday 7: "星期一" ... "星期天"; other indexes "星期<i>".
    static QString WeekDayIndexToChs_1234567(int i);
    // Monday 0 ... Sunday 6.
    static QString WeekDayIndexToChs_0123456(int i);
};

class TxTimeZone {
public:
    // The local zone's standard offset east of UTC (daylight saving not included), at now.
    static int GetLocalTimeZoneHours();     // whole hours, truncated
    static int GetLocalTimeZoneMinutes();
};

class TxCSharpTimeStamp {
public:
    // Milliseconds since 1970-01-01 as a date-time, no zone applied.
    static TDateTime CSharpTimeStampToDateTime(qint64 ms);
    // The text is read as a 64-bit integer first, 0 when it is not one.
    static TDateTime CSharpTimeStampToDateTime(const QString& ms);
};
