// Tests of the band counts of the result totals.
#include "core/DifferenceCounts.h"

#include "AnalysisTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace analysis_test;

namespace {

// Passed as the operator argument of every counter built from a table in this file.
const std::string kAll = "All";

TEST(DifferenceCounts, BandAndReferenceBounds) {
  // Diameters, machine-operator: (reference, difference) = (100, 1), (200, 5), top (50, 0), and
  // (300, 30) beyond the outlier limit 20.
  TMainKtrFun diameters = OneStem({MakeLog({{100, 200, 300}, {101, 205, 330}, {}, 50, 50})});
  // Volumes, machine-operator: 100 -> 110 is +10 %, 300 -> 294 is -2 %, 200 -> 0 is -100 %.
  TMainKtrFun volumes = OneStem({VolumeLog(100, 110, 0), VolumeLog(300, 294, 0), VolumeLog(200, 0, 0)});
  // One request: the table to walk, its dimension (0 diameters, 2 volumes here), the band
  // low..high of differences, the reference range lo..hi and the count expected.
  struct Case {
    const char *name;
    TMainKtrFun *m;
    Integer dim;
    Single low, high;
    Integer lo, hi, count;
  };
  // Traced with limit 20: band 0..1 takes the top (50, 0) and (100, 1); band -100..100 takes 0, 1
  // and 5 but never 30; range 0..100 keeps references 50 and 100, so hi is inclusive, while
  // 100..200 keeps only 200, so lo is exclusive. For volumes, -1.99 drops the -2 that band -2..10
  // takes, and -100 % lies beyond the limit in every band.
  const Case cases[] = {
      {"both band ends count", &diameters, 0, 0, 1, 0, 1000, 2},
      {"a fractional band", &diameters, 0, 0.5f, 5, 0, 1000, 2},
      {"beyond the outlier limit", &diameters, 0, -100, 100, 0, 1000, 3},
      {"reference equal to hi counts", &diameters, 0, -8, 5, 0, 100, 2},
      {"reference equal to lo does not", &diameters, 0, -8, 5, 100, 200, 1},
      {"one class", &diameters, 0, 4.5f, 5.5f, 150, 200, 1},
      {"band the wrong way round", &diameters, 0, 5, 0, 0, 1000, 0},
      {"empty reference range", &diameters, 0, -8, 5, 200, 200, 0},
      {"volume band ends", &volumes, 2, -2, 10, 0, 1000, 2},
      {"volume band just inside", &volumes, 2, -1.99f, 10, 0, 1000, 1},
      {"volume references above 100", &volumes, 2, -20, 20, 100, 1000, 1},
      {"volume -100 % is an outlier", &volumes, 2, -200, 200, 0, 1000, 2},
  };
  for (const Case &c : cases) {
    // A fresh counter per case, with no species or stem type filter, comparison 0 (machine against
    // the operator's reference), every stem (-1), every file (0), every operator and limit 20.
    TDifferenceCounts counts(*c.m, c.dim, 0, 0, 0, -1, 0, kAll, 20);
    EXPECT_EQ(counts.Count(c.low, c.high, c.lo, c.hi), c.count) << c.name;
  }
}

TEST(DifferenceCounts, OneCounterAskedManyTimes) {
  // Volumes (reference, difference in %): (100, +10), (150, +2), (300, -2). One counter answers a
  // range asked for once, the same range again, another range, and the first again.
  TMainKtrFun volumes = OneStem({VolumeLog(100, 110, 0), VolumeLog(150, 153, 0), VolumeLog(300, 294, 0)});
  // Built once and asked every case below, so each answer must not depend on what was asked
  // before.
  TDifferenceCounts counts(volumes, 2, 0, 0, 0, -1, 0, kAll, 20);
  struct Case {
    const char *name;
    Single low, high;
    Integer lo, hi, count;
  };
  // Traced: band 0..10 takes +10 and +2; "another range" drops reference 100 because lo is
  // exclusive, leaving +2 and -2; the last band ends at 1.99, so +2 falls outside and only -2
  // counts.
  const Case cases[] = {
      {"every value", -2, 10, 0, 1000, 3},
      {"the same range, a narrower band", 0, 10, 0, 1000, 2},
      {"the same range, about zero", -5, 5, 0, 1000, 2},
      {"one band end only", -2, -2, 0, 1000, 1},
      {"another range", -5, 5, 100, 1000, 2},
      {"the first range again", 0, 20, 0, 1000, 2},
      {"and once more", -20, 1.99f, 0, 1000, 1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(counts.Count(c.low, c.high, c.lo, c.hi), c.count) << c.name;
}

// A large walk counts whole numbers into a table as it goes and falls back to the list when a
// value does not fit; every way gives the plain count of the values offered.
TEST(DifferenceCounts, LargeWalksCountLikeTheList) {
  // R is the reference, D the difference offered with it.
  struct Value {
    double R;
    Single D;
  };
  // n values with references 1 .. span.
  const auto many = [](int n, int refStep, int span) {
    // Example: with step 7 and span 300, i = 7 gets reference 1 + 49 = 50 and difference 49 % 45 -
    // 22 = -18; differences run from -22 to 22, so some exceed the limit 20.
    std::vector<Value> v;
    for (int i = 0; i < n; ++i)
      v.push_back({static_cast<double>(1 + (i * refStep) % span), static_cast<Single>((i * i) % 45 - 22)});
    // Not counted: no reference, a difference beyond the limit.
    v.push_back({0, 1});
    v.push_back({-5, 1});
    v.push_back({50, 21});
    return v;
  };
  struct Case {
    const char *name;
    std::vector<Value> values;
    Single outlier;
  };
  std::vector<Case> cases = {{"whole numbers", many(9000, 7, 300), 20},
                             {"a reference too large for the table", many(9000, 7, 300), 20},
                             {"a fractional difference", many(9000, 7, 300), 20},
                             {"a fractional reference before the table starts", many(9000, 7, 300), 20},
                             {"references too sparse for the table", many(9000, 9001, 97003), 20},
                             {"a limit too wide for the table", many(9000, 7, 300), 5000},
                             {"a fractional limit", many(9000, 7, 300), 20.5f},
                             {"fractional references", many(9000, 7, 300), 20},
                             {"a few fractional references", many(40, 7, 300), 20}};
  // Only the last two cases: every even index loses 0.25 or 0.75 of its reference (v % 4 is 0 or
  // 2), so index 0 becomes R - 0.25 and index 2 becomes R - 0.75.
  for (std::size_t i = 7; i < cases.size(); ++i)
    for (std::size_t v = 0; v < cases[i].values.size(); v += 2)
      cases[i].values[v].R -= 0.25 * static_cast<double>(v % 4 + 1);
  // One reference far above the rest, which the range 90000 .. 30000000 below picks out.
  cases[1].values.push_back({20000000, 3});
  cases[2].values.push_back({40, 2.5f});
  // Inserted at index 100, so the fractional reference is offered early in the walk rather than at
  // its end.
  cases[3].values.insert(cases[3].values.begin() + 100, {40.5, 2});
  for (const Case &c : cases) {
    // Built from the limit alone and filled by Offer instead of by walking a table.
    TDifferenceCounts counts(c.outlier);
    for (const Value &v : c.values)
      counts.Offer(v.R, v.D);
    // Brute-force count with the same rules: R > 0, |D| within the limit, lo < R <= hi and low <=
    // D <= high.
    const auto plain = [&](Single low, Single high, Integer lo, Integer hi) {
      Integer n = 0;
      for (const Value &v : c.values)
        if (v.R > 0 && std::fabs(v.D) <= c.outlier && lo < v.R && v.R <= hi && low <= v.D && v.D <= high)
          ++n;
      return n;
    };
    struct Ask {
      Single low, high;
      Integer lo, hi;
    };
    // Includes an unbounded band, a band the wrong way round, a negative lo, one request asked
    // twice, and band 1.5 .. 2.5 over references 39 .. 40, which takes an added (40, 2.5) but not
    // 40.5.
    const Ask asks[] = {{-1e30f, 1e30f, 0, 2000000000}, {-4.5f, 4.5f, 0, 1000},  {2.5f, 2.5f, 0, 1000},
                        {-22, -22, -10, 100000},         {0, 0, 40, 41}, {-22, 22, 299, 301},          {-3, 5, 100, 150},
                        {-3, 5, 100, 150},               {-10, 10, 0, 2},         {5, -3, 0, 1000},        {-20, 20, 90000, 30000000},
                        {1.5f, 2.5f, 39, 40}};
    for (const Ask &a : asks)
      EXPECT_EQ(counts.Count(a.low, a.high, a.lo, a.hi), plain(a.low, a.high, a.lo, a.hi))
          << c.name << ": band " << a.low << " .. " << a.high << " references " << a.lo << " .. " << a.hi;
  }
}

TEST(DifferenceCounts, SelectionOfTheWalk) {
  // Two files: a.ktr one stem of species 1 (difference 1), b.ktr one of species 2 (difference 3).
  const auto lengthLog = [](Integer diff) { return MakeLog({{300}, {300}, {}, 280, 280, 0, 400, 400 + diff}); };
  std::vector<TXXFileID> files;
  files.push_back(MakeFile("a.ktr", {MakeStem({lengthLog(1)}, 1)}));
  files.push_back(MakeFile("b.ktr", {MakeStem({lengthLog(3)}, 2)}));
  TMainKtrFun m = MakeTable(std::move(files));
  // Every file and species: differences 1 and 3 both lie in band 0..5.
  EXPECT_EQ(TDifferenceCounts(m, 1, 0, 0, 0, -1, 0, kAll, 20).Count(0, 5, 0, 1000), 2);
  // Species 2 keeps only the b.ktr stem.
  EXPECT_EQ(TDifferenceCounts(m, 1, 2, 0, 0, -1, 0, kAll, 20).Count(0, 5, 0, 1000), 1);
  // File 1 with band 2..5 expects 0: that file holds only difference 1, below the band, and
  // b.ktr's 3 is left out.
  EXPECT_EQ(TDifferenceCounts(m, 1, 0, 0, 0, -1, 1, kAll, 20).Count(2, 5, 0, 1000), 0);
  // Ticking b.ktr alone in the selection list drops a.ktr from the walk.
  m.SelCrit.arr.resize(1);
  m.SelCrit.arr[0].FileName = "b.ktr";
  EXPECT_EQ(TDifferenceCounts(m, 1, 0, 0, 0, -1, 0, kAll, 20).Count(0, 5, 0, 1000), 1);
}

} // namespace
