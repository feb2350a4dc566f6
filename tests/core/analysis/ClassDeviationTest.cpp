// Tests of the deviation by class.
#include "core/ClassDeviation.h"

#include "AnalysisTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <cmath>
#include <limits>
#include <random>

using namespace analysis_test;

namespace {

// Passed as the driver selection, it takes stems of every driver; a driver whose name merely
// begins with "All" is still matched by name alone.
const std::string kAll = "All";

// One log per (operator length, machine length): one length observation x = operator,
// y = machine - operator.
TMainKtrFun LengthTable(const std::vector<std::pair<Integer, Integer>> &obs) {
  std::vector<TXXLog> logs;
  // Each log holds one diameter point (300 against 300) and a top diameter of 280 on both sides,
  // so with the length kind selected only the top lengths x and x + y differ.
  for (auto [x, y] : obs)
    logs.push_back(MakeLog({{300}, {300}, {}, 280, 280, 0, x, x + y}));
  return OneStem(logs);
}

// Traced from the rows: from 0 with length 50 the entries are 0, 50, …, 2300, which is 47; from 25
// the last start not above 2300 is 2275, which is 46 entries. Methods 0 and 10 replace the length
// by 5 and the start by 0 (461 entries). Method 7 still builds the table, and a length of 0 or
// less gives a single entry at the start, with the length left unchanged.
TEST(CalcClassDeviation, ClassTable) {
  struct Case {
    const char *name;
    Integer len, start, method;
    std::size_t entries;
    Integer first, last, lenAfter;
  };
  const Case cases[] = {
      {"start 0, length 50", 50, 0, 1, 47, 0, 2300, 50},
      {"start 25, length 50", 50, 25, 2, 46, 25, 2275, 50},
      {"regression: classes of 5 from 0", 50, 50, 0, 461, 0, 2300, 5},
      {"regression through the origin", 1000, 700, 10, 461, 0, 2300, 5},
      {"start above 2300: one entry", 50, 2400, 1, 1, 2400, 2400, 50},
      {"unknown method: the table only", 100, 0, 7, 24, 0, 2300, 100},
      {"length 0 ends at once", 0, 0, 2, 1, 0, 0, 0},
      {"negative length ends at once", -5, 100, 1, 1, 100, 100, -5},
  };
  for (const Case &c : cases) {
    TMainKtrFun m = LengthTable({{400, 1}});
    Integer len = c.len;
    // Arguments in order: outlier limit 20, class length (in and out), first class start, measure
    // kind (1 is length), species 0 and stem type 0 for any, measurer pair 0, driver selection and
    // method.
    CalcClassDeviation(m, 20, len, c.start, 1, 0, 0, 0, kAll, c.method);
    const TInterval &r = m.ClassResult;
    ASSERT_EQ(r.Classes.size(), c.entries) << c.name;
    EXPECT_EQ(r.MeanDiff.size(), c.entries) << c.name;
    EXPECT_EQ(r.MeanN.size(), c.entries) << c.name;
    EXPECT_EQ(r.Classes.front(), c.first) << c.name;
    EXPECT_EQ(r.Classes.back(), c.last) << c.name;
    EXPECT_EQ(len, c.lenAfter) << c.name;
  }
}

// The first call builds a one-entry table from 2400; the second must rebuild it in full, with the
// reference 400 landing in class 8 (400 / 50).
TEST(CalcClassDeviation, EarlierOneEntryTableIsReplaced) {
  TMainKtrFun m = LengthTable({{400, 1}});
  Integer len = 50;
  CalcClassDeviation(m, 20, len, 2400, 1, 0, 0, 0, kAll, 1);
  CalcClassDeviation(m, 20, len, 0, 1, 0, 0, 0, kAll, 1);
  ASSERT_EQ(m.ClassResult.Classes.size(), 47u);
  EXPECT_EQ(m.ClassResult.Classes[0], 0);
  EXPECT_EQ(m.ClassResult.MeanN[8], 1);
}

// From INT_MIN with length 1 the table would run to billions of entries; it is expected to stop
// within a million, and its second entry shows the first step of 1 is taken without overflow.
TEST(CalcClassDeviation, HugeClassTablesAreBounded) {
  TMainKtrFun m = LengthTable({{400, 1}});
  Integer len = 1;
  CalcClassDeviation(m, 20, len, INT_MIN, 1, 0, 0, 0, kAll, 2);
  EXPECT_LE(m.ClassResult.Classes.size(), 1000000u);
  ASSERT_GE(m.ClassResult.Classes.size(), 2u);
  EXPECT_EQ(m.ClassResult.Classes[1], INT_MIN + 1);
}

// Preset k, l and n reveal which fields each method resets when there is nothing to fit or count.
TEST(CalcClassDeviation, NoFilesGiveZeroes) {
  for (Integer method : {0, 10, 1, 2}) {
    TMainKtrFun m = MakeTable({});
    m.ClassResult.k = 7;
    m.ClassResult.l = 8;
    m.ClassResult.n = 9;
    Integer len = 50;
    CalcClassDeviation(m, 20, len, 0, 0, 0, 0, 0, kAll, method);
    const TInterval &r = m.ClassResult;
    for (std::size_t c = 0; c < r.Classes.size(); ++c) {
      EXPECT_EQ(r.MeanDiff[c], 0.0f) << method;
      EXPECT_EQ(r.MeanN[c], 0) << method;
    }
    EXPECT_EQ(r.n, 0) << method;
    // The step methods leave the line of an earlier regression.
    EXPECT_EQ(r.k, method >= 10 || method == 0 ? 0.0f : 7.0f) << method;
    EXPECT_EQ(r.l, method >= 10 || method == 0 ? 0.0f : 8.0f) << method;
  }
}

// Classes of 100 from 100: class 0 one value, class 1 two, class 2 four, class 3 none, class 4
// three. The observation at 200 belongs to the class that starts there.
TMainKtrFun StepTable() {
  // With an outlier limit of 20 the difference -21 at 360 is dropped, and 99 lies below the first
  // class start of 100, so neither is counted.
  return LengthTable({{150, 7},
                      {200, 1}, {299, 4},
                      {320, 9}, {330, -2}, {340, 5}, {350, 3},
                      {500, 8}, {510, 1}, {520, 5},
                      {360, -21}, {99, 3}, {2250, 1}});
}

TEST(CalcClassDeviation, StepMethods) {
  struct Case {
    Integer method;
    std::vector<Single> values;
  };
  // Class 2 holds 9, -2, 5 and 3: the mean is 15 / 4 = 3.75 and the median of -2, 3, 5, 9 is (3 +
  // 5) / 2 = 4. Class 4 holds 8, 1 and 5: the mean is 14 / 3 and the median is 5.
  const Case cases[] = {
      {1, {7, 2.5f, 3.75f, 0, static_cast<Single>(14.0L / 3)}},
      {2, {7, 2.5f, 4, 0, 5}},
  };
  for (const Case &c : cases) {
    TMainKtrFun m = StepTable();
    Integer len = 100;
    CalcClassDeviation(m, 20, len, 100, 1, 0, 0, 0, kAll, c.method);
    const TInterval &r = m.ClassResult;
    ASSERT_EQ(r.Classes.size(), 23u);
    const std::vector<Integer> counts = {1, 2, 4, 0, 3};
    for (std::size_t k = 0; k < c.values.size(); ++k) {
      EXPECT_EQ(r.MeanDiff[k], c.values[k]) << "method " << c.method << " class " << k;
      EXPECT_EQ(r.MeanN[k], counts[k]) << "method " << c.method << " class " << k;
    }
    // 2250 lies in the last class, which is never evaluated.
    EXPECT_EQ(r.MeanN[21], 0);
    EXPECT_EQ(r.MeanN[22], 0);
    EXPECT_EQ(r.n, 0);
  }
}

TEST(CalcClassDeviation, OutlierLimitIsInclusive) {
  // With a limit of 5 the difference 5 is kept and 6 is dropped; the values 3 and -3, at 50 and
  // 99, share class 1 with a mean of 0.
  TMainKtrFun m = LengthTable({{50, 3}, {99, -3}, {100, 5}, {100, 6}});
  Integer len = 50;
  CalcClassDeviation(m, 5, len, 0, 1, 0, 0, 0, kAll, 1);
  EXPECT_EQ(m.ClassResult.MeanN[1], 2);
  EXPECT_EQ(m.ClassResult.MeanDiff[1], 0.0f);
  EXPECT_EQ(m.ClassResult.MeanN[2], 1);
  EXPECT_EQ(m.ClassResult.MeanDiff[2], 5.0f);
}

// Volume is the measure, so the operator volume x is the reference. A value just below a class
// start stays in the class before it, as 50 against 49.999996 shows. A value below the first
// start, or in the class of the next-to-last entry (1000 with length 1000; 2296 with length 3 from
// 1), is counted nowhere.
TEST(CalcClassDeviation, ClassOfAReferenceNearAClassStart) {
  struct Case {
    Integer len, start;
    Single x;
    std::size_t cls;
  };
  // 999: in no evaluated class.
  const Case cases[] = {{50, 0, 50.0f, 1},       {50, 0, 49.999996f, 0},   {7, 3, 10.0f, 1},
                        {7, 3, 9.999999f, 0},    {3, 1, 2290.0f, 763},     {3, 1, 2289.9998f, 762},
                        {500, 0, 1000.0f, 2},    {500, 0, 999.99994f, 1},  {50, 25, 24.999998f, 999},
                        {3, 1, 2296.0f, 999},    {1000, 0, 1000.0f, 999}, {50, -100, -1e-30f, 1},
                        {50, -100, 1e-30f, 2}};
  for (const Case &c : cases) {
    TMainKtrFun m = OneStem({VolumeLog(c.x, c.x, 0)});
    Integer len = c.len;
    CalcClassDeviation(m, 20, len, c.start, 2, 0, 0, 0, kAll, 1);
    int counted = 0;
    for (Integer n : m.ClassResult.MeanN)
      counted += n;
    EXPECT_EQ(counted, c.cls == 999 ? 0 : 1) << c.len << " " << c.start << " " << c.x;
    if (c.cls != 999) {
      EXPECT_EQ(m.ClassResult.MeanN[c.cls], 1) << c.len << " " << c.start << " " << c.x;
    }
  }
}

TEST(CalcClassDeviation, StepVolumeWithoutReference) {
  // Reference 0 falls in the class from 0 with a difference of 0; 20 -> 22 dm3 is +10 %.
  TMainKtrFun m = OneStem({VolumeLog(0, 50, 0), VolumeLog(20, 22, 0)});
  Integer len = 50;
  CalcClassDeviation(m, 20, len, 0, 2, 0, 0, 0, kAll, 1);
  EXPECT_EQ(m.ClassResult.MeanN[0], 2);
  EXPECT_EQ(m.ClassResult.MeanDiff[0], 5.0f);
}

TEST(CalcClassDeviation, RegressionWithIntercept) {
  // (100, 1), (200, 3), (300, 5): the top (reference 0) is not fitted.
  TMainKtrFun m = OneStem({MakeLog({{100, 200, 300}, {101, 203, 305}, {}, 0, 0})});
  Integer len = 50;
  CalcClassDeviation(m, 20, len, 0, 0, 0, 0, 0, kAll, 0);
  const TInterval &r = m.ClassResult;
  EXPECT_EQ(r.n, 3);
  EXPECT_EQ(r.l, 0.02f);
  // 3 - 0.02f * 600 / 3 in extended precision is exactly halfway between two floats; the even one.
  EXPECT_EQ(r.k, -0.99999988079071044921875f);
  // Class values are the fitted line at each class start: entry 0 (0 mm) gives k, entry 20 (100 mm
  // in classes of 5) gives k + 100 · 0.02, which is about 1, and the last two entries stay 0.
  EXPECT_EQ(r.MeanDiff[0], r.k);
  EXPECT_EQ(r.MeanDiff[20], 1.00000011920928955078125f);
  EXPECT_EQ(r.MeanN[20] + r.MeanN[40] + r.MeanN[60], 3);
  EXPECT_EQ(r.MeanDiff[459], 0.0f);
  EXPECT_EQ(r.MeanDiff[460], 0.0f);
  EXPECT_EQ(len, 5);
}

TEST(CalcClassDeviation, RegressionThroughTheOrigin) {
  TMainKtrFun m = OneStem({MakeLog({{100, 200, 300}, {101, 203, 305}, {}, 0, 0})});
  Integer len = 50;
  CalcClassDeviation(m, 20, len, 0, 0, 0, 0, 0, kAll, 10);
  EXPECT_EQ(m.ClassResult.k, 0.0f);
  // Through the origin the slope is Σxy / Σxx = (100·1 + 200·3 + 300·5) / (100² + 200² + 300²) =
  // 2200 / 140000.
  EXPECT_EQ(m.ClassResult.l, static_cast<Single>(2200.0L / 140000));
  EXPECT_EQ(m.ClassResult.MeanDiff[60], static_cast<Single>(300 * static_cast<Extended>(m.ClassResult.l)));
}

TEST(CalcClassDeviation, RegressionThroughTheOriginRoundsEveryStep) {
  // Large references make the 32-bit sums round at almost every step; each step is the extended
  // sum stored in 32 bits.
  std::mt19937 rng(99);
  std::vector<std::pair<Integer, Integer>> obs;
  Single sxy = 0, sxx = 0;
  for (int i = 0; i < 3000; ++i) {
    const Integer x = static_cast<Integer>(100000 + rng() % 9000000), y = static_cast<Integer>(rng() % 41) - 20;
    obs.push_back({x, y});
    // Each product is formed in extended precision from the 32-bit reference, and each sum is
    // stored back in 32 bits, so the expected slope only matches if the code rounds at the same
    // points.
    sxy = static_cast<Single>(sxy + static_cast<Extended>(static_cast<Single>(x)) * y);
    sxx = static_cast<Single>(sxx + static_cast<Extended>(static_cast<Single>(x)) * static_cast<Single>(x));
  }
  TMainKtrFun m = LengthTable(obs);
  Integer len = 5;
  CalcClassDeviation(m, 20, len, 0, 1, 0, 0, 0, kAll, 10);
  EXPECT_EQ(m.ClassResult.n, 3000);
  EXPECT_EQ(m.ClassResult.l, static_cast<Single>(static_cast<Extended>(sxy) / sxx));
}

TEST(CalcClassDeviation, RegressionWithEqualReferences) {
  // All references are equal, so the slope's denominator is 0; the expectations require k = l = 0
  // and all class values 0, while n stays 3 and class 80 (400 / 5) still counts all three.
  TMainKtrFun m = LengthTable({{400, 1}, {400, 5}, {400, -2}});
  Integer len = 50;
  CalcClassDeviation(m, 20, len, 0, 1, 0, 0, 0, kAll, 0);
  EXPECT_EQ(m.ClassResult.k, 0.0f);
  EXPECT_EQ(m.ClassResult.l, 0.0f);
  EXPECT_EQ(m.ClassResult.n, 3);
  EXPECT_EQ(m.ClassResult.MeanN[80], 3);
  for (Single v : m.ClassResult.MeanDiff)
    EXPECT_EQ(v, 0.0f);
}

TEST(CalcClassDeviation, RegressionEdges) {
  // A reference of 2300 or more is fitted but counted in no class.
  TMainKtrFun len = LengthTable({{2300, 2}, {400, 1}});
  Integer l5 = 50;
  CalcClassDeviation(len, 20, l5, 0, 1, 0, 0, 0, kAll, 10);
  EXPECT_EQ(len.ClassResult.n, 2);
  int counted = 0;
  for (Integer n : len.ClassResult.MeanN)
    counted += n;
  EXPECT_EQ(counted, 1);
  // Volume, operator against auditor: the second pass needs a machine volume too.
  TMainKtrFun vol = OneStem({VolumeLog(110, 0, 100), VolumeLog(210, 200, 200)});
  // Measurer pair 1 compares operator with auditor; with a machine volume of 0 the first log is
  // left out of the fit (n = 1), yet both logs are counted in their classes at 100 and 200.
  CalcClassDeviation(vol, 20, l5, 0, 2, 0, 0, 1, kAll, 10);
  EXPECT_EQ(vol.ClassResult.n, 1);
  EXPECT_EQ(vol.ClassResult.MeanN[20] + vol.ClassResult.MeanN[40], 2);
  EXPECT_EQ(vol.ClassResult.l, 0.025f);
}

TEST(CalcClassDeviation, SelectionAndMarks) {
  std::vector<TXXStm> stems;
  // Class 8 (400 mm) gets differences 1, 3 and 9 from the three stems; the third is dropped
  // because its log is marked as excluded, so "all" gives a mean of (1 + 3) / 2 = 2.
  stems.push_back(MakeStem({MakeLog({{300}, {300}, {}, 280, 280, 0, 400, 401})}, 1, 1, "Anna"));
  stems.push_back(MakeStem({MakeLog({{300}, {300}, {}, 280, 280, 0, 400, 403})}, 2, 2, "Alla"));
  stems.push_back(MakeStem({MakeLog({{300}, {300}, {}, 280, 280, 0, 400, 409})}, 1, 2, "Bo"));
  stems[2].Log[0].LogExcl = true;
  std::vector<TXXFileID> files;
  files.push_back(MakeFile("a.ktr", std::move(stems)));
  TMainKtrFun m = MakeTable(std::move(files));
  const struct {
    const char *name;
    Integer spcs, stmType;
    std::string op;
    Integer n;
    Single mean;
  } cases[] = {{"all", 0, 0, "All", 2, 2}, {"species 2", 2, 0, "All", 1, 3}, {"type 1", 0, 1, "All", 1, 1},
               {"driver Alla", 0, 0, "Alla", 1, 3}, {"excluded log", 0, 0, "Bo", 0, 0}};
  for (const auto &c : cases) {
    Integer len = 50;
    CalcClassDeviation(m, 20, len, 0, 1, c.spcs, c.stmType, 0, c.op, 1);
    EXPECT_EQ(m.ClassResult.MeanN[8], c.n) << c.name;
    EXPECT_EQ(m.ClassResult.MeanDiff[8], c.mean) << c.name;
  }
}

TEST(CalcClassDeviation, ShortPointArrays) {
  TXXLog log = MakeLog({{300, 310, 320}, {301}, {}, 0, 0});
  // The operator count claims 9 points while 3 are stored and the machine has 1; only the single
  // pair present in both arrays may be used.
  log.NoObsCtr = 9;
  TMainKtrFun m = OneStem({log});
  for (Integer method : {0, 1, 2, 10}) {
    Integer len = 50;
    CalcClassDeviation(m, 20, len, 0, 0, 0, 0, 0, kAll, method);
    int counted = 0;
    for (Integer n : m.ClassResult.MeanN)
      counted += n;
    EXPECT_EQ(counted, method == 0 || method == 10 ? 1 : 2) << method; // the top's reference is 0
  }
}

// The exchange sort as the median is defined on: neighbours swapped while strictly greater.
void BubbleSort(std::vector<Single> &v) {
  // Comparisons with NaN are false, so no value is swapped across a NaN, and equal values never
  // change places.
  if (v.size() < 2)
    return;
  for (std::size_t p = 1; p < v.size(); ++p) {
    bool swapped = false;
    for (std::size_t j = 0; j + p < v.size(); ++j)
      if (v[j] > v[j + 1]) {
        std::swap(v[j], v[j + 1]);
        swapped = true;
      }
    if (!swapped)
      break;
  }
}

bool SameBits(const std::vector<Single> &a, const std::vector<Single> &b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::memcmp(&a[i], &b[i], sizeof(Single)) != 0)
      return false;
  return true;
}

TEST(SortSingles, Cases) {
  const Single nan = std::numeric_limits<Single>::quiet_NaN();
  struct Case {
    const char *name;
    std::vector<Single> values;
    Integer high;
    std::vector<Single> sorted;
  };
  // high is the last index taken into the sort: 0 leaves the list as it is, and a high past the
  // end is limited to the last element.
  const Case cases[] = {
      {"ascending", {3, 1, 2}, 2, {1, 2, 3}},
      {"equal values keep their order", {0.0f, -1, -0.0f, 0.0f}, 3, {-1, 0.0f, -0.0f, 0.0f}},
      {"high 0 does nothing", {2, 1}, 0, {2, 1}},
      {"only up to high", {3, 2, 1, 0}, 2, {1, 2, 3, 0}},
      {"high past the end", {2, 1}, 9, {1, 2}},
      {"nothing moves past a NaN", {3, 1, nan, 2, 1}, 4, {1, 3, nan, 1, 2}},
  };
  for (const Case &c : cases) {
    std::vector<Single> v = c.values;
    SortSingles(v, c.high);
    EXPECT_TRUE(SameBits(v, c.sorted)) << c.name;
  }
}

TEST(ClassMedian, MatchesTheExchangeSort) {
  std::mt19937 rng(12345);
  const Single pool[] = {-3.5f, -1, -0.0f, 0.0f, 0.0f, 1, 2.25f, 2.25f, 7, 1e-7f, -1e-7f};
  for (int round = 0; round < 3000; ++round) {
    std::vector<Single> v(1 + rng() % 40);
    for (Single &x : v)
      x = pool[rng() % std::size(pool)];
    if (round % 10 == 0)
      v[rng() % v.size()] = std::numeric_limits<Single>::quiet_NaN();
    std::vector<Single> sorted = v;
    BubbleSort(sorted);
    const std::size_t count = v.size();
    // For 4 values m = 1 and m2 = 2; for 5 values both are 2. The middle values are summed in
    // extended precision before halving and rounding to 32 bits.
    const std::size_t m = (count + 1) / 2 - 1;
    const std::size_t m2 = count % 2 == 1 ? m : m + 1;
    const Single expected = static_cast<Single>((static_cast<Extended>(sorted[m2]) + sorted[m]) / 2);
    std::vector<Single> sortedBySortSingles = v;
    SortSingles(sortedBySortSingles, static_cast<Integer>(count) - 1);
    ASSERT_TRUE(SameBits(sortedBySortSingles, sorted)) << "round " << round;
    const Single got = ClassMedian(v);
    ASSERT_TRUE(SameBits({got}, {expected})) << "round " << round << ": " << got << " vs " << expected;
  }
}

TEST(CalcClassDeviation, MedianFromCountsEqualsMedianFromTheList) {
  // With an outlier limit of 1000 the whole-number differences are counted per value; with a
  // limit too wide to count they are listed and sorted. Both must give the same classes.
  std::mt19937 rng(7);
  std::vector<std::pair<Integer, Integer>> obs;
  for (int i = 0; i < 4000; ++i)
    obs.push_back({static_cast<Integer>(100 + rng() % 2000), static_cast<Integer>(rng() % 41) - 20 + (i % 97 == 0 ? 900 : 0)});
  TMainKtrFun counted = LengthTable(obs), listed = LengthTable(obs);
  Integer len = 100;
  CalcClassDeviation(counted, 1000, len, 0, 1, 0, 0, 0, kAll, 2);
  CalcClassDeviation(listed, 3000000, len, 0, 1, 0, 0, 0, kAll, 2);
  EXPECT_EQ(counted.ClassResult.MeanN, listed.ClassResult.MeanN);
  EXPECT_EQ(counted.ClassResult.MeanDiff, listed.ClassResult.MeanDiff);
  int nonEmpty = 0;
  for (Integer n : counted.ClassResult.MeanN)
    nonEmpty += n > 0;
  EXPECT_GT(nonEmpty, 15);
}

// Operator-selected stems (type 1) and random stems (type 2), each with five observations at 100
// and `n200` at 200 mm: machine-operator differences (1, 3) at 100 and (2, -2) at 200.
TMainKtrFun AlarmTable(int n200Random = 5) {
  // The top diameters are 300 on both sides, giving each stem one more observation, with a
  // difference of 0, in the class at 300.
  const auto stem = [](Integer type, Integer d100, Integer d200, int n200) {
    LogData s;
    for (int i = 0; i < 5; ++i) {
      s.ctr.push_back(100);
      s.mch.push_back(100 + d100);
    }
    for (int i = 0; i < n200; ++i) {
      s.ctr.push_back(200);
      s.mch.push_back(200 + d200);
    }
    s.ctrTo = 300;
    s.mchTo = 300;
    return MakeStem({MakeLog(s)}, 1, type);
  };
  std::vector<TXXStm> stems;
  stems.push_back(stem(1, 1, 2, 5));
  stems.push_back(stem(2, 3, -2, n200Random));
  std::vector<TXXFileID> files;
  files.push_back(MakeFile("a.ktr", std::move(stems)));
  return MakeTable(std::move(files));
}

TEST(CalcClassDeviationAlarm, MeanAbsoluteDifferenceOfQualifyingClasses) {
  struct Case {
    const char *name;
    int n200Random;
    Integer len, start, method;
    Single result;
  };
  // With medians, class 100 gives |1 - 3| = 2 and class 200 gives |2 - (-2)| = 4, so the result is
  // (2 + 4) / 2 = 3. With only four random observations at 200 that class is left out, giving 2.
  // Regression and unknown methods yield no class value and return 99.
  const Case cases[] = {
      {"medians, two classes: (2 + 4) / 2", 5, 50, 0, 2, 3},
      {"means", 5, 50, 0, 1, 3},
      {"four random observations at 200 do not take part", 4, 50, 0, 2, 2},
      {"regression computes no class value", 5, 50, 0, 0, 99},
      {"unknown method", 5, 50, 0, 3, 99},
      {"more classes than the overview's store", 5, 1, 0, 2, 3},
  };
  for (const Case &c : cases) {
    TMainKtrFun m = AlarmTable(c.n200Random);
    m.ClassResult.k = 4;
    m.ClassResult.l = 5;
    Integer len = c.len;
    EXPECT_EQ(CalcClassDeviationAlarm(m, 20, len, c.start, 0, 0, kAll, c.method), c.result) << c.name;
    const TInterval &r = m.ClassResult;
    // The alarm limits the table to 2000 and leaves the class result zeroed, with n reset and k
    // and l untouched.
    EXPECT_LE(r.Classes.back(), 2000) << c.name;
    for (std::size_t k = 0; k < r.Classes.size(); ++k) {
      EXPECT_EQ(r.MeanDiff[k], 0.0f) << c.name;
      EXPECT_EQ(r.MeanN[k], 0) << c.name;
    }
    EXPECT_EQ(r.n, 0) << c.name;
    EXPECT_EQ(r.k, 4.0f) << c.name;
    EXPECT_EQ(r.l, 5.0f) << c.name;
  }
  TMainKtrFun m = AlarmTable();
  Integer len = 50;
  CalcClassDeviationAlarm(m, 20, len, 0, 0, 0, kAll, 2);
  EXPECT_EQ(m.ClassResult.Classes.size(), 41u);
  // Method 10 still forces classes of 5 from 0, giving 401 entries up to 2000.
  CalcClassDeviationAlarm(m, 20, len, 0, 0, 0, kAll, 10);
  EXPECT_EQ(len, 5);
  EXPECT_EQ(m.ClassResult.Classes.size(), 401u);
}

TEST(CalcClassDeviationAlarm, OnlyRandomStemsGive99) {
  TMainKtrFun m = AlarmTable();
  // With no operator-selected stem left, no class qualifies and 99 is returned, the same as with
  // no files at all.
  m.FileIDs[1].stm[0].StmType = 2;
  Integer len = 50;
  EXPECT_EQ(CalcClassDeviationAlarm(m, 20, len, 0, 0, 0, kAll, 2), 99.0f);
  TMainKtrFun none = MakeTable({});
  EXPECT_EQ(CalcClassDeviationAlarm(none, 20, len, 0, 0, 0, kAll, 2), 99.0f);
}

} // namespace
