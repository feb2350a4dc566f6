// Day-count dates. Day 0 is 1899-12-30; before it the whole part counts days back and the
// fraction's magnitude is still the time of day (-1.25 is 1899-12-29 06:00).
#include "core/Dates.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace {

constexpr double kMSecsPerDay = 86400000.0;
constexpr std::int64_t kIMSecsPerDay = 86400000;
constexpr int kMinYear = 1, kMaxYear = 9999;

// Days from 1970-01-01 to the civil date (proleptic Gregorian calendar).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Counts the year from March, so January and February belong to the previous year and the leap
  // day falls last; 2024-02-29 computes with y = 2023.
  y -= m <= 2;
  // 400-year eras of 146097 days; subtracting 399 floors the division for negative years, so y =
  // -1 gives era -1, not 0.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year: March gives (0 + 2) / 5 = 0, January gives (153 * 10 + 2) / 5 =
  // 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Subtracting 719468 makes 1970-01-01 come out as 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil: z counts days from 1970-01-01 and is split into the same era,
// year-of-era and March-based day.
void CivilFromDays(std::int64_t z, int &year, int &month, int &day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp 0 is March and 10 and 11 are January and February, which the next line moves into the
  // following calendar year.
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

const std::int64_t kEpochOffset = DaysFromCivil(1899, 12, 30); // 1899-12-30 in days from 1970
// Day numbers of 0001-01-01 and 9999-12-31 on this file's scale, which bound every encode and
// decode.
const double kMinDay = static_cast<double>(DaysFromCivil(kMinYear, 1, 1) - kEpochOffset);
const double kMaxDay = static_cast<double>(DaysFromCivil(kMaxYear, 12, 31) - kEpochOffset);

// A day count split into whole days and milliseconds of the day, rounded to the millisecond
// once so that the date and the time agree (23:59:59.9999 is the next day's midnight).
// False when the value lies outside the years 1..9999.
bool SplitDateTime(TDateTime d, std::int64_t &days, std::int64_t &msec) {
  // A coarse guard, one day wider than the years 1..9999, that rejects NaN and infinities and
  // keeps llround within 64 bits; the exact bounds are checked on the rounded days at the return.
  if (!std::isfinite(d) || d < kMinDay - 1 || d > kMaxDay + 1)
    return false;
  // Rounding the whole value once keeps the date and time consistent: 0.99999999999 gives
  // 86400000, so day 1 at 00:00.
  const std::int64_t total = static_cast<std::int64_t>(std::llround(d * kMSecsPerDay));
  // -1.25 gives total -108000000, so days -1 and, from its magnitude, msec 21600000, which is
  // 06:00.
  days = total / kIMSecsPerDay; // towards zero: -1.25 is day -1
  msec = (total < 0 ? -total : total) % kIMSecsPerDay;
  return days >= static_cast<std::int64_t>(kMinDay) && days <= static_cast<std::int64_t>(kMaxDay);
}

// Date plus a time of day, with the sign rule for days before 1899-12-30.
TDateTime Combine(TDateTime date, TDateTime time) { return date < 0 ? date - time : date + time; }

// Pads the magnitude and puts the sign first: Pad(-5, 2) is "-05", and Pad(0, 4) is "0000".
std::string Pad(int v, int width) {
  std::string s = std::to_string(v < 0 ? -v : v);
  if (static_cast<int>(s.size()) < width)
    s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
  return v < 0 ? "-" + s : s;
}

int CurrentYear() {
  int y = 0, m = 0, d = 0;
  DecodeDate(Today(), y, m, d);
  return y;
}

// Reads an unsigned decimal number at `i`; `count` gets its number of digits.
bool ScanNumber(std::string_view s, std::size_t &i, int &value, int &count) {
  value = 0;
  count = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    if (count >= 6)
      return false; // no date part is that long
    value = value * 10 + (s[i] - '0');
    ++count;
    ++i;
  }
  // False when no digit stands at i; i is left at the first non-digit.
  return count > 0;
}

void SkipBlanks(std::string_view s, std::size_t &i) {
  while (i < s.size() && s[i] == ' ')
    ++i;
}

// "yyyy-mm-dd" from position i; i ends after the day.
bool ScanDate(std::string_view s, std::size_t &i, TDateTime &out) {
  SkipBlanks(s, i);
  int y = 0, m = 0, d = 0, ny = 0, nm = 0, nd = 0;
  if (!ScanNumber(s, i, y, ny) || i >= s.size() || s[i] != '-')
    return false;
  ++i;
  if (!ScanNumber(s, i, m, nm) || nm > 2 || i >= s.size() || s[i] != '-')
    return false;
  ++i;
  if (!ScanNumber(s, i, d, nd) || nd > 2)
    return false;
  // A three- or four-digit year is taken as written ("123" is year 123); five or six digits fail
  // here.
  if (ny > 4)
    return false;
  if (ny <= 2)
    y = ExpandTwoDigitYear(y, CurrentYear());
  return TryEncodeDate(y, m, d, out);
}

// "hh:nn[:ss]" from position i.
bool ScanTime(std::string_view s, std::size_t &i, TDateTime &out) {
  // No blanks are skipped here: the caller does it. Seconds are optional and default to 0.
  int h = 0, n = 0, sec = 0, c = 0;
  if (!ScanNumber(s, i, h, c) || c > 2 || i >= s.size() || s[i] != ':')
    return false;
  ++i;
  if (!ScanNumber(s, i, n, c) || c > 2)
    return false;
  if (i < s.size() && s[i] == ':') {
    ++i;
    if (!ScanNumber(s, i, sec, c) || c > 2)
      return false;
  }
  if (h > 23 || n > 59 || sec > 59)
    return false;
  // The ranges are checked above, so EncodeTime does not throw here.
  out = EncodeTime(h, n, sec, 0);
  return true;
}

} // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12)
    return 0;
  // A month outside 1..12 gives 0 days, so TryEncodeDate rejects every day of it.
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime &out) {
  if (year < kMinYear || year > kMaxYear || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return false;
  // For example 1900-01-01 encodes as 2, because day 0 is 1899-12-30.
  out = static_cast<TDateTime>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                               kEpochOffset);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime d = 0;
  if (!TryEncodeDate(year, month, day, d))
    throw EConvertError("Invalid argument to date encode");
  return d;
}

void DecodeDate(TDateTime d, int &year, int &month, int &day) {
  std::int64_t days = 0, msec = 0;
  if (!SplitDateTime(d, days, msec)) {
    year = month = day = 0; // no calendar date
    return;
  }
  // Adding kEpochOffset turns the day number back into days from 1970-01-01.
  CivilFromDays(days + kEpochOffset, year, month, day);
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
    throw EConvertError("Invalid argument to time encode");
  // Fraction of a day: 06:00 is 21600000 / 86400000 = 0.25.
  return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / kMSecsPerDay;
}

void DecodeTime(TDateTime d, int &hour, int &minute, int &second, int &msec) {
  std::int64_t days = 0, ms = 0;
  if (!SplitDateTime(d, days, ms)) {
    hour = minute = second = msec = 0;
    return;
  }
  msec = static_cast<int>(ms % 1000);
  second = static_cast<int>(ms / 1000 % 60);
  minute = static_cast<int>(ms / 60000 % 60);
  // SplitDateTime keeps ms below 86400000, so hour stays within 0..23.
  hour = static_cast<int>(ms / 3600000);
}

std::string DateToStr(TDateTime d) {
  int y = 0, m = 0, day = 0;
  DecodeDate(d, y, m, day);
  // A value that cannot be decoded prints as "0000-00-00".
  return Pad(y, 4) + "-" + Pad(m, 2) + "-" + Pad(day, 2);
}

std::string DateTimeToStr(TDateTime d) {
  std::string s = DateToStr(d);
  int h = 0, n = 0, sec = 0, ms = 0;
  DecodeTime(d, h, n, sec, ms);
  // Milliseconds are never printed, and 00:00:00.500 still prints its time as 00:00:00.
  if (h != 0 || n != 0 || sec != 0 || ms != 0)
    s += " " + Pad(h, 2) + ":" + Pad(n, 2) + ":" + Pad(sec, 2);
  return s;
}

int ExpandTwoDigitYear(int year, int currentYear) {
  // Century window 50: the year lands in the 100 years starting 50 years before the current
  // one (in 2026: "76" is 1976, "75" is 2075).
  const int windowStart = currentYear - 50;
  // With currentYear 2080 the window starts at 2030: "29" becomes 2029, which is below it, so
  // 2129, while "30" stays 2030.
  year += windowStart / 100 * 100;
  if (year < windowStart)
    year += 100;
  return year;
}

bool TryStrToDate(std::string_view s, TDateTime &out) {
  std::size_t i = 0;
  TDateTime d = 0;
  if (!ScanDate(s, i, d))
    return false;
  // Trailing blanks are allowed; any other trailing text fails.
  SkipBlanks(s, i);
  if (i != s.size())
    return false;
  out = d;
  return true;
}

TDateTime StrToDate(std::string_view s) {
  TDateTime d = 0;
  if (!TryStrToDate(s, d))
    throw EConvertError("'" + std::string(s) + "' is not a valid date");
  return d;
}

bool TryStrToDateTime(std::string_view s, TDateTime &out) {
  std::size_t i = 0;
  TDateTime d = 0, t = 0;
  if (!ScanDate(s, i, d))
    return false;
  const std::size_t afterDate = i;
  SkipBlanks(s, i);
  if (i < s.size()) {
    // i == afterDate means no blank followed the date, as in "2024-01-01x".
    if (i == afterDate || !ScanTime(s, i, t))
      return false; // the time must follow a blank
    SkipBlanks(s, i);
    if (i != s.size())
      return false;
  }
  // Before day 0 the time is subtracted: day -2 at 06:00 gives -2.25.
  out = Combine(d, t);
  return true;
}

TDateTime StrToDateTime(std::string_view s) {
  TDateTime d = 0;
  if (!TryStrToDateTime(s, d))
    throw EConvertError("'" + std::string(s) + "' is not a valid date and time");
  return d;
}

TDateTime IncMonth(TDateTime d, int months) {
  int y = 0, m = 0, day = 0;
  DecodeDate(d, y, m, day);
  if (y == 0)
    throw EConvertError("Invalid argument to date encode");
  // Months counted from year 0: 2024-01 minus 1 gives 24287, which is year 2023 and month 12.
  std::int64_t total = static_cast<std::int64_t>(y) * 12 + (m - 1) + months;
  // Floor division for negative totals; these then fail the year check.
  const std::int64_t ny = total >= 0 ? total / 12 : (total - 11) / 12;
  const int nm = static_cast<int>(total - ny * 12) + 1;
  if (ny < kMinYear || ny > kMaxYear)
    throw EConvertError("Invalid argument to date encode");
  const int year = static_cast<int>(ny);
  // A day past the month's end is clipped: 2024-01-31 plus 1 month is 2024-02-29.
  const TDateTime date = EncodeDate(year, nm, std::min(day, DaysInMonth(year, nm)));
  int h = 0, n = 0, sec = 0, ms = 0;
  DecodeTime(d, h, n, sec, ms);
  return Combine(date, EncodeTime(h, n, sec, ms));
}

TDateTime Today() { return std::floor(Now()); }

TDateTime Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // The sub-second part comes from the epoch count; it is negative only before 1970, and then it
  // is taken as 0.
  const int ms = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  const TDateTime date = EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  // tm_sec can be 60, which EncodeTime would reject.
  const int sec = local.tm_sec > 59 ? 59 : local.tm_sec; // leap second
  return date + EncodeTime(local.tm_hour, local.tm_min, sec, ms < 0 ? 0 : ms);
}
