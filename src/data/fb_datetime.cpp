/*
 * Converts Firebird date, time and timestamp values to and from TDateTime, a double that counts
 * days from 1899-12-30 with the time of day as its fraction. Firebird days count from 1858-11-17,
 * and its times are ticks of 1/10000 s.
 */
#include "data/fb_datetime.h"

#include <cmath>

namespace {

// 1899-12-30 counted from 1858-11-17.
constexpr qint64 kDayOffset = 15018;
constexpr double kTicksPerDay = 864000000.0;   // 1/10000 s
constexpr qint64 kMsecPerDay = 86400000;
// 0001-01-01 and 9999-12-31 as Firebird day numbers: the engine's own limits.
constexpr qint64 kMinFbDay = -678575;
constexpr qint64 kMaxFbDay = 2973483;

TDateTime Combine(qint64 days, double fraction)
{
    // For negative days the fraction is subtracted: day -1 at 06:00 becomes -1.25.
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

// Whole days relative to 1899-12-30 and the time of day in ms, rounded to the millisecond.
bool Split(TDateTime value, qint64& days, qint64& msec)
{
    // Values that are not finite, or lie beyond 4e6 days, are refused.
    if (!std::isfinite(value) || std::fabs(value) > 4.0e6)
        return false;
    const double whole = std::trunc(value);
    // The fraction is taken as a magnitude, to match Combine: -1.25 gives days -1 and msec
    // 21600000.
    const double fraction = std::fabs(value - whole);
    days = static_cast<qint64>(whole);
    msec = std::llround(fraction * static_cast<double>(kMsecPerDay));
    if (msec >= kMsecPerDay) {
        // Rounded up into the next calendar day.
        msec -= kMsecPerDay;
        days += 1;
    }
    return true;
}

} // namespace

TDateTime FbTimeStampToDateTime(const ISC_TIMESTAMP& value)
{
    const qint64 days = static_cast<qint64>(value.timestamp_date) - kDayOffset;
    // Example: date 15018 with time 432000000 gives 0.5, noon on 1899-12-30.
    return Combine(days, static_cast<double>(value.timestamp_time) / kTicksPerDay);
}

TDateTime FbDateToDateTime(ISC_DATE value)
{
    return static_cast<double>(static_cast<qint64>(value) - kDayOffset);
}

TDateTime FbTimeToDateTime(ISC_TIME value)
{
    return static_cast<double>(value) / kTicksPerDay;
}

bool DateTimeToFbTimeStamp(TDateTime value, ISC_TIMESTAMP& result)
{
    qint64 days = 0;
    qint64 msec = 0;
    if (!Split(value, days, msec))
        return false;
    const qint64 fbDay = days + kDayOffset;
    if (fbDay < kMinFbDay || fbDay > kMaxFbDay)
        return false;
    result.timestamp_date = static_cast<ISC_DATE>(fbDay);
    // Milliseconds times 10 gives ticks, so the last tick digit is always 0.
    result.timestamp_time = static_cast<ISC_TIME>(msec * 10);
    return true;
}
