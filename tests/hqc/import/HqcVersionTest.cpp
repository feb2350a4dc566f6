#include "hqc/import/HqcVersion.h"

#include <gtest/gtest.h>

TEST(HqcVersion, FirstVersionOfTheSearchOrderWins) {
  struct Case {
    const char *name;
    std::string text;
    std::string expected;
  } cases[] = {
      {"plain 3.1", R"(<HarvestingQualityControl version="3.1">)", "3.1"},
      {"any letter case", R"(<HarvestingQualityControl Version="3.1">)", "3.1"},
      {"upper case", R"(<X VERSION="2.1"/>)", "2.1"},
      {"earlier number elsewhere wins", R"(<X version="3.1"><Y Version="2.0"/></X>)", "2.0"},
      {"3.7 accepted", R"(<X version="3.7"/>)", "3.7"},
      {"3.8 not accepted", R"(<X version="3.8"/>)", ""},
      {"single quotes are not searched", R"(<X version='3.1'/>)", ""},
      {"blank before the quote is not searched", R"(<X version= "3.1"/>)", ""},
      {"the number is matched as a prefix", R"(<X version="3.10"/>)", "3.1"},
      {"empty text", "", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(FindHqcVersion(c.text), c.expected) << c.name;
}
