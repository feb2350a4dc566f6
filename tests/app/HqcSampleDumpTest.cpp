// The real 2.1 sample read through ardolin-dump, checked against values read off the file by
// hand: seven random control stems of 21 logs (3, 3, 2, 4, 3, 3, 3), machine and operator measurements.
#include "support/TestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

json DumpSample() {
  const fs::path sample = testsupport::SamplesDir() / "HQC_V0201_Vimek_ForesterH70.hqc";
  int rc = 0;
  const std::string out = testsupport::RunDumpTool("\"" + sample.string() + "\"", rc);
  EXPECT_EQ(rc, 0);
  return json::parse(out);
}

struct LogExpect {
  std::vector<int> Height, Mch, Ctr;
  int MchToDiam, CtrToDiam, MchToLen, CtrToLen;
  double MchVol, MchVolUb; // m3 of the file times 1000, rounded
};

void ExpectLogs(const json &stem, const std::vector<LogExpect> &logs, const char *which) {
  ASSERT_EQ(stem["Log"].size(), logs.size()) << which;
  for (std::size_t i = 0; i < logs.size(); ++i) {
    const json &l = stem["Log"][i];
    const LogExpect &e = logs[i];
    SCOPED_TRACE(std::string(which) + " log " + std::to_string(i + 1));
    EXPECT_EQ(l["Height"].get<std::vector<int>>(), e.Height);
    EXPECT_EQ(l["MchDiam"].get<std::vector<int>>(), e.Mch);
    EXPECT_EQ(l["CtrDiam"].get<std::vector<int>>(), e.Ctr);
    EXPECT_EQ(l["NoObsCtr"], e.Ctr.size());
    EXPECT_EQ(l["MchToDiam"], e.MchToDiam);
    EXPECT_EQ(l["CtrToDiam"], e.CtrToDiam);
    EXPECT_EQ(l["MchToLen"], e.MchToLen);
    EXPECT_EQ(l["CtrToLen"], e.CtrToLen);
    EXPECT_EQ(l["MchVol"], e.MchVol);
    EXPECT_EQ(l["MchVolUb"], e.MchVolUb);
    EXPECT_EQ(l["LogID"], static_cast<int>(i) + 1);
  }
}

} // namespace

TEST(HqcSampleDump, TheSampleReadsAsWorkedOutByHand) {
  ARDOLIN_SKIP_WITHOUT_SAMPLES();
  const json doc = DumpSample();
  const json &f = doc["files"][0];
  EXPECT_EQ(f["CorruptFile"], false);
  EXPECT_EQ(f["FileExt"], "HQC");
  EXPECT_EQ(f["Machine"], "T5330LS");
  EXPECT_EQ(f["MachineApplVer"], "Forester H70 1.4.2-RC1");
  EXPECT_EQ(f["Caliper"], "33127");
  EXPECT_EQ(f["CaliperApplVer"], "SKALMAN B7.12");
  EXPECT_EQ(f["StartDate"], "2017-06-25");
  EXPECT_EQ(f["EndDate"], "2000-01-01") << "the object definition has no end date";
  EXPECT_EQ(f["noStms"], 7);
  ASSERT_EQ(f["stm"].size(), 7u);

  // Every stem: spruce group 284 ("EGLE", SpeciesGroupInfo 2, Swedish Zacco), operator 5, the
  // measurer "341b6c4e", random with the first setting's frequency 1, object 442034269525.
  for (const json &s : f["stm"]) {
    EXPECT_EQ(s["Spcs"], 2);
    EXPECT_EQ(s["Spcsname"], "EGLE");
    EXPECT_EQ(s["BarkType"], 1);
    EXPECT_EQ(s["BarkLat"], -1);
    EXPECT_EQ(s["OperatorName"], "Opr_firstname Opr_lastname");
    EXPECT_EQ(s["OperatorID"], "9uhuUrGp6ccB-tu2Gv775Sazf");
    EXPECT_EQ(s["Driver"], "341b6c4e");
    EXPECT_EQ(s["Auditor"], "-");
    EXPECT_EQ(s["StmType"], 2);
    EXPECT_EQ(s["RandInt"], 1);
    EXPECT_EQ(s["Site"], "442034269525");
    EXPECT_EQ(s["CtrctNr"], "13457898");
    EXPECT_EQ(s["Date"], "2017-07-05");
  }

  int logs = 0;
  for (const json &s : f["stm"]) logs += s["noLogs"].get<int>();
  EXPECT_EQ(logs, 21);
  EXPECT_EQ(f["stm"][2]["noLogs"], 2);
  EXPECT_EQ(f["stm"][3]["noLogs"], 4);

  const json &first = f["stm"][0];
  EXPECT_EQ(first["StmNo"], 11077);
  EXPECT_EQ(first["StmNo2"], 11077);
  EXPECT_EQ(first["StmNo3"], 10854);
  EXPECT_EQ(first["noObsCtr"], 19);
  ExpectLogs(first,
             {{{120, 150, 200, 250, 300, 350, 400, 450},
               {166, 160, 155, 151, 148, 146, 141, 136},
               {168, 158, 153, 150, 145, 143, 141, 133},
               134, 133, 491, 490, 93, 82},
              {{100, 150, 200, 250, 300, 350}, {124, 121, 115, 108, 105, 101}, {126, 122, 116, 112, 108, 104},
               100, 105, 373, 370, 40, 35},
              {{100, 150, 200, 250, 300}, {88, 84, 81, 77, 71}, {94, 88, 82, 76, 0}, 73, 70, 300, 300, 17, 14}},
             "first stem");

  const json &last = f["stm"][6];
  EXPECT_EQ(last["StmNo"], 11069);
  EXPECT_EQ(last["StmNo3"], 10846);
  EXPECT_EQ(last["noObsCtr"], 17);
  ExpectLogs(last,
             {{{120, 150, 200, 250, 300}, {130, 129, 126, 125, 121}, {130, 129, 125, 126, 0}, 123, 122, 302, 301, 44, 39},
              {{100, 150, 200, 250, 300, 350}, {116, 112, 110, 108, 104, 101}, {119, 115, 115, 111, 108, 105},
               100, 104, 372, 371, 36, 31},
              {{100, 150, 200, 250, 300, 350}, {92, 87, 83, 78, 74, 70}, {97, 92, 87, 80, 77, 72}, 69, 70, 370, 370, 21, 18}},
             "last stem");

  // The one species group has no butt-end extrapolation and uses Swedish Zacco: both warnings,
  // naming the file.
  EXPECT_EQ(doc["messages"],
            json::parse(R"(["Standardiserad rot-avsmalning (spp) används inte i alla hqc-filer!\r\n\r\nHQC_V0201_Vimek_ForesterH70.hqc",
                            "Gammal barkfunktion (Zacco) används i vissa hqc-filer!\r\n\r\nHQC_V0201_Vimek_ForesterH70.hqc"])"));
  EXPECT_EQ(doc["grdKtrFile"][1][1], "T5330LS");
  EXPECT_EQ(doc["chkBxLMachine"][0]["checked"], true);
}

namespace {

// What ardolin-dump prints of a document, as its golden keeps it: the records with every log
// field, the log memo, the problem grid and the calibration grids.
json GoldenView(const fs::path &file) {
  int rc = 0;
  const std::string out = testsupport::RunDumpTool("\"" + file.string() + "\"", rc);
  EXPECT_EQ(rc, 0) << file;
  json d = json::parse(out);
  // The path is the reader's machine's; the golden keeps the file name, in the log too, where
  // the path starts the file's block.
  for (json &f : d["files"]) {
    const std::string path = f["FileName"].get<std::string>();
    f["FileName"] = fs::path(path).filename().string();
    for (json &line : d["MemoLog"])
      if (line == path) line = f["FileName"];
  }
  json got = {{"files", d["files"]}, {"MemoLog", d["MemoLog"]}, {"sgSDCErrorLog", d["sgSDCErrorLog"]},
              {"messages", d["messages"]}};
  json list = d["grdKtrFile"];
  for (json &row : list) row[0] = fs::path(row[0].get<std::string>()).filename().string();
  got["grdKtrFile"] = list;
  for (const auto &[name, width] : {std::pair<const char *, std::size_t>{"sgLengthCalibration", 8}, {"sgDiamCalibration", 19}}) {
    json rows = json::array();
    for (const json &row : d[name]) {
      bool any = false;
      for (const json &cell : row) any = any || !cell.get<std::string>().empty();
      if (!any) continue;
      json cut = json::array();
      for (std::size_t i = 0; i < width && i < row.size(); ++i) cut.push_back(row[i]);
      rows.push_back(cut);
    }
    got[name] = rows;
  }
  return got;
}

fs::path HqcFixtures() {
  return (fs::path(ARDOLIN_FIXTURES_DIR) / ".." / ".." / "hqc" / "import" / "fixtures").lexically_normal();
}

void ExpectGolden(const fs::path &file, const char *golden) {
  const json got = GoldenView(file);
  const json expected = json::parse(testsupport::ReadFileBytes(HqcFixtures() / golden));
  EXPECT_EQ(got, expected) << golden << "\n" << json::diff(expected, got).dump(1);
}

} // namespace

// Golden documents of ardolin-dump, reviewed by hand against the *.handwork.md notes next to them.
// The fixtures are part of the project: one that is missing fails.
TEST(HqcSampleDump, GoldenDocuments) {
  for (const char *name : {"v21_four_stems", "v31_three_measurers"}) {
    const fs::path file = HqcFixtures() / (std::string(name) + ".hqc");
    ASSERT_TRUE(fs::exists(file)) << file;
    ExpectGolden(file, (std::string(name) + ".golden.json").c_str());
  }
}

// The real sample's golden; without the sample the test skips, and says so.
TEST(HqcSampleDump, SampleGoldenDocument) {
  ARDOLIN_SKIP_WITHOUT_SAMPLES();
  const fs::path sample = testsupport::SamplesDir() / "HQC_V0201_Vimek_ForesterH70.hqc";
  if (!fs::exists(sample)) GTEST_SKIP() << "sample absent: " << sample;
  ExpectGolden(sample, "HQC_V0201_sample.golden.json");
}
