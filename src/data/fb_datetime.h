#pragma once

#include "util/tdatetime.h"

#include <ibase.h>

// The one place where Firebird's DATE / TIME / TIMESTAMP meet the program's TDateTime.
//
// Firebird stores wall-clock values without a zone: a day number counted from 1858-11-17 and
// the time of day in 1/10000 s. TDateTime is the same wall clock as a day count from 1899-12-30,
// so the conversion is plain arithmetic on the calendar, with the rules of util/tdatetime.h
// (negative day counts keep the time of day as a positive fraction; writing rounds to the
// millisecond). Going through a local QDateTime instead would shift times that fall into a
// daylight-saving gap and would cost a time-zone lookup per value.

TDateTime FbTimeStampToDateTime(const ISC_TIMESTAMP& value);
TDateTime FbDateToDateTime(ISC_DATE value);
TDateTime FbTimeToDateTime(ISC_TIME value);

// False for values that are not finite or lie outside the years 1 to 9999.
bool DateTimeToFbTimeStamp(TDateTime value, ISC_TIMESTAMP& result);
