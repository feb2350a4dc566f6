// Tests of the report's data grid.
#include "DiameterTable.h"

#include "core/Numbers.h"

#include <gtest/gtest.h>

using namespace results_test;

namespace {

using Cells = std::vector<std::string>;

void ExpectRow(const ResultsFixture &fx, int row, const Cells &expected, int first = 0) {
  EXPECT_EQ(fx.Row(fx.grdData, row, first, first + static_cast<int>(expected.size()) - 1), expected)
      << "grdData row " << row;
}

TEST(ResultData, DiameterRowsEveryCell) {
  ResultsFixture fx(DiameterTable());
  DiameterSettings(fx.ctx);
  fx.Show();
  // Ten rows: 4 logs and 6 points.
  ASSERT_EQ(fx.grdData.RowCount(), 12);
  const std::string A = "7", B = "8";
  // Columns 0 to 28, worked out from the table in DiameterTable.h with best-fit limit 2 and total
  // limit 5. Column 19 runs along the operator's log lengths: A1 starts at 400, B1 at 300.
  const Cells rows[] = {
      // A0 point 1: d = 2, equal to the best-fit limit: OK.
      {A, "252", "250", "0", "2", " - ", " - ", "1", "11", "OK", "OK", "70", "", "3", "251", "250", "249", "", "",
       "130", "a.ktr", "DBH", "252", "248", "4", "64", "S1", "T1", "Ok"},
      // A0 point 2: d = 3, between the limits.
      {A, "243", "240", "0", "3", " - ", " - ", "1", "11", "OK", "OK (ex regr)", "70", "", "3", "251", "250", "249",
       "", "", "230", "a.ktr", "", "0", "0", "4", "64", "S1", "T1", "Ok"},
      // A0 top: d = 6, beyond the total limit.
      {A, "220", "214", "0", "6", " - ", " - ", "1", "11", "OK", "Outlier", "70", "", "3", "251", "250", "249", "",
       "", "400", "a.ktr", "Log_top", "216", "212", "4", "64", "S1", "T1", "Ok"},
      {A, "200", "200", "0", "0", " - ", " - ", "1", "12", "OK", "OK", "70", "", "3", "251", "250", "249", "", "",
       "450", "a.ktr", "", "0", "0", "4", "64", "S1", "T1", "Ok"},
      // 205 above the 200 of the row above, same stem: increasing.
      {A, "205", "205", "0", "0", " - ", " - ", "1", "12", "OK", "OK", "70", "", "3", "251", "250", "249", "", "True",
       "550", "a.ktr", "", "0", "0", "4", "64", "S1", "T1", "Ok"},
      {A, "181", "180", "0", "1", " - ", " - ", "1", "12", "OK", "OK", "70", "", "3", "251", "250", "249", "", "",
       "750", "a.ktr", "Log_top", "0", "0", "4", "64", "S1", "T1", "Ok"},
      // B0 carries an error mark: no differences, its selection text in column 17.
      {B, "305", "300", "0", " - ", " - ", " - ", "1", "21", "-", "Log error: Short log", "80", "81", "", "0", "0", "0",
       "Excl", "", "100", "a.ktr", "DBH", "0", "0", "0", "0", "S1", "T1", "-"},
      {B, "0", "280", "0", " - ", " - ", " - ", "1", "21", "-", "Log error: Short log", "80", "81", "", "0", "0", "0",
       "Excl", "", "300", "a.ktr", "Log_top", "0", "0", "0", "0", "S1", "T1", "-"},
      {B, "150", "0", "0", " - ", " - ", " - ", "1", "22", "-", "Missing measurement", "80", "81", "", "0", "0", "0", "",
       "", "320", "a.ktr", "", "0", "0", "0", "0", "S1", "T1", "-"},
      // No machine top diameter either: probably a file without top values.
      {B, "0", "0", "0", " - ", " - ", " - ", "1", "22", "-", "Missing measurement (sti-file?)", "80", "81", "", "0",
       "0", "0", "", "", "500", "a.ktr", "Log_top", "0", "0", "0", "0", "S1", "T1", "-"},
  };
  for (int i = 0; i < 10; ++i) {
    ExpectRow(fx, 2 + i, rows[i]);
    ExpectRow(fx, 2 + i, Cells(27, ""), 29);
  }
  // Mean row over the five unmarked rows with an operator value and |d| below 5: M1 1081, M2 1075.
  ExpectRow(fx, 1, {"Medel", "216.2", "215.0", "", "1.20"});
  // Two marked rows and two missing ones are not used; one outlier.
  EXPECT_EQ(fx.grdResult2b.Cell(2, 3), "4");
  EXPECT_EQ(fx.grdResult2b.Cell(3, 3), "1");
  EXPECT_EQ(fx.outlierInt, 2);
  EXPECT_EQ(fx.duplicateChecks, 1);
}

TEST(ResultData, LengthRows) {
  // Operator against auditor: the second log has no auditor length.
  LogData l0;
  l0.mchLen = 405;
  l0.ctrLen = 400;
  l0.audLen = 398;
  l0.ctr = {250};
  l0.mch = {251};
  LogData l1;
  l1.mchLen = 300;
  l1.ctrLen = 300;
  l1.audLen = 0;
  TXXLog log0 = MakeLog(l0), log1 = MakeLog(l1);
  log0.LogID = 1;
  log1.LogID = 2;
  TXXStm stem = MakeStem({log0, log1}, 2, 1);
  stem.StmNo = 5;
  stem.StmNo1 = 50;
  std::vector<TXXFileID> files;
  files.push_back(MakeFile("len.ktr", {stem}));
  ResultsFixture fx(MakeTable(std::move(files)));
  fx.ctx.Dim = 1;
  fx.ctx.CtrlType = 1;
  fx.ctx.OutlierIntText = "2";
  fx.ctx.OutlierTot = 10;
  fx.Show();
  ASSERT_EQ(fx.grdData.RowCount(), 4);
  // The status judges machine against operator (d = 5) whatever the comparison.
  ExpectRow(fx, 2, {"5", "405", "400", "398", "5", "2", "7", "2", "1", "-", "OK (ex regr)", "50", "", "", "0", "0", "0",
                    "", "", "", "len.ktr", "", "", "", "0", "0", "", "", "-"});
  ExpectRow(fx, 3, {"5", "300", "300", "0", "0", " - ", " - ", "2", "2", "-", "Missing measurement", "50", "", "", "0",
                    "0", "0", "", "", "", "len.ktr", "", "", "", "0", "0", "", "", "-"});
  ExpectRow(fx, 1, {"Medel", "352.5", "350.0", "", "2.50"});
  EXPECT_EQ(fx.grdResult2b.Cell(2, 3), "1");
  EXPECT_EQ(fx.grdResult2b.Cell(3, 3), "0");
}

// File b.ktr, stem 9 (90, 91, 92), four logs compared machine against operator with best-fit
// limit 6 % and total limit 10.
TMainKtrFun VolumeTable() {
  TXXLog c0 = VolumeLog(100.25f, 105.5f, 100.25f);
  c0.LogID = 31;
  c0.MchVolOrg = 106;
  c0.MchVolOrgUb = 95.5f;
  c0.MchVolUb = 94;
  c0.CtrVolUb = 90;
  c0.AudVolUb = 90.5f;
  c0.MchVolTB = 1.5f;
  c0.CtrVolTB = 2;
  c0.AudVolTB = 2.25f;
  c0.MchVolTBUb = 1.25f;
  c0.CtrVolTBUb = 1.75f;
  c0.AudVolTBUb = 0;
  c0.AudStDiamOrg = 300;
  c0.MchSpp50Diam = 301;
  c0.CtrSpp50Diam = 302;
  c0.AudSpp50Diam = 303;
  TXXLog c1 = VolumeLog(0, 50, 40);
  c1.LogID = 32;
  c1.MchToDiam = 0;
  c1.AudStDiamOrg = 310; // shown on the first log only
  TXXLog c2 = VolumeLog(100, 80, 0);
  c2.LogID = 33;
  c2.MchToDiam = 150;
  TXXLog c3 = VolumeLog(100.75f, 102.5f, 97.5f);
  c3.LogID = 34;
  TXXStm stem = MakeStem({c0, c1, c2, c3}, 2, 0, "Anna", "2024-06-01");
  stem.StmNo = 9;
  stem.StmNo1 = 90;
  stem.StmNo2 = 91;
  stem.StmNo3 = 92;
  stem.Org = "Org1";
  TXXFileID file = MakeFile("b.ktr", {stem});
  file.Gpx = "G1";
  file.SdcGpx = "SG1";
  file.Machine = "M7";
  file.MachineApplVer = "4.2";
  file.sppId = "S2";
  file.sppType = "T2";
  std::vector<TXXFileID> files;
  files.push_back(std::move(file));
  return MakeTable(std::move(files));
}

TEST(ResultData, VolumeRows) {
  ResultsFixture fx(VolumeTable());
  fx.ctx.Dim = 2;
  fx.ctx.OutlierIntText = "6";
  fx.ctx.OutlierTot = 10;
  fx.Show();
  ASSERT_EQ(fx.grdData.RowCount(), 6);
  // Log 1: d = 5.25 dm3 (5.24 %): OK; equal operator and auditor volumes show " - ".
  ExpectRow(fx, 2, {"9", "105.50", "100.25", "100.25", "5", " - ", "5", "2", "31", "", "OK", "90", "91", "92", "0", "0",
                    "0", "", "", "", "", "", "", "", "0", "0", "S2", "T2", "-"});
  ExpectRow(fx, 2, {"1", "Org1", "2024-06-01", "b.ktr", "G1", "SG1", "M7", "4.2", "106.00", "105.50", "100.25",
                    "100.25", "1.50", "2.00", "2.25", "95.50", "94.00", "90.00", "90.50", "1.25", "1.75", "0.00",
                    "300", "301", "302", "303", ""},
            29);
  // Log 2: no operator volume, no machine top diameter.
  ExpectRow(fx, 3, {"9", "50.00", "0.00", "40.00", " - ", " - ", "10", "2", "32", "",
                    "Missing measurement (sti-file?)"});
  ExpectRow(fx, 3, {"2"}, 29);
  EXPECT_EQ(fx.grdData.Cell(51, 3), "");
  // Log 3: d = -20 dm3, -20 %.
  ExpectRow(fx, 4, {"9", "80.00", "100.00", "0.00", "-20", " - ", " - ", "2", "33", "", "Outlier"});
  // Log 4: differences 1.75, 3.25 and 5 dm3 rounded to whole dm3.
  ExpectRow(fx, 5, {"9", "102.50", "100.75", "97.50", "2", "3", "5", "2", "34", "", "OK"});
  // Mean of logs 1 and 4; no mean difference for volumes.
  ExpectRow(fx, 1, {"Medel", "104.0", "100.5", "", ""});
  EXPECT_EQ(fx.grdResult2b.Cell(2, 3), "1");
  EXPECT_EQ(fx.grdResult2b.Cell(3, 3), "1");
  for (int r = 2; r <= 5; ++r) EXPECT_EQ(fx.grdData.Cell(55, r), "") << r;
}

TEST(ResultData, StatusBoundaries) {
  struct Case {
    const char *name;
    Integer dim, ctrlType;
    Single m1, m2, m3; // point diameters, lengths or volumes
    const char *status;
    bool inMean;
  };
  // Best-fit limit 2, total limit 5 (volumes in % of the operator's volume).
  const Case cases[] = {
      {"difference equal to the best-fit limit", 0, 0, 202, 200, 0, "OK", true},
      {"difference equal to the total limit", 0, 0, 195, 200, 0, "Outlier", false},
      // Not judged by its difference, so not an outlier either.
      {"auditor missing, operator against auditor", 0, 1, 230, 200, 0, "Missing measurement", false},
      {"auditor missing, machine against auditor", 1, 2, 400, 400, 0, "Missing measurement", true},
      // Machine against auditor needs no operator value.
      {"operator missing, machine against auditor", 1, 2, 400, 0, 400, "Outlier", false},
      {"no operator volume but an auditor one", 2, 2, 100, 0, 100, "CtrCol error", false},
      {"volume 5 % off", 2, 0, 105, 100, 0, "Outlier", false},
      {"volume 3 % off", 2, 0, 103, 100, 0, "OK (ex regr)", true},
  };
  for (const Case &c : cases) {
    LogData d;
    if (c.dim == 0) {
      d.mch = {static_cast<Integer>(c.m1)};
      d.ctr = {static_cast<Integer>(c.m2)};
      d.aud = {static_cast<Integer>(c.m3)};
    } else if (c.dim == 1) {
      d.mchLen = static_cast<Integer>(c.m1);
      d.ctrLen = static_cast<Integer>(c.m2);
      d.audLen = static_cast<Integer>(c.m3);
    } else {
      d.mchVol = c.m1;
      d.ctrVol = c.m2;
      d.audVol = c.m3;
      d.mchTo = 100;
    }
    ResultsFixture fx(OneStem({MakeLog(d)}));
    fx.ctx.Dim = c.dim;
    fx.ctx.CtrlType = c.ctrlType;
    fx.ctx.OutlierIntText = "2";
    fx.ctx.OutlierTot = 5;
    fx.Show();
    EXPECT_EQ(fx.grdData.Cell(10, 2), c.status) << c.name;
    EXPECT_EQ(fx.grdResult2b.Cell(3, 3), std::string(c.status) == "Outlier" ? "1" : "0") << c.name;
    // The mean row takes machine and operator values when the operator's is there.
    EXPECT_EQ(fx.grdData.Cell(1, 1) != "0", c.inMean) << c.name;
  }
}

// Stems whose rows share stem numbers, log id, log number and date are copies: every row after
// the first of its key is marked. Keys are compared field by field.
TEST(ResultData, DuplicateVolumeRows) {
  auto stem = [](std::int64_t n1, std::int64_t n2, std::int64_t n3, const std::string &date) {
    TXXLog log = VolumeLog(100, 101, 0);
    log.LogID = 31;
    TXXStm s = MakeStem({log}, 1, 1, "Anna", date);
    s.StmNo1 = n1;
    s.StmNo2 = n2;
    s.StmNo3 = n3;
    return s;
  };
  std::vector<TXXFileID> files;
  files.push_back(MakeFile("1.ktr", {stem(90, 91, 92, "2024-06-01")}));
  files.push_back(MakeFile("2.ktr", {stem(90, 91, 92, "2024-06-01"), stem(909, 1, 92, "2024-06-01"),
                                     stem(90, 91, 92, "2024-06-02"), stem(90, 91, 92, "2024-06-01")}));
  ResultsFixture fx(MakeTable(std::move(files)));
  fx.ctx.Dim = 2;
  fx.Show();
  const std::string marks[] = {"", "Dublett", "", "", "Dublett"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(fx.grdData.Cell(55, 2 + i), marks[i]) << "row " << 2 + i;
}

TEST(ResultData, DiameterRowsAreNotMarkedAsDuplicates) {
  // Two copies of a stem in two files: the points of a log share one key, but only volume rows
  // carry what tells copies apart.
  std::vector<TXXFileID> files;
  for (const char *name : {"1.ktr", "2.ktr"}) {
    LogData d;
    d.ctr = {200, 190};
    d.mch = {201, 190};
    TXXStm s = MakeStem({MakeLog(d)});
    s.StmNo1 = 5;
    files.push_back(MakeFile(name, {s}));
  }
  ResultsFixture fx(MakeTable(std::move(files)));
  fx.Show();
  ASSERT_EQ(fx.grdData.RowCount(), 8);
  for (int r = 0; r < fx.grdData.RowCount(); ++r) EXPECT_EQ(fx.grdData.Cell(55, r), "") << r;
}

TEST(ResultData, OnlyAuditorStemsNeedOperatorVolumes) {
  std::vector<TXXStm> stems = {MakeStem({VolumeLog(0, 100, 90)}), MakeStem({VolumeLog(80, 81, 79)})};
  stems[0].StmNo = 1;
  stems[1].StmNo = 2;
  for (bool only : {false, true}) {
    std::vector<TXXFileID> files;
    files.push_back(MakeFile("a.ktr", stems));
    ResultsFixture fx(MakeTable(std::move(files)));
    fx.ctx.Dim = 2;
    fx.ctx.OnlyM3Stems = only;
    fx.Show();
    // The grid is sized for both stems either way.
    ASSERT_EQ(fx.grdData.RowCount(), 4);
    EXPECT_EQ(fx.grdData.Cell(0, 2), only ? "2" : "1") << only;
    EXPECT_EQ(fx.grdData.Cell(0, 3), only ? "" : "2") << only;
  }
}

TEST(ResultData, StemFilter) {
  struct Case {
    const char *name;
    Integer spcs, stmType, operatorIndex;
    const char *operatorText;
    std::vector<std::string> stems; // StmNo of the rows written
  };
  const Case cases[] = {
      {"everything", 0, 0, 0, "Alla", {"1", "2", "3"}},
      {"species 2", 2, 0, 0, "Alla", {"2"}},
      {"random stems", 0, 2, 0, "Alla", {"3"}},
      {"operator Bo", 0, 0, 2, "Bo", {"2", "3"}},
      {"first operator entry never filters", 0, 0, 0, "Bo", {"1", "2", "3"}},
  };
  for (const Case &c : cases) {
    std::vector<TXXStm> stems = {MakeStem({VolumeLog(10, 10, 10)}, 1, 1, "Anna"),
                                 MakeStem({VolumeLog(10, 10, 10)}, 2, 1, "Bo"),
                                 MakeStem({VolumeLog(10, 10, 10)}, 1, 2, "Bo")};
    for (int i = 0; i < 3; ++i) stems[static_cast<std::size_t>(i)].StmNo = i + 1;
    std::vector<TXXFileID> files;
    files.push_back(MakeFile("a.ktr", stems));
    ResultsFixture fx(MakeTable(std::move(files)));
    fx.ctx.Dim = 1;
    fx.ctx.Spcs = c.spcs;
    fx.ctx.StmType = c.stmType;
    fx.ctx.OperatorIndex = c.operatorIndex;
    fx.ctx.OperatorText = c.operatorText;
    fx.Show();
    std::vector<std::string> written;
    for (int r = 2; r < fx.grdData.RowCount(); ++r)
      if (!fx.grdData.Cell(0, r).empty()) written.push_back(fx.grdData.Cell(0, r));
    EXPECT_EQ(written, c.stems) << c.name;
  }
}

TEST(ResultData, DuplicateStemsMarkedByTheCheckAreLeftOut) {
  ResultsFixture fx(DiameterTable());
  DiameterSettings(fx.ctx);
  // A flag left from an earlier call is cleared first; the check then marks stem B.
  fx.m.FileIDs[1].stm[0].DuplicateStem = true;
  fx.ctx.CheckDuplicateStems = [&fx] { fx.m.FileIDs[1].stm[1].DuplicateStem = true; };
  ShowResults(fx.ctx);
  // The grid is sized before the check, for both stems.
  ASSERT_EQ(fx.grdData.RowCount(), 12);
  EXPECT_EQ(fx.grdData.Cell(0, 7), "7");
  EXPECT_EQ(fx.grdData.Cell(0, 8), "");
  EXPECT_FALSE(fx.m.FileIDs[1].stm[0].DuplicateStem);
}

TEST(ResultData, NothingSelectedLeavesNoOldRows) {
  ResultsFixture fx(DiameterTable());
  DiameterSettings(fx.ctx);
  fx.Show();
  ASSERT_EQ(fx.grdData.Cell(4, 1), "1.20");
  // The period no longer takes the stems.
  fx.m.SelCrit.EndDate = EncodeDate(2021, 1, 1);
  fx.Show();
  ASSERT_EQ(fx.grdData.RowCount(), 2);
  ExpectRow(fx, 1, {"Medel", "0", "0", "", ""});
}

TEST(ResultData, BadLimitTextStopsAfterClearingTheCharts) {
  ResultsFixture fx(DiameterTable());
  DiameterSettings(fx.ctx);
  fx.Show();
  ASSERT_GT(fx.Chart1.Series(0)->Count(), 0);
  fx.ctx.OutlierIntText = "2x";
  EXPECT_THROW(fx.Show(), EConvertError);
  EXPECT_EQ(fx.Chart1.Series(0)->Count(), 0);
  EXPECT_EQ(fx.duplicateChecks, 1);
}

} // namespace
