// Speed of the result views (ShowResults: data grid, totals, charts, classes, bark data) over a
// generated table of files x 20 stems x 5 logs x 10 points, per dimension, against a baseline
// pass that reads every point's operator and machine diameter once. Diameters are measured over
// 20 files: the data grid holds a row per point, and 200 files (1.1 million rows of 56 text
// cells) do not fit the grid's memory.
#include "analysis/ShowResults.h"
#include "core/ClassDeviation.h"
#include "core/Dates.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

// Fills files 1..files and leaves index 0 empty, from a fixed seed so every run gets the same
// values. noise(spread) gives an integer from -spread to spread: for spread 8, rng() % 17 is
// 0..16, less 8.
TMainKtrFun BuildTable(int files) {
  std::mt19937 rng(2024);
  const auto noise = [&rng](int spread) { return static_cast<Integer>(rng() % (2 * spread + 1)) - spread; };
  const char *drivers[] = {"Anna", "Bo", "Cecilia", "David"};
  TMainKtrFun m;
  m.FileIDs.resize(static_cast<std::size_t>(files) + 1);
  for (int f = 1; f <= files; ++f) {
    TXXFileID &file = m.FileIDs[static_cast<std::size_t>(f)];
    file.FileName = "/data/ktr/machine" + std::to_string(f) + ".ktr";
    file.FileExt = "KTR";
    file.stm.resize(20);
    file.noStms = 20;
    for (int s = 0; s < 20; ++s) {
      TXXStm &stm = file.stm[static_cast<std::size_t>(s)];
      stm.StmNo = s + 1;
      stm.StmNo1 = 1000 * f + s;
      stm.Spcs = 1 + static_cast<Integer>(rng() % 4);
      stm.StmType = 1 + s % 2;
      stm.Driver = drivers[rng() % 4];
      // Months cycle 1..12, with a leading zero below 10: stem 0 gets 2024-01-15 and stem 11 gets
      // 2024-12-15. Stems 12..19 repeat months 1..8, so every date falls inside the 2024 range set
      // below.
      stm.Date = "2024-" + std::string(s % 12 < 9 ? "0" : "") + std::to_string(s % 12 + 1) + "-15";
      stm.noLogs = 5;
      stm.Log.resize(5);
      // One running diameter per stem. It starts between 320 and 440, drops 0..4 per point and
      // never goes under 60, so each log continues from where the previous log's points ended.
      Integer diam = 380 + noise(60);
      for (int k = 0; k < 5; ++k) {
        TXXLog &log = stm.Log[static_cast<std::size_t>(k)];
        log.LogID = k + 1;
        log.NoObsCtr = log.NoObsAud = log.NoObsMch = 10;
        for (int i = 0; i < 10; ++i) {
          diam = std::max<Integer>(60, diam - static_cast<Integer>(rng() % 5));
          log.CtrDiam.push_back(diam);
          log.MchDiam.push_back(diam + noise(8));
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
        // The volume comes from the last point's diameter and the log length: 380 and 430 give
        // 144400 × 0.00035 × 430 / 10 ≈ 2173. The machine volume then differs by up to ±5% and the
        // third volume by up to ±2%.
        log.CtrVol = static_cast<Single>(diam * diam) * 0.00035f * static_cast<Single>(log.CtrToLen) / 10;
        log.MchVol = log.CtrVol * (1 + static_cast<Single>(noise(50)) / 1000);
        log.AudVol = log.CtrVol * (1 + static_cast<Single>(noise(20)) / 1000);
      }
    }
  }
  for (int f = 1; f <= files; ++f) {
    TarrSel e;
    // Each selection entry holds the bare file name, without the directory that FileName has.
    e.FileName = "machine" + std::to_string(f) + ".ktr";
    m.SelCrit.arr.push_back(e);
  }
  m.SelCrit.BeginDate = EncodeDate(2024, 1, 1);
  m.SelCrit.EndDate = EncodeDate(2024, 12, 31);
  return m;
}

struct Views {
  Integer outlierInt = 0;
  TStringGrid grdData{"grdData", 56, 1000}, grdResult{"grdResult", 4, 7}, grdResult2b{"grdResult2b", 5, 4},
      grdDiameterClass{"grdDiameterClass", 9, 5}, grdBarkData{"grdBarkData", 25, 1000};
  TLabel lblRegrLine{"lblRegrLine"};
  TChart Chart1{"Chart1"}, Chart1VolUb{"Chart1VolUb"}, Chart2{"Chart2"}, Chart6{"Chart6"}, Chart7{"Chart7"};
  // Chart series are added once here, before any run; every iteration then reuses the same views.
  Views() { AddResultChartSeries(Chart1, Chart1VolUb, Chart2, Chart6, Chart7); }
};

// Builds the table and runs CalcClassDeviation before timing, so each iteration times ShowResults
// alone. The argument 0, 1 or 2 is the dimension passed to both.
void Run(benchmark::State &state, int files) {
  const Integer dim = static_cast<Integer>(state.range(0));
  TMainKtrFun m = BuildTable(files);
  Integer interval = 50;
  CalcClassDeviation(m, 20, interval, 0, dim, 0, 0, 0, "All", 0);
  Views v;
  TResultsContext ctx{m, "20", "4", dim, 0, 0, 0, 0, "Alla", false, true, false, 40, v.outlierInt,
                      v.grdData, v.grdResult, v.grdResult2b, v.grdDiameterClass, v.grdBarkData, v.lblRegrLine,
                      v.Chart1, v.Chart1VolUb, v.Chart2, v.Chart6, v.Chart7, nullptr};
  for (auto _ : state) ShowResults(ctx);
  // Reports the data grid's row count after the last run.
  state.counters["rows"] = v.grdData.RowCount();
}

void BM_ShowResults200Files(benchmark::State &state) { Run(state, 200); }
void BM_ShowResults20Files(benchmark::State &state) { Run(state, 20); }

// Reads each of the 200,000 points once (200 × 20 × 5 × 10) and sums the operator diameter minus
// the machine diameter. MchDiam is as long as CtrDiam in this table, and DoNotOptimize keeps the
// sum.
void BM_Baseline200Files(benchmark::State &state) {
  TMainKtrFun m = BuildTable(200);
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (int f = 1; f <= m.HighFile(); ++f)
      for (const TXXStm &s : m.FileIDs[static_cast<std::size_t>(f)].stm)
        for (const TXXLog &log : s.Log)
          for (std::size_t i = 0; i < log.CtrDiam.size(); ++i) sum += log.CtrDiam[i] - log.MchDiam[i];
    benchmark::DoNotOptimize(sum);
  }
}

} // namespace

BENCHMARK(BM_Baseline200Files)->Unit(benchmark::kMillisecond);
// Iterations are fixed at two, so each dimension runs ShowResults exactly twice instead of as
// often as the library would choose.
BENCHMARK(BM_ShowResults200Files)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ShowResults20Files)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2);
