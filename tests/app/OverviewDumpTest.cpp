// The period overview through ardolin-dump over a hand-written file of fourteen stems, one on
// the 15th of each month from January 2023 to February 2024 (stem k = 0 .. 13): one log of two
// points and a top whose machine diameters are k - 6 mm above the operator's, and a machine
// length k % 4 cm longer. Opening puts the end picker on the last stem, 2024-02-15.
#include "tools/ardolin-dump/OpenDumpJson.h"
#include "tools/ardolin-dump/OverviewDumpJson.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

json Overview(const char *kind) {
  ktrdump::OverviewOptions overview;
  overview.Period = std::string(kind) == "week" ? 1 : std::string(kind) == "two-months" ? 2 : 0;
  const std::string file = (fs::path(ARDOLIN_FIXTURES_DIR) / "fourteen_months.ktr").string();
  ktrdump::DumpOptions opt;
  opt.AfterOpen.push_back([&overview](TFormMain &form, json &doc) {
    doc["overview"] = ktrdump::OverviewJson(form, overview.Period, overview.End);
  });
  return ktrdump::DumpOpenedFiles({file}, opt)["overview"];
}

// Columns 3 (the whole span) to 15 of one grdSummary row.
std::vector<std::string> Values(const json &overview, int row) {
  std::vector<std::string> all = overview["grdSummary"][static_cast<std::size_t>(row)];
  return {all.begin() + 3, all.end()};
}

} // namespace

TEST(OverviewDump, FourteenMonthsByKindOfPeriod) {
  struct Case {
    const char *kind;
    std::vector<std::string> headers, diameter, length, stems;
  } cases[] = {
      // March 2023 to February 2024: stems 2 .. 13, diameter mean of -4 .. 7 = 1.5; lengths
      // 2, 3, 0, 1 three times = 1.5.
      {"month",
       {"Medel", " feb 24 ", " jan 24 ", " dec 23 ", " nov 23 ", " okt 23 ", " sep 23 ", " aug 23 ", " jul 23 ",
        " jun 23 ", " maj 23 ", " apr 23 ", " mar 23 "},
       {"1.50", "7.00", "6.00", "5.00", "4.00", "3.00", "2.00", "1.00", "0.00", "-1.00", "-2.00", "-3.00", "-4.00"},
       {"1.50", "1.00", "0.00", "3.00", "2.00", "1.00", "0.00", "3.00", "2.00", "1.00", "0.00", "3.00", "2.00"},
       {"12", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1"}},
      // Week 7 of 2024 back to week 48 of 2023 (from 27 November): the stems of 15 February
      // (week 7), 15 January (week 3) and 15 December (week 50).
      {"week",
       {"Medel", "v. 7", "v. 6", "v. 5", "v. 4", "v. 3", "v. 2", "v. 1", "v. 52", "v. 51", "v. 50", "v. 49", "v. 48"},
       // Weeks without stems are empty.
       {"6.00", "7.00", "", "", "", "6.00", "", "", "", "", "5.00", "", ""},
       {"1.33", "1.00", "", "", "", "0.00", "", "", "", "", "3.00", "", ""},
       {"3", "1", "", "", "", "1", "", "", "", "", "1", "", ""}},
      // Windows of three calendar months ending in February 2024, December 2023, ...; the span
      // from February 2022 holds all fourteen stems: diameter mean 0.5, length 19 / 14.
      {"two-months",
       {"Medel", " feb 24 ", " dec 23 ", " okt 23 ", " aug 23 ", " jun 23 ", " apr 23 ", " feb 23 ", " dec 22 ",
        " okt 22 ", " aug 22 ", " jun 22 ", " apr 22 "},
       {"0.50", "6.00", "4.00", "2.00", "0.00", "-2.00", "-4.00", "-5.50", "", "", "", "", ""},
       {"1.36", "1.33", "2.00", "1.33", "2.00", "1.33", "2.00", "0.50", "", "", "", "", ""},
       {"14", "3", "3", "3", "3", "3", "3", "2", "", "", "", "", ""}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    const json o = Overview(c.kind);
    EXPECT_EQ(Values(o, 0), c.headers);
    EXPECT_EQ(Values(o, 1), c.diameter);
    EXPECT_EQ(Values(o, 7), c.length);
    EXPECT_EQ(Values(o, 15), c.stems);
    // The user's period as opening left it.
    EXPECT_EQ(o["DatePEnd"], "2024-02-15");
    EXPECT_EQ(o["AlarmResults"]["NoStems"][0], std::stoi(c.stems[0]));
    EXPECT_EQ(o["RichEditAlarmSetting"][0], "OPTIONS");
    EXPECT_EQ(o["grdAlarmId"][1][0], "1");
  }
}

// A stem with the placeholder date (placeholder_date.ktr: one stem without a date and without
// the operator's diameters: a top and two points, all three missing) counts in the whole span of
// the overview but in no single period: each period counts the stems of fourteen_months.ktr dated
// inside it, and a period without one stays blank. The diameter differences are the operator's,
// so the placeholder stem adds none; it adds its three missing places to the span's share.
TEST(OverviewDump, APlaceholderDateCountsInTheWholeSpanOnly) {
  struct Case {
    int period;
    std::vector<std::string> diameter, stems, missing;
  } cases[] = {
      // Twelve months of one stem each, and the placeholder stem: 13 stems, 3 of 39 places missing.
      {0,
       {"1.50", "7.00", "6.00", "5.00", "4.00", "3.00", "2.00", "1.00", "0.00", "-1.00", "-2.00", "-3.00", "-4.00"},
       {"13", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1"},
       {"8", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
      // Weeks 7, 3 and 50 have a stem each; every other week stays blank. 3 of 12 places missing.
      {1,
       {"6.00", "7.00", "", "", "", "6.00", "", "", "", "", "5.00", "", ""},
       {"4", "1", "", "", "", "1", "", "", "", "", "1", "", ""},
       {"25", "0", "", "", "", "0", "", "", "", "", "0", "", ""}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.period);
    ktrdump::DumpOptions opt;
    opt.AfterOpen.push_back(
        [&c](TFormMain &form, json &doc) { doc["overview"] = ktrdump::OverviewJson(form, c.period, ""); });
    const json o = ktrdump::DumpOpenedFiles({(fs::path(ARDOLIN_FIXTURES_DIR) / "placeholder_date.ktr").string(),
                                             (fs::path(ARDOLIN_FIXTURES_DIR) / "fourteen_months.ktr").string()},
                                            opt)["overview"];
    EXPECT_EQ(Values(o, 1), c.diameter);
    EXPECT_EQ(Values(o, 15), c.stems);
    EXPECT_EQ(Values(o, 18), c.missing);
    EXPECT_EQ(o["DatePEnd"], "2024-02-15") << "the placeholder date is not the latest";
  }
}
