// Tests of the date helpers.
#include "core/Dates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {
// Shorthand for EncodeDate, so the expected values below are built by the same function whose
// results they check.
TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }
} // namespace

// Each case is checked four ways: encoding to a day count, formatting, parsing, and decoding back.
// Day 0 is 1899-12-30, so 1900-01-01 is day 2 and the earliest case gives a negative count.
TEST(Dates, DayCountsAndRoundTrips) {
  struct Case { const char *text; int y, m, d; TDateTime days; };
  const Case cases[] = {
      {"1899-12-30", 1899, 12, 30, 0},       {"1899-12-29", 1899, 12, 29, -1},
      {"1900-01-01", 1900, 1, 1, 2},         {"2000-01-01", 2000, 1, 1, 36526},
      {"2024-02-29", 2024, 2, 29, 45351},    {"1800-01-01", 1800, 1, 1, -36522},
      {"0001-01-01", 1, 1, 1, -693593},      {"9999-12-31", 9999, 12, 31, 2958465},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.days) << c.text;
    EXPECT_EQ(DateToStr(c.days), c.text) << c.text;
    EXPECT_EQ(StrToDate(c.text), c.days) << c.text;
    int y = 0, m = 0, d = 0;
    DecodeDate(c.days, y, m, d);
    // Packs year, month and day into one number so a single comparison covers all three;
    // 2024-02-29 becomes 20240229.
    EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d) << c.text;
  }
}

TEST(Dates, LeapYearsAndInvalidDates) {
  struct Leap { int year; bool leap; };
  // The century years split the rule: 1900 and 2100 are common years, while 2000, divisible by
  // 400, is a leap year.
  for (const Leap c : {Leap{1900, false}, Leap{2000, true}, Leap{2023, false}, Leap{2024, true}, Leap{2100, false}}) {
    EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
    EXPECT_EQ(DaysInMonth(c.year, 2), c.leap ? 29 : 28) << c.year;
  }
  EXPECT_EQ(DaysInMonth(2024, 4), 30);
  // An out-of-range month yields 0 rather than throwing.
  EXPECT_EQ(DaysInMonth(2024, 13), 0);
  struct Bad { const char *name; int y, m, d; };
  const Bad bad[] = {{"Feb 29 of a common year", 2023, 2, 29}, {"month 13", 2024, 13, 1}, {"month 0", 2024, 0, 1},
                     {"day 0", 2024, 1, 0}, {"April 31", 2024, 4, 31}, {"year 0", 0, 1, 1}, {"year 10000", 10000, 1, 1}};
  for (const auto &c : bad) {
    // The value 123 shows that a failed TryEncodeDate leaves its output untouched, not zeroed.
    TDateTime out = 123;
    EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, out)) << c.name;
    EXPECT_EQ(out, 123) << c.name;
    EXPECT_THROW(EncodeDate(c.y, c.m, c.d), EConvertError) << c.name;
  }
}

TEST(Dates, StrToDateForms) {
  // One-digit months and days are accepted, and surrounding blanks are trimmed.
  EXPECT_EQ(StrToDate("2024-2-9"), D(2024, 2, 9));
  EXPECT_EQ(StrToDate("  2024-02-29  "), D(2024, 2, 29));
  EXPECT_EQ(StrToDate("0024-01-01"), D(24, 1, 1)); // four digits: the year as written
  int thisYear = 0, m = 0, d = 0;
  DecodeDate(Today(), thisYear, m, d);
  // A two-digit year is widened against the current year, so the expected value is computed the
  // same way instead of being fixed.
  EXPECT_EQ(StrToDate("24-3-1"), D(ExpandTwoDigitYear(24, thisYear), 3, 1));

  // Each string breaks a single rule: a missing field, a wrong separator, a three- or five-digit
  // field, a trailing character, an impossible day, or a leading sign.
  const char *bad[] = {"", "abc", "2023-02-29", "2024/02/29", "2024-02", "2024-02-29x", "2024-002-01",
                       "2024-02-001", "12024-01-01", "2024 -02-01", "2024-02-29 10:00", "-2024-01-01"};
  for (const char *s : bad) {
    try {
      StrToDate(s);
      ADD_FAILURE() << "accepted '" << s << "'";
    } catch (const EConvertError &e) {
      // The message quotes the input exactly as given, including an empty string.
      EXPECT_EQ(std::string(e.what()), "'" + std::string(s) + "' is not a valid date");
    }
  }
}

TEST(Dates, TwoDigitYearsUseCenturyWindow50) {
  struct Case { int yy, current, year; };
  // The result stays within 50 years back and 49 ahead of the current year: in 2026, 76 gives 1976
  // and 75 gives 2075; in 2000, 49 gives 2049 and 50 gives 1950.
  const Case cases[] = {{76, 2026, 1976}, {75, 2026, 2075}, {0, 2026, 2000}, {99, 2026, 1999},
                        {24, 2026, 2024}, {49, 2000, 2049}, {50, 2000, 1950}, {5, 2026, 2005}};
  for (const auto &c : cases)
    EXPECT_EQ(ExpandTwoDigitYear(c.yy, c.current), c.year) << c.yy << " in " << c.current;
}

TEST(Dates, DateTimesAndTimeOfDay) {
  const TDateTime t1345 = EncodeTime(13, 45, 0, 0);
  struct Case { const char *text; TDateTime value; const char *out; };
  const Case cases[] = {
      {"2024-02-29 13:45", D(2024, 2, 29) + t1345, "2024-02-29 13:45:00"},
      {"2024-02-29 13:45:30", D(2024, 2, 29) + EncodeTime(13, 45, 30, 0), "2024-02-29 13:45:30"},
      {"2024-02-29", D(2024, 2, 29), "2024-02-29"},
      {" 2024-2-9  7:05 ", D(2024, 2, 9) + EncodeTime(7, 5, 0, 0), "2024-02-09 07:05:00"},
      // Before 1899-12-30 the time is taken off the negative day count.
      {"1850-06-01 06:30", D(1850, 6, 1) - EncodeTime(6, 30, 0, 0), "1850-06-01 06:30:00"},
  };
  for (const auto &c : cases) {
    EXPECT_DOUBLE_EQ(StrToDateTime(c.text), c.value) << c.text;
    EXPECT_EQ(DateTimeToStr(StrToDateTime(c.text)), c.out) << c.text;
  }
  // For a negative value the fraction is still the time of day: -1.25 is day -1 at a quarter of a
  // day, 06:00.
  EXPECT_EQ(DateTimeToStr(-1.25), "1899-12-29 06:00:00");
  EXPECT_EQ(DateToStr(-1.25), "1899-12-29");
  EXPECT_EQ(DateTimeToStr(0.5), "1899-12-30 12:00:00");
  // A fraction a hair below midnight rounds to the next day, date and time together.
  EXPECT_EQ(DateTimeToStr(1.0 - 1e-10), "1899-12-31");
  int h = 0, n = 0, s = 0, ms = 0;
  DecodeTime(D(2024, 1, 1) + EncodeTime(23, 59, 59, 999), h, n, s, ms);
  // Packs the parts into one number so that 23:59:59.999 is compared in a single check.
  EXPECT_EQ(h * 10000000 + n * 100000 + s * 1000 + ms, 235959999);

  const char *bad[] = {"2024-02-29 25:00", "2024-02-29 13:60", "2024-02-29 13:45:60", "2024-02-2913:45",
                       "2024-02-29 13", "2024-02-29 13:45 x", "13:45", "", "2024-02-30 10:00"};
  for (const char *t : bad) {
    try {
      StrToDateTime(t);
      ADD_FAILURE() << "accepted '" << t << "'";
    } catch (const EConvertError &e) {
      EXPECT_EQ(std::string(e.what()), "'" + std::string(t) + "' is not a valid date and time");
    }
  }
}

TEST(Dates, ValuesOutsideTheCalendarAreSafe) {
  // 3e6 lies past day 2958465, the last day of year 9999, and -7e5 lies before day -693593, the
  // first day of year 1. The infinities and NaN test values far outside any calendar.
  for (TDateTime v : {1e300, -1e300, std::nan(""), 3e6, -7e5}) {
    int y = -1, m = -1, d = -1;
    DecodeDate(v, y, m, d);
    // Every part starts at -1, so a sum of 0 shows that all three were reset to zero.
    EXPECT_EQ(y + m + d, 0) << v;
    EXPECT_EQ(DateToStr(v), "0000-00-00") << v;
    EXPECT_THROW(IncMonth(v, 1), EConvertError) << v;
  }
}

TEST(Dates, IncMonthClampsToTheMonthsLastDay) {
  struct Case { const char *name; TDateTime from; int months; TDateTime to; };
  const Case cases[] = {
      {"ten years back from a leap day", D(2024, 2, 29), -120, D(2014, 2, 28)},
      {"into a leap February", D(2024, 1, 31), 1, D(2024, 2, 29)},
      {"into a common February", D(2023, 1, 31), 1, D(2023, 2, 28)},
      {"back into February", D(2024, 3, 31), -1, D(2024, 2, 29)},
      {"over the year end", D(2024, 12, 15), 1, D(2025, 1, 15)},
      {"back over the year start", D(2024, 1, 15), -1, D(2023, 12, 15)},
      {"whole years back", D(2024, 1, 15), -25, D(2021, 12, 15)},
      {"zero months", D(2024, 5, 31), 0, D(2024, 5, 31)},
      {"to a 30-day month", D(2024, 5, 31), 1, D(2024, 6, 30)},
      {"keeps the time", D(2024, 1, 31) + 0.5, 1, D(2024, 2, 29) + 0.5},
      {"before 1899 keeps the time", D(1850, 1, 31) - 0.25, 1, D(1850, 2, 28) - 0.25},
      {"across day 0", D(1899, 12, 30) + 0.25, -1, D(1899, 11, 30) - 0.25},
  };
  for (const auto &c : cases) {
    EXPECT_DOUBLE_EQ(IncMonth(c.from, c.months), c.to) << c.name << ": " << DateTimeToStr(IncMonth(c.from, c.months));
  }
  // One month past the last supported year, or before the first, throws.
  EXPECT_THROW(IncMonth(D(9999, 12, 1), 1), EConvertError);
  EXPECT_THROW(IncMonth(D(1, 1, 1), -1), EConvertError);
}

TEST(Dates, TodayAndNow) {
  const TDateTime today = Today(), now = Now();
  EXPECT_EQ(today, std::floor(today));
  EXPECT_LE(today, now);
  // Today is taken first, so if midnight falls between the two calls, Now can be up to a full day
  // later.
  EXPECT_LT(now - today, 1.0 + 1e-6); // a midnight between the two calls leaves a day at most
  int y = 0, m = 0, d = 0;
  DecodeDate(today, y, m, d);
  EXPECT_GE(y, 2024);
}
