#include "core/DifferenceCounts.h"

#include "AnalysisTable.h"

#include <gtest/gtest.h>

using namespace analysis_test;

namespace {

const std::string kAll = "All";

TEST(DifferenceCounts, BandAndReferenceBounds) {
  // Diameters, machine-operator: (reference, difference) = (100, 1), (200, 5), top (50, 0), and
  // (300, 30) beyond the outlier limit 20.
  TMainKtrFun diameters = OneStem({MakeLog({{100, 200, 300}, {101, 205, 330}, {}, 50, 50})});
  // Volumes, machine-operator: 100 -> 110 is +10 %, 300 -> 294 is -2 %, 200 -> 0 is -100 %.
  TMainKtrFun volumes = OneStem({VolumeLog(100, 110, 0), VolumeLog(300, 294, 0), VolumeLog(200, 0, 0)});
  struct Case {
    const char *name;
    TMainKtrFun *m;
    Integer dim;
    Single low, high;
    Integer lo, hi, count;
  };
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
    TDifferenceCounts counts(*c.m, c.dim, 0, 0, 0, -1, 0, kAll, 20);
    EXPECT_EQ(counts.Count(c.low, c.high, c.lo, c.hi), c.count) << c.name;
  }
}

TEST(DifferenceCounts, OneCounterAskedManyTimes) {
  // Volumes (reference, difference in %): (100, +10), (150, +2), (300, -2). One counter answers a
  // range asked for once, the same range again, another range, and the first again.
  TMainKtrFun volumes = OneStem({VolumeLog(100, 110, 0), VolumeLog(150, 153, 0), VolumeLog(300, 294, 0)});
  TDifferenceCounts counts(volumes, 2, 0, 0, 0, -1, 0, kAll, 20);
  struct Case {
    const char *name;
    Single low, high;
    Integer lo, hi, count;
  };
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

TEST(DifferenceCounts, SelectionOfTheWalk) {
  // Two files: a.ktr one stem of species 1 (difference 1), b.ktr one of species 2 (difference 3).
  const auto lengthLog = [](Integer diff) { return MakeLog({{300}, {300}, {}, 280, 280, 0, 400, 400 + diff}); };
  std::vector<TXXFileID> files;
  files.push_back(MakeFile("a.ktr", {MakeStem({lengthLog(1)}, 1)}));
  files.push_back(MakeFile("b.ktr", {MakeStem({lengthLog(3)}, 2)}));
  TMainKtrFun m = MakeTable(std::move(files));
  EXPECT_EQ(TDifferenceCounts(m, 1, 0, 0, 0, -1, 0, kAll, 20).Count(0, 5, 0, 1000), 2);
  EXPECT_EQ(TDifferenceCounts(m, 1, 2, 0, 0, -1, 0, kAll, 20).Count(0, 5, 0, 1000), 1);
  EXPECT_EQ(TDifferenceCounts(m, 1, 0, 0, 0, -1, 1, kAll, 20).Count(2, 5, 0, 1000), 0);
  m.SelCrit.arr.resize(1);
  m.SelCrit.arr[0].FileName = "b.ktr";
  EXPECT_EQ(TDifferenceCounts(m, 1, 0, 0, 0, -1, 0, kAll, 20).Count(0, 5, 0, 1000), 1);
}

} // namespace
