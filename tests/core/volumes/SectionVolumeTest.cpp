// Tests of the section volume of a log.
#include "VolumeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace voltest;

namespace {

// Calls a measurer's section routine with the first two arguments fixed at 0 and 1000.0f and the
// latitude at kLat60. The butt end is passed by reference, so a test sets it before the call and
// reads back the diameter the routine settled on.
Single RunSection(const Measurer &m, TXXLog &log, Single &butt, Single taper, Integer dbh, bool buttModel, bool onBark,
           Integer species = 1) {
  return m.Section(0, 1000.0f, butt, taper, dbh, species, log, kLat60, buttModel, onBark);
}

// F(300, 280, 20) + F(280, 260, 20) as a running Single total: 246.719528 dm3.
const Single kTwoPoint = SingleSum({{300, 280, 20}, {280, 260, 20}});

// Two points, 300 mm at 0 cm and 280 mm at 200 cm, with a 260 mm top and a 400 cm length, give two
// 20 dm frustums: 0 to 200 cm, then 200 cm to the top. Each measurer must also set the butt end to
// 300 and write 300 into its own butt-end field.
TEST(SectionVolume, WorkedFigureForEveryMeasurer) {
  // Checks the oracle against the hand-worked figure first, so a failure here points at Frustum or
  // SingleSum rather than at the routines.
  ASSERT_EQ(std::round(kTwoPoint * 100) / 100, 246.72f);
  for (const Measurer &m : kMeasurers) {
    TXXLog log = SharedLog({0, 200}, {300, 280}, 260, 400);
    Single butt = 0;
    EXPECT_EQ(RunSection(m, log, butt, 0, 300, false, true), kTwoPoint) << m.Name;
    EXPECT_EQ(butt, 300.0f) << m.Name;
    EXPECT_EQ(log.*m.StDiam, 300) << m.Name;
  }
}

// A point counts as missing when its diameter is 0 or when a point after point 0 has a position of
// 0 or below. One missing point is bridged by a section from the last present point to the next
// one, or to the top. Two missing in a row, a missing point 1, or a single point give 0.
TEST(SectionVolume, MissingPoints) {
  struct Case {
    const char *name;
    std::vector<Integer> heights, diams;
    Single expected;
  };
  // The first three cases expect kTwoPoint because 290 mm at 100 cm lies on the straight line from
  // 300 at 0 to 280 at 200, and frustums along one straight taper add up to the frustum over the
  // whole span. In the reset case the sections are 0-50 cm, 50-150 cm over the missing point 2,
  // and 150 cm to the top at 400 cm: 5, 10 and 25 dm.
  const Case cases[] = {
      {"one missing point is bridged", {0, 100, 150, 200}, {300, 290, 0, 280}, kTwoPoint},
      {"a point without position is bridged and adds nothing", {0, 100, 0, 200}, {300, 290, 285, 280}, kTwoPoint},
      {"a negative position is missing too", {0, 100, -150, 200}, {300, 290, 285, 280}, kTwoPoint},
      {"a missing last point bridges to the top", {0, 100, 200, 300}, {300, 290, 280, 0},
       SingleSum({{300, 290, 10}, {290, 280, 10}, {280, 260, 20}})},
      {"two missing in a row", {0, 100, 150, 180, 200}, {300, 290, 0, 0, 280}, 0},
      {"a present point resets the count", {0, 50, 100, 150, 200}, {300, 295, 0, 285, 0},
       SingleSum({{300, 295, 5}, {295, 285, 10}, {285, 260, 25}})},
      {"missing point 1", {0, 100, 200}, {300, 0, 280}, 0},
      {"point 1 without position", {0, 0, 200}, {300, 290, 280}, 0},
      {"a single point", {0}, {300}, 0},
  };
  for (const auto &c : cases) {
    for (const Measurer &m : kMeasurers) {
      TXXLog log = SharedLog(c.heights, c.diams, 260, 400);
      Single butt = 0;
      EXPECT_EQ(RunSection(m, log, butt, 0, 300, false, true), c.expected) << c.name << " " << m.Name;
    }
  }
}

TEST(SectionVolume, ArraysShorterThanThePointCount) {
  // Points past the arrays are missing: one is bridged, two void the log; nothing is read beyond.
  TXXLog log = SharedLog({0, 100, 200}, {300, 290, 280}, 260, 400);
  // With four points over three-element arrays, point 3 is missing and is bridged from 280 mm at
  // 200 cm to the top at 400 cm, 20 dm.
  log.NoObsCtr = 4;
  Single butt = 0;
  EXPECT_EQ(RunSection(kMeasurers[0], log, butt, 0, 300, false, true),
            SingleSum({{300, 290, 10}, {290, 280, 10}, {280, 260, 20}}));
  log.NoObsCtr = 5;
  butt = 0;
  EXPECT_EQ(RunSection(kMeasurers[0], log, butt, 0, 300, false, true), 0);
  // Even the largest count must give 0 without reading past the vectors.
  log.NoObsCtr = std::numeric_limits<Integer>::max();
  butt = 0;
  EXPECT_EQ(RunSection(kMeasurers[0], log, butt, 0, 300, false, true), 0);
  // A default log with no Height or diameter arrays but three points gives 0 for every measurer,
  // even under bark with a butt end and a taper given.
  TXXLog empty;
  empty.NoObsCtr = 3;
  empty.CtrToDiam = 260;
  empty.CtrToLen = empty.MchToLen = 400;
  butt = 310;
  for (const Measurer &m : kMeasurers)
    EXPECT_EQ(RunSection(m, empty, butt, 0.1f, 300, false, false), 0) << m.Name;
}

// Section volume needs the machine length and its own length for M2 and M3, but only its own
// length for M1; Ctr and Aud lengths of 0 do not stop M1. With dbh 0, M3 and M1 still compute on
// bark while M2 gives 0, and under bark all three give 0.
TEST(SectionVolume, LengthTestsAndZeroDbhDifferByMeasurer) {
  struct Case {
    const char *name;
    int measurer; // index in kMeasurers: 0 M2, 1 M3, 2 M1
    Integer ctrLen, audLen, mchLen, dbh;
    bool onBark;
    bool computes;
  };
  const Case cases[] = {
      {"M2 needs the machine length", 0, 400, 400, 0, 300, true, false},
      {"M3 needs the machine length", 1, 400, 400, 0, 300, true, false},
      {"M1 ignores the operator length", 2, 0, 0, 400, 300, true, true},
      {"M2 needs its own length", 0, 0, 400, 400, 300, true, false},
      {"M3 needs its own length", 1, 400, 0, 400, 300, true, false},
      {"M1 needs its own length", 2, 400, 400, 0, 300, true, false},
      {"M2 dbh 0 on bark", 0, 400, 400, 400, 0, true, false},
      {"M3 dbh 0 on bark computes", 1, 400, 400, 400, 0, true, true},
      {"M1 dbh 0 on bark computes", 2, 400, 400, 400, 0, true, true},
      {"M2 dbh 0 under bark", 0, 400, 400, 400, 0, false, false},
      {"M3 dbh 0 under bark", 1, 400, 400, 400, 0, false, false},
      {"M1 dbh 0 under bark", 2, 400, 400, 400, 0, false, false},
  };
  for (const auto &c : cases) {
    const Measurer &m = kMeasurers[c.measurer];
    TXXLog log = SharedLog({0, 200}, {300, 280}, 260, 400);
    log.CtrToLen = c.ctrLen;
    log.AudToLen = c.audLen;
    log.MchToLen = c.mchLen;
    // -1 marks the field as unwritten, so a void case can show that the routine left it alone.
    log.*m.StDiam = -1;
    Single butt = 0;
    const Single v = RunSection(m, log, butt, 0, c.dbh, false, c.onBark);
    if (c.computes) {
      EXPECT_EQ(v, kTwoPoint) << c.name;
      EXPECT_EQ(log.*m.StDiam, 300) << c.name;
    } else {
      EXPECT_EQ(v, 0) << c.name;
      EXPECT_EQ(log.*m.StDiam, -1) << c.name << ": a void log keeps its butt-end field";
    }
  }
}

// An error flag or an exclusion flag gives a volume of 0 for every measurer, yet the butt-end
// field still gets 300 from point 0.
TEST(SectionVolume, MarkedLogsGiveZeroButWriteTheButtEnd) {
  for (const Measurer &m : kMeasurers) {
    for (int mark = 0; mark < 2; ++mark) {
      TXXLog log = SharedLog({0, 200}, {300, 280}, 260, 400);
      (mark == 0 ? log.LogError : log.LogExcl) = true;
      Single butt = 0;
      EXPECT_EQ(RunSection(m, log, butt, 0, 300, false, true), 0) << m.Name << " mark " << mark;
      EXPECT_EQ(log.*m.StDiam, 300) << m.Name << " mark " << mark;
    }
  }
}

// With point 0 at 40 cm, taper 0.1 and an unknown butt end (0), the butt end becomes Round(40 *
// 0.1 + 300) = 304. That adds a 4 dm section below point 0, and the last section is 16 dm from 240
// cm to the top. A given butt end enters the volume unrounded while the field gets 307. Since 40 *
// 0.0625 = 2.5, the butt end is 302.5 and is stored as 302. If point 0 is missing above the butt
// there is nothing to extrapolate from. If point 0 is missing at the butt, the given butt end is
// used, or else Round(200 * 0.1 + 280) = 300 from point 1.
TEST(SectionVolume, ButtEnd) {
  struct Case {
    const char *name;
    std::vector<Integer> heights, diams;
    Single buttIn, taper;
    Single expected;
    Single buttOut;
    Integer field; // -1: not written
  };
  const Case cases[] = {
      {"extrapolated down along the taper", {40, 240}, {300, 280}, 0, 0.1f,
       SingleSum({{304, 300, 4}, {300, 280, 20}, {280, 260, 16}}), 304, 304},
      {"known butt end used unrounded", {40, 240}, {300, 280}, 307.4f, 0.1f,
       SingleSum({{307.4f, 300, 4}, {300, 280, 20}, {280, 260, 16}}), 307.4f, 307},
      {"halves round to even", {40, 240}, {300, 280}, 0, 0.0625f,
       SingleSum({{302, 300, 4}, {300, 280, 20}, {280, 260, 16}}), 302, 302},
      {"no first diameter above the butt", {40, 240}, {0, 280}, 0, 0.1f, 0, 0, -1},
      {"missing point 0 at the butt takes the butt end", {0, 200}, {0, 280}, 301, 0.1f,
       SingleSum({{301, 280, 20}, {280, 260, 20}}), 301, 301},
      {"missing point 0 and butt end: from point 1", {0, 200}, {0, 280}, 0, 0.1f,
       SingleSum({{300, 280, 20}, {280, 260, 20}}), 300, 300},
      {"point 0 at the butt overrides the butt end", {0, 200}, {300, 280}, 350, 0.1f, kTwoPoint, 300, 300},
  };
  for (const auto &c : cases) {
    TXXLog log = SharedLog(c.heights, c.diams, 260, 400);
    log.CtrStDiam = -1;
    // A present point 0 at height 0 wins over a given butt end, so 350 comes back as 300.
    Single butt = c.buttIn;
    EXPECT_EQ(RunSection(kMeasurers[0], log, butt, c.taper, 300, false, true), c.expected) << c.name;
    EXPECT_EQ(butt, c.buttOut) << c.name;
    EXPECT_EQ(log.CtrStDiam, c.field) << c.name;
  }
}

TEST(SectionVolume, UnderBarkConvertsEveryDiameterAtItsStemHeight) {
  // Pine, dbh 300, 60 degrees, butt position 0: 300 at 0 cm -> 257, 280 at 200 cm -> 256, top 260
  // taken at 390 cm -> 245.
  ASSERT_EQ(BarkModel(300, 1, 0, 300, 3, kLat60), 257);
  ASSERT_EQ(BarkModel(300, 1, 200, 280, 3, kLat60), 256);
  ASSERT_EQ(BarkModel(300, 1, 390, 260, 3, kLat60), 245);
  // The butt end passed back and the butt-end field are also under bark: 257, not 300.
  for (const Measurer &m : kMeasurers) {
    TXXLog log = SharedLog({0, 200}, {300, 280}, 260, 400);
    Single butt = 0;
    EXPECT_EQ(RunSection(m, log, butt, 0, 300, false, false), SingleSum({{257, 256, 20}, {256, 245, 20}})) << m.Name;
    EXPECT_EQ(butt, 257.0f) << m.Name;
    EXPECT_EQ(log.*m.StDiam, 257) << m.Name;
  }
  // A butt position moves every height on the stem: 2000 cm up the bark is thin.
  const auto ub = [](Integer species, Integer height, Integer d) -> Extended {
    return BarkModel(300, species, height, d, BarkFunctionOfSpecies(species), kLat60);
  };
  TXXLog log = SharedLog({0, 200}, {300, 280}, 260, 400);
  // Only kMeasurers[0] is run, the measurer whose fields carry the Ctr prefix. The offset lifts 0,
  // 200 and the top at 390 to 2000, 2200 and 2390 cm.
  log.CtrButtPos = 2000;
  Single butt = 0;
  EXPECT_EQ(RunSection(kMeasurers[0], log, butt, 0, 300, false, false),
            SingleSum({{ub(1, 2000, 300), ub(1, 2200, 280), 20}, {ub(1, 2200, 280), ub(1, 2390, 260), 20}}));
  // Spruce takes the spruce function.
  log = SharedLog({0, 200}, {300, 280}, 260, 400);
  butt = 0;
  EXPECT_EQ(RunSection(kMeasurers[0], log, butt, 0, 300, false, false, 2),
            SingleSum({{ub(2, 0, 300), ub(2, 200, 280), 20}, {ub(2, 200, 280), ub(2, 390, 260), 20}}));
}

TEST(SectionVolume, ButtModelInDecimetreFrustums) {
  // First point at 120 cm: twelve 1 dm frustums of the model for dRef = dbh - 1, then the points.
  for (const bool onBark : {true, false}) {
    for (const Measurer &m : kMeasurers) {
      TXXLog log = SharedLog({120, 320}, {300, 280}, 260, 400);
      log.*m.Spp50Diam = -1;
      Single butt = 0;
      // dRef = dbh - (13 - 12), the same 300 - (13 - n) rule the next test varies.
      const Integer dbh = 305, dRef = 304;
      Single expected = 0;
      // Under bark, each model diameter is converted at its own height of 10 * k cm before its
      // frustum is taken. The total is held as a Single after each frustum.
      for (Integer k = 0; k < 12; ++k) {
        Integer a = SpeciesDiameterModel(1, dRef, 10 * k), c = SpeciesDiameterModel(1, dRef, 10 * (k + 1));
        if (!onBark) {
          a = BarkModel(dbh, 1, 10 * k, a, 3, kLat60);
          c = BarkModel(dbh, 1, 10 * (k + 1), c, 3, kLat60);
        }
        expected = static_cast<Single>(static_cast<Extended>(expected) + Frustum(a, c, 1));
      }
      const Integer p0 = onBark ? 300 : BarkModel(dbh, 1, 120, 300, 3, kLat60);
      const Integer p1 = onBark ? 280 : BarkModel(dbh, 1, 320, 280, 3, kLat60);
      const Integer top = onBark ? 260 : BarkModel(dbh, 1, 390, 260, 3, kLat60);
      expected = static_cast<Single>(static_cast<Extended>(expected) + Frustum(p0, p1, 20));
      // The last section spans 320 cm to the 400 cm length, 8 dm, while the top diameter is
      // converted under bark at 390 cm.
      expected = static_cast<Single>(static_cast<Extended>(expected) + Frustum(p1, top, 8));

      EXPECT_EQ(RunSection(m, log, butt, 0.1f, dbh, true, onBark), expected) << m.Name << " onBark " << onBark;
      // The 50 cm field holds the on-bark model diameter in both modes.
      EXPECT_EQ(log.*m.Spp50Diam, SpeciesDiameterModel(1, dRef, 50)) << m.Name;
      // The butt end is still extrapolated for the field: Round(120 * 0.1 + p0).
      EXPECT_EQ(log.*m.StDiam, 12 + p0) << m.Name;
    }
  }
}

// The first point's height in decimetres is rounded half to even: 4.5 gives 4, 5.5 and 6.5 give 6,
// and 0.4 gives 0. dRef is 300 - (13 - n), and the point section keeps the unrounded span, e.g.
// (200 - 45) / 10 = 15.5 dm. The 50 cm field is written for 6 dm but not for 4 or 0.
TEST(SectionVolume, ButtModelDecimetresRoundHalfToEven) {
  struct Case {
    const char *name;
    Integer h0;
    int decimetres;
    bool writes50;
  };
  const Case cases[] = {
      {"45 cm gives 4 dm", 45, 4, false},
      {"55 cm gives 6 dm", 55, 6, true},
      {"65 cm gives 6 dm", 65, 6, true},
      {"4 cm gives none", 4, 0, false},
  };
  for (const auto &c : cases) {
    TXXLog log = SharedLog({c.h0, 200}, {300, 280}, 260, 400);
    log.CtrSpp50Diam = -1;
    Single butt = 300;
    const Integer dRef = 300 - (13 - c.decimetres);
    Single expected = 0;
    for (Integer k = 0; k < c.decimetres; ++k)
      expected = static_cast<Single>(static_cast<Extended>(expected) +
                                     Frustum(SpeciesDiameterModel(1, dRef, 10 * k),
                                             SpeciesDiameterModel(1, dRef, 10 * (k + 1)), 1));
    expected = static_cast<Single>(static_cast<Extended>(expected) +
                                   Frustum(300, 280, static_cast<Single>((200 - c.h0) / 10.0L)));
    expected = static_cast<Single>(static_cast<Extended>(expected) + Frustum(280, 260, 20));
    EXPECT_EQ(RunSection(kMeasurers[0], log, butt, 0, 300, true, true), expected) << c.name;
    EXPECT_EQ(log.CtrSpp50Diam, c.writes50 ? SpeciesDiameterModel(1, dRef, 50) : -1) << c.name;
  }
}

TEST(SectionVolume, RunningTotalIsSingleAfterEverySection) {
  // Eleven sections whose exact sum and whose Single running total differ in the last place.
  std::vector<Integer> heights, diams;
  for (Integer i = 0; i < 11; ++i) {
    heights.push_back(20 * i);
    diams.push_back(300 - 4 * i - (i % 3));
  }
  // A length of 223 cm leaves 2.3 dm from the last point at 200 cm to the 301 mm top.
  TXXLog log = SharedLog(heights, diams, 301, 20 * 10 + 23);
  Single running = 0;
  Extended exact = 0;
  for (std::size_t i = 1; i < heights.size(); ++i) {
    const Extended f = Frustum(diams[i - 1], diams[i], static_cast<Single>((heights[i] - heights[i - 1]) / 10.0L));
    running = static_cast<Single>(static_cast<Extended>(running) + f);
    exact += f;
  }
  const Extended top = Frustum(diams.back(), 301, 2.3L);
  running = static_cast<Single>(static_cast<Extended>(running) + top);
  exact += top;
  // If both totals agreed, the check below could not tell the two ways of summing apart.
  ASSERT_NE(running, static_cast<Single>(exact)) << "pick points where the two totals differ";
  Single butt = 0;
  EXPECT_EQ(RunSection(kMeasurers[2], log, butt, 0, 300, false, true), running);
}

// Each case would overflow. A butt end of 3e30 cannot be rounded to an Integer, and 40 cm times a
// taper of 1e30 is too large. Under bark, a butt position of the Integer maximum plus a point
// height overflows. An infinite butt end counts as unknown, so extrapolation meets the same
// overflow. All of them must return 0.
TEST(SectionVolume, BrokenValuesGiveZeroInsteadOfOverflow) {
  const Integer big = std::numeric_limits<Integer>::max();
  struct Case {
    const char *name;
    std::vector<Integer> heights, diams;
    Integer buttPos;
    Single butt, taper;
    bool onBark;
  };
  const Case cases[] = {
      {"butt end too large to round", {0, 200}, {0, 280}, 0, 3e30f, 0, true},
      {"extrapolation too large", {40, 240}, {300, 280}, 0, 0, 1e30f, true},
      {"butt position overflows the stem height", {0, 200}, {300, 280}, big, 0, 0, false},
      {"infinite butt end counts as unknown, then extrapolation overflows", {40, 240}, {300, 280}, 0,
       std::numeric_limits<Single>::infinity(), 1e30f, true},
  };
  for (const auto &c : cases) {
    TXXLog log = SharedLog(c.heights, c.diams, 260, 400);
    log.CtrButtPos = c.buttPos;
    Single butt = c.butt;
    EXPECT_EQ(RunSection(kMeasurers[0], log, butt, c.taper, 300, false, c.onBark), 0) << c.name;
  }
}

TEST(SectionVolume, ButtModelFarUpTheStemStaysExact) {
  // A first point 300 m up (broken positions): 3000 modelled decimetres, the upper ones all alike.
  for (const Integer species : {1, 2}) {
    for (const bool onBark : {true, false}) {
      TXXLog log = SharedLog({30000, 30200}, {300, 280}, 260, 30400);
      Single butt = 300;
      // 3000 decimetres give dRef = 310 - (13 - 3000) = 3297.
      const Integer dbh = 310, dRef = 310 - (13 - 3000);
      const Integer bf = BarkFunctionOfSpecies(species);
      Single expected = 0;
      // At 130 cm and above the model returns dRef itself, so from k = 13 on the on-bark frustums
      // are all alike. The loop adds each one to a Single total, and the routine must match that.
      for (Integer k = 0; k < 3000; ++k) {
        Integer a = SpeciesDiameterModel(species, dRef, 10 * k), c = SpeciesDiameterModel(species, dRef, 10 * (k + 1));
        if (!onBark) {
          a = BarkModel(dbh, species, 10 * k, a, bf, kLat60);
          c = BarkModel(dbh, species, 10 * (k + 1), c, bf, kLat60);
        }
        expected = static_cast<Single>(static_cast<Extended>(expected) + Frustum(a, c, 1));
      }
      const auto d = [&](Integer h, Integer v) -> Extended {
        return onBark ? v : BarkModel(dbh, species, h, v, bf, kLat60);
      };
      expected = static_cast<Single>(static_cast<Extended>(expected) + Frustum(d(30000, 300), d(30200, 280), 20));
      expected = static_cast<Single>(static_cast<Extended>(expected) + Frustum(d(30200, 280), d(30390, 260), 20));
      // M1 with the species' own bark function; the last point section runs 30400 - 30200 = 200 cm
      // to the top.
      EXPECT_EQ(RunSection(kMeasurers[2], log, butt, 0, dbh, true, onBark, species), expected)
          << "species " << species << " onBark " << onBark;
    }
  }
}

} // namespace
