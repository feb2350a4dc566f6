// The totals, the regression label, the best interval, the diameter classes, the bark rows and the
// frequency bars of "Generate report", run through ardolin-dump --report on a small hand-written
// file for each dimension. Every expected value is worked out by hand in fixtures/EXPECTED.md.
#include "support/TestSupport.h"

#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using nlohmann::json;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Runs the dump tool on the totals fixture with the given options and returns the "report" object.
// The checks here are EXPECT rather than ASSERT, so a failed run still returns, and the caller's
// own lookups then fail.
json TotalsReport(const std::string &inputs) {
  const std::string file = (testsupport::FixturesDir() / "totals.ktr").string();
  int rc = 0;
  const std::string out = testsupport::RunDumpTool("--report " + inputs + " \"" + file + "\"", rc);
  EXPECT_EQ(rc, 0) << out;
  // json::parse throws on output that is not JSON, and the exception fails the test. Calling
  // operator[] on the parsed temporary inserts null for a missing "report" key, and the contains()
  // check below is false on null.
  json report = json::parse(out)["report"];
  // The streamed report["error"] is only evaluated when the check fails, that is, when the key
  // exists. So a good report never gains a null "error" entry.
  EXPECT_FALSE(report.contains("error")) << report["error"];
  return report;
}

// The cells (column, row) of a dumped grid; a row the dump left out (empty to its end) reads "".
std::string Cell(const json &grid, std::size_t col, std::size_t row) {
  const json &rows = grid["Rows"];
  // A row past the end of "Rows" reads "" because the dump leaves out trailing empty rows. Within
  // a row, at(col) throws on a column past its end, so a short row fails instead of reading as
  // empty.
  return row < rows.size() ? rows[row].at(col).get<std::string>() : std::string();
}

// One case of the report, run with its own options, with the cell text expected for that case.
struct Dimension {
  const char *inputs;
  // grdResult column 1 of rows 0 to 6, then row 4 columns 2 and 3 and row 6 column 3.
  std::vector<std::string> result;
  // grdResult2b (column, row) (1, 1) (2, 1) (1, 2) (2, 2) (1, 3) (2, 3) (3, 3).
  std::vector<std::string> counts;
  // Compared as the whole label, spacing included, e.g. " - " for the step-length case.
  std::string regrLine;
  // grdDiameterClass rows 1 to 4, columns 1 to 8.
  Rows classes;
  // (x, y) pairs expected both in Chart2's PointSeries1 and in Chart6's BarSeries2.
  std::vector<std::pair<double, double>> bars;
  // The grid's RowCount can exceed the dumped rows: 15 for the first two cases against 14 dumped
  // rows (a header plus 13).
  int barkRowCount;
};

// The cases are dimensions 0, 1 and 2, plus dimension 0 with CmbCtrlType=2. In the first case,
// entry 7, "mm (M2)", is the ovality unit at (2, 4), and entry 9, "6", is the upper limit at (3,
// 6).
const Dimension kDimensions[] = {
    {"--cmbDim=0",
     {"-0.22", "7.60", "87.50", "100.00", "-", "100.00", "-2", "mm (M2)", "", "6"},
     {"3", "0", "4", "1", "8", "3", "2"},
     "Y = 2.4496 +(-0.0008) * X   (n=8)",
     {{"9", "0", "2", "5", "2", "0", "0", "0"},
      {"77.78", "", "50.00", "80.00", "100.00", "", "", ""},
      {"-0.22", "", "-9.00", "2.40", "2.00", "", "", ""},
      {"7.60", "", "0.00", "2.30", "0.00", "", "", ""}},
     {{0, 1}, {1, 1}, {2, 4}, {3, 1}, {6, 1}},
     15},
    // Machine against auditor: the auditor's diameters are the reference; the status, and so the
    // outlier count, still compares machine and operator.
    {"--cmbDim=0 --CmbCtrlType=2",
     {"-0.67", "7.43", "87.50", "100.00", "-", "100.00", "-3", "mm (M3)", "", "5"},
     {"3", "0", "4", "1", "8", "3", "2"},
     "Y = 2.4727 +(-0.0028) * X   (n=8)",
     {{"9", "0", "2", "5", "2", "0", "0", "0"},
      {"77.78", "", "50.00", "80.00", "100.00", "", "", ""},
      {"-0.67", "", "-9.00", "2.00", "1.00", "", "", ""},
      {"7.43", "", "0.00", "2.24", "0.00", "", "", ""}},
     {{-1, 1}, {1, 3}, {2, 2}, {3, 1}, {5, 1}},
     15},
    {"--cmbDim=1",
     {"-0.67", "3.79", "66.67", "66.67", "", "66.67", "-2", "", "", "2"},
     {"3", "0", "4", "1", "3", "1", "1"},
     "Y = 1.8333 +(-0.0083) * X   (n=3)",
     {{"8", "0", "1", "5", "2", "0", "0", "0"},
      {"75.00", "", "100.00", "60.00", "100.00", "", "", ""},
      {"2.25", "", "2.00", "2.40", "2.00", "", "", ""},
      {"1.75", "", "0.00", "2.30", "0.00", "", "", ""}},
     {{-5, 1}, {1, 1}, {2, 1}},
     14},
    {"--cmbDim=2 --rbtStepLen --chbHarvVol",
     {"-0.13", "-", "50.00", "100.00", "", "100.00", "-6", "", "", "2"},
     {"3", "0", "4", "1", "2", "3", "0"},
     " - ",
     {{"9", "0", "2", "5", "2", "0", "0", "0"},
      {"66.67", "", "50.00", "60.00", "100.00", "", "", ""},
      {"-0.22", "", "-9.00", "2.40", "2.00", "", "", ""},
      {"7.60", "", "0.00", "2.30", "0.00", "", "", ""}},
     {{-4, 1}, {0, 2}, {1, 1}},
     14},
};

// The bark rows do not depend on the dimension: StmNr, diameter, double bark, position, type,
// StockID, Var270_t1, driver and date; the columns every row shares follow.
const Rows kBarkRows = {
    {"1", "330", "20", "50", "Log_end", "1", "1", "Anna", "2023-05-02"},
    {"1", "300", "12", "50", "DBH", "1", "1", "Anna", "2023-05-02"},
    {"1", "311", "14", "90", "Log_top", "1", "1", "Anna", "2023-05-02"},
    {"1", "300", "18", "100", "Log_end", "2", "1", "Anna", "2023-05-02"},
    {"1", "260", "14", "490", "Log_top", "2", "1", "Anna", "2023-05-02"},
    {"2", "250", "16", "50", "Log_end", "1", "2", "Anna", "2023-05-03"},
    {"2", "221", "10", "50", "DBH", "1", "2", "Anna", "2023-05-03"},
    {"2", "231", "12", "90", "Log_top", "1", "2", "Anna", "2023-05-03"},
    {"2", "221", "14", "100", "Log_end", "2", "2", "Anna", "2023-05-03"},
    {"2", "150", "8", "491", "Log_top", "2", "2", "Anna", "2023-05-03"},
    {"3", "195", "12", "50", "Log_end", "1", "3", "Bo", "2023-05-04"},
    {"3", "0", "0", "50", "DBH", "1", "3", "Bo", "2023-05-04"},
    {"3", "200", "10", "290", "Log_top", "1", "3", "Bo", "2023-05-04"},
};

// The 25 expected cells of a bark row. The nine fixture values fill columns 0–4, 9, 12, 20 and 21,
// and every other column holds the same text for every row.
json BarkRow(const std::vector<std::string> &r) {
  return json::array({r[0], r[1], r[2], r[3], r[4], "0", "0", "1", "Okänd", r[5], "-", "0", r[6], "", "", "3", "-",
                      "-", "totals.ktr", "Rev", r[7], r[8], "-", "", "0"});
}

} // namespace

TEST(ResultTotalsDump, EveryDimensionAndTheAuditorAsReference) {
  for (const Dimension &d : kDimensions) {
    // Each failure is tagged with the options of the case that produced it.
    SCOPED_TRACE(d.inputs);
    const json report = TotalsReport(d.inputs);

    const json &result = report["grdResult"];
    for (std::size_t row = 0; row < 7; ++row) EXPECT_EQ(Cell(result, 1, row), d.result[row]) << "grdResult row " << row;
    EXPECT_EQ(Cell(result, 2, 4), d.result[7]) << "ovality unit";
    EXPECT_EQ(Cell(result, 3, 4), d.result[8]) << "ovality share";
    EXPECT_EQ(Cell(result, 3, 6), d.result[9]) << "upper limit of the best interval";

    const json &counts = report["grdResult2b"];
    // These cells are listed in the same order as Dimension::counts, so index i pairs a cell with
    // its expected text.
    const std::pair<std::size_t, std::size_t> cells[] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 3}, {2, 3}, {3, 3}};
    for (std::size_t i = 0; i < std::size(cells); ++i)
      EXPECT_EQ(Cell(counts, cells[i].first, cells[i].second), d.counts[i])
          << "grdResult2b (" << cells[i].first << ", " << cells[i].second << ")";
    // Column 4 exists but stays empty on rows 1 to 3.
    for (std::size_t row = 1; row < 4; ++row) EXPECT_EQ(Cell(counts, 4, row), "") << "the total column holds no values";

    EXPECT_EQ(report["lblRegrLine"], d.regrLine);

    const json &classes = report["grdDiameterClass"];
    // The header row is compared as one JSON array, so both the caption texts and their count of
    // nine must match.
    EXPECT_EQ(classes["Rows"][0],
              json::parse(R"(["Diam-klass", "Totalt", "0-", "100-", "200-", "300-", "400-", "500-", "600-"])"));
    // The cell at (col, row) is checked against classes[row - 1][col - 1]. Column 1 is "Totalt":
    // in the first case, 9 = 0 + 2 + 5 + 2 over the classes 0- to 300-.
    for (std::size_t row = 1; row < 5; ++row)
      for (std::size_t col = 1; col < 9; ++col)
        EXPECT_EQ(Cell(classes, col, row), d.classes[row - 1][col - 1]) << "grdDiameterClass (" << col << ", " << row << ")";

    // The frequency bars, the same in both charts.
    json bars = json::array();
    // Doubles become JSON float numbers, and nlohmann compares them numerically with integers, so
    // a dumped 1 equals the expected 1.0.
    for (const auto &[x, y] : d.bars) bars.push_back({x, y});
    EXPECT_EQ(report["Chart2"]["PointSeries1"], bars);
    EXPECT_EQ(report["Chart6"]["BarSeries2"], bars);

    const json &bark = report["grdBarkData"];
    EXPECT_EQ(bark["RowCount"], d.barkRowCount);
    // ASSERT rather than EXPECT, so the loop below never indexes rows that are missing.
    ASSERT_EQ(bark["Rows"].size(), kBarkRows.size() + 1);
    // The index is shifted by one to skip the header row.
    for (std::size_t r = 0; r < kBarkRows.size(); ++r)
      EXPECT_EQ(bark["Rows"][r + 1], BarkRow(kBarkRows[r])) << "grdBarkData row " << r + 1;
  }
}

TEST(ResultTotalsDump, RegressionThroughTheOrigin) {
  const json report = TotalsReport("--cmbDim=0 --rbtLinearOrigo");
  // Through the origin, the label has no constant term.
  EXPECT_EQ(report["lblRegrLine"], "Y = (0.0083) * X   (n=8)");
  // Row 3 keeps the "100.00" of the plain dimension-0 case.
  EXPECT_EQ(Cell(report["grdResult"], 1, 3), "100.00");
}

TEST(ResultTotalsDump, NoStemSelected) {
  // With StmType 2, no stem is selected.
  const json report = TotalsReport("--cmbDim=0 --cmbStmType=2");
  const json &result = report["grdResult"];
  for (std::size_t row : {0, 1, 2, 3, 4, 5, 6}) EXPECT_EQ(Cell(result, 1, row), "-") << "grdResult row " << row;
  EXPECT_EQ(Cell(result, 3, 6), "-");
  // The ovality unit still shows while every value reads "-".
  EXPECT_EQ(Cell(result, 2, 4), "mm (M2)");
  EXPECT_EQ(report["lblRegrLine"], "Y = 0.0000 +(0.0000) * X   (n=0)");

  const json &counts = report["grdResult2b"];
  const std::pair<std::size_t, std::size_t> zeros[] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {2, 3}, {3, 3}};
  // Six count cells read "0", while (1, 3) reads "-".
  for (const auto &[col, row] : zeros) EXPECT_EQ(Cell(counts, col, row), "0") << "(" << col << ", " << row << ")";
  EXPECT_EQ(Cell(counts, 1, 3), "-");

  const json &classes = report["grdDiameterClass"];
  for (std::size_t col = 1; col < 9; ++col) {
    // Row 1 reads "0" in every column, and rows 2 to 4 are empty.
    EXPECT_EQ(Cell(classes, col, 1), "0") << "column " << col;
    for (std::size_t row = 2; row < 5; ++row) EXPECT_EQ(Cell(classes, col, row), "") << "(" << col << ", " << row << ")";
  }
  // RowCount stays 15 as in the first case, but only the header row is dumped.
  EXPECT_EQ(report["grdBarkData"]["RowCount"], 15);
  EXPECT_EQ(report["grdBarkData"]["Rows"].size(), 1u) << "the header only";
  EXPECT_TRUE(report["Chart2"]["PointSeries1"].empty());
}
