// The readers' date and decimal conversions.
#include "hqc/import/HqcConvert.h"

#include <gtest/gtest.h>

TEST(HqcConvert, DateTexts) {
  struct Case {
    const char *text, *expected; // expected "" means the conversion fails
  } cases[] = {
      {"2017-07-05T21:48:29.6341857+02:00", "2017-07-05"},
      {"2017-07-05", "2017-07-05"},
      {"2013-00-15", "2013-12-15"}, // month 0 and 13 are December
      {"2013-13-15", "2013-12-15"},
      {"2013-05-00", "2013-05-01"}, // day 0 and 32 are the first
      {"2013-05-32", "2013-05-01"},
      {"2012-02-30", "2012-02-28"}, // February ends at 28, leap years too
      {"2012-02-29", "2012-02-28"},
      {"2013-05-31", "2013-05-31"},
      {"2013-04-31", ""},           // April has 30 days
      {"2013-6-5", ""},             // the month piece is "6-"
      {"", ""},
      {"0000-01-01", ""},           // no year 0
      {"abcd-01-01", ""},
  };
  for (const Case &c : cases) {
    if (*c.expected) {
      EXPECT_EQ(HqcDateToDateStrV3p1(c.text), c.expected) << c.text;
    } else {
      EXPECT_ANY_THROW(HqcDateToDateStrV2p1(c.text)) << c.text;
    }
  }
}

TEST(HqcConvert, DecimalTexts) {
  EXPECT_EQ(HqcStrToFloatV2p0("12,75"), 12.75f);
  EXPECT_EQ(HqcStrToFloatV2p1("12.75"), 12.75f);
  EXPECT_EQ(HqcStrToFloatV3p1("0.0396130"), 0.039613f);
  for (const char *bad : {"", "1.2.3", "1,2.3", "1 000", "abc"}) EXPECT_THROW(HqcStrToFloat(bad), EConvertError) << bad;
}

TEST(HqcConvert, KeysMustFitASignedInteger) {
  // The value as the document classes read it (the low 32 bits) beside the text it came from.
  EXPECT_EQ(HqcCheckedInteger(2147483647u, "2147483647", "key"), 2147483647);
  EXPECT_EQ(HqcCheckedInteger(0u, " 0\n", "key"), 0);
  EXPECT_THROW(HqcCheckedInteger(2147483648u, "2147483648", "key"), ERangeError);
  EXPECT_THROW(HqcCheckedInteger(5u, "4294967301", "key"), ERangeError) << "wraps to 5";
  EXPECT_THROW(HqcCheckedInteger(5u, "-4294967291", "key"), ERangeError) << "wraps to 5";
  EXPECT_THROW(HqcIntValue(std::nullopt, "VmfAge"), EConvertError) << "an empty element has no value";
  EXPECT_THROW(HqcIntValue(std::string("251.5"), "LogDiameter"), EConvertError);
  EXPECT_EQ(HqcRoundToInteger(64.5L, "lat"), 64);
  EXPECT_EQ(HqcRoundToInteger(65.5L, "lat"), 66);
  EXPECT_THROW(HqcRoundToInteger(3e9L, "lat"), ERangeError);
}
