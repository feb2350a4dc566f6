// Whole files against their expected JSON documents of the reader, and the real harvester
// sample. The ardolin-dump tool, which reads through the main window, is tested with it.
#include "KtrTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace ktrtest;

namespace {

std::string Fixture(const char *name) { return (testsupport::FixturesDir() / name).string(); }

// Paths inside the fixtures folder written relative to it, so the document does not depend on
// where the checkout lies.
void StripFolder(json &j, const std::string &folder) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    for (auto pos = s.find(folder); pos != std::string::npos; pos = s.find(folder))
      s.erase(pos, folder.size());
    j = s;
  } else if (j.is_structured()) {
    for (auto &x : j)
      StripFolder(x, folder);
  }
}

// Compares with the expected document; ARDOLIN_UPDATE_GOLDEN=1 writes it instead. The values the
// *.handwork.md notes beside a golden work out by hand must still stand in a rewritten one: review
// the rewrite as a diff against them.
void ExpectGolden(json doc, const char *goldenName) {
  StripFolder(doc, testsupport::FixturesDir().string() + "/");
  const auto path = testsupport::FixturesDir() / goldenName;
  if (std::getenv("ARDOLIN_UPDATE_GOLDEN")) {
    testsupport::WriteFileBytes(path, ktrdump::DumpText(doc));
    return;
  }
  const json expected = json::parse(testsupport::ReadFileBytes(path));
  EXPECT_EQ(doc, expected) << "differences (expected -> read):\n" << json::diff(expected, doc).dump(1);
}

TEST(KtrGolden, ThreeFilesOfOneRun) {
  // Line form with a random stem; missing variables, auditor rows and a passed-over stem; a
  // calibration file without stems.
  ExpectGolden(ktrdump::DumpKtrFiles({Fixture("two_stems_line_form.ktr"), Fixture("missing_vars_auditor.ktr"),
                                      Fixture("no_stems.ktr")},
                                     {}),
               "three_files.golden.json");
}

TEST(KtrGolden, EnglishWithBothOptions) {
  ExpectGolden(ktrdump::DumpKtrFiles({Fixture("missing_vars_auditor.ktr")},
                                     {.IgnoreZeroDiam = true, .IgnoreZeroCtrPos = true, .English = true}),
               "missing_vars_auditor.english_options.golden.json");
}

TEST(KtrGolden, BlankFormWithCrLfReadsAsTheLineForm) {
  json line = ktrdump::DumpKtrFiles({Fixture("two_stems_line_form.ktr")}, {});
  json blank = ktrdump::DumpKtrFiles({Fixture("two_stems_blank_crlf.ktr")}, {});
  StripFolder(line, Fixture("two_stems_line_form.ktr"));
  StripFolder(blank, Fixture("two_stems_blank_crlf.ktr"));
  EXPECT_EQ(line, blank) << json::diff(line, blank).dump(1);
}

TEST(KtrGolden, HarvesterSample) {
  ARDOLIN_SKIP_WITHOUT_SAMPLES();
  const auto path = testsupport::SamplesDir() / "ktr_Komatsu931_MaxiXplorer_3_10_2_201705.ktr";
  const json doc = ktrdump::DumpKtrFiles({path.string()}, {});
  const json &f = doc["files"][0];
  EXPECT_FALSE(f["CorruptFile"].get<bool>());
  EXPECT_EQ(f["noStms"], 10);
  EXPECT_EQ(f["Caliper"], "25005");
  EXPECT_EQ(f["sppName"], "LUKE2015.SPP");
  const json &s = f["stm"][0];
  EXPECT_EQ(s["StmNo"], 59);
  EXPECT_EQ(s["StmNo1"], 37);
  EXPECT_EQ(s["Spcs"], 2);
  EXPECT_EQ(s["noLogs"], 2);
  EXPECT_EQ(s["Date"], "2017-05-03  12:05:13");
  EXPECT_EQ(s["Driver"], "KL");
  EXPECT_EQ(s["Site"], "47223-256");
  EXPECT_EQ(s["Latitude"], static_cast<double>(60.87212f));
  const json &log = s["Log"][0];
  EXPECT_EQ(log["CtrDiam"], json::array({132, 127, 118, 122}));
  EXPECT_EQ(log["MchDiam"], json::array({129, 117, 109, 102}));
  EXPECT_EQ(log["CtrToDiam"], 105);
  EXPECT_EQ(log["MchToDiam"], 97);
  EXPECT_EQ(log["MchToLen"], 453);
  EXPECT_EQ(log["MchVol"], 51.0);
  // The file has no Gpx codes: those rows are justified, and nothing else is reported.
  EXPECT_EQ(SdcReasons(doc), (std::vector<std::string>{"Var2990_t1 saknas för alla stammar ",
                                                       "Var2990_t2 saknas för alla stammar ",
                                                       "Var2990_t12 saknas för alla stammar "}));
  EXPECT_TRUE(doc["messages"].empty());
  EXPECT_TRUE(doc["MemoErrorLog"].empty());
  for (const json &stem : f["stm"])
    EXPECT_GT(stem["noLogs"].get<int>(), 0) << stem["StmNo"];
}

} // namespace
