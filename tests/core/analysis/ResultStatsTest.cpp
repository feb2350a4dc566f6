// Tests of the statistics blocks and the chart scale.
#include "core/ResultStats.h"

#include "AnalysisTable.h"
#include "support/TestSupport.h"
#include "core/AppFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace analysis_test;

namespace {

// Passed as the operator argument, "All" takes every operator; the SelectionScopes cases show that
// any other string narrows the selection to that one name.
const std::string kAll = "All";

// Points (operator, machine): (100, 101), (200, 205); top (50, 50): references 100, 200, 50 with
// machine-operator differences 1, 5, 0.
TMainKtrFun BoundsTable() { return OneStem({MakeLog({{100, 200}, {101, 205}, {}, 50, 50})}); }

// Files are numbered from 1, so FileIDs[1] is the only file of the bounds table. A table with no
// files gives zero from every statistic. So does the bounds table when its single log is flagged
// LogError or LogExcl.
TEST(ResultStats, EmptyTableAndMarkedLogsGiveZero) {
  TMainKtrFun empty = MakeTable({});
  TMainKtrFun marked = BoundsTable();
  marked.FileIDs[1].stm[0].Log[0].LogError = true;
  TMainKtrFun excluded = BoundsTable();
  excluded.FileIDs[1].stm[0].Log[0].LogExcl = true;
  for (TMainKtrFun *m : {&empty, &marked, &excluded}) {
    // The argument order here is the table, the reference bounds lo and hi, the kind (0 diameter,
    // 1 length, 2 volume, 3 ovality), species, stem type, the comparison code, stem number (-1 for
    // all), file number (0 for all), operator and the outlier limit.
    EXPECT_EQ(CountSelectedLogs(*m, 0, 1000, 0, 0, 0, 0, -1, 0, kAll, 20), 0);
    EXPECT_EQ(CalcResultBlock1(*m, 0, 1000, 0, 0, 0, 0, kAll, 20), 0.0f);
    EXPECT_EQ(CalcDiameterBlock(*m, 0, 1000, 0, 0, 0, 0, -1, 0, kAll, 20), 0.0f);
    EXPECT_EQ(CalcDiameterBlock(*m, 0, 1000, 2, 0, 0, 0, -1, 0, kAll, 20), 0.0f);
    EXPECT_EQ(CalcDeviationStats(*m, 0, 1000, 0, 0, 0, 0, -1, 0, kAll, 20), 0.0f);
    EXPECT_EQ(WriteLogCounter(*m, -100, 100, 0, 1000, 0, 0, 0, 0, -1, 0, kAll, 20), 0);
    // CalcVolumeBlock takes no outlier limit, and here kind 2 with code 1 asks for a single field
    // of the log rather than a difference.
    EXPECT_EQ(CalcVolumeBlock(*m, 0, 1000, 2, 0, 0, 1, -1, 0, kAll), 0.0f);
    EXPECT_EQ(CalcAutoScale(*m, 0, 1000, 0, 0, 0, 0, kAll, 20), 0.0f);
  }
}

// A value is accepted when its operator reference r satisfies lo < r <= hi and its difference is
// no greater than the outlier limit.
TEST(ResultStats, AcceptanceBounds) {
  struct Case {
    const char *name;
    Integer lo, hi;
    Single outlier;
    Integer count;
  };
  // With references 100, 200, 50 and differences 1, 5, 0, the bounds 100..200 keep only 200. The
  // bounds 99..200 keep 100 and 200, and 0..199 keeps 100 and 50. A limit of 5 keeps all three
  // values, while 4.99 drops the 5.
  const Case cases[] = {
      {"everything", 0, 1000, 20, 3},
      {"reference equal to hi counts, equal to lo does not", 100, 200, 20, 1},
      {"just below lo", 99, 200, 20, 2},
      {"hi below a reference", 0, 199, 20, 2},
      {"difference equal to the limit counts", 0, 1000, 5, 3},
      {"difference above the limit", 0, 1000, 4.99f, 2},
  };
  for (const Case &c : cases) {
    TMainKtrFun m = BoundsTable();
    EXPECT_EQ(CountSelectedLogs(m, c.lo, c.hi, 0, 0, 0, 0, -1, 0, kAll, c.outlier), c.count) << c.name;
  }
}

// MakeLog takes the operator, machine and auditor points, then the operator, machine and auditor
// tops. Each point pair and the top give one value.
TEST(ResultStats, DiameterValuesPerPointAndTop) {
  // Three points and the top give four values; an operator point of 0 has no reference.
  TMainKtrFun m = OneStem({MakeLog({{300, 290, 280}, {302, 289, 283}, {301, 292, 280}, 270, 273, 268}),
                           MakeLog({{300, 0, 280}, {302, 250, 279}, {}, 270, 273})});
  // In the second log the operator point 0 drops only that value, so it adds three values to the
  // first log's four.
  EXPECT_EQ(CountSelectedLogs(m, 0, 1000, 0, 0, 0, 0, -1, 0, kAll, 20), 4 + 3);
  // Machine-operator: 2, -1, 3, 3 and 2, -1, 3.
  EXPECT_EQ(CalcDiameterBlock(m, 0, 1000, 0, 0, 0, 0, -1, 0, kAll, 20), static_cast<Single>(11.0L / 7));
  // Operator-auditor on the first log (the second has no auditor points): -1, -2, 0, 2.
  EXPECT_EQ(CountSelectedLogs(m, 0, 1000, 0, 0, 0, 1, -1, 0, kAll, 20), 4);
  // Code 1 gives operator minus auditor: 300-301, 290-292, 280-280, 270-268. The sum is -1 over 4
  // values. The second log has no auditor points and adds nothing.
  EXPECT_EQ(CalcDiameterBlock(m, 0, 1000, 0, 0, 0, 1, -1, 0, kAll, 20), -0.25f);
  // Machine-auditor: 1, -3, 3, 5.
  EXPECT_EQ(CalcDiameterBlock(m, 0, 1000, 0, 0, 0, 2, -1, 0, kAll, 20), 1.5f);
  // Mean operator reference of the accepted values.
  EXPECT_EQ(CalcResultBlock1(m, 0, 1000, 0, 0, 0, 0, kAll, 20), static_cast<Single>(1990.0L / 7));
}

// The count NoObsCtr claims six points, but only as many pairs are read as both arrays hold. That
// leaves the two machine points and the top: differences 2, -1, 3.
TEST(ResultStats, PointArraysShorterThanTheirCount) {
  TXXLog log = MakeLog({{300, 290, 280}, {302, 289}, {}, 270, 273});
  log.NoObsCtr = 6;
  TMainKtrFun m = OneStem({log});
  // The outlier limit of 1000000 keeps every difference, so only the short arrays limit the count.
  EXPECT_EQ(CountSelectedLogs(m, 0, 1000, 0, 0, 0, 0, -1, 0, kAll, 1000000), 3);
  EXPECT_EQ(CalcDiameterBlock(m, 0, 1000, 0, 0, 0, 0, -1, 0, kAll, 1000000), static_cast<Single>(4.0L / 3));
  // With the bounds 0 and 0 the scale still finds the largest difference, 3, so the scale does not
  // drop values by reference the way the counts do.
  EXPECT_EQ(CalcAutoScale(m, 0, 0, 0, 0, 0, 0, kAll, 1000000), 3.0f);
}

// Kind 1 compares lengths; the deviation is the sample one, dividing by n - 1. For 1, 2, 3 the
// mean is 2 and the squares sum to 2, and 2/2 gives 1. For 2, 4, 4, 4, 5, 5, 7, 9 the squares sum
// to 32 over 7. Fewer than three values give 0.
TEST(ResultStats, StandardDeviation) {
  struct Case {
    const char *name;
    std::vector<Integer> machineLengths; // the operator's are 400
    Single expected;
  };
  const Case cases[] = {
      {"1, 2, 3", {401, 402, 403}, 1.0f},
      {"two values are not enough", {401, 409}, 0.0f},
      {"2, 4, 4, 4, 5, 5, 7, 9", {402, 404, 404, 404, 405, 405, 407, 409}, static_cast<Single>(std::sqrt(32.0L / 7))},
      // Sums in 32 bits: 2^24 + 1 stays 2^24 (halves to even), so the sum is 2^24 and the mean 2^22;
      // the squares (3 * 2^22)^2 = 9 * 2^44, then + (2^22 - 1)^2 three times, each rounded to the
      // 2^24 steps of a 32-bit float: 12 * 2^44; sqrt(12 * 2^44 / 3) = 2^23. Extended sums would
      // give a mean of 2^22 + 0.75 and 8388607.5.
      {"32-bit sums: 2^24, 1, 1, 1", {400 + 16777216, 401, 401, 401}, 8388608.0f},
  };
  // Each log carries one length difference, its machine length minus 400. The outlier limit 2^25
  // lets the 2^24 difference through.
  for (const Case &c : cases) {
    std::vector<TXXLog> logs;
    for (Integer len : c.machineLengths)
      logs.push_back(MakeLog({{300}, {300}, {}, 280, 280, 0, 400, len}));
    TMainKtrFun m = OneStem(logs);
    EXPECT_EQ(CalcDeviationStats(m, 0, 1000, 1, 0, 0, 0, -1, 0, kAll, 33554432), c.expected) << c.name;
  }
}

// VolumeLog takes the operator, machine and auditor volumes, in that order.
TEST(ResultStats, VolumeDifferencesWeightedByVolume) {
  TMainKtrFun m = OneStem({VolumeLog(100, 110, 0), VolumeLog(300, 294, 0), VolumeLog(200, 0, 0)});
  // 100 * (10 - 6) / 400: 1 %, not the mean of 10 % and -2 %; the log without a machine volume
  // has no reference.
  EXPECT_EQ(CalcDiameterBlock(m, 0, 1000, 2, 0, 0, 0, -1, 0, kAll, 1000), 1.0f);
  // The other statistics take that log's -100 %.
  EXPECT_EQ(CountSelectedLogs(m, 0, 1000, 2, 0, 0, 0, -1, 0, kAll, 1000), 3);
  // With limit 20, the -100 % of the log without a machine volume is rejected and two values
  // remain.
  EXPECT_EQ(CountSelectedLogs(m, 0, 1000, 2, 0, 0, 0, -1, 0, kAll, 20), 2);
  // Operator-auditor without an operator volume: difference 0.
  TMainKtrFun ctrMissing = OneStem({VolumeLog(0, 110, 100)});
  // Code 1 compares operator with auditor. The missing operator volume yields difference 0, which
  // lies on both ends of the band 0..0 and is counted.
  EXPECT_EQ(WriteLogCounter(ctrMissing, 0, 0, 0, 1000, 2, 0, 0, 1, -1, 0, kAll, 20), 1);
}

// Kind 3 is ovality. With code 0 it averages the operator's differences between the two
// directions: 306-300, 290-287 and the top 284-280. That gives 6 + 3 + 4 = 13 over 3.
TEST(ResultStats, Ovality) {
  TXXLog log = MakeLog({{300, 290}, {}, {}, 280});
  log.CtrDiam1 = {300, 290};
  log.CtrDiam2 = {306, 287};
  log.CtrToDiam1 = 280;
  log.CtrToDiam2 = 284;
  log.AudDiam1 = {310};
  log.AudDiam2 = {300};
  TMainKtrFun m = OneStem({log});
  EXPECT_EQ(CalcDiameterBlock(m, 0, 1000, 3, 0, 0, 0, -1, 0, kAll, 20), static_cast<Single>(13.0L / 3));
  // The auditor's: one point (10) and a top without readings.
  EXPECT_EQ(CalcDiameterBlock(m, 0, 1000, 3, 0, 0, 2, -1, 0, kAll, 20), 10.0f);
}

TEST(ResultStats, BandCount) {
  TMainKtrFun m = BoundsTable();
  EXPECT_EQ(WriteLogCounter(m, 0, 1, 0, 1000, 0, 0, 0, 0, -1, 0, kAll, 20), 2) << "both band ends count";
  EXPECT_EQ(WriteLogCounter(m, 0.5f, 5, 0, 1000, 0, 0, 0, 0, -1, 0, kAll, 20), 2);
  EXPECT_EQ(WriteLogCounter(m, -8, 5, 0, 150, 0, 0, 0, 0, -1, 0, kAll, 20), 2);
}

// Points the data folder at a fresh temporary directory for each test, so a trace file can be
// looked for and read there.
class LogCounterTrace : public ::testing::Test {
protected:
  void SetUp() override { SetDataFolder(dir_.path() / "data"); }
  // Resets the data folder to an empty path, so later tests do not write into the removed
  // directory.
  void TearDown() override { SetDataFolder({}); }
  std::filesystem::path TracePath() const { return dir_.path() / "data" / "LogRäknare.txt"; }
  testsupport::TempDir dir_;
};

// Both calls count the same two in-band differences. Only the call with reference bounds 50 and
// 100 writes the trace file; the call with 49 leaves none.
TEST_F(LogCounterTrace, WrittenOnlyForTheTraceArguments) {
  // Operator 80, 90, 60 with machine 77, 96, 60: differences -3, 6 (outside the band), 0.
  TMainKtrFun m = OneStem({MakeLog({{80, 90}, {77, 96}, {}, 60, 60})});
  EXPECT_EQ(WriteLogCounter(m, -8.0f, 5.0f, 49, 100, 0, 0, 0, 0, -1, 0, kAll, 20), 2);
  EXPECT_FALSE(std::filesystem::exists(TracePath()));
  EXPECT_EQ(WriteLogCounter(m, -8.0f, 5.0f, 50, 100, 0, 0, 0, 0, -1, 0, kAll, 20), 2);
  EXPECT_EQ(WriteLogCounter(m, -8.0f, 5.0f, 50, 100, 0, 0, 0, 0, -1, 0, kAll, 20), 2);
  // Each traced call appends a header and one row per in-band value, -3 and 0; the 6 outside the
  // band is left out. Two calls therefore give the block twice, so the file is appended to and
  // never overwritten.
  const std::string once = "StmNr; Diff; Diam; FileName\n"
                           "Stm1 ;-3 ;80;/data/ktr/a.ktr\n"
                           "Stm2 ;0 ;60;/data/ktr/a.ktr\n";
  EXPECT_EQ(testsupport::ReadFileBytes(TracePath()), once + once);
}

// The data folder lies below a regular file and cannot be created, yet the count is still
// returned.
TEST_F(LogCounterTrace, UnwritableFolderDoesNotFailTheCount) {
  testsupport::WriteFileBytes(dir_.path() / "file", "x");
  SetDataFolder(dir_.path() / "file" / "sub");
  TMainKtrFun m = OneStem({MakeLog({{80, 90}, {77, 96}, {}, 60, 60})});
  EXPECT_EQ(WriteLogCounter(m, -8.0f, 5.0f, 50, 100, 0, 0, 0, 0, -1, 0, kAll, 20), 2);
}

TEST(ResultStats, VolumeBlockFields) {
  TXXLog log = VolumeLog(0, 0, 0);
  // Each volume field gets its position in the list below, 1 to 14, so every expected value names
  // the field it came from.
  Single next = 1;
  Single *fields[] = {&log.MchVol,     &log.CtrVol,      &log.AudVol,     &log.MchVolOrg,  &log.AudVolTB,
                      &log.MchVolTB,   &log.CtrVolTB,    &log.MchVolUb,   &log.CtrVolUb,   &log.AudVolUb,
                      &log.MchVolOrgUb, &log.AudVolTBUb, &log.MchVolTBUb, &log.CtrVolTBUb};
  for (Single *f : fields)
    *f = next++;
  log.MchToLen = 401;
  log.CtrToLen = 402;
  log.AudToLen = 403;
  TMainKtrFun m = OneStem({log});
  // Kind 2 codes 0..2 give the machine, operator and auditor lengths. Kind 4 codes 0..6 give the
  // first seven fields, and codes 10..16 give the other seven in list order. Kind 4 code 7, kind 3
  // and kind 2 code 3 give 0.
  const struct {
    Integer kind, code;
    Single value;
  } cases[] = {{2, 0, 401}, {2, 1, 402}, {2, 2, 403}, {4, 0, 1},   {4, 1, 2},   {4, 2, 3},   {4, 3, 4},
               {4, 4, 5},   {4, 5, 6},   {4, 6, 7},   {4, 10, 8},  {4, 11, 9},  {4, 12, 10}, {4, 13, 11},
               {4, 14, 12}, {4, 15, 13}, {4, 16, 14}, {4, 7, 0},   {3, 0, 0},   {2, 3, 0}};
  for (const auto &c : cases)
    EXPECT_EQ(CalcVolumeBlock(m, 0, 1000, c.kind, 0, 0, c.code, -1, 0, kAll), c.value)
        << "kind " << c.kind << " code " << c.code;
}

TEST(ResultStats, VolumeBlockSkipsMissingValues) {
  std::vector<TXXLog> logs;
  // The second VolumeLog argument is the machine volume, which kind 4 code 0 sums.
  for (Single v : {10.5f, 0.0f, 20.25f, -5.0f, 30.0f, 1200.0f})
    logs.push_back(VolumeLog(0, v, 0));
  TMainKtrFun m = OneStem(logs);
  // The bounds apply to the summed value itself, lo < v <= hi. For 0..1000 that keeps 10.5, 20.25
  // and 30, drops 0 and -5, and drops 1200 above hi, for a sum of 60.75. The range 10..25 keeps
  // 10.5 and 20.25.
  const struct {
    Integer lo, hi;
    Single sum;
  } cases[] = {{0, 1000, 60.75f}, {10, 25, 30.75f}, {0, 5, 0.0f},
               {20, 30, 50.25f} /* a value equal to hi counts */, {30, 1000, 0.0f} /* one equal to lo does not */};
  for (const auto &c : cases)
    EXPECT_EQ(CalcVolumeBlock(m, c.lo, c.hi, 4, 0, 0, 0, -1, 0, kAll), c.sum) << c.lo << " .. " << c.hi;
}

// The scale is the largest difference not above the last argument, and 0 when none fits. The
// differences 3, 12, 7, 0 give 7 under limit 10, 12 under 12, and none under 2.
TEST(ResultStats, AutoScale) {
  // Butt-end pair 3, top pair 12, points 7 and 0 (pairs with a zero are left out).
  TXXLog log = MakeLog({{300, 0, 290}, {307, 250, 290}, {}, 270, 282});
  log.CtrStDiam = 310;
  log.MchStDiam = 313;
  TMainKtrFun m = OneStem({log});
  EXPECT_EQ(CalcAutoScale(m, 0, 0, 0, 0, 0, 0, kAll, 10), 7.0f);
  EXPECT_EQ(CalcAutoScale(m, 0, 0, 0, 0, 0, 0, kAll, 12), 12.0f);
  EXPECT_EQ(CalcAutoScale(m, 0, 0, 0, 0, 0, 0, kAll, 2), 0.0f);
  // Volumes in whole %: 2.5 -> 2, 3.5 -> 4 (halves to even); equal volumes are left out.
  TMainKtrFun vol = OneStem({VolumeLog(200, 205, 0), VolumeLog(200, 207, 0), VolumeLog(200, 200, 0)});
  EXPECT_EQ(CalcAutoScale(vol, 0, 0, 2, 0, 0, 0, kAll, 3), 2.0f);
  EXPECT_EQ(CalcAutoScale(vol, 0, 0, 2, 0, 0, 0, kAll, 4), 4.0f);
}

// Without a file number, the scale reads only the current file. That is file 1 here, whose point
// 309 against 300 gives 9; file 2's gives 5. Its tops are 0 and are left out.
TEST(ResultStats, AutoScaleTakesTheCurrentFile) {
  std::vector<TXXFileID> files;
  files.push_back(MakeFile("a.ktr", {MakeStem({MakeLog({{300}, {309}, {}, 0, 0, 0, 400, 404})})}));
  files.push_back(MakeFile("b.ktr", {MakeStem({MakeLog({{300}, {305}, {}, 0, 0, 0, 400, 402})})}));
  TMainKtrFun m = MakeTable(std::move(files));
  EXPECT_EQ(CalcAutoScale(m, 0, 0, 0, 0, 0, 0, kAll, 20), 9.0f);
  m.CurFileNo = 2;
  EXPECT_EQ(CalcAutoScale(m, 0, 0, 0, 0, 0, 0, kAll, 20), 5.0f);
  // Kind 1 takes file 2's length difference, 402 against 400.
  EXPECT_EQ(CalcAutoScale(m, 0, 0, 1, 0, 0, 0, kAll, 20), 2.0f);
}

// Two files; file 1 has stems (species 1, type 1, "Anna"), (species 2, type 2, "Alla"), and a
// third stem beyond noStms; file 2 one stem (species 1, type 2, "Bo"). One value per stem: the
// length difference 1, 2, 3 and 4.
TEST(ResultStats, SelectionScopes) {
  // Every log gives the same diameters, so kind 1 sees only its length difference.
  const auto lenLog = [](Integer diff) { return MakeLog({{300}, {300}, {}, 280, 280, 0, 400, 400 + diff}); };
  std::vector<TXXStm> first;
  first.push_back(MakeStem({lenLog(1)}, 1, 1, "Anna"));
  first.push_back(MakeStem({lenLog(2)}, 2, 2, "Alla"));
  first.push_back(MakeStem({lenLog(3)}, 1, 1, "Anna"));
  std::vector<TXXFileID> files;
  files.push_back(MakeFile("a.ktr", std::move(first)));
  // File 1 holds three stems but declares two.
  files.back().noStms = 2;
  files.push_back(MakeFile("b.ktr", {MakeStem({lenLog(4)}, 1, 2, "Bo")}));
  TMainKtrFun m = MakeTable(std::move(files));
  struct Case {
    const char *name;
    Integer spcs, stmType, stemNo, fileNo;
    std::string op;
    Integer count;
    Single mean;
  };
  // The counts stop at noStms while the means still take the third stem. The mean of all is
  // 1+2+3+4 over 4, and for species 1 it is 1+3+4 over 3. Stem numbers start at 0, so stem 1 of
  // file 1 is the "Alla" stem with difference 2.
  const Case cases[] = {
      {"all (the count stops at noStms)", 0, 0, -1, 0, "All", 3, 2.5f},
      {"species 1", 1, 0, -1, 0, "All", 2, static_cast<Single>(8.0L / 3)},
      {"stem type 2", 0, 2, -1, 0, "All", 2, 3.0f},
      {"operator Bo", 0, 0, -1, 0, "Bo", 1, 4.0f},
      {"\"Alla\" is a driver name, not every operator", 0, 0, -1, 0, "Alla", 1, 2.0f},
      {"file 2", 0, 0, -1, 2, "All", 1, 4.0f},
      {"file 1, stem 1", 0, 0, 1, 1, "All", 1, 2.0f},
      {"stem beyond noStms", 0, 0, 2, 1, "All", 0, 3.0f},
      {"file past the table", 0, 0, -1, 3, "All", 0, 0.0f},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(CountSelectedLogs(m, 0, 1000, 1, c.spcs, c.stmType, 0, c.stemNo, c.fileNo, c.op, 10), c.count)
        << c.name;
    EXPECT_EQ(CalcDiameterBlock(m, 0, 1000, 1, c.spcs, c.stmType, 0, c.stemNo, c.fileNo, c.op, 10), c.mean)
        << c.name;
  }
  // A file outside the checked entries gives nothing.
  m.SelCrit.arr.resize(1);
  m.SelCrit.arr[0].FileName = "b.ktr";
  EXPECT_EQ(CountSelectedLogs(m, 0, 1000, 1, 0, 0, 0, -1, 0, "All", 10), 1);
  EXPECT_EQ(CalcVolumeBlock(m, 0, 1000, 2, 0, 0, 0, -1, 0, "All"), 404.0f);
}

} // namespace
