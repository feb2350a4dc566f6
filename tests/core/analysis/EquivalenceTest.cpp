// The fast class deviation and deviation statistics against a plain reference: one walk with
// every test per observation, running sums stored in 32 bits after each extended addition, one
// scan per class and the exchange sort, compared bit for bit on generated file tables.
#include "core/ClassDeviation.h"
#include "core/ResultStats.h"
#include "core/Selection.h"

#include "AnalysisTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>

using namespace analysis_test;

namespace {

const std::string kAll = "All";

// Every observation (x, y, log) of the walk in scan order.
void RefWalk(TMainKtrFun &m, Integer Dim, Integer Spcs, Integer StmType, Integer CtrlType, const std::string &Operator,
             const std::function<void(Single, Single, const TXXLog &, const TXXStm &)> &f) {
  for (int fi = 1; fi <= m.HighFile(); ++fi) {
    TXXFileID &file = m.FileIDs[static_cast<std::size_t>(fi)];
    for (int s = 0; s < static_cast<int>(file.stm.size()); ++s) {
      const TXXStm &stm = file.stm[static_cast<std::size_t>(s)];
      if (Spcs != 0 && Spcs != stm.Spcs)
        continue;
      if (!StemSelected(m, fi, s))
        continue;
      if ((StmType != 0 && StmType != stm.StmType) || (Operator != "All" && Operator != stm.Driver.str()))
        continue;
      for (int k = 0; k < std::min<int>(stm.noLogs, static_cast<int>(stm.Log.size())); ++k) {
        const TXXLog &log = stm.Log[static_cast<std::size_t>(k)];
        if (log.LogError || log.LogExcl)
          continue;
        if (Dim == 0) {
          const std::vector<Integer> &ref = CtrlType == 0 ? log.CtrDiam : log.AudDiam;
          const std::vector<Integer> &cmp = CtrlType == 1 ? log.CtrDiam : log.MchDiam;
          for (int i = 0; i < log.NoObsCtr; ++i)
            if (static_cast<std::size_t>(i) < ref.size() && static_cast<std::size_t>(i) < cmp.size())
              f(static_cast<Single>(ref[i]), static_cast<Single>(static_cast<Extended>(cmp[i]) - ref[i]), log, stm);
          const Integer r = CtrlType == 0 ? log.CtrToDiam : log.AudToDiam;
          const Integer c = CtrlType == 1 ? log.CtrToDiam : log.MchToDiam;
          f(static_cast<Single>(r), static_cast<Single>(static_cast<Extended>(c) - r), log, stm);
        } else if (Dim == 1) {
          const Integer r = CtrlType == 0 ? log.CtrToLen : log.AudToLen;
          const Integer c = CtrlType == 1 ? log.CtrToLen : log.MchToLen;
          f(static_cast<Single>(r), static_cast<Single>(static_cast<Extended>(c) - r), log, stm);
        } else {
          const Single x = CtrlType == 0 ? log.CtrVol : log.AudVol;
          const Single c = CtrlType == 1 ? log.CtrVol : log.MchVol;
          Single y = 0;
          if (x > 0 && (CtrlType != 1 || log.CtrVol > 0))
            y = static_cast<Single>((static_cast<Extended>(c) - x) * 100 / x);
          f(x, y, log, stm);
        }
      }
    }
  }
}

Single Add32(Single sum, Extended v) { return static_cast<Single>(static_cast<Extended>(sum) + v); }

void RefClassDeviation(TMainKtrFun &m, Integer OutlierInt, Integer IntervalLen, Integer IntervalStart, Integer Dim,
                       Integer Spcs, Integer StmType, Integer CtrlType, const std::string &Operator, Integer Method,
                       TInterval &ci) {
  ci = TInterval();
  Integer start = IntervalStart;
  if (Method == 0 || Method == 10) {
    IntervalLen = 5;
    start = 0;
  }
  do {
    ci.Classes.push_back(start);
    ci.MeanDiff.push_back(0);
    ci.MeanN.push_back(0);
    start += IntervalLen;
  } while (start <= 2300);
  const std::size_t len = ci.Classes.size();
  const auto accepted = [&](Single y) { return std::fabs(static_cast<Extended>(y)) <= OutlierInt; };
  if (Method == 1 || Method == 2) {
    for (std::size_t c = 0; c + 2 < len; ++c) {
      Single sum = 0;
      std::vector<Single> list;
      RefWalk(m, Dim, Spcs, StmType, CtrlType, Operator, [&](Single x, Single y, const TXXLog &, const TXXStm &) {
        if (accepted(y) && ci.Classes[c] <= x && x < ci.Classes[c + 1]) {
          sum = Add32(sum, y);
          list.push_back(y);
        }
      });
      ci.MeanN[c] = static_cast<Integer>(list.size());
      if (list.empty())
        continue;
      if (Method == 1) {
        ci.MeanDiff[c] = static_cast<Single>(static_cast<Extended>(sum) / static_cast<Extended>(list.size()));
      } else {
        for (bool swapped = true; swapped;) { // the exchange sort
          swapped = false;
          for (std::size_t j = 0; j + 1 < list.size(); ++j)
            if (list[j] > list[j + 1]) {
              std::swap(list[j], list[j + 1]);
              swapped = true;
            }
        }
        const std::size_t mid = (list.size() + 1) / 2 - 1, mid2 = list.size() % 2 == 1 ? mid : mid + 1;
        ci.MeanDiff[c] = static_cast<Single>((static_cast<Extended>(list[mid2]) + list[mid]) / 2);
      }
    }
    return;
  }
  if (Method != 0 && Method != 10)
    return;
  Single sumX = 0, sumY = 0, sxy = 0, sxx = 0;
  Integer cnt = 0;
  RefWalk(m, Dim, Spcs, StmType, CtrlType, Operator, [&](Single x, Single y, const TXXLog &, const TXXStm &) {
    if (!(x > 0) || !accepted(y))
      return;
    sumY = Add32(sumY, y);
    sumX = Add32(sumX, x);
    ++cnt;
    const Extended q = static_cast<Extended>(x) / IntervalLen;
    if (q < static_cast<Extended>(len) - 1) {
      const std::size_t c = static_cast<std::size_t>(q);
      if (ci.Classes[c] <= x && x < ci.Classes[c + 1])
        ++ci.MeanN[c];
    }
  });
  const Extended mx = cnt > 0 ? static_cast<Extended>(sumX) / cnt : 0;
  const Extended my = cnt > 0 ? static_cast<Extended>(sumY) / cnt : 0;
  RefWalk(m, Dim, Spcs, StmType, CtrlType, Operator, [&](Single x, Single y, const TXXLog &log, const TXXStm &) {
    if (!(x > 0) || !accepted(y) || (Dim == 2 && !(log.MchVol > 0)))
      return;
    if (Method == 0) {
      sxy = Add32(sxy, (x - mx) * (y - my));
      sxx = Add32(sxx, (x - mx) * (x - mx));
    } else {
      sxy = Add32(sxy, static_cast<Extended>(x) * y);
      sxx = Add32(sxx, static_cast<Extended>(x) * x);
    }
    ++ci.n;
  });
  if (sxx > 0) {
    ci.l = static_cast<Single>(static_cast<Extended>(sxy) / sxx);
    if (Method == 0)
      ci.k = static_cast<Single>(static_cast<Extended>(sumY) / cnt - static_cast<Extended>(ci.l) * sumX / cnt);
  }
  for (std::size_t c = 0; c + 2 < len; ++c)
    ci.MeanDiff[c] = static_cast<Single>(static_cast<Extended>(ci.Classes[c]) * ci.l + ci.k);
}

Single RefDeviationStats(TMainKtrFun &m, Integer lo, Integer hi, Integer Dim, Integer CtrlType, Single OutlierTot) {
  std::vector<Single> d;
  RefWalk(m, Dim, 0, 0, CtrlType, kAll, [&](Single x, Single y, const TXXLog &, const TXXStm &) {
    if (x > 0 && lo < x && x <= hi && std::fabs(y) <= OutlierTot)
      d.push_back(y);
  });
  if (d.size() < 3)
    return 0;
  Extended sum = 0;
  for (Single v : d)
    sum += v;
  const Extended mean = sum / static_cast<Extended>(d.size());
  Extended squares = 0;
  for (Single v : d)
    squares += (mean - v) * (mean - v);
  return static_cast<Single>(std::sqrt(squares / static_cast<Extended>(d.size() - 1)));
}

bool SameBits(Single a, Single b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A table whose sums round often: large references for some seeds, marks, short arrays, missing
// machine volumes, several species, types and drivers.
TMainKtrFun RandomTable(unsigned seed) {
  std::mt19937 rng(seed);
  const auto pick = [&rng](int n) { return static_cast<Integer>(rng() % static_cast<unsigned>(n)); };
  const Integer scale = seed % 3 == 0 ? 400 : seed % 3 == 1 ? 2400 : 3000000;
  const char *drivers[] = {"Anna", "Bo"};
  std::vector<TXXFileID> files;
  for (int f = 0; f < 4; ++f) {
    std::vector<TXXStm> stems;
    for (int s = 0; s < 6; ++s) {
      std::vector<TXXLog> logs;
      for (int k = 0; k < 4; ++k) {
        LogData d;
        const int points = pick(8);
        for (int i = 0; i < points; ++i) {
          const Integer c = pick(scale) - (pick(20) == 0 ? 10 : 0);
          d.ctr.push_back(c);
          d.mch.push_back(c + pick(41) - 20 + (pick(15) == 0 ? 200 : 0));
          d.aud.push_back(c + pick(21) - 10);
        }
        if (pick(6) == 0 && !d.mch.empty())
          d.mch.pop_back();
        d.ctrTo = pick(scale);
        d.mchTo = d.ctrTo + pick(41) - 20;
        d.audTo = d.ctrTo + pick(21) - 10;
        d.ctrLen = pick(scale);
        d.mchLen = d.ctrLen + pick(41) - 20;
        d.audLen = d.ctrLen + pick(21) - 10;
        d.ctrVol = static_cast<Single>(pick(300000)) / 97;
        d.mchVol = pick(8) == 0 ? 0 : d.ctrVol * (1 + static_cast<Single>(pick(31) - 15) / 100);
        d.audVol = pick(8) == 0 ? 0 : d.ctrVol * (1 + static_cast<Single>(pick(21) - 10) / 100);
        TXXLog log = MakeLog(d);
        log.LogError = pick(12) == 0;
        log.LogExcl = pick(12) == 0;
        logs.push_back(log);
      }
      stems.push_back(MakeStem(logs, 1 + pick(2), 1 + pick(3), drivers[pick(2)]));
      if (pick(8) == 0)
        stems.back().noLogs = 2;
    }
    files.push_back(MakeFile("f" + std::to_string(f) + ".ktr", stems));
  }
  return MakeTable(std::move(files));
}

TEST(FastAnalysis, ClassDeviationMatchesTheReferenceBitForBit) {
  for (unsigned seed = 1; seed <= 24; ++seed) {
    TMainKtrFun m = RandomTable(seed);
    for (Integer method : {0, 10, 1, 2})
      for (Integer dim = 0; dim <= 2; ++dim)
        for (Integer ctrl = 0; ctrl <= 2; ++ctrl) {
          // Limits and class starts that the whole-number tables take and ones they leave to the
          // general way (a limit beyond 2^24, a negative limit).
          const Integer outliers[] = {20, 5000, 1 << 25, -1};
          const Integer starts[] = {25, -30, 0};
          const Integer outlier = outliers[seed % 4];
          const Integer start = starts[seed % 3];
          const Integer stmType = static_cast<Integer>(seed % 3);
          TInterval ref;
          RefClassDeviation(m, outlier, 50, start, dim, 0, stmType, ctrl, kAll, method, ref);
          Integer len = 50;
          CalcClassDeviation(m, outlier, len, start, dim, 0, stmType, ctrl, kAll, method);
          const TInterval &got = m.ClassResult;
          const std::string where = "seed " + std::to_string(seed) + " method " + std::to_string(method) + " dim " +
                                    std::to_string(dim) + " ctrl " + std::to_string(ctrl);
          ASSERT_EQ(got.Classes, ref.Classes) << where;
          ASSERT_EQ(got.MeanN, ref.MeanN) << where;
          ASSERT_EQ(got.n, ref.n) << where;
          for (std::size_t c = 0; c < ref.MeanDiff.size(); ++c)
            ASSERT_TRUE(SameBits(got.MeanDiff[c], ref.MeanDiff[c])) << where << " class " << c;
          if (method == 0 || method == 10) {
            EXPECT_TRUE(SameBits(got.k, ref.k)) << where;
            EXPECT_TRUE(SameBits(got.l, ref.l)) << where;
          }
        }
  }
}

// Whole numbers that start small and grow past 16 bits in a later file, so that the fit's kept
// observations change their storage on the way.
TEST(FastAnalysis, FitKeepsObservationsThatOutgrowSixteenBits) {
  std::mt19937 rng(7);
  const auto pick = [&rng](int n) { return static_cast<Integer>(rng() % static_cast<unsigned>(n)); };
  std::vector<TXXFileID> files;
  for (int f = 0; f < 3; ++f) {
    const Integer base = f == 0 ? 300 : 65000 + 20000 * f;
    std::vector<TXXStm> stems;
    for (int s = 0; s < 5; ++s) {
      std::vector<TXXLog> logs;
      for (int k = 0; k < 3; ++k) {
        LogData d;
        for (int i = 0; i < 6; ++i) {
          const Integer c = base + pick(500);
          d.ctr.push_back(c);
          d.mch.push_back(c + pick(41) - 20);
        }
        d.ctrTo = base + pick(500);
        d.mchTo = d.ctrTo + pick(41) - 20;
        d.ctrLen = base + pick(500);
        d.mchLen = d.ctrLen + pick(41) - 20;
        logs.push_back(MakeLog(d));
      }
      stems.push_back(MakeStem(logs));
    }
    files.push_back(MakeFile("g" + std::to_string(f) + ".ktr", stems));
  }
  TMainKtrFun m = MakeTable(std::move(files));
  for (Integer method : {0, 10})
    for (Integer dim = 0; dim <= 1; ++dim) {
      TInterval ref;
      RefClassDeviation(m, 20, 50, 0, dim, 0, 0, 0, kAll, method, ref);
      Integer len = 50;
      CalcClassDeviation(m, 20, len, 0, dim, 0, 0, 0, kAll, method);
      const std::string where = "method " + std::to_string(method) + " dim " + std::to_string(dim);
      EXPECT_EQ(m.ClassResult.MeanN, ref.MeanN) << where;
      EXPECT_EQ(m.ClassResult.n, ref.n) << where;
      EXPECT_TRUE(SameBits(m.ClassResult.k, ref.k)) << where;
      EXPECT_TRUE(SameBits(m.ClassResult.l, ref.l)) << where;
    }
}

TEST(FastAnalysis, ClassDeviationAlarmMatchesTheReference) {
  for (unsigned seed = 1; seed <= 24; ++seed) {
    TMainKtrFun m = RandomTable(seed);
    for (Integer method : {1, 2})
      for (Integer ctrl = 0; ctrl <= 2; ++ctrl) {
        TInterval t1, t2;
        const Integer outlier = seed % 3 == 0 ? 1 << 25 : 20;
        RefClassDeviation(m, outlier, 50, 0, 0, 0, 1, ctrl, kAll, method, t1);
        RefClassDeviation(m, outlier, 50, 0, 0, 0, 2, ctrl, kAll, method, t2);
        Single sum = 0;
        Integer used = 0;
        for (std::size_t c = 0; c < 39; ++c) // the table to 2000 evaluates classes 0 .. 38
          if (t1.MeanN[c] > 4 && t2.MeanN[c] > 4) {
            sum = Add32(sum, std::fabs(static_cast<Extended>(t2.MeanDiff[c]) - t1.MeanDiff[c]));
            ++used;
          }
        const Single want = used > 0 ? static_cast<Single>(static_cast<Extended>(sum) / used) : 99;
        Integer len = 50;
        EXPECT_TRUE(SameBits(CalcClassDeviationAlarm(m, outlier, len, 0, 0, ctrl, kAll, method), want))
            << "seed " << seed << " method " << method << " ctrl " << ctrl;
      }
  }
}

TEST(FastAnalysis, DeviationStatsMatchesTheReference) {
  for (unsigned seed = 1; seed <= 24; ++seed) {
    TMainKtrFun m = RandomTable(seed);
    for (Integer dim = 0; dim <= 2; ++dim)
      for (Integer ctrl = 0; ctrl <= 2; ++ctrl) {
        const Single outlier = seed % 2 == 0 ? 20.0f : 5000.0f;
        const Integer hi = seed % 3 == 2 ? 2000000000 : 1000;
        const Single want = RefDeviationStats(m, 0, hi, dim, ctrl, outlier);
        const Single got = CalcDeviationStats(m, 0, hi, dim, 0, 0, ctrl, -1, 0, kAll, outlier);
        EXPECT_TRUE(SameBits(got, want)) << "seed " << seed << " dim " << dim << " ctrl " << ctrl;
      }
  }
}

} // namespace
