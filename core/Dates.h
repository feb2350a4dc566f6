// Dates as day counts (day 0 = 1899-12-30, the time of day as fraction) and their texts in
// the program's fixed format "yyyy-mm-dd" with "-" as separator.
#pragma once
#include "core/Numbers.h"

#include <string>
#include <string_view>

using TDateTime = double;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool TryEncodeDate(int year, int month, int day, TDateTime &out);
// Throws EConvertError on an invalid date.
TDateTime EncodeDate(int year, int month, int day);
// A value outside the years 1..9999 (or not a number) decodes as 0-0-0 / 00:00:00.
void DecodeDate(TDateTime d, int &year, int &month, int &day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
void DecodeTime(TDateTime d, int &hour, int &minute, int &second, int &msec);

// "yyyy-mm-dd".
std::string DateToStr(TDateTime d);
// "yyyy-mm-dd hh:nn:ss"; the time is left out when it is midnight.
std::string DateTimeToStr(TDateTime d);
// A one- or two-digit year as the date texts read it: century window 50, so the year lands in
// the hundred years that start 50 years before `currentYear` (in 2026 "76" is 1976, "75" 2075).
int ExpandTwoDigitYear(int year, int currentYear);
// Parses "yyyy-mm-dd" (one- or two-digit month and day allowed, blanks around it allowed; a
// year of one or two digits goes through ExpandTwoDigitYear with the current year).
// Failure: "'x' is not a valid date".
TDateTime StrToDate(std::string_view s);
bool TryStrToDate(std::string_view s, TDateTime &out);
// Date with an optional time "hh:nn[:ss]" after a blank (a time alone is refused). Before
// 1899-12-30 the time is subtracted: the fraction's size is the time of day whatever the sign.
// Failure: "'x' is not a valid date and time".
TDateTime StrToDateTime(std::string_view s);
bool TryStrToDateTime(std::string_view s, TDateTime &out);

// Calendar months forward or back; a day past the target month's end becomes its last day
// (2024-02-29 minus 120 months is 2014-02-28). The time of day is kept. A start or result
// outside the years 1..9999 throws EConvertError.
TDateTime IncMonth(TDateTime d, int months);

// Today at midnight and the present moment, in local time.
TDateTime Today();
TDateTime Now();
