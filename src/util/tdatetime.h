#pragma once

#include <QDateTime>

// A date-time is a day count from 1899-12-30 (local time); the fraction is the time of day.
// 25569 is 1970-01-01. This is the one place that converts between it and QDateTime.
using TDateTime = double;

namespace TxClock {

// "Now" for the whole program. Tests may pin it; everything that reads the clock goes through here.
TDateTime Now();
// Today: the whole part of Now().
TDateTime Today();
// Pins the clock to a fixed value (tests). ClearFixedNow() returns to the system clock.
void SetFixedNow(TDateTime value);
void ClearFixedNow();
bool IsFixed();

} // namespace TxClock

// Local QDateTime <-> TDateTime. Negative day counts follow the classic rule: the whole part
// counts days back from 1899-12-30 and the fraction is still the time of day (-1.25 is
// 1899-12-29 06:00). Conversions back are rounded to the millisecond.
TDateTime QDateTimeToTDateTime(const QDateTime& value);
QDateTime TDateTimeToQDateTime(TDateTime value);
TDateTime EncodeDate(int year, int month, int day);                   // 0 for an invalid date
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec = 0);
QDate TDateTimeToQDate(TDateTime value);
