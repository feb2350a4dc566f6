// ardolin-dump reads through the main window's "Open file...": its document is what the window
// holds afterwards, its records are the reader's, and it lists the check list and the
// caliper-and-tape control grids.
#include "support/TestSupport.h"
#include "tools/ardolin-dump/OpenDumpJson.h"
#include "tools/ardolin-dump/ReportDumpJson.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string KtrFixture(const char *name) {
  return (fs::path(ARDOLIN_FIXTURES_DIR) / ".." / ".." / "ktr" / "fixtures" / name).lexically_normal().string();
}

// Runs the tool; the exit code goes to `rc`.
std::string RunTool(const std::string &arguments, int &rc) {
  const fs::path tool = fs::path(ARDOLIN_TOOLS_DIR) / "ardolin-dump" / "ardolin-dump";
  std::string out;
  FILE *p = popen(("\"" + tool.string() + "\" " + arguments + " 2>/dev/null").c_str(), "r");
  if (!p) {
    rc = -1;
    return out;
  }
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  rc = pclose(p);
  return out;
}

// The log marks that opening sets after reading, removed so that records compare with the
// reader's own.
void DropLogMarks(json &files) {
  for (json &file : files)
    for (json &stem : file["stm"])
      for (json &log : stem["Log"])
        for (const char *k : {"LogError", "LogErrorTxt", "LogExcl", "LogExclTxt"}) log.erase(k);
}

} // namespace

TEST(DumpTool, PrintsWhatTheWindowHoldsAfterOpening) {
  const std::string a = KtrFixture("two_stems_line_form.ktr"), b = KtrFixture("missing_vars_auditor.ktr");
  int rc = 0;
  const std::string out = RunTool("--english --ignore-zero-ctr-pos \"" + a + "\" \"" + b + "\"", rc);
  ASSERT_EQ(rc, 0) << out;
  const json doc = json::parse(out);
  const json expected = ktrdump::DumpOpenedFiles({a, b}, {.IgnoreZeroCtrPos = true, .English = true});
  EXPECT_EQ(doc, expected) << json::diff(expected, doc).dump(1);

  // The layout of the reader's document, and the window's check list and control grids.
  for (const char *key : {"files", "grdKtrFile", "MemoLog", "MemoErrorLog", "sgSDCErrorLog", "messages",
                          "chkBxLMachine", "sgControlsCaliperTape", "sgCaliperControl", "sgTapeControl"})
    EXPECT_TRUE(doc.contains(key)) << key;
  EXPECT_EQ(doc["chkBxLMachine"],
            json::parse(R"([{"text":"two_stems_line_form.ktr","checked":true,"enabled":true},
                            {"text":"missing_vars_auditor.ktr","checked":true,"enabled":true}])"));
  EXPECT_EQ(doc["sgControlsCaliperTape"][0][0], "Date");
  EXPECT_EQ(doc["sgCaliperControl"].size(), 50u);
  EXPECT_EQ(doc["MemoErrorLog"][0], "File: " + a);
  EXPECT_EQ(doc["grdKtrFile"][0][0], "Name:");

  // The records are the reader's own; opening only adds the log marks.
  json opened = doc["files"];
  json read = ktrdump::DumpKtrFiles({a, b}, {.IgnoreZeroCtrPos = true, .English = true})["files"];
  DropLogMarks(opened);
  DropLogMarks(read);
  EXPECT_EQ(opened, read) << json::diff(read, opened).dump(1);
}

TEST(DumpTool, ACorruptFileIsListedUncheckedAndDisabled) {
  testsupport::TempDir dir;
  const std::string missing = (dir.path() / "gone.ktr").string();
  const std::string good = (testsupport::FixturesDir() / "operators.ktr").string();
  const json doc = ktrdump::DumpOpenedFiles({missing, good}, {});
  ASSERT_EQ(doc["chkBxLMachine"].size(), 2u);
  EXPECT_EQ(doc["chkBxLMachine"][0], json::parse(R"({"text":"gone.ktr","checked":false,"enabled":false})"));
  EXPECT_EQ(doc["chkBxLMachine"][1]["checked"], true);
  EXPECT_TRUE(doc["files"][0]["CorruptFile"].get<bool>());
  EXPECT_EQ(doc["files"][1]["noStms"], 3);
  ASSERT_EQ(doc["messages"].size(), 1u);
}

TEST(DumpTool, UsageAndUnknownOptions) {
  int rc = 0;
  RunTool("", rc);
  EXPECT_NE(rc, 0);
  RunTool("--no-such-option x.ktr", rc);
  EXPECT_NE(rc, 0);
}

TEST(DumpTool, ReportAddsTheRewrittenRecordsAndEveryResultView) {
  const std::string volumes =
      (fs::path(ARDOLIN_FIXTURES_DIR) / ".." / ".." / "analysis" / "fixtures" / "volumes.ktr").lexically_normal().string();
  int rc = 0;
  const std::string out = RunTool("--report --chbHarvVol --cmbDim=2 --edtDev=3 \"" + volumes + "\"", rc);
  ASSERT_EQ(rc, 0) << out;
  const json doc = json::parse(out);
  ASSERT_TRUE(doc.contains("report"));
  const json &report = doc["report"];
  EXPECT_FALSE(report.contains("error")) << report["error"];
  // Worked out by hand: tests/analysis/fixtures/EXPECTED.md.
  const json &log = report["files"][0]["stm"][0]["Log"][1];
  EXPECT_EQ(log["MchVol"], 247.0) << "the harvester's own volume";
  EXPECT_NEAR(log["CtrVol"].get<double>(), 246.72, 0.01);
  EXPECT_EQ(report["files"][0]["stm"][0]["CtrDBH"], 303);
  EXPECT_EQ(doc["files"][0]["stm"][0]["Log"][1]["CtrVol"], 0.0) << "the records as opened stay as they were";

  for (const std::string &name : ktrdump::ReportControls()) EXPECT_TRUE(report.contains(name)) << name;
  EXPECT_EQ(report["grdData"]["ColCount"], 56);
  EXPECT_EQ(report["grdData"]["Rows"][0][11], "Var270_t1");
  EXPECT_TRUE(report["Chart1"].contains("Series1"));
  EXPECT_TRUE(report["Chart5"].contains("Kiljunen"));
  EXPECT_TRUE(report["MemoErrorLog"].is_array());
  EXPECT_TRUE(report["lblRegrLine"].is_string());
}

TEST(DumpTool, ReportInputsThatDoNotFitAreNamed) {
  const std::string file =
      (fs::path(ARDOLIN_FIXTURES_DIR) / ".." / ".." / "analysis" / "fixtures" / "volumes.ktr").lexically_normal().string();
  struct Case {
    const char *option;
    const char *error;
  } cases[] = {
      {"--cmbNothing=1", "--cmbNothing=1: no such control"},
      {"--cmbDim=7", "--cmbDim=7: no such item"},
      {"--chbHarvVol=yes", "--chbHarvVol=yes: a check box takes 1 or 0"},
      {"--DatePEnd=soon", "--DatePEnd=soon: not a date yyyy-mm-dd"},
      {"--edtMinLogD=x", "'x' is not a valid integer value"},
  };
  for (const Case &c : cases) {
    int rc = 0;
    const std::string out = RunTool(std::string("--report ") + c.option + " \"" + file + "\"", rc);
    ASSERT_EQ(rc, 0) << c.option;
    EXPECT_EQ(json::parse(out)["report"]["error"], c.error) << c.option;
  }
  int rc = 0;
  RunTool("--cmbDim=1 \"" + file + "\"", rc);
  EXPECT_NE(rc, 0) << "an input without --report";
}

TEST(DumpTool, StoresFilesInADatabaseAndActivatesIt) {
  testsupport::TempDir dir;
  const std::string a = KtrFixture("two_stems_line_form.ktr"), db = (dir.path() / "db.txt").string();
  int rc = 0;
  const json stored = json::parse(RunTool("--to-db \"" + db + "\" --description \"Skördare 7\" \"" + a + "\"", rc));
  ASSERT_EQ(rc, 0);
  ASSERT_EQ(stored["files"].size(), 1u);
  EXPECT_EQ(stored["files"][0]["Descript"], "Skördare 7");
  const json active = json::parse(RunTool("--from-db \"" + db + "\"", rc));
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(active["chkBxLMachine"], json::parse(R"([{"text": "Skördare 7 / H-CAL", "checked": true, "enabled": true}])"));
  EXPECT_EQ(active["SelCritCalipers"], json::array({"H-CAL"}));
  ASSERT_EQ(active["files"].size(), 1u);
  const json &read = active["files"][0], &written = stored["files"][0];
  EXPECT_EQ(read["FileName"], a);
  ASSERT_EQ(read["stm"].size(), written["stm"].size());
  for (std::size_t j = 0; j < read["stm"].size(); ++j)
    for (const char *k : {"StmNo", "Date", "Spcs", "noLogs"}) EXPECT_EQ(read["stm"][j][k], written["stm"][j][k]) << k;
  EXPECT_EQ(read["stm"][0]["Log"][0]["MchDiam"], written["stm"][0]["Log"][0]["MchDiam"]);
}
