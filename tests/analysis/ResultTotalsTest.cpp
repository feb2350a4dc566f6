// Tests of the result totals grids.
#include "DiameterTable.h"

#include "core/AppFolders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace results_test;

namespace {

using Cells = std::vector<std::string>;

Cells Column(const TStringGrid &g, int col) {
  Cells out;
  for (int r = 0; r < g.RowCount(); ++r) out.push_back(g.Cell(col, r));
  return out;
}

// Classes 0-200 and 200-300 with best-fit values 0 and 2, and a regression line.
void SetClassResult(TMainKtrFun &m) {
  m.ClassResult.Classes = {0, 200, 300, 400};
  m.ClassResult.MeanDiff = {0, 2, 0, 0};
  m.ClassResult.MeanN = {2, 3, 0, 0};
  m.ClassResult.k = -3.5f;
  m.ClassResult.l = 0.0125f;
  m.ClassResult.n = 5;
}

TEST(ResultTotals, Diameter) {
  ResultsFixture fx(DiameterTable());
  DiameterSettings(fx.ctx);
  SetClassResult(fx.m);
  fx.Show();
  // Accepted differences (reference above 0, |d| <= 5, unmarked logs): 2, 3, 0, 0, 1 at the
  // operator's 250, 240, 200, 205, 180; the chart plots the same five.
  //   mean 6 / 5 = 1.2; spread sqrt(6.8 / 4) = 1.304;
  //   within -1.5 .. 1.5: 0, 0, 1 = 3 of 5;
  //   around the best fit: 200 and 180 within 0 +/- 1.5, 250 and 240 within 2 +/- 1.5: 4 of 5;
  //   ovality |252 - 248| and |216 - 212|: 4, in % of the mean operator diameter 215: 1.86;
  //   best window of 8: -5 .. 3 holds all five.
  EXPECT_EQ(Column(fx.grdResult, 1), (Cells{"1.20", "1.30", "60.00", "80.00", "4.000", "100.00", "-5"}));
  EXPECT_EQ(fx.grdResult.Cell(2, 4), "mm (M2)");
  EXPECT_EQ(fx.grdResult.Cell(3, 4), "(1.9%)");
  EXPECT_EQ(fx.grdResult.Cell(3, 6), "3");
  // Stems 2 used; logs 4 less the one with an error; measurements 5 used, 4 not used, 1 outlier.
  EXPECT_EQ(fx.Row(fx.grdResult2b, 1, 1, 3), (Cells{"2", "0", ""}));
  EXPECT_EQ(fx.Row(fx.grdResult2b, 2, 1, 3), (Cells{"3", "1", ""}));
  EXPECT_EQ(fx.Row(fx.grdResult2b, 3, 1, 4), (Cells{"5", "4", "1", ""}));
  EXPECT_EQ(fx.lblRegrLine.Caption(), "Y = -3.5000 +(0.0125) * X   (n=5)");
}

// The band counts come from one walk, but the one argument set that WriteLogCounter traces to
// "LogRäknare.txt" (diameters, machine-operator, references 50 to 100, band -8 to 5) is still
// counted, and traced, by it.
TEST(ResultTotals, TheTracedBandIsStillTraced) {
  testsupport::TempDir dir;
  SetDataFolder(dir.path());
  ResultsFixture fx(DiameterTable());
  DiameterSettings(fx.ctx);
  fx.ctx.DevText = "6";
  // Class (50, 100] with best fit -1.5: the band -1.5 -/+ 6.5 is -8 .. 5; class (100, 1000] with
  // best fit 1 takes all five accepted differences (2, 3, 0, 0, 1) in -5.5 .. 7.5.
  fx.m.ClassResult.Classes = {0, 50, 100, 1000};
  fx.m.ClassResult.MeanDiff = {0, -1.5f, 1, 0};
  fx.m.ClassResult.MeanN = {0, 0, 5, 0};
  fx.Show();
  SetDataFolder({});
  EXPECT_EQ(fx.grdResult.Cell(1, 3), "100.00");
  // No reference lies in (50, 100]: the trace holds its header alone.
  EXPECT_EQ(testsupport::ReadFileBytes(dir.path() / "LogRäknare.txt"), "StmNr; Diff; Diam; FileName\n");
}

TEST(ResultTotals, RegressionLabel) {
  struct Case {
    bool linearLen, linearOrigo;
    const char *text;
  };
  const Case cases[] = {
      {true, false, "Y = -3.5000 +(0.0125) * X   (n=5)"},
      {false, true, "Y = (0.0125) * X   (n=5)"},
      {false, false, " - "},
  };
  for (const Case &c : cases) {
    ResultsFixture fx(DiameterTable());
    SetClassResult(fx.m);
    fx.ctx.LinearLen = c.linearLen;
    fx.ctx.LinearOrigo = c.linearOrigo;
    fx.Show();
    EXPECT_EQ(fx.lblRegrLine.Caption(), c.text);
  }
}

TEST(ResultTotals, NothingUsed) {
  TMainKtrFun table = DiameterTable();
  for (TXXStm &s : table.FileIDs[1].stm)
    for (TXXLog &log : s.Log) log.LogError = true;
  ResultsFixture fx(std::move(table));
  DiameterSettings(fx.ctx);
  // What an earlier run left must not stay.
  for (int r = 0; r < 7; ++r) fx.grdResult.SetCell(1, r, "9.99");
  fx.grdResult.SetCell(3, 6, "9");
  fx.Show();
  EXPECT_EQ(Column(fx.grdResult, 1), (Cells{"-", "-", "-", "-", "-", "-", "-"}));
  EXPECT_EQ(fx.grdResult.Cell(3, 4), "");
  EXPECT_EQ(fx.grdResult.Cell(3, 6), "-");
  // Stem and log counts stay numbers; the used measurements show "-". Not used: the eight rows
  // of marked logs with an operator value and the two missing ones.
  EXPECT_EQ(fx.Row(fx.grdResult2b, 1, 1, 2), (Cells{"2", "0"}));
  EXPECT_EQ(fx.Row(fx.grdResult2b, 2, 1, 2), (Cells{"0", "4"}));
  EXPECT_EQ(fx.Row(fx.grdResult2b, 3, 1, 3), (Cells{"-", "10", "0"}));
}

TEST(ResultTotals, LengthKeepsNoOvality) {
  LogData l0, l1;
  l0.mchLen = 405;
  l1.mchLen = 402;
  ResultsFixture fx(OneStem({MakeLog(l0), MakeLog(l1)}));
  fx.ctx.Dim = 1;
  for (int c = 1; c <= 3; ++c) fx.grdResult.SetCell(c, 4, "old");
  fx.Show();
  // Differences 5 and 2 against 400 cm: mean 3.5; two values have no spread; only the 2 lies
  // within +/-4.5 (no class result: the best-fit share is that share too); best window of 4
  // from 1 to 5.
  EXPECT_EQ(Column(fx.grdResult, 1), (Cells{"3.50", "-", "50.00", "50.00", "", "100.00", "1"}));
  EXPECT_EQ(fx.Row(fx.grdResult, 4, 1, 3), (Cells{"", "", ""}));
  EXPECT_EQ(fx.grdResult.Cell(3, 6), "5");
}

TEST(ResultTotals, Volume) {
  // Volumes 100 -> 102, 200 -> 199 and 1500 -> 1530 dm3: 2 %, -0.5 %, 2 %.
  ResultsFixture fx(OneStem({VolumeLog(100, 102, 0), VolumeLog(200, 199, 0), VolumeLog(1500, 1530, 0)}));
  fx.ctx.Dim = 2;
  fx.Show();
  // Mean, weighted by the volumes up to 1000 dm3: 100 * (2 - 1) / 300 = 0.33 %.
  // Spread and share within +/-4.5 % take every volume: sqrt(4.1667 / 2) = 1.44; 3 of 3.
  // Best window of 8 % over the volumes up to 1000 dm3: -6 .. 2 holds 2 of the 3 plotted.
  EXPECT_EQ(Column(fx.grdResult, 1), (Cells{"0.33", "1.44", "100.00", "100.00", "", "66.67", "-6"}));
  EXPECT_EQ(fx.grdResult.Cell(3, 6), "2");
  EXPECT_EQ(fx.grdResult2b.Cell(1, 3), "3");
}

TEST(ResultTotals, OvalityWithoutAcceptedDiameter) {
  // A point whose operator diameter is missing but whose two caliper readings are there.
  LogData d;
  d.ctr = {0};
  d.mch = {200};
  TXXLog log = MakeLog(d);
  log.CtrDiam1 = {200};
  log.CtrDiam2 = {196};
  ResultsFixture fx(OneStem({log}));
  fx.ctx.CtrlType = 0;
  fx.Show();
  EXPECT_EQ(fx.grdResult.Cell(1, 4), "4.000");
  EXPECT_EQ(fx.grdResult.Cell(3, 4), "-");
}

} // namespace

namespace {

// The unit of the ovality row names whose caliper the reference is: the operator's (M2) for
// machine-operator, the auditor's (M3) for operator-auditor and machine-auditor.
TEST(ResultTotals, OvalityUnitFollowsTheComparison) {
  const std::pair<Integer, const char *> cases[] = {{0, "mm (M2)"}, {1, "mm (M3)"}, {2, "mm (M3)"}};
  for (const auto &[ctrlType, unit] : cases) {
    ResultsFixture fx(DiameterTable());
    DiameterSettings(fx.ctx);
    fx.ctx.CtrlType = ctrlType;
    fx.Show();
    EXPECT_EQ(fx.grdResult.Cell(2, 4), unit) << "comparison " << ctrlType;
  }
}

// Only a log with an error that the log selection has not already left out counts as an
// excluded log; stem B's log B0 carries the error "Short log".
TEST(ResultTotals, ExcludedLogsByTheirMarks) {
  struct Case {
    bool error, excl;
    Cells usedAndExcluded; // grdResult2b row 2, columns 1 and 2
  };
  const Case cases[] = {
      {true, false, {"3", "1"}},
      {true, true, {"4", "0"}},
      {false, true, {"4", "0"}},
      {false, false, {"4", "0"}},
  };
  for (const Case &c : cases) {
    TMainKtrFun table = DiameterTable();
    TXXLog &b0 = table.FileIDs[1].stm[1].Log[0];
    b0.LogError = c.error;
    b0.LogExcl = c.excl;
    ResultsFixture fx(std::move(table));
    DiameterSettings(fx.ctx);
    fx.Show();
    EXPECT_EQ(fx.Row(fx.grdResult2b, 2, 1, 2), c.usedAndExcluded) << "LogError " << c.error << ", LogExcl " << c.excl;
  }
}

} // namespace
