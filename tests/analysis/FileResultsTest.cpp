// Tests of the results per stem and per file.
#include "analysis/FileResults.h"

#include "ViewTables.h"
#include "core/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

using namespace view_test;

namespace {

TXXStm Stem(std::vector<TXXLog> logs, std::int64_t stmNo, Integer stmType, const std::string &date) {
  TXXStm s = MakeStem(std::move(logs), 1, stmType, "Anna", date);
  s.StmNo = stmNo;
  s.DateFull = "-";
  return s;
}

// File a.ktr: stem 101 (machine-operator differences 2, -1, 3, 3), stem 102 (0, 0, 1), a stem
// outside the period, a stem without comparable diameters and a stem without logs. File b.ktr
// is not ticked; every stem of c.ktr lies outside the period.
TMainKtrFun DiameterTable() {
  std::vector<TXXStm> a;
  TXXLog log0 = MakeLog({{300, 290, 280}, {302, 289, 283}, {}, 270, 273});
  log0.MchVol = 100.25f;
  log0.CtrVol = 98;
  log0.MchVolOrg = 101;
  a.push_back(Stem({log0}, 101, 2, "2024-05-01"));
  a[0].RandInt = 5;
  a[0].Auditor = "Rev";
  a[0].OperatorName = "Op";
  a[0].Site = "Site";
  a[0].CtrctNr = "K1";
  a[0].BarkType = 3;
  a[0].BarkLat = 60;
  a[0].Latitude = 59.5f;
  a[0].Longitude = 17.25f;
  a[0].StmNo1 = 1;
  a[0].StmNo2 = 2;
  a[0].StmNo3 = 3;
  TXXLog log1 = PointLog({120, 220}, {{250, 240}, {250, 240}, {}, 230, 231});
  log1.MchVol = 50;
  log1.CtrVol = 52;
  log1.MchVolOrg = 49.5f;
  a.push_back(Stem({log1}, 102, 1, "2024-05-02"));
  a[1].DateFull = "2024-05-02 08:00";
  a.push_back(Stem({MakeLog({{300, 290, 280}, {302, 289, 283}, {}, 270, 273})}, 103, 2, "2010-01-01"));
  a.push_back(Stem({MakeLog({{0}, {100}, {}, 0, 0})}, 104, 0, "2024-05-03"));
  a.push_back(Stem({}, 105, 1, "2024-05-04"));
  a[4].Spcs = 2;
  a[4].BarkType = 4;
  a[4].BarkLat = 61;
  a[4].Latitude = 60.125f;
  a[4].Longitude = 15.0625f;
  a[4].StmNo1 = 41;
  a[4].StmNo2 = 42;
  a[4].StmNo3 = 43;

  std::vector<TXXStm> b, c;
  b.push_back(Stem({MakeLog({{300, 290}, {310, 300}, {}, 280, 290})}, 201, 1, "2024-05-01"));
  c.push_back(Stem({MakeLog({{300, 290}, {310, 300}, {}, 280, 290})}, 301, 1, "2015-05-01"));

  std::vector<TXXFileID> files;
  files.push_back(MakeFile("a.ktr", std::move(a)));
  files.push_back(MakeFile("b.ktr", std::move(b)));
  files.push_back(MakeFile("c.ktr", std::move(c)));
  TXXFileID &fa = files[0];
  fa.Machine = "Mx";
  fa.MachineApplVer = "2.1";
  fa.CaliperApplVer = "C7";
  fa.EndDate = "2024-06-30";
  fa.Gpx = "G1";
  fa.sppName = "Spp";
  fa.sppId = "7";
  fa.sppType = "T";
  for (TXXFileID &f : files)
    if (f.EndDate.empty()) f.EndDate = "2024-06-30";
  TMainKtrFun m = MakeTable(std::move(files));
  m.SelCrit.arr.resize(2);
  m.SelCrit.arr[0].FileName = "a.ktr";
  m.SelCrit.arr[1].FileName = "c.ktr";
  // One class over all sizes whose best fit lies at +3 mm.
  m.ClassResult.Classes = {0, 1000};
  m.ClassResult.MeanDiff = {3, 0};
  return m;
}

struct Views {
  explicit Views(TMainKtrFun &m) : M(m) { AddSeries(chart, 3); }
  TFileResultsContext Context() {
    // Tolerance 2: the band is -2.5 .. 2.5.
    return TFileResultsContext{M,     grid,  chart, stemCount, {}, "2", 20, false, false, false,
                               [this] { ++logSelections; }, {}};
  }
  TMainKtrFun &M;
  TStringGrid grid{"grdFileRes", 39, 7};
  TChart chart{"Chart3"};
  Integer stemCount = 7;
  int logSelections = 0;
};

void ExpectRow(const TStringGrid &g, int row, const std::vector<std::pair<int, std::string>> &cells) {
  for (const auto &[col, text] : cells) EXPECT_EQ(g.Cell(col, row), text) << "row " << row << " column " << col;
}

TEST(FileResults, PerStemRowsAndStatistics) {
  TMainKtrFun m = DiameterTable();
  Views v(m);
  v.grid.SetCell(3, 5, "left from before");
  TFileResultsContext ctx = v.Context();
  ShowResultsPerStem(ctx);

  // The three selected stems with logs, in stem order, and nothing after them.
  ASSERT_EQ(v.grid.RowCount(), 4);
  ExpectRow(v.grid, 1, {{0, "a.ktr"}, {1, "Mx"}, {2, "Rev"}, {3, "Anna"}, {4, "Op"}, {5, "2.1 / C7"},
                        {6, "2024-06-30"}, {7, "2024-05-01"}, {8, "Site"}, {9, "K1"}, {10, "1.75"},
                        {11, "1.89"}, {12, "4"}, {13, "50.00"}, {14, "75.00"}, {15, "101"}, {16, "5"},
                        {17, "1"}, {18, ""}, {19, "OK"}, {20, "G1"}, {21, "Spp"}, {22, "7"}, {23, "T"},
                        {24, "3"}, {25, "60"}, {26, ""}, {29, ""}, {30, "59.500000"}, {31, "17.250000"},
                        {32, "1"}, {33, "2"}, {34, "3"}, {35, ""}, {36, ""}});
  // Differences 0, 0, 1: three observations are enough for a spread and the shares.
  ExpectRow(v.grid, 2, {{7, "2024-05-02 08:00"}, {10, "0.33"}, {11, "0.58"}, {12, "3"}, {13, "100.00"},
                        {14, "33.33"}, {15, "102"}, {18, "250"}, {19, "-"}});
  // A stem with logs but nothing to compare still gets its row.
  ExpectRow(v.grid, 3, {{10, "0.00"}, {11, "-"}, {12, "0"}, {13, "-"}, {14, "-"}, {15, "104"}, {19, ""}});
  EXPECT_EQ(v.grid.RowHeight(3), 17);
  EXPECT_EQ(v.grid.ColWidth(12), 48);
  EXPECT_EQ(v.logSelections, 1) << "the log marks are set again first";
  EXPECT_EQ(v.stemCount, 0);

  // A point with its spread per row that has three observations or more.
  const Extended sd0 = std::sqrt(10.75L / 3), sd1 = std::sqrt(1.0L / 3);
  ASSERT_EQ(v.chart.Series(0)->Count(), 2);
  EXPECT_FALSE(v.chart.Series(0)->XDateTime);
  const double x[] = {1, 2}, mean[] = {1.75, 1.0 / 3}, sd[] = {double(sd0), double(sd1)};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(v.chart.Series(0)->XValue(i), x[i]);
    EXPECT_NEAR(v.chart.Series(0)->YValue(i), mean[i], 1e-6);
    EXPECT_NEAR(v.chart.Series(1)->YValue(i), mean[i] + sd[i], 1e-5);
    EXPECT_NEAR(v.chart.Series(2)->YValue(i), mean[i] - sd[i], 1e-5);
  }
  EXPECT_EQ(v.chart.BottomAxis.Title, "Stam, löpande");
}

TEST(FileResults, PerFileRowsAndStatistics) {
  TMainKtrFun m = DiameterTable();
  Views v(m);
  TFileResultsContext ctx = v.Context();
  ShowResultsPerFile(ctx);

  // a.ktr only: b.ktr is not ticked and c.ktr has no stem in the period. One empty row follows.
  ASSERT_EQ(v.grid.RowCount(), 3);
  // Differences 2, -1, 3, 3, 0, 0, 1: mean 8/7, spread sqrt(104/42), 5 within 2.5 of zero and
  // 4 within 2.5 of the fit at +3.
  ExpectRow(v.grid, 1, {{0, "a.ktr"}, {2, "Rev"}, {3, "Anna"}, {4, "Op"}, {7, "-"}, {8, "Site"}, {9, "K1"},
                        {10, "1.14"}, {11, "1.57"}, {12, "7"}, {13, "71.43"}, {14, "57.14"}, {15, "-"},
                        {16, "-"}, {17, "2"}, {19, "-"}, {24, "4"}, {25, "61"}, {26, "150.3"}, {27, "150.0"},
                        {28, "0.0"}, {29, "150.5"}, {30, "60.1250000"}, {31, "15.0625000"}, {32, "41"},
                        {33, "42"}, {34, "43"}, {35, "4"}, {36, "3"}});
  for (int c = 0; c < 37; ++c) EXPECT_EQ(v.grid.Cell(c, 2), "") << c;
  EXPECT_EQ(v.logSelections, 0);
  ASSERT_EQ(v.chart.Series(0)->Count(), 1);
  EXPECT_NEAR(v.chart.Series(0)->YValue(0), 8.0 / 7, 1e-6);
  EXPECT_NEAR(v.chart.Series(1)->YValue(0), 8.0 / 7 + std::sqrt(104.0 / 42), 1e-5);
  EXPECT_EQ(v.chart.BottomAxis.Title, "Fil, löpande");
}

TEST(FileResults, EmptyTable) {
  TMainKtrFun m = MakeTable({});
  Views v(m);
  v.chart.BottomAxis.Title = "Fil nr";
  v.chart.Series(0)->AddXY(1, 1);
  TFileResultsContext ctx = v.Context();
  ShowResultsPerFile(ctx);
  EXPECT_EQ(v.grid.RowCount(), 2);
  for (int c = 0; c < 39; ++c) EXPECT_EQ(v.grid.Cell(c, 1), "");
  ShowResultsPerStem(ctx);
  EXPECT_EQ(v.grid.RowCount(), 1);
  EXPECT_EQ(v.chart.Series(0)->Count(), 0);
  EXPECT_EQ(v.chart.BottomAxis.Title, "Fil nr");
}

TEST(FileResults, MachineDiameterAtBreastHeight) {
  struct Case {
    const char *name;
    Integer height;
    Integer machinePoints;
    std::string dbh;
  } cases[] = {{"110 cm is too low", 110, 2, ""},       {"111 cm", 111, 2, "250"},
               {"134 cm", 134, 2, "250"},                {"135 cm is too high", 135, 2, ""},
               {"one machine point is not enough", 120, 1, ""}};
  for (const Case &c : cases) {
    TXXLog log = PointLog({c.height, c.height + 100}, {{250, 240}, {250, 240}, {}, 230, 231});
    log.NoObsMch = c.machinePoints;
    TMainKtrFun m = OneStem({log});
    Views v(m);
    TFileResultsContext ctx = v.Context();
    ShowResultsPerStem(ctx);
    EXPECT_EQ(v.grid.Cell(18, 1), c.dbh) << c.name;
  }
}

TEST(FileResults, VolumeColumnsOfStemRows) {
  TXXLog log = VolumeLog(100, 100.5f, 99);
  log.MchVolOrg = 101.5f;
  for (bool harvVol : {false, true}) {
    TMainKtrFun m = OneStem({log});
    Views v(m);
    TFileResultsContext ctx = v.Context();
    ctx.Settings.Dim = 2;
    ctx.HarvVol = harvVol;
    ShowResultsPerStem(ctx);
    // Whole numbers, halves to the even neighbour; the harvester's own volume only when it
    // does not stand for the section volume.
    ExpectRow(v.grid, 1, {{26, "100"}, {27, "100"}, {28, "99"}, {29, harvVol ? "" : "102"}});
    for (int dim : {0, 1}) {
      ctx.Settings.Dim = dim;
      ShowResultsPerStem(ctx);
      for (int c = 26; c <= 29; ++c) EXPECT_EQ(v.grid.Cell(c, 1), "") << "dimension " << dim;
    }
  }
}

TEST(FileResults, ChronologicalOrder) {
  TMainKtrFun m = DiameterTable();
  // The period reaches back to 1899; the stems that lay before it now lie after it.
  m.SelCrit.BeginDate = 0;
  m.FileIDs[1].stm[2].Date = "2031-01-01";
  m.FileIDs[3].stm[0].Date = "2031-01-01";
  TXXStm &first = m.FileIDs[1].stm[0];
  first.Date = "2024-05-01 10:20:30";
  // A century-old date is a placeholder: the chart puts the stem at its file's end date.
  m.FileIDs[1].stm[1].Date = "1900-01-01";
  m.FileIDs[1].stm[1].DateOriginal = "1900-01-01";
  Views v(m);
  TFileResultsContext ctx = v.Context();
  ctx.Chronological = true;
  ShowResultsPerStem(ctx);
  const TChartSeries &mean = *v.chart.Series(0);
  ASSERT_EQ(mean.Count(), 2);
  EXPECT_TRUE(mean.XDateTime);
  EXPECT_EQ(mean.XValue(0), EncodeDate(2024, 5, 1));
  EXPECT_EQ(mean.XValue(1), EncodeDate(2024, 6, 30));
  EXPECT_EQ(v.chart.Series(1)->Count(), 0);
  EXPECT_EQ(v.chart.Series(2)->Count(), 0);
  EXPECT_EQ(v.chart.BottomAxis.Title, "Stam, kronologisk ordning");
  // The stem keeps its own date: showing it is no reason to change what was read.
  EXPECT_EQ(m.FileIDs[1].stm[1].Date.str(), "1900-01-01");

  ShowResultsPerFile(ctx);
  ASSERT_EQ(mean.Count(), 1);
  EXPECT_EQ(mean.XValue(0), EncodeDate(2024, 6, 30));
  EXPECT_EQ(v.chart.BottomAxis.Title, "Fil, kronologisk ordning");

  // Back in running order the spread shows again.
  ctx.Chronological = false;
  ShowResultsPerFile(ctx);
  EXPECT_FALSE(mean.XDateTime);
  EXPECT_EQ(v.chart.Series(1)->Count(), 1);
}

TEST(FileResults, ConversionErrors) {
  TMainKtrFun m = DiameterTable();
  Views v(m);
  TFileResultsContext ctx = v.Context();
  ctx.Tolerance = "four";
  EXPECT_THROW(ShowResultsPerStem(ctx), EConvertError);

  // A stem date that does not convert stops the view; the rows before it stay.
  ctx.Tolerance = "2";
  m.FileIDs[1].stm[1].Date = "someday";
  try {
    ShowResultsPerStem(ctx);
    FAIL() << "no error";
  } catch (const EConvertError &e) {
    EXPECT_EQ(std::string(e.what()), "a.ktr: 'someday' is not a valid date");
  }
  EXPECT_EQ(v.grid.RowCount(), 2);
  EXPECT_EQ(v.grid.Cell(15, 1), "101");
}

TEST(FileResults, LogVolumePassOnTheSelectedStems) {
  TMainKtrFun m = DiameterTable();
  Views v(m);
  TFileResultsContext ctx = v.Context();
  std::vector<std::tuple<int, int, Single>> calls;
  ctx.VolumePass = [&](int f, int s, Single &taper) {
    calls.emplace_back(f, s, taper);
    taper += 1;
    for (TXXLog &log : m.FileIDs[static_cast<std::size_t>(f)].stm[static_cast<std::size_t>(s)].Log) log.MchVol = 7;
  };
  ShowResultsPerFile(ctx);
  // The taper starts at 0 and runs on through the stems visited, across files.
  const std::vector<std::tuple<int, int, Single>> expected = {{1, 0, 0}, {1, 1, 1}, {1, 3, 2}, {1, 4, 3}};
  EXPECT_EQ(calls, expected);
  // The row adds up what the pass wrote: the three logs of the selected stems, 7 each.
  EXPECT_EQ(v.grid.Cell(26, 1), "21.0");
}

} // namespace
