// Tests of the number helpers: rounding, formatting and parsing.
#include "core/Numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <string>

namespace {

// A C locale whose decimal separator is "," (when the system has one), restoring "C" afterwards.
class CommaLocale {
public:
  // Tries each listed name in turn and stops at the first that setlocale accepts; a failed call
  // leaves the locale as it was, so with none installed ok_ stays false and the test skips.
  CommaLocale() {
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "sv_SE.UTF-8", "sv_SE.utf8"})
      if (std::setlocale(LC_ALL, name) != nullptr) {
        ok_ = true;
        break;
      }
  }
  // Resets LC_ALL to "C" whether or not a comma locale took effect, so later tests run under the
  // default C locale.
  ~CommaLocale() { std::setlocale(LC_ALL, "C"); }
  bool ok() const { return ok_; }
private:
  bool ok_ = false;
};

// A C++ global locale with "," as decimal point; needs no installed system locale.
struct CommaPunct : std::numpunct<char> {
  // With these overrides, output through the global C++ locale would write 12345.5 as "12 345,5".
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return ' '; }
  std::string do_grouping() const override { return "\3"; }
};

} // namespace

// Round sends an exact half to the even neighbour (2.5 to 2, -2.5 to -2), while Trunc drops the
// fraction toward zero (-2.7 to -2); both clamp past the int64 range and give 0 for NaN.
TEST(Numbers, RoundHalfToEvenAndTruncTowardZero) {
  struct Case { const char *name; Extended in; std::int64_t round, trunc; };
  // The large cases need more than a double's 53 significant bits: 4503599627370497.5 lies halfway
  // and goes to the even 4503599627370498.
  const Case cases[] = {
      {"zero", 0.0L, 0, 0},
      {"half down to even", 0.5L, 0, 0},
      {"half up to even", 1.5L, 2, 1},
      {"2.5 to 2", 2.5L, 2, 2},
      {"3.5 to 4", 3.5L, 4, 3},
      {"negative half", -0.5L, 0, 0},
      {"-1.5 to -2", -1.5L, -2, -1},
      {"-2.5 to -2", -2.5L, -2, -2},
      {"below half", 2.4999999L, 2, 2},
      {"above half", 2.5000001L, 3, 2},
      {"negative fraction", -2.7L, -3, -2},
      {"large half to even", 4503599627370497.5L, 4503599627370498, 4503599627370497},
      {"large whole", 9007199254740993.0L, 9007199254740993, 9007199254740993},
      {"int64 max", 9223372036854775807.0L, std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max()},
      {"past int64 clamps", 1e30L, std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max()},
      {"below int64 clamps", -1e30L, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min()},
      {"nan is 0", std::numeric_limits<Extended>::quiet_NaN(), 0, 0},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(Round(c.in), c.round) << c.name;
    EXPECT_EQ(Trunc(c.in), c.trunc) << c.name;
  }
}

// Precision counts the significant digits kept before rounding to the given decimals: 1234.567 at
// 5 is 1234.6, shown "1234.60"; an integer part longer than the precision, as 123456 at 5, turns
// scientific.
TEST(Numbers, FloatToStrFixed) {
  struct Case { const char *name; Extended v; int precision, digits; const char *out; };
  // Halves go away from zero, but on the value as held: the double nearest 2.675 lies just below
  // it, so it gives "2.67". A negative value rounding to zero loses its sign.
  const Case cases[] = {
      {"precision cuts the decimals", 1234.567, 5, 2, "1234.60"},
      {"precision equals integer digits", 1234.567, 4, 2, "1235.00"},
      {"half away from zero", 0.125, 15, 2, "0.13"},
      {"double below the half", 2.675, 15, 2, "2.67"},
      {"extended value keeps its own digits", 2.675L, 15, 2, "2.68"},
      {"1.005 is below the half", 1.005, 15, 2, "1.00"},
      {"half rounds up at zero digits", 0.5, 15, 0, "1"},
      {"2.5 away from zero", 2.5, 15, 0, "3"},
      {"-1.5 away from zero", -1.5, 15, 0, "-2"},
      {"carry into a new digit", 99.996, 15, 2, "100.00"},
      {"zero", 0.0, 15, 3, "0.000"},
      {"negative zero", -0.0, 15, 1, "0.0"},
      {"negative rounding to zero has no sign", -0.001, 15, 2, "0.00"},
      {"negative half rounds away", -0.005, 15, 2, "-0.01"},
      {"tiny", 1e-20, 15, 2, "0.00"},
      {"single value as held", static_cast<Single>(12.3f), 15, 1, "12.3"},
      {"single shows its digits", static_cast<Single>(1234.567f), 15, 4, "1234.5670"},
      {"negative", -12.345, 15, 1, "-12.3"},
      {"pads decimals", 7.0, 15, 3, "7.000"},
      {"small with leading zeros", 0.0456, 15, 3, "0.046"},
      {"integer part beyond precision goes scientific", 123456.0, 5, 2, "1.2346E5"},
      {"huge", 1e20, 15, 2, "1E20"},
      {"no decimals", 1234.5, 15, 0, "1235"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(FloatToStrFixed(c.v, c.precision, c.digits), c.out) << c.name;
}

// Keeps 15 significant digits (2/3 rounds its last digit up to 7) and drops trailing zeros; plain
// from 0.0001 up to 15 integer digits, scientific at 1E-5 and 1E15.
TEST(Numbers, FloatToStrGeneral) {
  struct Case { const char *name; Extended v; const char *out; };
  const Case cases[] = {
      {"zero", 0.0, "0"},
      {"tenth", 0.1, "0.1"},
      {"whole", 12.0, "12"},
      {"hundred", 100.0, "100"},
      {"negative half", -0.5, "-0.5"},
      {"1E-4 stays plain", 0.0001, "0.0001"},
      {"1E-5 goes scientific", 0.00001, "1E-5"},
      {"negative scientific", -2.5e-7, "-2.5E-7"},
      {"15 integer digits stay plain", 123456789012345.0, "123456789012345"},
      {"1E15 goes scientific", 1e15, "1E15"},
      {"large scientific", 1.5e20, "1.5E20"},
      {"third", 1.0L / 3, "0.333333333333333"},
      {"two thirds round up", 2.0L / 3, "0.666666666666667"},
      {"single 0.1 shows its digits", static_cast<Single>(0.1f), "0.100000001490116"},
      {"double 0.1+0.2", 0.1 + 0.2, "0.3"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(FloatToStr(c.v), c.out) << c.name;
  EXPECT_EQ(IntToStr(-42), "-42");
  // The int64 minimum has no positive counterpart in int64, which makes it the edge case for
  // writing a negative number.
  EXPECT_EQ(IntToStr(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

TEST(Numbers, TextsIgnoreACommaCppLocale) {
  // The previous global locale is kept in old and put back before any expectation runs; the new
  // locale owns the CommaPunct facet.
  const std::locale old = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  const std::string fixed = FloatToStrFixed(1234.567, 15, 2), general = FloatToStr(12345.5);
  Extended v = 0;
  const bool parsed = TryStrToFloat("1234.5", v);
  std::locale::global(old);
  EXPECT_EQ(fixed, "1234.57");
  EXPECT_EQ(general, "12345.5");
  EXPECT_TRUE(parsed);
  EXPECT_EQ(v, 1234.5L);
}

// StrToFloat reads only '.', so "1,5" throws even where the C locale uses a comma.
TEST(Numbers, TextsIgnoreACommaLocale) {
  CommaLocale locale;
  if (!locale.ok())
    GTEST_SKIP() << "no locale with a decimal comma installed";
  EXPECT_EQ(FloatToStrFixed(1234.567, 5, 2), "1234.60");
  EXPECT_EQ(FloatToStr(0.1), "0.1");
  EXPECT_EQ(FloatToStr(1.5e20), "1.5E20");
  EXPECT_EQ(StrToFloat("1.5"), 1.5L);
  EXPECT_THROW(StrToFloat("1,5"), EConvertError);
}

// Leading spaces, a sign, leading zeros and a $, 0x, 0X or x prefix are taken; hexadecimal gives
// the 32-bit pattern, so $1FFFFFFFF, needing 33 bits, is refused.
TEST(Numbers, StrToIntAndInt64) {
  struct Ok { const char *in; std::int64_t out; };
  const Ok ok32[] = {
      {"42", 42}, {"   42", 42}, {"-17", -17}, {"+5", 5}, {"007", 7},
      {"2147483647", 2147483647}, {"-2147483648", -2147483648LL},
      {"$FF", 255}, {"0x1f", 31}, {"0X10", 16}, {"x10", 16}, {"-$10", -16},
      {"$FFFFFFFF", -1}, // hexadecimal gives the bit pattern
  };
  for (const auto &c : ok32) {
    EXPECT_EQ(StrToInt(c.in), c.out) << c.in;
    std::int32_t v = 0;
    EXPECT_TRUE(TryStrToInt(c.in, v)) << c.in;
  }
  const char *bad32[] = {"", "   ", "abc", "12 ", "1.5", "1e3", "--1", "+-1", "2147483648", "-2147483649",
                         "$", "0x", "$1FFFFFFFF", "12a", " -", "１２", "\t12"};
  for (const char *s : bad32) {
    try {
      StrToInt(s);
      ADD_FAILURE() << "accepted '" << s << "'";
    } catch (const EConvertError &e) {
      // Each refusal quotes the text as given, and StrToIntDef returns its default instead.
      EXPECT_EQ(std::string(e.what()), "'" + std::string(s) + "' is not a valid integer value");
    }
    EXPECT_EQ(StrToIntDef(s, -99), -99) << s;
  }
  // The same rules on 64 bits: both limits read back, and one past either throws.
  EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(StrToInt64(" 5000000000"), 5000000000LL);
  EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
  for (const char *s : {"9223372036854775808", "-9223372036854775809", "", "1 2"}) {
    try {
      StrToInt64(s);
      ADD_FAILURE() << "accepted '" << s << "'";
    } catch (const EConvertError &e) {
      EXPECT_EQ(std::string(e.what()), "'" + std::string(s) + "' is not a valid integer value");
    }
  }
}

// Spaces on both sides, "+", ".5", "5." and "5.e1" are read; an exponent too small gives 0, one
// too large throws.
TEST(Numbers, StrToFloat) {
  struct Ok { const char *in; Extended out; };
  const Ok ok[] = {
      {"1.5", 1.5L}, {"  1.5  ", 1.5L}, {"-0.25", -0.25L}, {"+3", 3.0L}, {"12", 12.0L},
      {"1e3", 1000.0L}, {"1.5E-2", 0.015L}, {".5", 0.5L}, {"5.", 5.0L}, {"5.e1", 50.0L},
      {"1e-99999", 0.0L}, // too small to hold: zero
  };
  for (const auto &c : ok) {
    Extended v = -1;
    EXPECT_TRUE(TryStrToFloat(c.in, v)) << c.in;
    EXPECT_EQ(v, c.out) << c.in;
  }
  // The text is read in extended precision, not through a double.
  EXPECT_EQ(StrToFloat("0.1"), 0.1L);
  const char *bad[] = {"", " ", "1,5", "abc", "1.5x", "e5", "1e", "1e+", ".", "-", "inf", "nan",
                       "0x10", "1e99999", "1 .5", "1..5"};
  for (const char *s : bad) {
    try {
      StrToFloat(s);
      ADD_FAILURE() << "accepted '" << s << "'";
    } catch (const EConvertError &e) {
      EXPECT_EQ(std::string(e.what()), "'" + std::string(s) + "' is not a valid floating point value");
    }
  }
}
