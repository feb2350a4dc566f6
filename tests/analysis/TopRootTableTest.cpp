// Tests of the top-root volume table.
#include "analysis/TopRootTable.h"

#include "ViewTables.h"
#include "ui/Control.h"

#include <gtest/gtest.h>

using namespace view_test;

namespace {

struct Volumes {
  Single org, tb, ctr, mch, aud, mchTb, ctrTb;  // on bark
  Single orgUb, tbUb, ctrUb, mchUb, audUb, mchTbUb, ctrTbUb;
};

TXXLog LogWith(const Volumes &v) {
  TXXLog log = VolumeLog(v.ctr, v.mch, v.aud);
  log.MchVolOrg = v.org;
  log.AudVolTB = v.tb;
  log.MchVolTB = v.mchTb;
  log.CtrVolTB = v.ctrTb;
  log.MchVolOrgUb = v.orgUb;
  log.AudVolTBUb = v.tbUb;
  log.CtrVolUb = v.ctrUb;
  log.MchVolUb = v.mchUb;
  log.AudVolUb = v.audUb;
  log.MchVolTBUb = v.mchTbUb;
  log.CtrVolTBUb = v.ctrTbUb;
  return log;
}

// t.hqc: a random stem of two logs with every volume, an operator-selected stem without the
// auditor's top-root volume under bark, a stem outside the period and a stem without logs.
TXXFileID TopRootFile() {
  std::vector<TXXStm> stems;
  stems.push_back(MakeStem({LogWith({100, 90, 95, 98, 97, 99, 96, 80, 72.5f, 76, 78, 77, 79, 75}),
                            LogWith({50.5f, 45, 47, 49, 48, 50, 47.5f, 40, 37.5f, 38, 39, 38, 39, 37})},
                           1, 2));
  stems[0].StmNo = 11;
  stems[0].BarkType = 3;
  stems[0].HarvMeas = true;
  stems[0].Org = "Org";
  stems.push_back(MakeStem({LogWith({200, 210, 205, 201, 202, 203, 204, 160, 0, 165, 161, 162, 163, 164})}, 2, 1));
  stems[1].StmNo = 12;
  stems.push_back(MakeStem({LogWith({200, 210, 205, 201, 202, 203, 204, 160, 150, 165, 161, 162, 163, 164})}, 2, 1,
                           "Anna", "2012-01-01"));
  stems.push_back(MakeStem({}, 2, 1));
  TXXFileID f = MakeFile("t.hqc", std::move(stems));
  f.sppId = "S1";
  f.Gpx = "G";
  f.SdcGpx = "SG";
  return f;
}

struct Table {
  explicit Table(TMainKtrFun &m) : M(m) { AddSeries(chart, 5); }
  TTopRootContext Context(Integer dim) {
    TResultSettings s;
    s.Dim = dim;
    return TTopRootContext{M, grid, chart, stemCount, s, false, [this] { ++logSelections; }};
  }
  TMainKtrFun &M;
  TStringGrid grid{"grdTopButtVol", 28, 100};
  TChart chart{"Chart1VolUb"};
  Integer stemCount = 3;
  int logSelections = 0;
};

void ExpectRow(const TStringGrid &g, int row, const std::vector<std::string> &cells) {
  for (int c = 0; c < static_cast<int>(cells.size()); ++c)
    EXPECT_EQ(g.Cell(c, row), cells[static_cast<std::size_t>(c)]) << "row " << row << " column " << c;
}

TEST(TopRootTable, StemRowsTotalsAndChart) {
  std::vector<TXXFileID> files;
  files.push_back(TopRootFile());
  TMainKtrFun m = MakeTable(std::move(files));
  Table t(m);
  t.grid.SetCell(5, 60, "left from before");
  t.chart.Series(3)->SetColor(clRed);
  TTopRootContext ctx = t.Context(2);
  ShowTopRootVolumes(ctx);

  // On bark 150.5 against 135 (+11.48 %), under bark 120 against 110 (+9.09 %); sums of two logs,
  // whole numbers with halves to the even neighbour.
  ExpectRow(t.grid, 1,
            {"11", "150", "135", "11.5%", "120", "110", "9.1%", "1", "3", "S1", "OK", "OK", "", "t.hqc", "Org", "G",
             "SG", "147", "142", "145", "149", "144", "117", "114", "115", "118", "112", ""});
  // Without the auditor's top-root volume under bark that block stays empty.
  ExpectRow(t.grid, 2,
            {"12", "200", "210", "-4.8%", "", "", "", "2", "0", "S1", "-", "-", "", "t.hqc", "", "G", "SG", "201",
             "205", "202", "203", "204", "", "", "", "", "", ""});
  // One file: the totals follow the stem rows directly.
  ASSERT_EQ(t.grid.RowCount(), 5);
  ExpectRow(t.grid, 3, {"Total", "350", "345", "1.4%", "120", "110", "9.1%", ""});
  ExpectRow(t.grid, 4, {"Stddev", "", "", "", "", "", "", ""});
  EXPECT_EQ(t.grid.RowHeight(4), 17);
  EXPECT_EQ(t.logSelections, 1);
  EXPECT_EQ(t.stemCount, 0);

  // The random stem plots on series 0; the other has no under-bark top-root volume, so no point
  // and no zero-line point either.
  ASSERT_EQ(Points(t.chart, 0).size(), 1u);
  EXPECT_EQ(t.chart.Series(0)->XValue(0), 110);
  EXPECT_NEAR(t.chart.Series(0)->YValue(0), 1000.0 / 110, 1e-6);
  EXPECT_TRUE(Points(t.chart, 3).empty());
  EXPECT_EQ(Points(t.chart, 4), (std::vector<std::pair<double, double>>{{110, 0}}));
  EXPECT_EQ(t.chart.Series(3)->SeriesColor, clBlue);
}

TEST(TopRootTable, OperatorSelectedStemPlotsOnItsOwnSeries) {
  std::vector<TXXFileID> files;
  files.push_back(TopRootFile());
  files[0].stm[0].StmType = 1;
  TMainKtrFun m = MakeTable(std::move(files));
  Table t(m);
  TTopRootContext ctx = t.Context(2);
  ShowTopRootVolumes(ctx);
  EXPECT_TRUE(Points(t.chart, 0).empty());
  ASSERT_EQ(Points(t.chart, 3).size(), 1u);
  EXPECT_EQ(t.grid.Cell(10, 1), "-");
}

TEST(TopRootTable, EmptyRowsPerFileBeforeTheTotals) {
  // Three files; only the first has stems, and its one stem has no top-root volume on bark.
  std::vector<TXXFileID> files;
  files.push_back(TopRootFile());
  files[0].stm.erase(files[0].stm.begin()); // stem 12 first, without under-bark top-root volume
  files[0].stm.resize(1);
  files[0].noStms = 1;
  for (TXXLog &log : files[0].stm[0].Log) log.AudVolTB = 0;
  files.push_back(MakeFile("u.hqc", {}));
  files.push_back(MakeFile("v.hqc", {}));
  TMainKtrFun m = MakeTable(std::move(files));
  Table t(m);
  TTopRootContext ctx = t.Context(2);
  ShowTopRootVolumes(ctx);
  ASSERT_EQ(t.grid.RowCount(), 6);
  EXPECT_EQ(t.grid.Cell(0, 1), "12");
  for (int c : {1, 2, 3, 17}) EXPECT_EQ(t.grid.Cell(c, 1), "") << c;
  for (int row : {2, 3})
    for (int c = 0; c < 28; ++c) EXPECT_EQ(t.grid.Cell(c, row), "") << row << " " << c;
  // The on-bark sums are 0, so their difference stays empty.
  ExpectRow(t.grid, 4, {"Total", "0", "0", "", "0", "0", ""});
  EXPECT_EQ(t.grid.Cell(0, 5), "Stddev");
}

TEST(TopRootTable, OnlyTheVolumeDimensionHasRows) {
  for (Integer dim : {0, 1}) {
    std::vector<TXXFileID> files;
    files.push_back(TopRootFile());
    files.push_back(MakeFile("u.hqc", {}));
    TMainKtrFun m = MakeTable(std::move(files));
    Table t(m);
    TTopRootContext ctx = t.Context(dim);
    ShowTopRootVolumes(ctx);
    // The header, one empty row and one per file: no stems, no totals.
    ASSERT_EQ(t.grid.RowCount(), 4) << dim;
    for (int row = 1; row < 4; ++row)
      for (int c = 0; c < 28; ++c) EXPECT_EQ(t.grid.Cell(c, row), "") << dim << " " << row << " " << c;
    for (int s = 0; s < 5; ++s) EXPECT_EQ(t.chart.Series(s)->Count(), 0) << dim;
  }
}

} // namespace
