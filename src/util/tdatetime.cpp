/*
 * Converts between the day-count date-time and QDateTime using the local-time epoch kEpoch, and
 * supplies the program clock. Now, Today and the pin functions share one static optional. When it
 * holds a value, Now returns that value; otherwise it reads the system clock. The encoders build
 * on QDateTimeToTDateTime, and TDateTimeToQDate goes through the millisecond-rounded
 * TDateTimeToQDateTime.
 */
#include "util/tdatetime.h"

#include <cmath>
#include <optional>

namespace {

const QDate kEpoch(1899, 12, 30);
constexpr double kMsecPerDay = 86400000.0;

std::optional<TDateTime>& FixedNow()
{
    static std::optional<TDateTime> value;
    return value;
}

} // namespace

namespace TxClock {

TDateTime Now()
{
    if (FixedNow())
        return *FixedNow();
    return QDateTimeToTDateTime(QDateTime::currentDateTime());
}

// This uses floor, not trunc, so a negative value goes to the next lower whole number.
TDateTime Today() { return std::floor(Now()); }

void SetFixedNow(TDateTime value) { FixedNow() = value; }
void ClearFixedNow() { FixedNow().reset(); }
bool IsFixed() { return FixedNow().has_value(); }

} // namespace TxClock

TDateTime QDateTimeToTDateTime(const QDateTime& value)
{
    // An invalid input gives 0, which is also the encoding of kEpoch at midnight.
    if (!value.isValid())
        return 0;
    const QDateTime local = value.toLocalTime();
    const double days = static_cast<double>(kEpoch.daysTo(local.date()));
    const double frac = local.time().msecsSinceStartOfDay() / kMsecPerDay;
    // For days before kEpoch the fraction is subtracted, so 1899-12-29 06:00 gives -1 - 0.25 =
    // -1.25.
    return days >= 0 ? days + frac : days - frac;
}

QDateTime TDateTimeToQDateTime(TDateTime value)
{
    if (!std::isfinite(value))
        return {};
    // Work in whole milliseconds so that 0.9999999 rolls over into the next day cleanly.
    const double whole = std::trunc(value);
    const double frac = std::fabs(value - whole);
    qint64 ms = std::llround(frac * kMsecPerDay);
    qint64 days = static_cast<qint64>(whole);
    // Rounding can reach a full day: 1.9999999999 gives ms 86400000, so days becomes 2 and ms 0. A
    // negative value moves one more day back instead.
    if (ms >= static_cast<qint64>(kMsecPerDay)) {
        ms -= static_cast<qint64>(kMsecPerDay);
        days += value < 0 ? -1 : 1;
    }
    const QDate date = kEpoch.addDays(days);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

TDateTime EncodeDate(int year, int month, int day)
{
    const QDate d(year, month, day);
    return d.isValid() ? static_cast<double>(kEpoch.daysTo(d)) : 0.0;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    const QDate d(year, month, day);
    const QTime t(hour, minute, second, msec);
    if (!d.isValid() || !t.isValid())
        return 0;
    return QDateTimeToTDateTime(QDateTime(d, t));
}

QDate TDateTimeToQDate(TDateTime value) { return TDateTimeToQDateTime(value).date(); }
