// Tests of the accepted HQC schema versions.
#include "hqc/import/HqcVersion.h"

#include <gtest/gtest.h>

TEST(HqcVersion, TheDeclaredVersionNamesAnAcceptedOne) {
  struct Case {
    const char *name;
    std::string declared;
    std::string expected;
  } cases[] = {
      {"2.0", "2.0", "2.0"},
      {"2.1", "2.1", "2.1"},
      {"3.1", "3.1", "3.1"},
      {"3.7 accepted", "3.7", "3.7"},
      {"3.8 not accepted", "3.8", ""},
      {"the number is matched as a prefix", "3.10", "3.1"},
      {"a blank before the number", " 3.1", ""},
      {"empty", "", ""},
  };
  // Matching is by prefix from the first character: 3.10 yields 3.1, while a leading blank or 3.8
  // yields the empty string for no accepted version.
  for (const auto &c : cases)
    EXPECT_EQ(AcceptedHqcVersion(c.declared), c.expected) << c.name;
}
