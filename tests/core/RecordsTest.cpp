// Tests of the measurement records and the file table.
#include "core/FileTable.h"

#include <gtest/gtest.h>

namespace {
// Every level (log vectors, log strings, stem vectors, settings) holds a non-default value, so
// each can be changed in a copy and checked in the original.
TXXStm StemWithTwoLogs() {
  TXXStm s;
  s.StmNo = 7;
  s.Spcsname = "Tall";
  s.noLogs = 2;
  s.Log.resize(2);
  s.Log[0].MchDiam = {310, 300};
  s.Log[0].ProductName = "Timmer";
  s.Log[0].LogErrorTxt = "(D)";
  s.Log[1].MchDiam = {220};
  s.stemDiam = {400, 380};
  s.CtrlStmSetting.Freq = 50;
  return s;
}
} // namespace

// Each change to the copy, down to the log vector and a single diameter, must leave the original
// as it was; a member shared between the two would fail here.
TEST(Records, CopiesAreIndependentValues) {
  const TXXStm original = StemWithTwoLogs();
  TXXStm copy = original;
  copy.Log[0].MchDiam[0] = 1;
  copy.Log[0].MchDiam.push_back(2);
  copy.Log[0].ProductName = "Massa";
  copy.Log[0].LogErrorTxt = "";
  copy.Log.pop_back();
  copy.stemDiam.clear();
  copy.Spcsname = "Gran";
  copy.CtrlStmSetting.Freq = 1;
  ASSERT_EQ(original.Log.size(), 2u);
  EXPECT_EQ(original.Log[0].MchDiam, (std::vector<Integer>{310, 300}));
  EXPECT_EQ(original.Log[0].ProductName, "Timmer");
  EXPECT_EQ(original.Log[0].LogErrorTxt, "(D)");
  EXPECT_EQ(original.stemDiam.size(), 2u);
  EXPECT_EQ(original.Spcsname, "Tall");
  EXPECT_EQ(original.CtrlStmSetting.Freq, 50);

  // A file copies its stems, and a stem its logs, all the way down.
  TXXFileID file;
  file.stm.push_back(original);
  // Nested fixed arrays of the caliper and tape settings are copied with the file too.
  file.CtrlCaliperTape[3].CaliperCtrl[9][1] = 25.5f;
  TXXFileID fileCopy = file;
  fileCopy.stm[0].Log[1].MchDiam[0] = 0;
  fileCopy.CtrlCaliperTape[3].CaliperCtrl[9][1] = 0;
  EXPECT_EQ(file.stm[0].Log[1].MchDiam[0], 220);
  EXPECT_EQ(file.CtrlCaliperTape[3].CaliperCtrl[9][1], 25.5f);
}

TEST(Records, FreshRecordsAndTheFileTable) {
  const TXXLog log;
  EXPECT_EQ(log.NoObsCtr + log.MchToDiam + log.CtrToLen, 0);
  EXPECT_EQ(log.MchVol, 0.0f);
  EXPECT_TRUE(log.MchDiam.empty());
  EXPECT_FALSE(log.LogError || log.LogExcl);
  const TXXFileID file;
  EXPECT_TRUE(file.stm.empty());
  EXPECT_FALSE(file.CorruptFile);
  EXPECT_EQ(file.CtrlCaliperTape[6].TapeCtrl[0][0], 0.0f);

  TMainKtrFun m;
  // HighFile is the last index of FileIDs: -1, 0 and 2 for 0, 1 and 3 elements.
  EXPECT_EQ(m.HighFile(), -1); // no files: loops 1..High run zero times
  m.FileIDs.resize(1);
  EXPECT_EQ(m.HighFile(), 0); // element 0 alone is still no file
  m.FileIDs.resize(3);
  m.CurFileNo = 2;
  EXPECT_EQ(m.HighFile(), 2);
  // ClearFiles empties the table and resets CurFileNo to 0.
  m.ClearFiles();
  EXPECT_TRUE(m.FileIDs.empty());
  EXPECT_EQ(m.CurFileNo, 0);
}

// Any index outside the vector, negative or past the end, reads as 0, as does any index into an
// empty vector.
TEST(Records, PointAtTreatsMissingPointsAsZero) {
  const std::vector<Integer> a = {5, 6};
  EXPECT_EQ(PointAt(a, 0), 5);
  EXPECT_EQ(PointAt(a, 1), 6);
  EXPECT_EQ(PointAt(a, 2), 0);
  EXPECT_EQ(PointAt(a, -1), 0);
  EXPECT_EQ(PointAt({}, 0), 0);
}
