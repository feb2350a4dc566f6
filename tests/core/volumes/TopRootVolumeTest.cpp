// Tests of the top-root volume of a log.
#include "VolumeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace voltest;

namespace {

// Like the section wrapper, but the taper is also passed by reference, since the top-root routine
// can overwrite it.
Single RunTopRoot(const Measurer &m, TXXLog &log, Single &butt, Single &taper, Integer dbh, bool buttModel, bool onBark,
           Integer species = 1) {
  return m.TopRoot(0, 1000.0f, butt, taper, dbh, species, log, kLat60, buttModel, onBark);
}

// A log the auditor also recorded butt and top diameters for.
TXXLog AuditedLog(std::vector<Integer> heights, std::vector<Integer> diams, Integer top, Integer length) {
  TXXLog log = SharedLog(std::move(heights), std::move(diams), top, length);
  // The auditor's recorded diameters: a 300 mm butt on bark, a 262 mm butt under bark, and a 240
  // mm top under bark.
  log.AudStDiamOrg = 300;
  log.AudStDiamOrgUb = 262;
  log.AudToDiamUb = 240;
  return log;
}

TEST(TopRootVolume, WorkedFigureForEveryMeasurer) {
  // (0.43 * 3.0^2 + 0.57 * 2.6^2) * 400 * 0.7853975 / 10 = 7.7232 * 31.4159 = 242.63 dm3.
  const Single expected = TopRoot(0.43f, 300, 260, 400);
  ASSERT_EQ(std::round(expected * 100) / 100, 242.63f);
  for (const Measurer &m : kMeasurers) {
    TXXLog log = AuditedLog({0, 200}, {300, 280}, 260, 400);
    Single butt = 0, taper = 0.7f;
    EXPECT_EQ(RunTopRoot(m, log, butt, taper, 300, false, true), expected) << m.Name;
    EXPECT_EQ(log.*m.StDiam, 300) << m.Name;
    // Point 0 at the butt end: M2 and M1 set the taper to 0; M3 leaves it.
    EXPECT_EQ(taper, m.StDiam == &TXXLog::AudStDiam ? 0.7f : 0.0f) << m.Name;
  }
}

// Below a 150 mm top, alpha is 0.485 at any length. For lengths under 350, 350-449 and 450 cm and
// up, tops of 150-249 mm give 0.465, 0.46 and 0.455, and tops of 250 mm and up give 0.44, 0.43 and
// 0.42.
TEST(TopRootVolume, AlphaByTopDiameterAndLength) {
  struct Case {
    Integer top, length;
    Single alpha;
  };
  const Case cases[] = {
      {149, 300, 0.485f}, {149, 349, 0.485f}, {149, 350, 0.485f}, {149, 450, 0.485f}, {149, 900, 0.485f},
      {150, 349, 0.465f}, {150, 350, 0.46f},   {150, 449, 0.46f},   {150, 450, 0.455f}, {249, 349, 0.465f},
      {249, 449, 0.46f},  {249, 450, 0.455f},  {250, 349, 0.44f},   {250, 350, 0.43f},  {250, 449, 0.43f},
      {250, 450, 0.42f},  {400, 1000, 0.42f},  {1, 10, 0.485f},
  };
  for (const auto &c : cases) {
    TXXLog log = SharedLog({0, 200}, {300, 280}, c.top, c.length);
    Single butt = 0, taper = 0;
    EXPECT_EQ(RunTopRoot(kMeasurers[0], log, butt, taper, 300, false, true), TopRoot(c.alpha, 300, c.top, c.length))
        << "top " << c.top << " length " << c.length;
  }
}

// The expectations follow taper = (butt - d0) / (h0 + 10) and root = Round(butt - 20 * taper). For
// example, (310 - 300) / 40 = 0.25 and 310 - 5 = 305, while 6 / 16 = 0.375 gives 306 - 7.5 =
// 298.5, rounded to even as 298. With point 0 at the butt end, the taper becomes 0 and the root is
// d0 whatever butt end was given.
TEST(TopRootVolume, KnownButtEndMovesAlongTheTaper) {
  struct Case {
    const char *name;
    int measurer;
    Integer h0, d0;
    Single buttIn, taperIn;
    Single taperOut;
    Integer root;
  };
  const Case cases[] = {
      {"previous top 310, point 0 at 30 cm", 0, 30, 300, 310, 0, 0.25f, 305},
      {"same for M1", 2, 30, 300, 310, 0, 0.25f, 305},
      {"thicker below: taper negative is kept", 0, 30, 300, 290, 0, -0.25f, 295},
      {"halves round to even: 306 - 7.5", 0, 6, 300, 306, 0, 0.375f, 298},
      {"point 0 at the butt end", 0, 0, 300, 280, 0.5f, 0.0f, 300},
  };
  for (const auto &c : cases) {
    const Measurer &m = kMeasurers[c.measurer];
    TXXLog log = SharedLog({c.h0, c.h0 + 200}, {c.d0, 280}, 260, 400);
    Single butt = c.buttIn, taper = c.taperIn;
    EXPECT_EQ(RunTopRoot(m, log, butt, taper, 300, false, true), TopRoot(0.43f, c.root, 260, 400)) << c.name;
    EXPECT_EQ(taper, c.taperOut) << c.name;
    EXPECT_EQ(butt, static_cast<Single>(c.root)) << c.name;
    EXPECT_EQ(log.*m.StDiam, c.root) << c.name;
  }
}

TEST(TopRootVolume, ExtrapolatedButtEndLeavesTheTaper) {
  // No butt end known and point 0 above the butt: b = Round(40 * 0.1 + 300) = 304, taper kept.
  TXXLog log = SharedLog({40, 240}, {300, 280}, 260, 400);
  Single butt = 0, taper = 0.1f;
  EXPECT_EQ(RunTopRoot(kMeasurers[0], log, butt, taper, 300, false, true), TopRoot(0.43f, 304, 260, 400));
  EXPECT_EQ(taper, 0.1f);
  EXPECT_EQ(log.CtrStDiam, 304);
  // Point 0 missing at the butt end: from point 1, Round(200 * 0.1 + 280) = 300.
  log = SharedLog({0, 200}, {0, 280}, 260, 400);
  butt = 0;
  // The taper is still 0.1 from the first call and is left as it is.
  EXPECT_EQ(RunTopRoot(kMeasurers[0], log, butt, taper, 300, false, true), TopRoot(0.43f, 300, 260, 400));
  EXPECT_EQ(taper, 0.1f);
}

// M3 takes the root from AudStDiamOrg on bark and from AudStDiamOrgUb under bark, so the 310 mm
// point 0 never enters the volume. The 240 mm under-bark top picks alpha 0.46.
TEST(TopRootVolume, AuditorUsesRecordedDiameters) {
  const Measurer &m3 = kMeasurers[1];
  TXXLog log = AuditedLog({0, 200}, {310, 280}, 260, 400);
  Single butt = 0, taper = 0;
  EXPECT_EQ(RunTopRoot(m3, log, butt, taper, 300, false, true), TopRoot(0.43f, 300, 260, 400));
  EXPECT_EQ(log.AudStDiam, 310) << "the butt-end field is b, not the recorded diameter";
  butt = 0;
  EXPECT_EQ(RunTopRoot(m3, log, butt, taper, 300, false, false), TopRoot(0.46f, 262, 240, 400));
  // No DBH test for the auditor, even under bark.
  butt = 0;
  EXPECT_EQ(RunTopRoot(m3, log, butt, taper, 0, false, false), TopRoot(0.46f, 262, 240, 400));
  // The butt-model flag is ignored.
  butt = 0;
  EXPECT_EQ(RunTopRoot(m3, log, butt, taper, 300, true, true), TopRoot(0.43f, 300, 260, 400));

  log.AudStDiamOrg = 0;
  butt = 0;
  EXPECT_EQ(RunTopRoot(m3, log, butt, taper, 300, false, true), 0) << "no recorded butt diameter";
}

// These rules differ from the section ones: M2 computes without the machine length, and with dbh 0
// M2 and M1 compute on bark. Under bark, dbh 0 still gives 0.
TEST(TopRootVolume, LengthTestsAndZeroDbh) {
  struct Case {
    const char *name;
    int measurer;
    Integer ctrLen, audLen, mchLen, dbh;
    bool onBark;
    bool computes;
  };
  const Case cases[] = {
      {"M3 needs the machine length", 1, 400, 400, 0, 300, true, false},
      {"M2 ignores the machine length", 0, 400, 400, 0, 300, true, true},
      {"M1 needs its own length", 2, 400, 400, 0, 300, true, false},
      {"M2 needs its own length", 0, 0, 400, 400, 300, true, false},
      {"M2 dbh 0 on bark computes", 0, 400, 400, 400, 0, true, true},
      {"M1 dbh 0 on bark computes", 2, 400, 400, 400, 0, true, true},
      {"M2 dbh 0 under bark", 0, 400, 400, 400, 0, false, false},
      {"M1 dbh 0 under bark", 2, 400, 400, 400, 0, false, false},
  };
  for (const auto &c : cases) {
    const Measurer &m = kMeasurers[c.measurer];
    TXXLog log = AuditedLog({0, 200}, {300, 280}, 260, 400);
    log.CtrToLen = c.ctrLen;
    log.AudToLen = c.audLen;
    log.MchToLen = c.mchLen;
    log.*m.StDiam = -1;
    Single butt = 0, taper = 0;
    const Single v = RunTopRoot(m, log, butt, taper, c.dbh, false, c.onBark);
    if (c.computes) {
      EXPECT_EQ(v, TopRoot(0.43f, 300, 260, 400)) << c.name;
      EXPECT_EQ(log.*m.StDiam, 300) << c.name;
    } else {
      EXPECT_EQ(v, 0) << c.name;
      EXPECT_EQ(log.*m.StDiam, -1) << c.name;
    }
  }
}

// Every measurer gives 0 for each case: fewer than two points, a missing or positionless point 1,
// no top, point 0 missing above the butt, or arrays shorter than the point count.
TEST(TopRootVolume, VoidLogs) {
  struct Case {
    const char *name;
    std::vector<Integer> heights, diams;
    Integer top;
    Integer points;
  };
  const Case cases[] = {
      {"a single point", {0, 200}, {300, 280}, 260, 1},
      {"missing point 1", {0, 200}, {300, 0}, 260, 2},
      {"point 1 without position", {0, 0}, {300, 280}, 260, 2},
      {"no top diameter", {0, 200}, {300, 280}, 0, 2},
      {"no first diameter above the butt", {30, 230}, {0, 280}, 260, 2},
      {"arrays shorter than two points", {0}, {300}, 260, 2},
      {"no arrays at all", {}, {}, 260, 2},
  };
  for (const auto &c : cases) {
    for (const Measurer &m : kMeasurers) {
      TXXLog log = AuditedLog(c.heights, c.diams, c.top, 400);
      log.NoObsCtr = c.points;
      Single butt = 0, taper = 0;
      EXPECT_EQ(RunTopRoot(m, log, butt, taper, 300, false, true), 0) << c.name << " " << m.Name;
    }
  }
}

TEST(TopRootVolume, MarkedLogsGiveZeroButWriteTheButtEnd) {
  for (const Measurer &m : kMeasurers) {
    TXXLog log = AuditedLog({0, 200}, {300, 280}, 260, 400);
    log.LogExcl = true;
    Single butt = 0, taper = 0;
    EXPECT_EQ(RunTopRoot(m, log, butt, taper, 300, false, true), 0) << m.Name;
    EXPECT_EQ(log.*m.StDiam, 300) << m.Name;
  }
}

// With the butt model, M2 and M1 take the model at 50 cm for dbh itself as the root, ignoring the
// given 310 butt end and the points. Under bark, that diameter passes the bark function at 10 cm,
// and alpha follows the under-bark top at length 400.
TEST(TopRootVolume, ButtModelTakesTheModelAtHalfAMetre) {
  const Integer dbh = 305;
  const Integer modelled = SpeciesDiameterModel(1, dbh, 50);
  for (const int mi : {0, 2}) {
    const Measurer &m = kMeasurers[mi];
    TXXLog log = SharedLog({120, 320}, {300, 280}, 260, 400);
    Single butt = 310, taper = 0;
    EXPECT_EQ(RunTopRoot(m, log, butt, taper, dbh, true, true), TopRoot(0.43f, modelled, 260, 400)) << m.Name;
    EXPECT_EQ(log.*m.StDiam, modelled) << m.Name;
    // Under bark the model's bark is taken 10 cm above the butt end.
    log.*m.StDiam = 0;
    butt = 0;
    const Integer root = BarkModel(dbh, 1, 10, modelled, 3, kLat60);
    const Integer top = BarkModel(dbh, 1, 390, 260, 3, kLat60);
    EXPECT_EQ(RunTopRoot(m, log, butt, taper, dbh, true, false), TopRoot(top < 250 ? 0.46f : 0.43f, root, top, 400))
        << m.Name;
  }
}

TEST(TopRootVolume, UnderBarkRootIsNotBarkedTwice) {
  // Under bark, b comes from under-bark diameters (point 0 here: 300 -> 257) and is the root
  // diameter as it is; only the top passes through the bark function (260 at 390 cm -> 245).
  for (const int mi : {0, 2}) {
    const Measurer &m = kMeasurers[mi];
    TXXLog log = SharedLog({0, 200}, {300, 280}, 260, 400);
    Single butt = 0, taper = 0;
    EXPECT_EQ(RunTopRoot(m, log, butt, taper, 300, false, false), TopRoot(0.46f, 257, 245, 400)) << m.Name;
    EXPECT_EQ(log.*m.StDiam, 257) << m.Name;
    // The same for a butt diameter handed over under bark by the caller (previous log's top).
    TXXLog upper = SharedLog({30, 230}, {300, 280}, 260, 400);
    // Both M2's and M1's butt positions move 400 cm up, putting point 0 at 430, point 1 at 630 and
    // the top at 790 cm.
    upper.CtrButtPos = upper.MchButtPos = 400;
    const Integer d0 = BarkModel(300, 1, 430, 300, 3, kLat60);
    butt = static_cast<Single>(d0 + 10);
    taper = 0;
    // The root is Round(d0 + 10 - 20 * 10 / 40), where d0 is already under bark at 430 cm, with no
    // second bark step.
    const Integer moved = static_cast<Integer>(std::nearbyint(d0 + 10 - 20 * (10.0f / 40.0f)));
    const Integer top = BarkModel(300, 1, 790, 260, 3, kLat60);
    EXPECT_EQ(RunTopRoot(m, upper, butt, taper, 300, false, false), TopRoot(top < 250 ? 0.46f : 0.43f, moved, top, 400))
        << m.Name;
  }
}

TEST(TopRootVolume, BrokenValuesGiveZero) {
  TXXLog log = SharedLog({-10, 200}, {300, 280}, 260, 400);
  Single butt = 310, taper = 0.5f;
  // Point 0 10 cm below the butt end gives no taper; the known butt end stays.
  EXPECT_EQ(RunTopRoot(kMeasurers[0], log, butt, taper, 300, false, true), TopRoot(0.43f, 310, 260, 400));
  EXPECT_EQ(taper, 0.5f);
  // A butt end of 3e38 gives 0 instead of an overflowing root.
  log = SharedLog({30, 230}, {300, 280}, 260, 400);
  butt = 3e38f;
  taper = 0;
  EXPECT_EQ(RunTopRoot(kMeasurers[0], log, butt, taper, 300, false, true), 0);
  // Point 0 is missing at the butt and the butt end is NaN, so the root comes from point 1:
  // Round(200 * 0.1 + 280) = 300.
  log = SharedLog({0, 200}, {0, 280}, 260, 400);
  butt = std::numeric_limits<Single>::quiet_NaN();
  taper = 0.1f;
  EXPECT_EQ(RunTopRoot(kMeasurers[0], log, butt, taper, 300, false, true), TopRoot(0.43f, 300, 260, 400))
      << "a NaN butt end counts as unknown";
}

} // namespace
