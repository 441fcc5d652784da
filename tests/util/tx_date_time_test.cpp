/*
 * Tests TxDateTime's helpers for date ranges, parsing, formatting and units, along with TxWeek,
 * TxCSharpTimeStamp and TxTimeZone. Many results depend on TxClock, so the fixture pins it with
 * Pin. TearDown unpins it and removes any range dialog, so neither the clock nor the dialog
 * reaches another test. Ranges end on the first midnight after their last day, except for the
 * menus' all-days entry.
 */
#include "util/tx_date_time.h"

#include <QObject>

#include <gtest/gtest.h>

namespace {

// Pins the program clock for one test and always lets go of it.
class TxDateTimeClock : public ::testing::Test {
protected:
    void Pin(TDateTime now) { TxClock::SetFixedNow(now); }
    void TearDown() override
    {
        TxClock::ClearFixedNow();
        // An empty function removes the dialog, which makes the other-days menu act as if the
        // dialog was cancelled.
        TxDateTime::SetDateRangeDialog({});
    }
};

// Whole-second text makes a failing range easy to read before the exact double comparison.
QString Show(TDateTime dt) { return TxDateTime::To_YYYYMMDD_HHNNSS_Standard(dt); }

} // namespace

TEST_F(TxDateTimeClock, MakeDateTimeRangeAroundToday)
{
    // The pinned time 13:45 shows that the time of day is dropped and every range starts and ends
    // at midnight.
    Pin(EncodeDateTime(2024, 1, 15, 13, 45, 0));
    struct Case { TDateRangeType type; TDateTime start, end; };
    // A recent N days range starts N-1 days before today and ends tomorrow, so 10 days from
    // 2024-01-15 run from 01-06 to 01-16. The dtMonthN and dtQuarterN types mean months and
    // quarters of the current year.
    const Case cases[] = {
        {dtToday, EncodeDate(2024, 1, 15), EncodeDate(2024, 1, 16)},
        {dtYesterday, EncodeDate(2024, 1, 14), EncodeDate(2024, 1, 15)},
        {dtBeforeYesterday, EncodeDate(2024, 1, 13), EncodeDate(2024, 1, 14)},
        {dtRecent10Days, EncodeDate(2024, 1, 6), EncodeDate(2024, 1, 16)},
        {dtRecent30Days, EncodeDate(2023, 12, 17), EncodeDate(2024, 1, 16)},
        {dtThisMonth, EncodeDate(2024, 1, 1), EncodeDate(2024, 2, 1)},
        {dtPreMonth, EncodeDate(2023, 12, 1), EncodeDate(2024, 1, 1)},
        {dtMonth1, EncodeDate(2024, 1, 1), EncodeDate(2024, 2, 1)},
        {dtMonth2, EncodeDate(2024, 2, 1), EncodeDate(2024, 3, 1)},
        {dtMonth12, EncodeDate(2024, 12, 1), EncodeDate(2025, 1, 1)},
        {dtQuarter1, EncodeDate(2024, 1, 1), EncodeDate(2024, 4, 1)},
        {dtQuarter4, EncodeDate(2024, 10, 1), EncodeDate(2025, 1, 1)},
        {dtThisYear, EncodeDate(2024, 1, 1), EncodeDate(2025, 1, 1)},
        {dtPreYear, EncodeDate(2023, 1, 1), EncodeDate(2024, 1, 1)},
        {dtPreYear2, EncodeDate(2022, 1, 1), EncodeDate(2023, 1, 1)},
        {dtAllDays, 0, EncodeDate(2100, 1, 1)},
    };
    for (const Case& c : cases) {
        TDateTime start = -1, end = -1;
        TxDateTime::MakeDateTimeRange(c.type, start, end);
        EXPECT_EQ(Show(start), Show(c.start)) << c.type;
        EXPECT_EQ(Show(end), Show(c.end)) << c.type;
        EXPECT_DOUBLE_EQ(start, c.start) << c.type;
        EXPECT_DOUBLE_EQ(end, c.end) << c.type;
    }
    // dtCustom and dtNull leave both outputs as they were.
    for (TDateRangeType untouched : {dtCustom, dtNull}) {
        TDateTime start = 1.5, end = 2.5;
        TxDateTime::MakeDateTimeRange(untouched, start, end);
        EXPECT_EQ(start, 1.5);
        EXPECT_EQ(end, 2.5);
    }
}

TEST_F(TxDateTimeClock, MakeDateTimeRangeAtAGivenMoment)
{
    TDateTime start = 0, end = 0;
    // Here the moment is passed in, and the last second of March still belongs to March.
    TxDateTime::MakeDateTimeRange(dtThisMonth, EncodeDateTime(2024, 3, 31, 23, 59, 59), start, end);
    EXPECT_DOUBLE_EQ(start, EncodeDate(2024, 3, 1));
    EXPECT_DOUBLE_EQ(end, EncodeDate(2024, 4, 1));
}

TEST_F(TxDateTimeClock, RangeFromComponentNameEnding)
{
    Pin(EncodeDateTime(2024, 1, 15, 8, 0, 0));
    struct Case { const char* name; TDateTime start, end; };
    const Case cases[] = {
        {"menuX_Today", EncodeDate(2024, 1, 15), EncodeDate(2024, 1, 16)},
        {"menuX_YESTERDAY", EncodeDate(2024, 1, 14), EncodeDate(2024, 1, 15)},
        {"menuX_BeforeYesterday", EncodeDate(2024, 1, 13), EncodeDate(2024, 1, 14)},
        {"menuX_10Days", EncodeDate(2024, 1, 6), EncodeDate(2024, 1, 16)},
        {"menuX_Recent10Days", EncodeDate(2024, 1, 6), EncodeDate(2024, 1, 16)},
        {"menuX_30days", EncodeDate(2023, 12, 17), EncodeDate(2024, 1, 16)},
        {"menuX_ThisMonth", EncodeDate(2024, 1, 1), EncodeDate(2024, 2, 1)},
        {"menuX_PreMonth", EncodeDate(2023, 12, 1), EncodeDate(2024, 1, 1)},
        {"menuInDateTime_ThisYear", EncodeDate(2024, 1, 1), EncodeDate(2025, 1, 1)},
        {"menuInDateTime_PreYear", EncodeDate(2023, 1, 1), EncodeDate(2024, 1, 1)},
        // The menus' "all days" ends on 31 December 2099, not on 1 January 2100.
        {"menuInDateTime_AllDays", 0, EncodeDate(2099, 12, 31)},
    };
    for (const Case& c : cases) {
        TDateTime start = -1, end = -1;
        EXPECT_TRUE(TxDateTime::Get_SS_EE_ByControlName(c.name, start, end)) << c.name;
        EXPECT_DOUBLE_EQ(start, c.start) << c.name;
        EXPECT_DOUBLE_EQ(end, c.end) << c.name;
    }
    // The ending is matched ignoring case but must match in full. A trailing 2, or a name without
    // the ending, gives false and leaves the outputs alone.
    TDateTime start = -1, end = -1;
    EXPECT_FALSE(TxDateTime::Get_SS_EE_ByControlName("menuAll", start, end));
    EXPECT_FALSE(TxDateTime::Get_SS_EE_ByControlName("menuX_Yesterday2", start, end));
    EXPECT_EQ(start, -1);
    EXPECT_EQ(end, -1);
}

TEST_F(TxDateTimeClock, OtherDaysAsksTheRangeDialog)
{
    Pin(EncodeDateTime(2024, 6, 15, 8, 0, 0));
    TDateTime start = -1, end = -1;
    // No dialog installed: as if cancelled.
    EXPECT_FALSE(TxDateTime::Get_SS_EE_ByControlName("menu_OtherDays", start, end));

    TDateTime proposedStart = 0, proposedEnd = 0;
    bool accept = false;
    // The dialog gets the proposed range by reference and may change it and the name. Its return
    // value decides whether the range is used.
    TxDateTime::SetDateRangeDialog([&](TDateTime& s, TDateTime& e, QString& name) {
        proposedStart = s;
        proposedEnd = e;
        s = EncodeDateTime(2024, 2, 3, 10, 30, 0);
        e = EncodeDateTime(2024, 2, 9, 18, 0, 0);
        name = QStringLiteral("自定义");
        return accept;
    });
    start = end = -1;
    // A refused dialog gives false.
    EXPECT_FALSE(TxDateTime::Get_SS_EE_ByControlName("menu_OtherDays", start, end));
    EXPECT_DOUBLE_EQ(proposedStart, EncodeDate(2024, 1, 1));   // this year is proposed
    EXPECT_DOUBLE_EQ(proposedEnd, EncodeDate(2025, 1, 1));

    accept = true;
    EXPECT_TRUE(TxDateTime::Get_SS_EE_ByControlName("menu_OtherDays", start, end));
    EXPECT_DOUBLE_EQ(start, EncodeDate(2024, 2, 3));   // times of day dropped
    EXPECT_DOUBLE_EQ(end, EncodeDate(2024, 2, 9));

    // SelectDateRange calls the same dialog directly and passes back the name the dialog sets.
    QString name;
    start = end = 0;
    EXPECT_TRUE(TxDateTime::SelectDateRange(start, end, name));
    EXPECT_EQ(name, QStringLiteral("自定义"));
}

TEST_F(TxDateTimeClock, MenuItemMustBeAnAction)
{
    Pin(EncodeDateTime(2024, 1, 15, 8, 0, 0));
    // The object name is read only from an action. A plain QObject with a matching name gives
    // false, and so does null, and neither touches the outputs.
    QObject notAnAction;
    notAnAction.setObjectName("menuX_Today");
    TDateTime start = -1, end = -1;
    EXPECT_FALSE(TxDateTime::Get_SS_EE_ByMenuItem(&notAnAction, start, end));
    EXPECT_FALSE(TxDateTime::Get_SS_EE_ByMenuItem(nullptr, start, end));
    EXPECT_EQ(start, -1);
}

TEST_F(TxDateTimeClock, TodayYesterdayDayBeforeSuffixes)
{
    // The clock is pinned five minutes after midnight. The result for 23:59 the day before shows
    // that the distance counts calendar days, not 24-hour spans.
    Pin(EncodeDateTime(2024, 5, 1, 0, 5, 0));
    struct Case { TDateTime dt; int n; const char* word; const char* compact; const char* withTime; };
    // GetToday012N gives the number of days before today. Dates older than two days, or in the
    // future, get no word. The compact form has no blank before the bracket, and the format-based
    // form has one.
    const Case cases[] = {
        {EncodeDateTime(2024, 5, 1, 9, 30, 0), 0, "今天", "2024-05-01(今天)", "2024-05-01 09:30 (今天)"},
        {EncodeDateTime(2024, 4, 30, 23, 59, 0), 1, "昨天", "2024-04-30(昨天)", "2024-04-30 23:59 (昨天)"},
        {EncodeDateTime(2024, 4, 29, 0, 0, 0), 2, "前天", "2024-04-29(前天)", "2024-04-29 00:00 (前天)"},
        {EncodeDateTime(2024, 4, 28, 12, 0, 0), 3, "", "2024-04-28", "2024-04-28 12:00"},
        {EncodeDateTime(2024, 5, 2, 12, 0, 0), -1, "", "2024-05-02", "2024-05-02 12:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TxDateTime::GetToday012N(c.dt), c.n);
        EXPECT_EQ(TxDateTime::GetToday012Chinese(c.dt), QString::fromUtf8(c.word));
        EXPECT_EQ(TxDateTime::ToChsReadable_YYYYMMDD_Today012(c.dt), QString::fromUtf8(c.compact));
        EXPECT_EQ(TxDateTime::ToChsReadable_SuffixToday123("yyyy-mm-dd hh:nn", c.dt),
                  QString::fromUtf8(c.withTime));
    }
    EXPECT_EQ(TxDateTime::GetToday012ChineseWithBracket(EncodeDate(2024, 4, 30)), QStringLiteral("(昨天)"));
    EXPECT_EQ(TxDateTime::ToChsReadable_YYYYMMDD_HHNN_Today012(EncodeDateTime(2024, 4, 30, 7, 8, 0)),
              QStringLiteral("2024-04-30 07:08(昨天)"));

    // Moving the clock one day turns the same date from today into yesterday, so the texts follow
    // the clock at each call.
    Pin(EncodeDateTime(2024, 5, 2, 10, 0, 0));
    EXPECT_EQ(TxDateTime::ToChsReadable_YYYYMMDD_Today012(EncodeDateTime(2024, 5, 1, 9, 30, 0)),
              QStringLiteral("2024-05-01(昨天)"));
}

TEST(TxDateTimeParse, ChsToDate)
{
    // The text needs the year, month and day markers with decimal numbers between them, and the
    // date must exist, leap years included. 65537 is 65536+1, so as a 16-bit value the year
    // becomes 1.
    struct Case { const char* text; bool ok; TDateTime expected; };
    const Case cases[] = {
        {"2024年5月1日", true, EncodeDate(2024, 5, 1)},
        {"2024年02月05日", true, EncodeDate(2024, 2, 5)},
        {"2024年2月29日", true, EncodeDate(2024, 2, 29)},
        {"2024年2月30日", false, 0},
        {"2023年2月29日", false, 0},
        {"2024年5月1", false, 0},        // no "日"
        {"2024年13月1日", false, 0},
        {"2024年0月1日", false, 0},
        {"0年1月1日", false, 0},
        {"x年1月1日", false, 0},
        {"年1月1日", false, 0},
        {"2024年1月32日", false, 0},
        {"65537年1月1日", true, EncodeDate(1, 1, 1)},   // parts are 16-bit values
    };
    for (const Case& c : cases) {
        // -7 is a sentinel that a failed parse must leave in place.
        TDateTime date = -7;
        EXPECT_EQ(TxDateTime::ChsToDate(QString::fromUtf8(c.text), date), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(date, c.ok ? c.expected : -7) << c.text;
    }
}

TEST(TxDateTimeParse, StringToDateTime)
{
    // The format letters ignore case and the blanks around the format. A text with more parts than
    // the format fails, and so do impossible dates and times.
    struct Case { const char* text; const char* format; bool ok; TDateTime expected; };
    const Case cases[] = {
        {"2024-05-01 09:30:15", "yyyy-mm-dd hh:nn:ss", true, EncodeDateTime(2024, 5, 1, 9, 30, 15)},
        {"2024-05-01 09.30.15", " YYYY-MM-DD HH.NN.SS ", true, EncodeDateTime(2024, 5, 1, 9, 30, 15)},
        {"2024-05-01 09:30:15", "yyyy-mm-dd", false, 0},
        {"2024-02-30 09:30:15", "yyyy-mm-dd hh:nn:ss", false, 0},
        {"2024-05-01 24:00:00", "yyyy-mm-dd hh:nn:ss", false, 0},
        {"2024-05-01 09:60:00", "yyyy-mm-dd hh:nn:ss", false, 0},
        {"garbage", "yyyy-mm-dd hh:nn:ss", false, 0},
    };
    for (const Case& c : cases) {
        TDateTime dt = -7;
        EXPECT_EQ(TxDateTime::StringToDateTime(c.text, c.format, dt), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(dt, c.ok ? c.expected : -7) << c.text;
    }
}

TEST_F(TxDateTimeClock, FormatsAndNow)
{
    // The last argument, 45, is milliseconds, which zzz shows.
    const TDateTime dt = EncodeDateTime(2024, 5, 1, 9, 3, 7, 45);
    EXPECT_EQ(TxDateTime::To_YYYYMMDD(dt), "2024-05-01");
    EXPECT_EQ(TxDateTime::To_YYYYMMDD_HHNNSS_Standard(dt), "2024-05-01 09:03:07");
    struct Case { const char* format; const char* expected; };
    // Here m after an hour means minutes, n also means minutes, and zzz gives milliseconds; quoted
    // text is copied as it stands.
    const Case cases[] = {
        {"yyyy年m月d日", "2024年5月1日"},
        {"yyyy-mm-dd hh:mm", "2024-05-01 09:03"},   // "mm" after an hour means minutes
        {"yy/m/d h:n:s.zzz", "24/5/1 9:3:7.045"},
        {"'mm' yyyy \"dd\"", "mm 2024 dd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TxDateTime::FormatDateTime(QString::fromUtf8(c.format), dt), QString::fromUtf8(c.expected))
            << c.format;

    // Now_YYYYMMDDHHNNSS reads the pinned clock and writes only digits.
    Pin(EncodeDateTime(2024, 12, 31, 23, 59, 58));
    EXPECT_EQ(TxDateTime::Now_YYYYMMDDHHNNSS(), "20241231235958");
}

TEST(TxDateTimeUnits, TruncAndRound)
{
    const TDateTime t = EncodeDateTime(2024, 5, 1, 11, 0, 0);
    // 11:00 must not come out as 10:00 through binary noise.
    EXPECT_EQ(TxDateTime::To_YYYYMMDD_HHNNSS_Standard(TxDateTime::TruncAsHour(t)), "2024-05-01 11:00:00");
    struct Case { TDateTime (*fn)(TDateTime); TDateTime in; TDateTime expected; };
    // Trunc drops the smaller units. Round goes to the nearest unit, and an exact half goes to the
    // even one. So 09:30 becomes 10:00 but 10:30 stays 10:00, and a half second after 7 goes up to
    // 8, while after 8 it stays.
    const Case cases[] = {
        {TxDateTime::TruncAsDay, EncodeDateTime(2024, 5, 1, 23, 59, 59), EncodeDate(2024, 5, 1)},
        {TxDateTime::TruncAsHour, EncodeDateTime(2024, 5, 1, 9, 59, 59), EncodeDateTime(2024, 5, 1, 9, 0, 0)},
        {TxDateTime::TruncAsMinute, EncodeDateTime(2024, 5, 1, 9, 3, 59), EncodeDateTime(2024, 5, 1, 9, 3, 0)},
        {TxDateTime::TruncAsSecond, EncodeDateTime(2024, 5, 1, 9, 3, 7, 999), EncodeDateTime(2024, 5, 1, 9, 3, 7)},
        {TxDateTime::RoundAsDay, EncodeDateTime(2024, 5, 1, 12, 0, 1), EncodeDate(2024, 5, 2)},
        {TxDateTime::RoundAsDay, 0.5, 0},                       // halves to even
        {TxDateTime::RoundAsDay, 1.5, 2},
        {TxDateTime::RoundAsHour, EncodeDateTime(2024, 5, 1, 9, 30, 0), EncodeDateTime(2024, 5, 1, 10, 0, 0)},
        {TxDateTime::RoundAsHour, EncodeDateTime(2024, 5, 1, 10, 30, 0), EncodeDateTime(2024, 5, 1, 10, 0, 0)},
        {TxDateTime::RoundAsMinute, EncodeDateTime(2024, 5, 1, 9, 3, 31), EncodeDateTime(2024, 5, 1, 9, 4, 0)},
        {TxDateTime::RoundAsSecond, EncodeDateTime(2024, 5, 1, 9, 3, 7, 500), EncodeDateTime(2024, 5, 1, 9, 3, 8)},
        {TxDateTime::RoundAsSecond, EncodeDateTime(2024, 5, 1, 9, 3, 8, 500), EncodeDateTime(2024, 5, 1, 9, 3, 8)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Show(c.fn(c.in)), Show(c.expected)) << Show(c.in).toStdString();
    // Any two times on one calendar day count as the same date.
    EXPECT_TRUE(TxDateTime::IsSameDate(EncodeDateTime(2024, 5, 1, 0, 0, 0), EncodeDateTime(2024, 5, 1, 23, 59, 59)));
    EXPECT_FALSE(TxDateTime::IsSameDate(EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 2)));
}

TEST(TxDateTimeUnits, Conversions)
{
    // For day-based values 1 means 24 hours, and tick counts and timer intervals are in
    // milliseconds.
    EXPECT_DOUBLE_EQ(TxDateTime::Minutes_ByHours(1.5), 90);
    EXPECT_DOUBLE_EQ(TxDateTime::Hours_ByMinutes(90), 1.5);
    EXPECT_DOUBLE_EQ(TxDateTime::DateTime_ByMinutes(24 * 60), 1);
    EXPECT_DOUBLE_EQ(TxDateTime::DateTime_ByHours(6), 0.25);
    EXPECT_DOUBLE_EQ(TxDateTime::Minutes_ByDateTime(0.5), 720);
    EXPECT_EQ(TxDateTime::TickCount_BySeconds(2.5), 2500);
    EXPECT_EQ(TxDateTime::TickCount_ByMinutes(1), 60000);
    EXPECT_EQ(TxDateTime::TimerInterval_BySeconds(3), 3000);
    EXPECT_EQ(TxDateTime::TimerInterval_ByMinutes(2), 120000);
}

TEST(TxDateTimeWeek, ChineseWeekdayNames)
{
    // 2024-05-06 is a Monday and 05-05 a Sunday. TxWeek's 1-based form maps 1 to 7 and the 0-based
    // form maps 0 to 6, both starting with Monday. An index outside the range is printed as its
    // number after the prefix.
    EXPECT_EQ(TxDateTime::ToChineseWeek(EncodeDate(2024, 5, 6)), QStringLiteral("星期一"));
    EXPECT_EQ(TxDateTime::ToChineseWeek(EncodeDate(2024, 5, 5)), QStringLiteral("星期天"));
    EXPECT_EQ(TxWeek::WeekDayIndexToChs_1234567(3), QStringLiteral("星期三"));
    EXPECT_EQ(TxWeek::WeekDayIndexToChs_1234567(0), QStringLiteral("星期0"));
    EXPECT_EQ(TxWeek::WeekDayIndexToChs_1234567(8), QStringLiteral("星期8"));
    EXPECT_EQ(TxWeek::WeekDayIndexToChs_0123456(0), QStringLiteral("星期一"));
    EXPECT_EQ(TxWeek::WeekDayIndexToChs_0123456(6), QStringLiteral("星期天"));
    EXPECT_EQ(TxWeek::WeekDayIndexToChs_0123456(7), QStringLiteral("星期7"));
}

TEST(TxDateTimeZone, TimeStampsAndZone)
{
    // These timestamps are milliseconds since 1970-01-01, which is TDateTime 25569, and text that
    // fails to parse counts as 0.
    EXPECT_DOUBLE_EQ(TxCSharpTimeStamp::CSharpTimeStampToDateTime(qint64(0)), 25569);
    EXPECT_DOUBLE_EQ(TxCSharpTimeStamp::CSharpTimeStampToDateTime(qint64(86400000) * 2 + 43200000), 25571.5);
    EXPECT_DOUBLE_EQ(TxCSharpTimeStamp::CSharpTimeStampToDateTime(QStringLiteral("86400000")), 25570);
    EXPECT_DOUBLE_EQ(TxCSharpTimeStamp::CSharpTimeStampToDateTime(QStringLiteral("12x")), 25569);

}

TEST(TxDateTimeZone, LocalZoneEastOfUtc)
{
    // TZ is saved and put back because the test changes it for the whole process.
    const QByteArray saved = qgetenv("TZ");
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    struct Case { const char* tz; int minutes; int hours; };
    // Offsets are minutes east of UTC. St. John's at -210 minutes gives -3 hours, so hours
    // truncate toward zero. AddLocalTimeZone adds only those whole hours.
    const Case cases[] = {{"Asia/Shanghai", 480, 8}, {"America/St_Johns", -210, -3}, {"UTC", 0, 0}};
    for (const Case& c : cases) {
        qputenv("TZ", c.tz);
        EXPECT_EQ(TxTimeZone::GetLocalTimeZoneMinutes(), c.minutes) << c.tz;
        EXPECT_EQ(TxTimeZone::GetLocalTimeZoneHours(), c.hours) << c.tz;
        EXPECT_DOUBLE_EQ(TxDateTime::AddLocalTimeZone(100), 100 + c.hours / 24.0) << c.tz;
    }
    if (hadTz)
        qputenv("TZ", saved);
    else
        qunsetenv("TZ");
}
