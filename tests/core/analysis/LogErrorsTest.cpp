// Tests of the marks on logs that cannot be compared.
#include "core/LogErrors.h"

#include "AnalysisTable.h"

#include <gtest/gtest.h>

using namespace analysis_test;

namespace {

const TXXLog &LogOf(const TMainKtrFun &m, int stem, int log) { return m.FileIDs[1].stm[stem].Log[log]; }

TEST(CheckLogErrors, ReasonsByDimension) {
  struct Case {
    const char *name;
    Integer dim;
    LogData log;
    const char *text;
  };
  const Case cases[] = {
      {"length dimension ignores a missing top", 1, {{300, 290}, {301, 291}, {}, 0, 280, 0}, "()"},
      {"length dimension marks a missing length", 1, {{300, 290}, {301, 291}, {}, 280, 280, 0, 0, 400, 0}, "(length)"},
      {"top, length and no diameters", 0, {{0, 0, 0}, {301, 291, 280}, {0, 0, 0}, 0, 270, 0, 0, 400, 0},
       "(top diam, length, all diam)"},
      {"auditor top diameter is enough", 0, {{300, 290}, {301, 291}, {}, 0, 280, 281}, "()"},
      {"no machine top: nothing to compare", 2, {{300, 290}, {301, 291}, {}, 0, 0, 0}, "()"},
      {"taper two points back", 0, {{300, 290, 295, 297}, {}, {}, 280}, "(taper)"},
      {"steady taper", 0, {{300, 290, 280}, {}, {}, 270}, "()"},
      {"a point equal to the one two points back is no taper", 0, {{290, 300, 290}, {}, {}, 280}, "()"},
      {"a point after two equal ones is no taper", 0, {{290, 290, 295}, {}, {}, 280}, "()"},
      {"a top equal to the point two back is no taper", 0, {{280, 290}, {}, {}, 280}, "()"},
      {"length then two taper points", 0, {{300, 290, 295, 297, 298}, {}, {}, 250, 0, 0, 0, 0, 0},
       "(length, taper, taper)"},
      {"zero points are passed over", 0, {{300, 0, 290, 295, 0, 297}, {}, {}, 280}, "(taper)"},
      {"top diameter as the point after the last", 0, {{280, 290}, {}, {}, 300}, "(taper)"},
      {"top taper not added to an earlier mark", 0, {{280, 290}, {}, {}, 300, 0, 0, 0, 0, 0}, "(length)"},
      {"auditor diameters alone are diameters", 0, {{0, 0}, {}, {300, 290}, 280}, "()"},
      {"length dimension ignores missing diameters", 1, {{0, 0}, {}, {}, 0}, "()"},
  };
  for (const Case &c : cases) {
    TMainKtrFun m = OneStem({MakeLog(c.log)});
    CheckLogErrors(m, c.dim, false);
    const TXXLog &log = LogOf(m, 0, 0);
    EXPECT_EQ(log.LogErrorTxt.str(), c.text) << c.name;
    EXPECT_EQ(log.LogError, std::string(c.text) != "()") << c.name;
  }
}

TEST(CheckLogErrors, ClearsEarlierMarksAndKeepsEntryZero) {
  TMainKtrFun m = OneStem({MakeLog({{300, 290, 280}, {}, {}, 270}), MakeLog({{260, 0, 250}, {}, {}, 0, 240})});
  m.FileIDs[0].stm.push_back(MakeStem({MakeLog({{300, 310, 320}, {}, {}, 330})}));
  for (TXXLog &log : m.FileIDs[1].stm[0].Log) {
    log.LogError = true;
    log.LogErrorTxt = "(old)";
  }
  CheckLogErrors(m, 0, false);
  const auto first = std::make_pair(LogOf(m, 0, 0).LogError, LogOf(m, 0, 0).LogErrorTxt.str());
  const auto second = std::make_pair(LogOf(m, 0, 1).LogError, LogOf(m, 0, 1).LogErrorTxt.str());
  EXPECT_EQ(first, std::make_pair(false, std::string("()")));
  EXPECT_EQ(second, std::make_pair(true, std::string("(top diam)")));
  CheckLogErrors(m, 0, false);
  EXPECT_EQ(std::make_pair(LogOf(m, 0, 1).LogError, LogOf(m, 0, 1).LogErrorTxt.str()), second);
  // Entry 0 is never a file.
  EXPECT_FALSE(m.FileIDs[0].stm[0].Log[0].LogError);
  EXPECT_TRUE(m.FileIDs[0].stm[0].Log[0].LogErrorTxt.empty());
}

// Butt log: points 300 at 0, 290 at 100, 280 at 200 cm, length 300; the next log's first point is
// 260 at 10 cm. Last log: 260 at 10, 250 at 110, length 200.
TMainKtrFun TwoLogStem() {
  TXXLog butt = MakeLog({{300, 290, 280}, {}, {}, 0, 275, 0, 300, 300, 0});
  TXXLog top = MakeLog({{260, 250}, {}, {}, 0, 240, 0, 200, 200, 0});
  top.Height = {10, 110};
  TMainKtrFun m = OneStem({butt, top});
  m.FileIDs[1].stm[0].CtrDBH = 123;
  return m;
}

TEST(CheckLogErrors, ExtrapolatesMissingTopDiameterForVolume) {
  TMainKtrFun m = TwoLogStem();
  CheckLogErrors(m, 2, true);
  // Butt log: slope (280 - 260) / (100 + 10) cm; 280 - 0.181818f * 100 = 261.818... -> 262.
  EXPECT_EQ(LogOf(m, 0, 0).CtrToDiam, 262);
  // Last log: slope (260 - 250) / 100; 250 - 0.1f * 90 = 240.99999987 -> 241.
  EXPECT_EQ(LogOf(m, 0, 1).CtrToDiam, 241);
  // 60 cm above the butt log's first point: 300 - 0.1f * 60 -> 294.
  EXPECT_EQ(m.FileIDs[1].stm[0].CtrDBH, 294);
  EXPECT_EQ(LogOf(m, 0, 0).LogErrorTxt.str(), "()");
  EXPECT_EQ(LogOf(m, 0, 1).LogErrorTxt.str(), "()");
}

TEST(CheckLogErrors, ExtrapolationOnlyForVolumeWithTheOption) {
  for (auto [dim, option] : {std::pair{2, false}, std::pair{0, true}}) {
    TMainKtrFun m = TwoLogStem();
    CheckLogErrors(m, dim, option);
    EXPECT_EQ(LogOf(m, 0, 0).CtrToDiam, 0) << dim;
    EXPECT_EQ(LogOf(m, 0, 0).LogErrorTxt.str(), "(top diam)") << dim;
    EXPECT_EQ(m.FileIDs[1].stm[0].CtrDBH, 123) << dim;
  }
}

// The made-up values serve the volume check that asked for them: every other check gives the
// logs their missing top back (so they are marked for it again) and the stem its own CtrDBH.
TEST(CheckLogErrors, LaterChecksTakeBackTheExtrapolation) {
  struct Case {
    Integer dim;
    bool option;
    const char *topText; // the marks of both logs
  };
  const Case cases[] = {{0, true, "(top diam)"}, {0, false, "(top diam)"}, {1, true, "()"}, {2, false, "(top diam)"}};
  for (const Case &c : cases) {
    TMainKtrFun m = TwoLogStem();
    const TMainKtrFun read = m;
    CheckLogErrors(m, 2, true);
    ASSERT_EQ(LogOf(m, 0, 0).CtrToDiam, 262);
    ASSERT_EQ(m.FileIDs[1].stm[0].CtrDBH, 294);
    CheckLogErrors(m, c.dim, c.option);
    EXPECT_EQ(LogOf(m, 0, 0).CtrToDiam, 0) << c.dim << c.option;
    EXPECT_EQ(LogOf(m, 0, 1).CtrToDiam, 0) << c.dim << c.option;
    EXPECT_EQ(m.FileIDs[1].stm[0].CtrDBH, 123) << c.dim << c.option;
    EXPECT_EQ(LogOf(m, 0, 0).LogErrorTxt.str(), c.topText) << c.dim << c.option;
    EXPECT_EQ(LogOf(m, 0, 1).LogErrorTxt.str(), c.topText) << c.dim << c.option;
    // The same marks as a check of this kind on the records as read.
    TMainKtrFun fresh = read;
    CheckLogErrors(fresh, c.dim, c.option);
    EXPECT_EQ(m.FileIDs[1].stm, fresh.FileIDs[1].stm) << c.dim << c.option;
  }
}

// A volume check after a volume check, or after a check that took the values back, fills the
// same values again; a measured top and the CtrDBH of a stem whose butt log has its top are never
// touched.
TEST(CheckLogErrors, VolumeChecksFillTheSameValuesEveryTime) {
  TMainKtrFun m = TwoLogStem();
  m.FileIDs[1].stm.push_back(m.FileIDs[1].stm[0]);
  TXXStm &measuredButt = m.FileIDs[1].stm[1];
  measuredButt.Log[0].CtrToDiam = 265;
  measuredButt.CtrDBH = 150;
  for (Integer dim : {2, 2, 0, 2, 1, 2}) {
    CheckLogErrors(m, dim, true);
    const bool volume = dim == 2;
    EXPECT_EQ(LogOf(m, 0, 0).CtrToDiam, volume ? 262 : 0) << dim;
    EXPECT_EQ(LogOf(m, 0, 1).CtrToDiam, volume ? 241 : 0) << dim;
    EXPECT_EQ(m.FileIDs[1].stm[0].CtrDBH, volume ? 294 : 123) << dim;
    EXPECT_EQ(LogOf(m, 1, 0).CtrToDiam, 265) << dim;
    EXPECT_EQ(LogOf(m, 1, 1).CtrToDiam, volume ? 241 : 0) << dim;
    EXPECT_EQ(m.FileIDs[1].stm[1].CtrDBH, 150) << dim;
  }
}

// A value written over the extrapolation since (the report deriving CtrDBH from a point at breast
// height) is not the check's to take back.
TEST(CheckLogErrors, AValueChangedSinceIsKept) {
  TMainKtrFun m = TwoLogStem();
  CheckLogErrors(m, 2, true);
  m.FileIDs[1].stm[0].Log[0].CtrToDiam = 255;
  m.FileIDs[1].stm[0].CtrDBH = 301;
  CheckLogErrors(m, 0, true);
  EXPECT_EQ(LogOf(m, 0, 0).CtrToDiam, 255);
  EXPECT_EQ(LogOf(m, 0, 0).LogErrorTxt.str(), "()");
  EXPECT_EQ(LogOf(m, 0, 1).CtrToDiam, 0);
  EXPECT_EQ(m.FileIDs[1].stm[0].CtrDBH, 301);
  // Nor later, should the value come round to the extrapolated one again.
  m.FileIDs[1].stm[0].CtrDBH = 294;
  CheckLogErrors(m, 0, true);
  EXPECT_EQ(m.FileIDs[1].stm[0].CtrDBH, 294);
}

// The stem-profile filter lowers tops through SetKeepingExtrapolation. A made-up top lowered is
// still made up: a volume check keeps the lowered value (extrapolated again it would be 262), any
// other check gives the missing top back. A measured top lowered is the log's own in every check.
TEST(CheckLogErrors, ATopLoweredSinceStaysWhatItWas) {
  TMainKtrFun m = TwoLogStem();
  TXXStm &stm = m.FileIDs[1].stm[0];
  stm.Log[1].CtrToDiam = 245;
  CheckLogErrors(m, 2, true);
  ASSERT_EQ(stm.Log[0].CtrToDiam, 262);
  for (TXXLog &log : stm.Log) SetKeepingExtrapolation(log.CtrToDiam, log.CtrToDiamExtrapolated, 240);
  for (Integer dim : {2, 2, 0, 1}) {
    CheckLogErrors(m, dim, true);
    EXPECT_EQ(LogOf(m, 0, 0).CtrToDiam, dim == 2 ? 240 : 0) << dim;
    EXPECT_EQ(LogOf(m, 0, 0).LogErrorTxt.str(), dim == 0 ? "(top diam)" : "()") << dim;
    EXPECT_EQ(LogOf(m, 0, 1).CtrToDiam, 240) << dim;
  }
}

TEST(CheckLogErrors, ExtrapolatedTopRoundsHalfToEven) {
  // Last (and butt) log: 300 at 0, 250 at 100 cm: slope 0.5 mm/cm; 3 cm beyond: 248.5 -> 248.
  TMainKtrFun m = OneStem({MakeLog({{300, 250}, {}, {}, 0, 240, 0, 103, 103, 0})});
  CheckLogErrors(m, 2, true);
  EXPECT_EQ(LogOf(m, 0, 0).CtrToDiam, 248);
  EXPECT_EQ(m.FileIDs[1].stm[0].CtrDBH, 270);
}

TEST(CheckLogErrors, ExtrapolationWithoutEnoughPointsLeavesTopMissing) {
  struct Case {
    const char *name;
    std::vector<TXXLog> logs;
  };
  TXXLog onePoint = MakeLog({{300}, {}, {}, 0, 280, 0, 300, 300});
  TXXLog noPoints = MakeLog({{}, {}, {}, 0, 280, 0, 300, 300});
  TXXLog sameHeight = MakeLog({{300, 290}, {}, {}, 0, 280, 0, 300, 300});
  sameHeight.Height = {50, 50};
  TXXLog shortArrays = MakeLog({{300, 290}, {}, {}, 0, 280, 0, 300, 300});
  shortArrays.NoObsCtr = 6;
  shortArrays.Height.resize(1);
  TXXLog zeroDistance = MakeLog({{300, 290}, {}, {}, 0, 280, 0, 100, 100});
  TXXLog nextAtZero = MakeLog({{260}, {}, {}, 250, 250, 0, 100, 100});
  const Case cases[] = {
      {"last log with one point", {onePoint}},
      {"next log without points", {onePoint, noPoints}},
      {"log without points", {noPoints}},
      {"points at one height", {sameHeight}},
      {"arrays shorter than NoObsCtr", {shortArrays}},
      {"no distance to the next log's point", {zeroDistance, nextAtZero}},
  };
  for (const Case &c : cases) {
    TMainKtrFun m = OneStem(c.logs);
    CheckLogErrors(m, 2, true);
    EXPECT_EQ(LogOf(m, 0, 0).CtrToDiam, 0) << c.name;
    EXPECT_TRUE(LogOf(m, 0, 0).LogError) << c.name;
  }
}

TEST(CheckLogErrors, RecordsWithMissingEntriesAreSafe) {
  TXXLog log = MakeLog({{300, 290}, {}, {}, 280});
  log.NoObsCtr = 5; // more points than stored: the missing ones are zero diameters
  TMainKtrFun m = OneStem({log});
  m.FileIDs[1].stm[0].noLogs = 3; // more logs than stored
  m.FileIDs[1].stm.push_back(TXXStm{});
  m.FileIDs[1].stm.back().noLogs = 2;
  CheckLogErrors(m, 0, true);
  EXPECT_EQ(LogOf(m, 0, 0).LogErrorTxt.str(), "()");
}

} // namespace
