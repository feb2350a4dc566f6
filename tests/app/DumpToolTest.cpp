// ardolin-dump reads through the main window's "Open file...": its document is what the window
// holds afterwards, its records are the reader's, and it lists the check list and the
// caliper-and-tape control grids.
#include "support/TestSupport.h"
#include "tools/ardolin-dump/OpenDumpJson.h"
#include "tools/ardolin-dump/ReportDumpJson.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string KtrFixture(const char *name) {
  return (fs::path(ARDOLIN_FIXTURES_DIR) / ".." / ".." / "ktr" / "fixtures" / name).lexically_normal().string();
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
  const std::string out = testsupport::RunDumpTool("--english --ignore-zero-ctr-pos \"" + a + "\" \"" + b + "\"", rc);
  ASSERT_EQ(rc, 0) << out;
  const json doc = json::parse(out);
  const json expected = ktrdump::DumpOpenedFiles({a, b}, {.IgnoreZeroCtrPos = true, .English = true});
  EXPECT_EQ(doc, expected) << json::diff(expected, doc).dump(1);

  // The layout of the reader's document, and the window's check list and control grids.
  for (const char *key : {"files", "grdKtrFile", "MemoLog", "MemoErrorLog", "sgSDCErrorLog", "messages",
                          "chkBxLMachine", "sgControlsCaliperTape", "sgCaliperControl", "sgTapeControl"})
    ASSERT_TRUE(doc.contains(key)) << key;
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
  testsupport::RunDumpTool("", rc);
  EXPECT_NE(rc, 0);
  testsupport::RunDumpTool("--no-such-option x.ktr", rc);
  EXPECT_NE(rc, 0);
}

TEST(DumpTool, ReportAddsTheRewrittenRecordsAndEveryResultView) {
  const std::string volumes =
      (fs::path(ARDOLIN_FIXTURES_DIR) / ".." / ".." / "analysis" / "fixtures" / "volumes.ktr").lexically_normal().string();
  int rc = 0;
  const std::string out = testsupport::RunDumpTool("--report --chbHarvVol --cmbDim=2 --edtDev=3 \"" + volumes + "\"", rc);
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

  for (const std::string &name : ktrdump::ReportControls()) ASSERT_TRUE(report.contains(name)) << name;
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
      {"--edtMinLogD=x", "Fältet \"Toppdia (M2) från\": 'x' är inte ett giltigt heltal"},
  };
  for (const Case &c : cases) {
    int rc = 0;
    const std::string out = testsupport::RunDumpTool(std::string("--report ") + c.option + " \"" + file + "\"", rc);
    ASSERT_EQ(rc, 0) << c.option;
    EXPECT_EQ(json::parse(out)["report"]["error"], c.error) << c.option;
  }
  int rc = 0;
  testsupport::RunDumpTool("--cmbDim=1 \"" + file + "\"", rc);
  EXPECT_NE(rc, 0) << "an input without --report";
}

TEST(DumpTool, StoresFilesInADatabaseAndActivatesIt) {
  testsupport::TempDir dir;
  const std::string a = KtrFixture("two_stems_line_form.ktr"), db = (dir.path() / "db.txt").string();
  int rc = 0;
  const json stored = json::parse(testsupport::RunDumpTool("--to-db \"" + db + "\" --description \"Skördare 7\" \"" + a + "\"", rc));
  ASSERT_EQ(rc, 0);
  ASSERT_EQ(stored["files"].size(), 1u);
  EXPECT_EQ(stored["files"][0]["Descript"], "Skördare 7");
  const json active = json::parse(testsupport::RunDumpTool("--from-db \"" + db + "\"", rc));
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

// The report on an activated database prints the views a report on files prints, the stem
// profile among them; the database keeps no auditor's stem defect code, so its logs are neither
// sawable nor not, as in these files, which have none.
TEST(DumpTool, AReportOnADatabasePrintsTheViewsOfAReportOnFiles) {
  testsupport::TempDir dir;
  const std::string a = KtrFixture("two_stems_line_form.ktr"), b = (fs::path(ARDOLIN_FIXTURES_DIR) / "operators.ktr").string();
  const std::string db = (dir.path() / "db.txt").string();
  int rc = 0;
  const json files = json::parse(testsupport::RunDumpTool("--report --cmbDim=1 \"" + a + "\" \"" + b + "\"", rc));
  ASSERT_EQ(rc, 0);
  testsupport::RunDumpTool("--to-db \"" + db + "\" \"" + a + "\" \"" + b + "\"", rc);
  ASSERT_EQ(rc, 0);
  const json active = json::parse(testsupport::RunDumpTool("--from-db \"" + db + "\" --report --cmbDim=1", rc));
  ASSERT_EQ(rc, 0);
  ASSERT_TRUE(active.contains("report")) << active.dump();
  const json &fromFiles = files["report"], &fromDb = active["report"];
  EXPECT_FALSE(fromDb.contains("error")) << fromDb["error"];
  for (const std::string &name : ktrdump::ReportControls()) EXPECT_TRUE(fromDb.contains(name)) << name;
  std::vector<std::string> keysFiles, keysDb;
  for (const auto &[k, v] : fromFiles.items()) keysFiles.push_back(k);
  for (const auto &[k, v] : fromDb.items()) keysDb.push_back(k);
  EXPECT_EQ(keysDb, keysFiles);

  const json &grid = fromDb["sgLogPerStem"]["Rows"];
  ASSERT_GE(grid.size(), 4u);
  EXPECT_EQ(grid[2][0], "Sågbar enl rev");
  ASSERT_GE(grid[2].size(), 2u);
  for (std::size_t c = 1; c < grid[2].size(); ++c) {
    EXPECT_EQ(grid[2][c], "\r ") << "log " << c;
    EXPECT_EQ(grid[3][c], "-") << "log " << c;
  }
  // The stem profile is that of the files (these have no products either), and the inputs reach
  // the report on the database as they reach the one on files.
  for (const char *view : {"sgLogPerStem", "Chart5", "grdResult"}) EXPECT_EQ(fromDb[view], fromFiles[view]) << view;
}

// One file given twice to --to-db (here also through a symbolic link) is stored once, and the
// message names the repeat.
TEST(DumpTool, StoresAFileGivenTwiceOnce) {
  testsupport::TempDir dir;
  const std::string a = KtrFixture("two_stems_line_form.ktr"), db = (dir.path() / "db.txt").string();
  const fs::path link = dir.path() / "link.ktr";
  fs::create_symlink(a, link);
  int rc = 0;
  const json stored =
      json::parse(testsupport::RunDumpTool("--english --to-db \"" + db + "\" \"" + a + "\" \"" + link.string() + "\"", rc));
  ASSERT_EQ(rc, 0);
  ASSERT_EQ(stored["files"].size(), 1u) << stored.dump();
  EXPECT_EQ(stored["files"][0]["stm"].size(), 2u);
  EXPECT_EQ(stored["messages"].back(), "1 files with 2 stems were stored in the database " + db +
                                           ".\nThe database now holds 1 files."
                                           "\nThese files were chosen more than once and stored once:\n" +
                                           link.string());
}

// --to-db sets the report's inputs as the window's settings before "File to Db...": the dimension
// reaches the log marks (missing_tops.ktr's butt logs lack the operator's top: marked for it in a
// diameter or volume check, not in a length check), and "Calculate missing top diameter" makes up
// no top in the database. An input that does not fit, or a report asked for, fails the tool.
TEST(DumpTool, ToDbTakesTheReportInputsAsTheWindowsSettings) {
  testsupport::TempDir dir;
  const std::string file = (fs::path(ARDOLIN_FIXTURES_DIR) / "missing_tops.ktr").string();
  struct Case {
    const char *name, *inputs, *buttMark;
  } cases[] = {
      {"volume", "--cmbDim=2", "(top diam)"},
      {"volume with the option", "--chbCalcMissingTopDiam --cmbDim=2", "(top diam)"},
      {"length", "--cmbDim=1", "()"},
  };
  std::map<std::string, std::string> bytes;
  for (const Case &c : cases) {
    const std::string db = (dir.path() / (std::string(c.name) + ".txt")).string();
    int rc = 0;
    const std::string out = testsupport::RunDumpTool("--to-db \"" + db + "\" " + c.inputs + " \"" + file + "\"", rc);
    ASSERT_EQ(rc, 0) << c.name << ": " << out;
    const json stored = json::parse(out);
    ASSERT_EQ(stored["files"].size(), 1u) << c.name;
    for (const json &stem : stored["files"][0]["stm"]) {
      EXPECT_EQ(stem["Log"][0]["CtrToDiam"], 0) << c.name;
      EXPECT_EQ(stem["Log"][0]["LogErrorTxt"], std::string(c.buttMark)) << c.name;
    }
    bytes[c.name] = testsupport::ReadFileBytes(db);
  }
  EXPECT_EQ(bytes["volume with the option"], bytes["volume"]);

  for (const char *bad : {"--cmbDim=7", "--chbCalcMissingTopDiam=2", "--report"}) {
    int rc = 0;
    testsupport::RunDumpTool("--to-db \"" + (dir.path() / "bad.txt").string() + "\" " + bad + " \"" + file + "\"", rc);
    EXPECT_NE(rc, 0) << bad;
    EXPECT_FALSE(fs::exists(dir.path() / "bad.txt")) << bad;
  }
}

// A command that fails makes the tool fail: an Excel file that cannot be written (the document
// still comes, naming the problem), a database that is read-only, and one that cannot be
// activated.
TEST(DumpTool, AFailedExcelOrDatabaseWriteFails) {
  testsupport::TempDir dir;
  const std::string a = KtrFixture("two_stems_line_form.ktr");
  int rc = 0;
  const std::string missing = (dir.path() / "missing" / "report.xlsx").string();
  const json excel = json::parse(testsupport::RunDumpTool("--excel \"" + missing + "\" \"" + a + "\"", rc), nullptr, false);
  EXPECT_NE(rc, 0);
  ASSERT_TRUE(excel.is_object()) << "a document all the same";
  EXPECT_NE(excel.value("excelError", "").find(missing), std::string::npos) << excel.dump();

  const fs::path db = dir.path() / "db.txt";
  testsupport::WriteFileBytes(db, "");
  fs::permissions(db, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const json stored = json::parse(testsupport::RunDumpTool("--to-db \"" + db.string() + "\" \"" + a + "\"", rc));
  EXPECT_NE(rc, 0);
  ASSERT_EQ(stored["errors"].size(), 1u) << stored.dump();
  EXPECT_NE(stored["errors"][0].get<std::string>().find("skrivskyddad"), std::string::npos) << stored.dump();
  EXPECT_EQ(fs::file_size(db), 0u);

  const fs::path folder = dir.path() / "folder.txt";
  fs::create_directory(folder);
  const json active = json::parse(testsupport::RunDumpTool("--from-db \"" + folder.string() + "\"", rc));
  EXPECT_NE(rc, 0);
  ASSERT_EQ(active["errors"].size(), 1u) << active.dump();
  EXPECT_NE(active["errors"][0].get<std::string>().find(folder.string()), std::string::npos) << active.dump();
}

namespace {

std::string AnalysisFixture(const char *name) {
  return (fs::path(ARDOLIN_FIXTURES_DIR) / ".." / ".." / "analysis" / "fixtures" / name).lexically_normal().string();
}

// The report of `arguments` on views.ktr, run through the tool.
json ViewsReport(const std::string &arguments) {
  int rc = 0;
  const std::string out = testsupport::RunDumpTool(arguments + " \"" + AnalysisFixture("views.ktr") + "\"", rc);
  EXPECT_EQ(rc, 0) << out;
  json report = json::parse(out)["report"];
  EXPECT_FALSE(report.contains("error")) << report["error"];
  return report;
}

// Compares a dumped row with the expected one; "*" marks a cell these tests do not work out
// (fields the reader fills by rules of its own).
void ExpectRow(const json &row, const std::vector<std::string> &expected, const std::string &what) {
  ASSERT_TRUE(row.is_array()) << what;
  for (std::size_t c = 0; c < expected.size(); ++c)
    if (expected[c] != "*") {
      EXPECT_EQ(row.at(c), expected[c]) << what << ", column " << c;
    }
}

void ExpectGrid(const json &grid, int rowCount, const std::vector<std::vector<std::string>> &rows,
                const std::string &what) {
  EXPECT_EQ(grid["RowCount"], rowCount) << what;
  ASSERT_EQ(grid["Rows"].size(), rows.size() + 1) << what << ": the header and the rows";
  for (std::size_t r = 0; r < rows.size(); ++r) ExpectRow(grid["Rows"][r + 1], rows[r], what + " row " + std::to_string(r + 1));
}

void ExpectSeries(const json &series, const std::vector<std::pair<double, double>> &points, const std::string &what) {
  ASSERT_EQ(series.size(), points.size()) << what << ": " << series.dump();
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_NEAR(series[i][0].get<double>(), points[i].first, 0.01) << what << " point " << i;
    EXPECT_NEAR(series[i][1].get<double>(), points[i].second, 0.0001) << what << " point " << i;
  }
}

} // namespace

// Worked out by hand: tests/analysis/fixtures/EXPECTED.md, views.ktr.
TEST(DumpTool, ResultsPerStemAndPerFile) {
  const std::string inputs = "--cmbDim=0 --edtDev=1 --rbtStepLen --chbHarvVol=0";
  const json perStem = ViewsReport("--report " + inputs + " --chbPerStam=1");
  ExpectGrid(perStem["grdFileRes"], 3,
             {{"views.ktr", "Harv-X", "Rev", "Anna", "*", "*", "2023-05-31", "2023-05-02", "Site-X", "K1ss",
               "2.00", "0.71", "5", "20.00", "100.00", "31", "5", "1", "", "OK", "gpx1", "*", "*", "*", "*",
               "6000000", "", "", "", "", "0.000000", "0.000000", "31", "31", "0", "", ""},
              {"views.ktr", "Harv-X", "-", "Anna", "*", "*", "2023-05-31", "2023-05-03", "Site-X", "-", "1.33",
               "2.08", "3", "33.33", "33.33", "32", "0", "2", "", "-", "gpx1", "*", "*", "*", "*", "6000000", "",
               "", "", "", "0.000000", "0.000000", "32", "0", "0", "", ""}},
             "grdFileRes per stem");
  const json &chart3 = perStem["Chart3"];
  ExpectSeries(chart3["Series3"], {{1, 2}, {2, 1.3333}}, "Chart3 mean");
  ExpectSeries(chart3["Series7"], {{1, 2.7071}, {2, 3.4150}}, "Chart3 mean + sd");
  ExpectSeries(chart3["Series8"], {{1, 1.2929}, {2, -0.7483}}, "Chart3 mean - sd");

  // Per file: one row and the empty row after it; the volumes of both stems.
  const json perFile = ViewsReport("--report " + inputs + " --chbPerStam=0");
  ExpectGrid(perFile["grdFileRes"], 3,
             {{"views.ktr", "Harv-X", "Rev", "Anna", "*", "*", "2023-05-31", "-", "Site-X", "K1ss", "1.75", "1.28",
               "8", "25.00", "75.00", "-", "-", "2", "*", "-", "gpx1", "*", "*", "*", "*", "6000000", "388.3",
               "246.7", "246.7", "450.0", "0.0000000", "0.0000000", "32", "0", "0", "2", "3"}},
             "grdFileRes per file");
  ExpectSeries(perFile["Chart3"]["Series3"], {{1, 1.75}}, "Chart3 per file");
  ExpectSeries(perFile["Chart3"]["Series7"], {{1, 3.0317}}, "Chart3 per file, mean + sd");
}

TEST(DumpTool, StemProfileOfTheFirstStem) {
  const json report = ViewsReport("--report --cmbDim=0");
  const json &chart5 = report["Chart5"];
  ExpectSeries(chart5["M1"], {{50, 322}, {100, 312}, {100, 303}, {300, 281}, {500, 262}}, "M1");
  ExpectSeries(chart5["M2"], {{50, 320}, {100, 310}, {100, 300}, {300, 280}, {500, 260}}, "M2");
  ExpectSeries(chart5["M3"], {{50, 321}, {100, 311}, {100, 300}, {300, 280}, {500, 260}}, "M3");
  ExpectSeries(chart5["Kap"], {{100, -1}, {100, 312}, {100, -1}, {500, -1}, {500, 262}, {500, -1}}, "Kap");
  EXPECT_TRUE(chart5["Topplängd"].empty());
  EXPECT_TRUE(chart5["Kiljunen"].empty());
  EXPECT_EQ(report["sgLogPerStem"]["ColCount"], 3);
  EXPECT_EQ(report["sgLogPerStem"]["Rows"],
            json::parse(R"([["ProductName", "", ""], ["ProductInfo", "", ""],
                            ["Sågbar enl rev", "Sågbar\r ", "\r "], ["Orsak stamfel", "-", "-"]])"));
}

// The panel of the stem profile is printed too, so a script can read the shown stem's labels.
// placeholder_date.ktr: one stem (1) without a date, so it carries the placeholder date and comes
// first in every period, without the operator's diameters; machine 200, 190, top 150; auditor 198,
// 189, top 149: M1-M3 2, 1, 1 (1.33, spread 0.58). fourteen_months.ktr after it gives the report
// the operator's diameters it needs. The first report lands on stem 1 of 15.
TEST(DumpTool, ReportPrintsTheStemProfileLabels) {
  int rc = 0;
  const std::string placeholder = (testsupport::FixturesDir() / "placeholder_date.ktr").string();
  const std::string fourteen = (testsupport::FixturesDir() / "fourteen_months.ktr").string();
  const std::string out = testsupport::RunDumpTool("--report \"" + placeholder + "\" \"" + fourteen + "\"", rc);
  ASSERT_EQ(rc, 0) << out;
  const json report = json::parse(out)["report"];
  EXPECT_FALSE(report.contains("error")) << report["error"];
  const std::pair<const char *, const char *> shown[] = {
      {"stmNrLabel", "15"},          {"stamnrEdit", "1"},
      {"TradnrLabel", "Stm nr: 1 (t1)  0 (t2)"},
      {"lblRandomBool", "False"},    {"lblBarkCode", "Fenwarde, tall"},
      {"lblSppId", "Saknas/missing"},
      // No pair with the operator is measured: "-", not 0.00.
      {"lblStmDiagr1_2", "M1-M2 = -"}, {"lblStmDiagr1_2b", "M1-M2 = -"},
      {"lblStmDiagr2_3", "M2-M3 = -"}, {"lblStmDiagr2_3b", "M2-M3 = -"},
      {"lblStmDiagr1_3", "M1-M3 = 1.33"}, {"lblStmDiagr1_3b", "M1-M3 = 0.58"},
  };
  for (const auto &[name, text] : shown) EXPECT_EQ(report[name], text) << name;
}

// The revision data button runs the report with the harvester's volumes and the top-root table.
TEST(DumpTool, TopRootTableAndRevisionData) {
  const json report = ViewsReport("--revision --cmbDim=2 --edtDev=1 --rbtStepLen");
  ExpectGrid(report["grdTopButtVol"], 5,
             {{"31", "300", "243", "23.6%", "275", "215", "27.8%", "1", "*", "-", "OK", "OK", "", "views.ktr", "-",
               "gpx1", "sdc1", "300", "247", "247", "247", "243", "*", "*", "*", "*", "*", ""},
              {"32", "", "", "", "", "", "", "2", "*", "-", "-", "-", "", "views.ktr", "-", "gpx1", "sdc1", "", "",
               "", "", "", "", "", "", "", "", ""},
              {"Total", "300", "243", "23.5%", "275", "215", "27.9%"},
              {"Stddev", "", "", "", "", "", ""}},
             "grdTopButtVol");
  const json &chart = report["Chart1VolUb"];
  ExpectSeries(chart["PointSeries6"], {{215.13, 27.8307}}, "random stems");
  EXPECT_TRUE(chart["PointSeries7"].empty());
  ExpectSeries(chart["LineSeries3"], {{215.13, 0}}, "zero line");

  ExpectGrid(report["sgRevStm"], 3,
             {{"views.ktr", "Harv-X", "31", "*", "0", "300", "12", "0", "0", "0", "0"},
              {"views.ktr", "Harv-X", "32", "*", "0", "0", "0", "0", "0", "0", "0"}},
             "sgRevStm");
  ExpectGrid(report["sgRevLog"], 4,
             {{"views.ktr", "Harv-X", "31", "1", "0.00", "", "45.00", "", "100", "311", "0", "*", "Rev", "Sågbar"},
              {"views.ktr", "Harv-X", "31", "2", "246.72", "242.63", "230.00", "215.13", "400", "260", "245", "*",
               "Rev", "Ej def"},
              {"views.ktr", "Harv-X", "32", "1", "0.00", "", "0.00", "", "0", "0", "0", "*", "-", "Ej def"}},
             "sgRevLog");
  ExpectGrid(report["sgRevDia"], 10,
             {{"views.ktr", "Harv-X", "31", "1", "321", "12", "309", "50", "DBH", "*", "Rev", "Sågbar"},
              {"views.ktr", "Harv-X", "31", "1", "311", "", "", "90", "Log_top", "*", "Rev", "Sågbar"},
              {"views.ktr", "Harv-X", "31", "2", "300", "20", "280", "100", "Butt-end", "*", "Rev", "Ej def"},
              {"views.ktr", "Harv-X", "31", "2", "300", "", "", "100", "", "*", "Rev", "Ej def"},
              {"views.ktr", "Harv-X", "31", "2", "280", "", "", "300", "", "*", "Rev", "Ej def"},
              {"views.ktr", "Harv-X", "31", "2", "260", "15", "245", "490", "Log_top", "*", "Rev", "Ej def"},
              {"views.ktr", "Harv-X", "32", "1", "0", "", "", "50", "DBH", "*", "-", "Ej def"},
              {"views.ktr", "Harv-X", "32", "1", "0", "", "", "150", "", "*", "-", "Ej def"},
              {"views.ktr", "Harv-X", "32", "1", "0", "", "", "-10", "Log_top", "*", "-", "Ej def"}},
             "sgRevDia");
}
