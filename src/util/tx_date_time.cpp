/*
 * Date-time helpers over the day-count TDateTime: day ranges for range types, component names and
 * a pluggable dialog; formatting and parsing; snapping to units; unit conversions; weekday names,
 * the zone offset and millisecond timestamps. The current moment always comes from TxClock, so a
 * pinned clock moves every range and day word with it. The dialog is held in one function-local
 * static that SetDateRangeDialog fills and SelectDateRange reads. Until it is set, every path that
 * needs the dialog returns false. FormatDateTime builds the text output, and the readable-text
 * helpers wrap it.
 */
#include "util/tx_date_time.h"

#include <cmath>

#include <QObject>
#include <QTimeZone>

#include "util/number_text.h"
#include "util/tx_str.h"

namespace {

constexpr qint64 kMsecPerDay = 86400000;
constexpr qint64 kMsecPerHour = 3600000;
constexpr qint64 kMsecPerMinute = 60000;
constexpr qint64 kMsecPerSecond = 1000;

// Empty until SetDateRangeDialog is called, and kept for the whole program.
TxDateTime::TDateRangeDialog& RangeDialog()
{
    static TxDateTime::TDateRangeDialog dialog;
    return dialog;
}

TDateTime AddMonths(TDateTime day, int months)
{
    // The time of day is dropped through the QDate round trip and EncodeDate. The callers here
    // only pass first days of months, so no day clamping comes into play.
    const QDate d = TDateTimeToQDate(day).addMonths(months);
    return EncodeDate(d.year(), d.month(), d.day());
}

// dt in whole milliseconds (toward zero when truncating, halves to even when rounding) at the
// resolution of unit; the millisecond step removes the noise of the binary fraction first.
TDateTime Snap(TDateTime dt, qint64 unit, bool round)
{
    // Infinite and NaN values come back unchanged.
    if (!std::isfinite(dt))
        return dt;
    // Example for RoundAsHour at 10:30: ms 37800000 gives q 10 and r 1800000. Twice r equals unit
    // and q is even, so q stays 10 and the result is 10:00, while 11:30 goes to 12:00.
    const qint64 ms = std::llround(dt * static_cast<double>(kMsecPerDay));
    // Both / and % truncate toward zero, so for a negative dt the cut also goes toward zero and r
    // carries the sign.
    qint64 q = ms / unit;   // toward zero
    const qint64 r = ms % unit;
    if (round) {
        const qint64 twice = 2 * (r < 0 ? -r : r);
        const int dir = r < 0 ? -1 : 1;
        if (twice > unit || (twice == unit && q % 2 != 0))
            q += dir;
    }
    return static_cast<double>(q * unit) / static_cast<double>(kMsecPerDay);
}

// rightJustified does not cut, so a five-digit value keeps all its digits.
QString Pad(int value, int width) { return QString::number(value).rightJustified(width, QLatin1Char('0')); }

int ReadInt(const QString& s)
{
    int n = 0;
    // Text that TryStrToInt cannot read becomes 0. The callers' date checks reject 0 for a year,
    // month or day, while an hour, minute or second of 0 is valid.
    return TryStrToInt(s, n) ? n : 0;
}

QDateTime NowAsQDateTime() { return TDateTimeToQDateTime(TxClock::Now()); }

} // namespace

void TxDateTime::MakeDateTimeRange(TDateRangeType rangeType, TDateTime& start, TDateTime& end)
{
    MakeDateTimeRange(rangeType, TxClock::Now(), start, end);
}

void TxDateTime::MakeDateTimeRange(TDateRangeType rangeType, TDateTime moment, TDateTime& start,
                                   TDateTime& end)
{
    // trunc keeps the whole part, which for a negative moment is the day under the encoding's
    // rule.
    const TDateTime today = std::trunc(moment);
    const QDate t = TDateTimeToQDate(today);
    const TDateTime monthStart = EncodeDate(t.year(), t.month(), 1);
    const TDateTime yearStart = EncodeDate(t.year(), 1, 1);
    switch (rangeType) {
    case dtToday: start = today; end = today + 1; break;
    case dtYesterday: start = today - 1; end = today; break;
    case dtBeforeYesterday: start = today - 2; end = today - 1; break;
    // Ten days counting today: for 2024-05-15 14:00, start is 2024-05-06 and end is 2024-05-16.
    case dtRecent10Days: start = today - 9; end = today + 1; break;
    case dtRecent30Days: start = today - 29; end = today + 1; break;
    case dtThisMonth: start = monthStart; end = AddMonths(monthStart, 1); break;
    case dtPreMonth: start = AddMonths(monthStart, -1); end = monthStart; break;
    case dtMonth1: case dtMonth2: case dtMonth3: case dtMonth4: case dtMonth5: case dtMonth6:
    case dtMonth7: case dtMonth8: case dtMonth9: case dtMonth10: case dtMonth11: case dtMonth12:
        // The offset relies on dtMonth1 to dtMonth12 being consecutive in the enum: dtMonth3 gives
        // yearStart plus two months.
        start = AddMonths(yearStart, rangeType - dtMonth1);
        end = AddMonths(start, 1);
        break;
    case dtQuarter1: case dtQuarter2: case dtQuarter3: case dtQuarter4:
        // dtQuarter3 gives 3 * 2 = 6 months after yearStart, so the range runs from 1 July up to 1
        // October.
        start = AddMonths(yearStart, 3 * (rangeType - dtQuarter1));
        end = AddMonths(start, 3);
        break;
    case dtThisYear: start = yearStart; end = AddMonths(yearStart, 12); break;
    case dtPreYear: start = AddMonths(yearStart, -12); end = yearStart; break;
    case dtPreYear2: start = AddMonths(yearStart, -24); end = AddMonths(yearStart, -12); break;
    // Start 0 is 1899-12-30.
    case dtAllDays: start = 0; end = EncodeDate(2100, 1, 1); break;
    case dtCustom:
    case dtNull:
        break;
    }
}

bool TxDateTime::Get_SS_EE_ByControlName(const QString& name, TDateTime& start, TDateTime& end)
{
    struct Ending { const char* suffix; TDateRangeType range; };
    // Tested in this order; the first ending that matches decides.
    static const Ending endings[] = {
        {"_Today", dtToday},
        {"_Yesterday", dtYesterday},
        {"_BeforeYesterday", dtBeforeYesterday},
        {"_10Days", dtRecent10Days},
        {"_Recent10Days", dtRecent10Days},
        {"_30Days", dtRecent30Days},
        {"_Recent30Days", dtRecent30Days},
        {"_ThisMonth", dtThisMonth},
        {"_PreMonth", dtPreMonth},
        {"_ThisYear", dtThisYear},
        {"_PreYear", dtPreYear},
    };
    // A match fills start and end from the current clock.
    for (const Ending& e : endings) {
        if (xEndsWith(name, QLatin1String(e.suffix))) {
            MakeDateTimeRange(e.range, start, end);
            return true;
        }
    }
    if (xEndsWith(name, QStringLiteral("_AllDays"))) {
        // The menus' "all days" stops at the last day of 2099, unlike dtAllDays.
        start = 0;
        end = EncodeDate(2099, 12, 31);
        return true;
    }
    if (xEndsWith(name, QStringLiteral("_OtherDays"))) {
        // The dialog opens on this year's range. When it is cancelled or absent, start and end
        // keep that range although the result is false.
        MakeDateTimeRange(dtThisYear, start, end);
        return SelectDateRange(start, end);
    }
    return false;
}

bool TxDateTime::Get_SS_EE_ByMenuItem(const QObject* item, TDateTime& start, TDateTime& end)
{
    // Menu items are QActions; checked by class name so this library needs no GUI module.
    if (!item || !item->inherits("QAction"))
        return false;
    // The component name is the action's objectName.
    return Get_SS_EE_ByControlName(item->objectName(), start, end);
}

// The dialog is moved in and replaces any earlier one.
void TxDateTime::SetDateRangeDialog(TDateRangeDialog dialog) { RangeDialog() = std::move(dialog); }

bool TxDateTime::HasDateRangeDialog() { return static_cast<bool>(RangeDialog()); }

bool TxDateTime::SelectDateRange(TDateTime& start, TDateTime& end, QString& rangeName)
{
    if (!RangeDialog())
        return false;
    // The dialog edits copies, so start, end and rangeName change only when it returns true.
    TDateTime s = start;
    TDateTime e = end;
    QString name;
    if (!RangeDialog()(s, e, name))
        return false;
    // trunc cuts toward zero, which for negative values keeps the encoding's whole day.
    start = std::trunc(s);
    end = std::trunc(e);
    rangeName = name;
    return true;
}

bool TxDateTime::SelectDateRange(TDateTime& start, TDateTime& end)
{
    QString unused;
    return SelectDateRange(start, end, unused);
}

int TxDateTime::GetToday012N(TDateTime dt)
{
    // Today is the floor of Now, and dt is cut to its day. A date-time late yesterday gives 1; a
    // future day gives a negative number.
    return static_cast<int>(TxClock::Today() - std::trunc(dt));
}

QString TxDateTime::GetToday012Chinese(TDateTime dt)
{
    switch (GetToday012N(dt)) {
    case 0: return QStringLiteral("今天");
    case 1: return QStringLiteral("昨天");
    case 2: return QStringLiteral("前天");
    // Future days, and days before the day before yesterday, give empty text.
    default: return {};
    }
}

QString TxDateTime::GetToday012ChineseWithBracket(TDateTime dt)
{
    const QString word = GetToday012Chinese(dt);
    return word.isEmpty() ? word : QLatin1Char('(') + word + QLatin1Char(')');
}

QString TxDateTime::ToChsReadable_SuffixToday123(const QString& format, TDateTime dt)
{
    const QString suffix = GetToday012ChineseWithBracket(dt);
    const QString text = FormatDateTime(format, dt);
    return suffix.isEmpty() ? text : text + QLatin1Char(' ') + suffix;
}

QString TxDateTime::ToChsReadable_YYYYMMDD_Today012(TDateTime dt)
{
    return FormatDateTime(QStringLiteral("yyyy-mm-dd"), dt) + GetToday012ChineseWithBracket(dt);
}

QString TxDateTime::ToChsReadable_YYYYMMDD_HHNN_Today012(TDateTime dt)
{
    return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), dt) + GetToday012ChineseWithBracket(dt);
}

bool TxDateTime::ChsToDate(const QString& s, TDateTime& date)
{
    const QString yearText = xTextBefore(s, QStringLiteral("年"));
    const QString monthText = xTextBetween(s, QStringLiteral("年"), QStringLiteral("月"));
    const QString dayText = xTextBetween(s, QStringLiteral("月"), QStringLiteral("日"));
    // The three parts come from the text before 年, between 年 and 月, and between 月 and 日. Any empty
    // part fails.
    if (yearText.isEmpty() || monthText.isEmpty() || dayText.isEmpty())
        return false;
    // The parts are 16-bit values, as the date encoder takes them.
    const quint16 year = static_cast<quint16>(ReadInt(yearText));
    const quint16 month = static_cast<quint16>(ReadInt(monthText));
    const quint16 day = static_cast<quint16>(ReadInt(dayText));
    if (year == 0 || month == 0 || day == 0 || month > 12 || day > 31 || year > 9999)
        return false;
    // The range tests do not catch impossible days such as 2024年2月30日, which this check rejects.
    if (!QDate::isValid(year, month, day))
        return false;
    date = EncodeDate(year, month, day);
    return true;
}

bool TxDateTime::StringToDateTime(const QString& s, const QString& format, TDateTime& dt)
{
    const QString f = xTrim(format);
    // Only the format is checked here; s itself is read at fixed places.
    if (!xSameTextAscii(f, QStringLiteral("yyyy-mm-dd hh:nn:ss"))
        && !xSameTextAscii(f, QStringLiteral("yyyy-mm-dd hh.nn.ss")))
        return false;
    const QString datePart = xLeftStr(s, 10);
    // The fields are read at fixed positions of these two parts, so the chosen format's separators
    // decide nothing about how s is split.
    const QString timePart = xRightStr(s, 8);
    const int year = ReadInt(xCopyFromTo(datePart, 1, 4));
    const int month = ReadInt(xCopyFromTo(datePart, 6, 7));
    const int day = ReadInt(xCopyFromTo(datePart, 9, 10));
    const int hour = ReadInt(xCopyFromTo(timePart, 1, 2));
    const int minute = ReadInt(xCopyFromTo(timePart, 4, 5));
    const int second = ReadInt(xCopyFromTo(timePart, 7, 8));
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day)
        || !QTime::isValid(hour, minute, second))
        return false;
    // Milliseconds are always 0 here.
    dt = EncodeDateTime(year, month, day, hour, minute, second);
    return true;
}

TDateTime TxDateTime::AddLocalTimeZone(TDateTime dt)
{
    // Only whole hours are added: a zone of +05:30 has 330 minutes, which is 5 hours, so 5/24 is
    // added.
    return dt + TxTimeZone::GetLocalTimeZoneHours() / 24.0;
}

QString TxDateTime::ToChineseWeek(TDateTime date)
{
    // dayOfWeek gives Monday 1 to Sunday 7, the order WeekDayIndexToChs_1234567 takes.
    return TxWeek::WeekDayIndexToChs_1234567(TDateTimeToQDate(date).dayOfWeek());
}

QString TxDateTime::FormatDateTime(const QString& format, TDateTime dt)
{
    const QDateTime value = TDateTimeToQDateTime(dt);
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    QChar lastLetter;
    const int n = format.size();
    int i = 0;
    while (i < n) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // An unclosed quote copies the rest of the format.
            const int close = format.indexOf(c, i + 1);
            const int stop = close < 0 ? n : close;
            out += QStringView(format).mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const QChar lower = c.toLower();
        int count = 1;
        // A run of the same letter, in either case, forms one token, so "yyyy" has count 4.
        while (i + count < n && format.at(i + count).toLower() == lower)
            ++count;
        QChar token = lower;
        // "m" right after an hour means minutes ("hh:mm").
        if (token == QLatin1Char('m') && lastLetter == QLatin1Char('h'))
            token = QLatin1Char('n');
        switch (token.unicode()) {
        // Up to two letters give the year modulo 100, three or more the full year: 2024 with "yy"
        // is "24".
        case 'y': out += count <= 2 ? Pad(d.year() % 100, 2) : Pad(d.year(), 4); break;
        case 'm': out += Pad(d.month(), count >= 2 ? 2 : 1); break;
        case 'd': out += Pad(d.day(), count >= 2 ? 2 : 1); break;
        case 'h': out += Pad(t.hour(), count >= 2 ? 2 : 1); break;
        case 'n': out += Pad(t.minute(), count >= 2 ? 2 : 1); break;
        case 's': out += Pad(t.second(), count >= 2 ? 2 : 1); break;
        // Both z and zz give the milliseconds unpadded; three or more letters give three digits.
        case 'z': out += Pad(t.msec(), count >= 3 ? 3 : 1); break;
        default:
            // An unknown letter copies its whole run unchanged.
            out += QStringView(format).mid(i, count);
            i += count;
            continue;
        }
        // lastLetter is only updated by recognised tokens, so separators or quoted text between
        // "hh" and "mm" still count as right after the hour. After "mm" it holds 'm', so a later
        // "dd/mm" reads as the month.
        lastLetter = lower;
        i += count;
    }
    return out;
}

QString TxDateTime::Now_YYYYMMDDHHNNSS()
{
    // The "mm" after "yyyy" follows a year, not an hour, so it is the month.
    return FormatDateTime(QStringLiteral("yyyymmddhhnnss"), TxClock::Now());
}

QString TxDateTime::To_YYYYMMDD(TDateTime dt) { return FormatDateTime(QStringLiteral("yyyy-mm-dd"), dt); }

QString TxDateTime::To_YYYYMMDD_HHNNSS_Standard(TDateTime dt)
{
    return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), dt);
}

TDateTime TxDateTime::TruncAsDay(TDateTime dt) { return Snap(dt, kMsecPerDay, false); }
TDateTime TxDateTime::TruncAsHour(TDateTime dt) { return Snap(dt, kMsecPerHour, false); }
TDateTime TxDateTime::TruncAsMinute(TDateTime dt) { return Snap(dt, kMsecPerMinute, false); }
TDateTime TxDateTime::TruncAsSecond(TDateTime dt) { return Snap(dt, kMsecPerSecond, false); }
TDateTime TxDateTime::RoundAsDay(TDateTime dt) { return Snap(dt, kMsecPerDay, true); }
TDateTime TxDateTime::RoundAsHour(TDateTime dt) { return Snap(dt, kMsecPerHour, true); }
TDateTime TxDateTime::RoundAsMinute(TDateTime dt) { return Snap(dt, kMsecPerMinute, true); }
TDateTime TxDateTime::RoundAsSecond(TDateTime dt) { return Snap(dt, kMsecPerSecond, true); }

// trunc follows the encoding's rule, so -1.25 and -1.75 are the same day.
bool TxDateTime::IsSameDate(TDateTime d1, TDateTime d2) { return std::trunc(d1) == std::trunc(d2); }

double TxDateTime::Minutes_ByHours(double hours) { return hours * 60; }
double TxDateTime::Hours_ByMinutes(double minutes) { return minutes / 60; }
double TxDateTime::Seconds_ByMinutes(double minutes) { return minutes * 60; }
double TxDateTime::Minutes_BySeconds(double seconds) { return seconds / 60; }
TDateTime TxDateTime::DateTime_ByHours(double hours) { return hours / 24; }
TDateTime TxDateTime::DateTime_ByMinutes(double minutes) { return minutes / (24 * 60); }
TDateTime TxDateTime::DateTime_BySeconds(double seconds) { return seconds / (24 * 60 * 60); }
double TxDateTime::Hours_ByDateTime(TDateTime span) { return span * 24; }
double TxDateTime::Minutes_ByDateTime(TDateTime span) { return span * 24 * 60; }
double TxDateTime::Seconds_ByDateTime(TDateTime span) { return span * 24 * 60 * 60; }
// Rounded to the nearest millisecond, with halves going away from zero.
qint64 TxDateTime::TickCount_BySeconds(double seconds) { return std::llround(seconds * kMsecPerSecond); }
qint64 TxDateTime::TickCount_ByMinutes(double minutes) { return std::llround(minutes * kMsecPerMinute); }
double TxDateTime::Seconds_ByTickCount(qint64 ticks) { return ticks / 1000.0; }
int TxDateTime::TimerInterval_BySeconds(double seconds)
{
    return static_cast<int>(std::lround(seconds * kMsecPerSecond));
}
int TxDateTime::TimerInterval_ByMinutes(double minutes)
{
    return static_cast<int>(std::lround(minutes * kMsecPerMinute));
}

QString TxWeek::WeekDayIndexToChs_1234567(int i)
{
    static const char16_t* const names[] = {u"星期一", u"星期二", u"星期三", u"星期四",
                                             u"星期五", u"星期六", u"星期天"};
    if (i >= 1 && i <= 7)
        return QString::fromUtf16(names[i - 1]);
    return QStringLiteral("星期") + QString::number(i);
}

QString TxWeek::WeekDayIndexToChs_0123456(int i)
{
    // Indexes above 6 are named by themselves, so 7 gives "星期7" rather than Monday. Smaller
    // indexes are shifted by one, so 0 gives "星期一".
    if (i > 6)
        return QStringLiteral("星期") + QString::number(i);
    return WeekDayIndexToChs_1234567(i + 1);
}

int TxTimeZone::GetLocalTimeZoneMinutes()
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // Without a valid system zone the offset is 0.
    if (!zone.isValid())
        return 0;
    // standardTimeOffset is in seconds and taken at the pinned or real now, so daylight saving
    // never counts.
    return zone.standardTimeOffset(NowAsQDateTime()) / 60;
}

// Integer division truncates toward zero: -210 minutes give -3 hours.
int TxTimeZone::GetLocalTimeZoneHours() { return GetLocalTimeZoneMinutes() / 60; }

TDateTime TxCSharpTimeStamp::CSharpTimeStampToDateTime(qint64 ms)
{
    // 86400000 ms is one day, so 86400000 gives 25570, which is 1970-01-02.
    return ms / 86400.0 / 1000.0 + 25569;
}

TDateTime TxCSharpTimeStamp::CSharpTimeStampToDateTime(const QString& ms)
{
    qint64 value = 0;
    // Unreadable text becomes 0, which maps to 25569.
    if (!TryStrToInt64(ms, value))
        value = 0;
    return CSharpTimeStampToDateTime(value);
}
