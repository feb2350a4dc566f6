// Speed of the analysis routines a report run calls, over two generated tables: a typical one
// (3 files x 300 stems) and the largest plausible one (300 files x 100 stems), each stem 5 logs of
// 10 points, every file ticked, a period that leaves some stems out, a few marked logs.
//
// Per routine one benchmark on each table; then the whole set of calls one report makes (class
// deviation, statistics, the counts within the band around zero, around the best fit per class
// and in every candidate best interval), once with one walk per count through WriteLogCounter
// (the baseline), where the one-walk counter exists with that counter, and where the gatherer
// exists with the statistics and the counts from one walk of the selection. The "Cold" variants
// evict the caches before each run, as after opening files or switching to another program.
//
// Side by side with another version of the routines: build this file in a checkout of that version
// too (it compiles against any version; the one-walk counter's benchmarks only where it exists),
// then run the two programs one after the other in turns with the same --benchmark_filter, several
// rounds, and compare the medians per benchmark. On a loaded machine `valgrind --tool=callgrind
// --toggle-collect='<routine>*'` with --benchmark_min_time=1e-9 counts one call's instructions.
#include "core/ClassDeviation.h"
#include "core/Dates.h"
#include "core/ResultStats.h"
#if __has_include("core/DifferenceCounts.h")
#include "core/DifferenceCounts.h"
#define ARDOLIN_HAS_DIFFERENCE_COUNTS 1
#endif
#if __has_include("core/SelectionStatistics.h")
#include "core/SelectionStatistics.h"
#define ARDOLIN_HAS_SELECTION_STATISTICS 1
#endif

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

const std::string kAll = "All";

TMainKtrFun BuildTable(int files, int stems) {
  std::mt19937 rng(2024);
  const auto noise = [&rng](int spread) { return static_cast<Integer>(rng() % (2 * spread + 1)) - spread; };
  const char *drivers[] = {"Anna", "Bo", "Cecilia", "David"};
  TMainKtrFun m;
  m.FileIDs.resize(static_cast<std::size_t>(files) + 1);
  for (int f = 1; f <= files; ++f) {
    TXXFileID &file = m.FileIDs[static_cast<std::size_t>(f)];
    file.FileName = "/data/ktr/machine" + std::to_string(f) + ".ktr";
    file.FileExt = "KTR";
    file.stm.resize(static_cast<std::size_t>(stems));
    file.noStms = stems;
    for (int s = 0; s < stems; ++s) {
      TXXStm &stm = file.stm[static_cast<std::size_t>(s)];
      stm.Spcs = 1 + static_cast<Integer>(rng() % 4);
      stm.StmType = 1 + s % 2;
      stm.Driver = drivers[rng() % 4];
      // One stem in twelve lies before the period.
      const int month = s % 12;
      stm.Date = (month == 0 ? std::string("2023-12-15") : "2024-" + std::string(month < 10 ? "0" : "") +
                                                              std::to_string(month) + "-15 10:30");
      stm.noLogs = 5;
      stm.Log.resize(5);
      Integer diam = 380 + noise(60);
      for (int k = 0; k < 5; ++k) {
        TXXLog &log = stm.Log[static_cast<std::size_t>(k)];
        log.NoObsCtr = log.NoObsAud = log.NoObsMch = 10;
        for (int i = 0; i < 10; ++i) {
          diam = std::max<Integer>(60, diam - static_cast<Integer>(rng() % 5));
          log.CtrDiam.push_back(diam);
          log.MchDiam.push_back(diam + noise(8) + (rng() % 50 == 0 ? 40 : 0));
          log.AudDiam.push_back(diam + noise(4));
          log.CtrDiam1.push_back(diam + noise(3));
          log.CtrDiam2.push_back(diam + noise(3));
          log.Height.push_back(10 + 50 * i);
        }
        log.CtrToDiam = diam - 3;
        log.MchToDiam = log.CtrToDiam + noise(8);
        log.AudToDiam = log.CtrToDiam + noise(4);
        log.CtrToLen = 430 + noise(60);
        log.MchToLen = log.CtrToLen + noise(4);
        log.AudToLen = log.CtrToLen + noise(2);
        log.CtrVol = static_cast<Single>(diam * diam) * 0.00035f * static_cast<Single>(log.CtrToLen) / 10;
        log.MchVol = log.CtrVol * (1 + static_cast<Single>(noise(50)) / 1000);
        log.AudVol = log.CtrVol * (1 + static_cast<Single>(noise(20)) / 1000);
        log.LogError = rng() % 40 == 0;
      }
    }
  }
  // Every file checked, as after ticking the whole list.
  for (int f = 1; f <= files; ++f) {
    TarrSel e;
    e.FileName = "machine" + std::to_string(f) + ".ktr";
    m.SelCrit.arr.push_back(e);
  }
  m.SelCrit.BeginDate = EncodeDate(2024, 1, 1);
  m.SelCrit.EndDate = EncodeDate(2024, 12, 31) + 0.75;
  return m;
}

TMainKtrFun &Table(int which) {
  static TMainKtrFun small = BuildTable(3, 300);
  static TMainKtrFun large = BuildTable(300, 100);
  return which == 0 ? small : large;
}

// Writes over a buffer larger than the last-level cache, so that the next run starts cold.
void EvictCaches() {
  static std::vector<std::uint64_t> buffer(64u << 20 >> 3);
  for (std::size_t i = 0; i < buffer.size(); i += 8)
    buffer[i] += i;
  benchmark::DoNotOptimize(buffer.data());
}

// The settings of one report: diameter, machine-operator, outlier limit 20, deviation band 4.
constexpr Integer kDim = 0, kCtrl = 0, kDev = 4;
constexpr Single kOutlierTot = 20;

// The statistics of the result totals, which every variant of the report set calls.
void ReportStatistics(TMainKtrFun &m) {
  benchmark::DoNotOptimize(CalcDiameterBlock(m, 0, 1000, kDim, 0, 0, kCtrl, -1, 0, kAll, kOutlierTot));
  benchmark::DoNotOptimize(CalcDiameterBlock(m, 0, 1000, 3, 0, 0, kCtrl, -1, 0, kAll, kOutlierTot));
  benchmark::DoNotOptimize(CalcResultBlock1(m, 0, 1000, kDim, 0, 0, kCtrl, kAll, kOutlierTot));
  benchmark::DoNotOptimize(CalcDeviationStats(m, 0, 1000, kDim, 0, 0, kCtrl, -1, 0, kAll, kOutlierTot));
  benchmark::DoNotOptimize(CountSelectedLogs(m, 0, 1000, kDim, 0, 0, kCtrl, -1, 0, kAll, kOutlierTot));
}

void ClassDeviationForReport(TMainKtrFun &m) {
  Integer len = 50;
  CalcClassDeviation(m, 20, len, 0, kDim, 0, 0, kCtrl, kAll, 2);
}

// The counts of the result totals through one call of `count` each: the band around zero, the
// band around the best fit per class, and the best +/-4 mm interval (width 8) from -100 to 100.
template <class Count> Integer ReportCounts(const TMainKtrFun &m, Count &&count) {
  const Single half = kDev + 0.5f;
  Integer total = count(-half, half, 0, 1000);
  const TInterval &ci = m.ClassResult;
  for (std::size_t v = 0; v + 1 < ci.Classes.size(); ++v)
    total += count(ci.MeanDiff[v] - half, ci.MeanDiff[v] + half, ci.Classes[v], ci.Classes[v + 1]);
  Integer best = 0;
  for (Integer a = -100; a <= 100; ++a)
    best = std::max(best, count(static_cast<Single>(a), static_cast<Single>(a + 8), 0, 1000));
  return total + best;
}

void BM_ReportSetWalkPerCount(benchmark::State &state, int which, bool cold) {
  TMainKtrFun &m = Table(which);
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      EvictCaches();
      state.ResumeTiming();
    }
    ClassDeviationForReport(m);
    ReportStatistics(m);
    benchmark::DoNotOptimize(ReportCounts(m, [&m](Single lowBand, Single highBand, Integer lo, Integer hi) {
      return WriteLogCounter(m, lowBand, highBand, lo, hi, kDim, 0, 0, kCtrl, -1, 0, kAll, kOutlierTot);
    }));
  }
}
BENCHMARK_CAPTURE(BM_ReportSetWalkPerCount, Small, 0, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReportSetWalkPerCount, Large, 1, false)->Unit(benchmark::kMillisecond)->Iterations(3);

#ifdef ARDOLIN_HAS_DIFFERENCE_COUNTS
void BM_ReportSet(benchmark::State &state, int which, bool cold) {
  TMainKtrFun &m = Table(which);
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      EvictCaches();
      state.ResumeTiming();
    }
    ClassDeviationForReport(m);
    ReportStatistics(m);
    TDifferenceCounts counts(m, kDim, 0, 0, kCtrl, -1, 0, kAll, kOutlierTot);
    benchmark::DoNotOptimize(ReportCounts(m, [&counts](Single lowBand, Single highBand, Integer lo, Integer hi) {
      return counts.Count(lowBand, highBand, lo, hi);
    }));
  }
}
BENCHMARK_CAPTURE(BM_ReportSet, Small, 0, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReportSet, Large, 1, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReportSet, LargeCold, 1, true)->Unit(benchmark::kMillisecond);

#ifdef ARDOLIN_HAS_SELECTION_STATISTICS
// The statistics of ReportStatistics and the counter from one gathering.
void BM_ReportSetGathered(benchmark::State &state, int which, bool cold) {
  TMainKtrFun &m = Table(which);
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      EvictCaches();
      state.ResumeTiming();
    }
    ClassDeviationForReport(m);
    TSelectionStatistics stats(m, 0, kCtrl, -1, 0, kAll);
    const auto mean = stats.MeanDifference(0, 1000, kDim, 0, kOutlierTot);
    const auto ovality = stats.MeanDifference(0, 1000, 3, 0, kOutlierTot);
    const auto reference = stats.MeanReference(0, 1000, kDim, 0, kOutlierTot);
    const auto deviation = stats.Deviation(0, 1000, kDim, 0, kOutlierTot);
    const auto count = stats.Count(0, 1000, kDim, 0, kOutlierTot);
    TDifferenceCounts counts(kOutlierTot);
    stats.Bands(counts, kDim, 0);
    stats.Gather();
    benchmark::DoNotOptimize(stats[mean]);
    benchmark::DoNotOptimize(stats[ovality]);
    benchmark::DoNotOptimize(stats[reference]);
    benchmark::DoNotOptimize(stats[deviation]);
    benchmark::DoNotOptimize(stats[count]);
    benchmark::DoNotOptimize(ReportCounts(m, [&counts](Single lowBand, Single highBand, Integer lo, Integer hi) {
      return counts.Count(lowBand, highBand, lo, hi);
    }));
  }
}
BENCHMARK_CAPTURE(BM_ReportSetGathered, Small, 0, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReportSetGathered, Large, 1, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReportSetGathered, LargeCold, 1, true)->Unit(benchmark::kMillisecond);
#endif

// The counter alone: one walk and every count of the report.
void BM_DifferenceCounts(benchmark::State &state, int which) {
  TMainKtrFun &m = Table(which);
  ClassDeviationForReport(m);
  for (auto _ : state) {
    TDifferenceCounts counts(m, kDim, 0, 0, kCtrl, -1, 0, kAll, kOutlierTot);
    benchmark::DoNotOptimize(ReportCounts(m, [&counts](Single lowBand, Single highBand, Integer lo, Integer hi) {
      return counts.Count(lowBand, highBand, lo, hi);
    }));
  }
}
BENCHMARK_CAPTURE(BM_DifferenceCounts, Small, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DifferenceCounts, Large, 1)->Unit(benchmark::kMillisecond);
#endif

// The class deviation and the statistics of one report without the counts.
void BM_ReportWithoutCounts(benchmark::State &state, int which, bool cold) {
  TMainKtrFun &m = Table(which);
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      EvictCaches();
      state.ResumeTiming();
    }
    ClassDeviationForReport(m);
    ReportStatistics(m);
  }
}
BENCHMARK_CAPTURE(BM_ReportWithoutCounts, Small, 0, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReportWithoutCounts, Large, 1, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReportWithoutCounts, LargeCold, 1, true)->Unit(benchmark::kMillisecond);

// Every routine alone; the argument picks the table (0 small, 1 large).
void BM_CountSelectedLogs(benchmark::State &state) {
  TMainKtrFun &m = Table(static_cast<int>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(CountSelectedLogs(m, 0, 1000, 0, 0, 0, 0, -1, 0, kAll, 20));
}
BENCHMARK(BM_CountSelectedLogs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CalcResultBlock1(benchmark::State &state) {
  TMainKtrFun &m = Table(static_cast<int>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(CalcResultBlock1(m, 0, 1000, 0, 0, 0, 0, kAll, 20));
}
BENCHMARK(BM_CalcResultBlock1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Arguments: table, mode (0 diameter, 1 length, 2 volume, 3 ovality).
void BM_CalcDiameterBlock(benchmark::State &state) {
  TMainKtrFun &m = Table(static_cast<int>(state.range(0)));
  const Integer mode = static_cast<Integer>(state.range(1));
  for (auto _ : state)
    benchmark::DoNotOptimize(CalcDiameterBlock(m, 0, 1000, mode, 0, 0, 0, -1, 0, kAll, 20));
}
BENCHMARK(BM_CalcDiameterBlock)->ArgsProduct({{0, 1}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond);

// Arguments: table, dimension.
void BM_CalcDeviationStats(benchmark::State &state) {
  TMainKtrFun &m = Table(static_cast<int>(state.range(0)));
  const Integer dim = static_cast<Integer>(state.range(1));
  for (auto _ : state)
    benchmark::DoNotOptimize(CalcDeviationStats(m, 0, 1000, dim, 0, 0, 0, -1, 0, kAll, 20));
}
BENCHMARK(BM_CalcDeviationStats)->ArgsProduct({{0, 1}, {0, 2}})->Unit(benchmark::kMillisecond);

void BM_WriteLogCounter(benchmark::State &state) {
  TMainKtrFun &m = Table(static_cast<int>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(WriteLogCounter(m, -4.5f, 4.5f, 0, 1000, 0, 0, 0, 0, -1, 0, kAll, 20));
}
BENCHMARK(BM_WriteLogCounter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CalcVolumeBlock(benchmark::State &state) {
  TMainKtrFun &m = Table(static_cast<int>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(CalcVolumeBlock(m, 0, 1000000, 4, 0, 0, 0, -1, 0, kAll));
}
BENCHMARK(BM_CalcVolumeBlock)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CalcAutoScale(benchmark::State &state) {
  TMainKtrFun &m = Table(static_cast<int>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(CalcAutoScale(m, 0, 0, 0, 0, 0, 0, kAll, 20));
}
BENCHMARK(BM_CalcAutoScale)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Arguments: table, method, dimension.
void BM_CalcClassDeviation(benchmark::State &state) {
  TMainKtrFun &m = Table(static_cast<int>(state.range(0)));
  const Integer method = static_cast<Integer>(state.range(1));
  const Integer dim = static_cast<Integer>(state.range(2));
  for (auto _ : state) {
    Integer len = 50;
    CalcClassDeviation(m, 20, len, 0, dim, 0, 0, 0, kAll, method);
    benchmark::DoNotOptimize(m.ClassResult.MeanDiff.data());
  }
}
BENCHMARK(BM_CalcClassDeviation)->ArgsProduct({{0, 1}, {0, 1, 2, 10}, {0, 2}})->Unit(benchmark::kMillisecond);

// The class median from sorted lists, as for a limit too wide to count the differences per
// value: what the median by counting saves.
void BM_CalcClassDeviationMedianBySort(benchmark::State &state) {
  TMainKtrFun &m = Table(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Integer len = 50;
    CalcClassDeviation(m, 1 << 22, len, 0, 0, 0, 0, 0, kAll, 2);
    benchmark::DoNotOptimize(m.ClassResult.MeanDiff.data());
  }
}
BENCHMARK(BM_CalcClassDeviationMedianBySort)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CalcClassDeviationAlarm(benchmark::State &state) {
  TMainKtrFun &m = Table(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Integer len = 50;
    benchmark::DoNotOptimize(CalcClassDeviationAlarm(m, 20, len, 0, 0, 0, kAll, 2));
  }
}
BENCHMARK(BM_CalcClassDeviationAlarm)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
