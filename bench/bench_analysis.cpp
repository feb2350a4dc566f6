// Speed of the analysis routines over a generated table of 1,000 files x 20 stems x 5 logs x 10
// points, against a baseline loop that reads every point's operator and machine diameter once
// (BM_Baseline) and a loop that reads only the fields the tests need (BM_RequiredFields).
#include "core/ClassDeviation.h"
#include "core/Dates.h"
#include "core/ResultStats.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

const std::string kAll = "All";

TMainKtrFun BuildTable() {
  std::mt19937 rng(2024);
  const auto noise = [&rng](int spread) { return static_cast<Integer>(rng() % (2 * spread + 1)) - spread; };
  const char *drivers[] = {"Anna", "Bo", "Cecilia", "David"};
  TMainKtrFun m;
  m.FileIDs.resize(1001);
  for (int f = 1; f <= 1000; ++f) {
    TXXFileID &file = m.FileIDs[static_cast<std::size_t>(f)];
    file.FileName = "/data/ktr/machine" + std::to_string(f) + ".ktr";
    file.FileExt = "KTR";
    file.stm.resize(20);
    file.noStms = 20;
    for (int s = 0; s < 20; ++s) {
      TXXStm &stm = file.stm[static_cast<std::size_t>(s)];
      stm.Spcs = 1 + static_cast<Integer>(rng() % 4);
      stm.StmType = 1 + s % 2;
      stm.Driver = drivers[rng() % 4];
      stm.Date = "2024-" + std::string(s % 12 < 9 ? "0" : "") + std::to_string(s % 12 + 1) + "-15";
      stm.noLogs = 5;
      stm.Log.resize(5);
      Integer diam = 380 + noise(60);
      for (int k = 0; k < 5; ++k) {
        TXXLog &log = stm.Log[static_cast<std::size_t>(k)];
        log.NoObsCtr = log.NoObsAud = log.NoObsMch = 10;
        for (int i = 0; i < 10; ++i) {
          diam = std::max<Integer>(60, diam - static_cast<Integer>(rng() % 5));
          log.CtrDiam.push_back(diam);
          log.MchDiam.push_back(diam + noise(8));
          log.AudDiam.push_back(diam + noise(4));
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
      }
    }
  }
  // Every file checked, as after ticking the whole list.
  for (int f = 1; f <= 1000; ++f) {
    TarrSel e;
    e.FileName = "machine" + std::to_string(f) + ".ktr";
    m.SelCrit.arr.push_back(e);
  }
  m.SelCrit.BeginDate = EncodeDate(2024, 1, 1);
  m.SelCrit.EndDate = EncodeDate(2024, 12, 31);
  return m;
}

TMainKtrFun &Table() {
  static TMainKtrFun table = BuildTable();
  return table;
}

void BM_Baseline(benchmark::State &state) {
  TMainKtrFun &m = Table();
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (int f = 1; f <= m.HighFile(); ++f)
      for (const TXXStm &stm : m.FileIDs[static_cast<std::size_t>(f)].stm)
        for (int k = 0; k < stm.noLogs; ++k) {
          const TXXLog &log = stm.Log[static_cast<std::size_t>(k)];
          for (int i = 0; i < log.NoObsCtr; ++i)
            sum += log.CtrDiam[static_cast<std::size_t>(i)] + log.MchDiam[static_cast<std::size_t>(i)];
        }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_Baseline)->Unit(benchmark::kMillisecond);

// A second reference: the same walk reading also what the selection and the diameter statistics
// cannot do without (stem date and duplicate flag, log marks, top diameters). The records are far
// larger than these fields, so this shows the cost of reaching them apart from any computation.
void BM_RequiredFields(benchmark::State &state) {
  TMainKtrFun &m = Table();
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (int f = 1; f <= m.HighFile(); ++f)
      for (const TXXStm &stm : m.FileIDs[static_cast<std::size_t>(f)].stm) {
        if (stm.DuplicateStem || stm.Date.empty())
          continue;
        for (int k = 0; k < stm.noLogs; ++k) {
          const TXXLog &log = stm.Log[static_cast<std::size_t>(k)];
          if (log.LogError || log.LogExcl)
            continue;
          sum += log.CtrToDiam + log.MchToDiam;
          for (int i = 0; i < log.NoObsCtr; ++i)
            sum += log.CtrDiam[static_cast<std::size_t>(i)] + log.MchDiam[static_cast<std::size_t>(i)];
        }
      }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_RequiredFields)->Unit(benchmark::kMillisecond);

void BM_CalcDiameterBlock(benchmark::State &state) {
  TMainKtrFun &m = Table();
  for (auto _ : state)
    benchmark::DoNotOptimize(CalcDiameterBlock(m, 0, 1000, 0, 0, 0, 0, -1, 0, kAll, 20));
}
BENCHMARK(BM_CalcDiameterBlock)->Unit(benchmark::kMillisecond);

void BM_CalcDeviationStats(benchmark::State &state) {
  TMainKtrFun &m = Table();
  for (auto _ : state)
    benchmark::DoNotOptimize(CalcDeviationStats(m, 0, 1000, 0, 0, 0, 0, -1, 0, kAll, 20));
}
BENCHMARK(BM_CalcDeviationStats)->Unit(benchmark::kMillisecond);

void BM_CalcClassDeviation(benchmark::State &state) {
  TMainKtrFun &m = Table();
  const Integer method = static_cast<Integer>(state.range(0));
  for (auto _ : state) {
    Integer len = 50;
    CalcClassDeviation(m, 20, len, 0, 0, 0, 0, 0, kAll, method);
    benchmark::DoNotOptimize(m.ClassResult.MeanDiff.data());
  }
}
BENCHMARK(BM_CalcClassDeviation)->Arg(0)->Arg(1)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_CalcClassDeviationAlarm(benchmark::State &state) {
  TMainKtrFun &m = Table();
  for (auto _ : state) {
    Integer len = 50;
    benchmark::DoNotOptimize(CalcClassDeviationAlarm(m, 20, len, 0, 0, 0, kAll, 2));
  }
}
BENCHMARK(BM_CalcClassDeviationAlarm)->Unit(benchmark::kMillisecond);

} // namespace
