// The period overview alone (13 periods x 3 dimensions) over generated tables of 200 and 2000
// files of 20 stems, 5 logs a stem and 10 points a log, spread over 14 months.
//
// Side by side: the run as it is, and as a baseline the plain order it must match (on a copy of
// the tables, per period and dimension the class values, then GenerateAlarms with its volume pass
// and its walks over every stem). Warm runs follow each other; the "Cold" ones evict the caches
// before each run, as after opening the files or working in another program.
#include "core/ClassDeviation.h"
#include "reports/AlarmRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

TMainKtrFun MakeTable(int files) {
  TMainKtrFun m;
  m.FileIDs.resize(static_cast<std::size_t>(files) + 1);
  std::uint32_t seed = 4711;
  const auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
  };
  const TDateTime first = EncodeDate(2023, 1, 1);
  for (int f = 1; f <= files; ++f) {
    TXXFileID &file = m.FileIDs[static_cast<std::size_t>(f)];
    file.FileName = "/data/file" + std::to_string(f) + ".ktr";
    file.stm.resize(20);
    file.noStms = 20;
    for (TXXStm &stem : file.stm) {
      stem.Date = DateToStr(first + next(14 * 30));
      stem.Spcs = 1 + next(2);
      stem.StmType = 1 + next(2);
      stem.Driver = next(2) ? "Kalle" : "Olle";
      stem.BarkLat = 6400000;
      stem.CtrDBH = stem.MchDBH = stem.AudDBH = 250 + next(100);
      stem.noLogs = 5;
      stem.Log.resize(5);
      Integer diameter = stem.CtrDBH + 30, butt = 0;
      for (TXXLog &log : stem.Log) {
        const Integer length = 400 + 10 * next(20);
        log.NoObsCtr = log.NoObsMch = log.NoObsAud = 10;
        for (int i = 0; i < 10; ++i) {
          const Integer d = diameter - i * length / 120;
          log.Height.push_back(i * length / 10);
          log.CtrDiam.push_back(d);
          log.MchDiam.push_back(d + next(9) - 4);
          log.AudDiam.push_back(d + next(5) - 2);
        }
        diameter -= length / 12;
        log.CtrToDiam = diameter;
        log.MchToDiam = diameter + next(7) - 3;
        log.AudToDiam = diameter;
        log.CtrToLen = length;
        log.MchToLen = length + next(5) - 2;
        log.AudToLen = length;
        log.CtrButtPos = log.MchButtPos = log.AudButtPos = butt;
        butt += length;
        log.CtrTopPos = log.MchTopPos = log.AudTopPos = butt;
      }
    }
  }
  m.SelCrit.BeginDate = first;
  m.SelCrit.EndDate = EncodeDate(2024, 2, 29);
  return m;
}

// The run works in the tables it is given and leaves them as they were.
TMainKtrFun &Table(int files) {
  static TMainKtrFun small = MakeTable(200);
  static TMainKtrFun large = MakeTable(2000);
  return files == 200 ? small : large;
}

// Writes over a buffer larger than the last-level cache, so that the next run starts cold.
void EvictCaches() {
  static std::vector<std::uint64_t> buffer([] {
    const long lastLevel = sysconf(_SC_LEVEL3_CACHE_SIZE);
    const std::size_t bytes = std::max<std::size_t>(64u << 20, lastLevel > 0 ? static_cast<std::size_t>(lastLevel) * 5 / 4 : 0);
    return bytes / sizeof(std::uint64_t);
  }());
  for (std::size_t i = 0; i < buffer.size(); i += 8)
    buffer[i] += i;
  benchmark::DoNotOptimize(buffer.data());
}

struct TOverviewControls {
  TAlarmState Alarm;
  TStringGrid grdAlarm{"grdAlarm", 16, 19}, grdSummary{"grdSummary", 16, 19}, grdAlarmId{"grdAlarmId", 7, 2};
  TRichEdit Setting{"RichEditAlarmSetting"};
};

TAlarmRunContext Context(TMainKtrFun &m, TOverviewControls &c) {
  TAlarmRunContext ctx{m, c.Alarm, c.grdAlarm, c.grdSummary, c.grdAlarmId, c.Setting};
  ctx.BeginDate = m.SelCrit.BeginDate;
  ctx.EndDate = m.SelCrit.EndDate;
  return ctx;
}

// The baseline: the plain order with the fixed settings of the diameter, length and volume runs.
void PlainOrder(const TAlarmRunContext &ctx, TAlarmResults &r) {
  struct TSettings { Single Dev; Integer IntervalLen, OutlierInt; Single OutlierTot; Integer Method; };
  constexpr TSettings kSettings[kAlarmDims] = {{4.5f, 50, 20, 20.0f, 2}, {2.5f, 5, 10, 10.0f, 10},
                                               {2.5f, 25, 20, 20.0f, 2}};
  TMainKtrFun work = ctx.M;
  Single taper = 2.0f;
  const std::vector<TAlarmPeriod> periods =
      AlarmPeriods(ctx.PeriodKind, ctx.BeginDate, ctx.EndDate, ctx.BatchMode, ctx.SwedishLanguage);
  for (std::size_t j = 0; j < periods.size(); ++j) {
    work.SelCrit.BeginDate = periods[j].Start;
    work.SelCrit.EndDate = periods[j].End;
    work.SelCrit.PlaceholderDateInPeriod = j == 0;
    for (Integer d = 0; d < kAlarmDims; ++d) {
      const TSettings &s = kSettings[d];
      Integer len = s.IntervalLen;
      if (d == 0)
        r.SelRandClassDiff[0][j] =
            CalcClassDeviationAlarm(work, s.OutlierInt, len, 0, ctx.Spcs, ctx.CtrlType, ctx.Operator, s.Method);
      len = s.IntervalLen;
      CalcClassDeviation(work, s.OutlierInt, len, 0, d, ctx.Spcs, ctx.StmType, ctx.CtrlType, ctx.Operator, s.Method);
      GenerateAlarms(work, r, d, static_cast<Integer>(j), s.Dev, s.OutlierTot, taper, ctx.Operator, ctx.CtrlType,
                     ctx.StmType, ctx.Spcs, ctx.HarvVol, ctx.TopButt);
    }
  }
}

void BM_Overview(benchmark::State &state, bool plain, bool cold) {
  TMainKtrFun &m = Table(static_cast<int>(state.range(0)));
  TOverviewControls controls;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      EvictCaches();
      state.ResumeTiming();
    }
    TAlarmRunContext ctx = Context(m, controls);
    if (plain)
      PlainOrder(ctx, controls.Alarm.AlarmResults);
    else
      RunAlarmOverview(ctx);
    benchmark::DoNotOptimize(controls.Alarm.AlarmResults.NoStems[0]);
  }
  state.counters["logs"] = static_cast<double>(state.range(0) * 100);
}
BENCHMARK_CAPTURE(BM_Overview, PlainOrderCold, true, true)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Overview, PlainOrder, true, false)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_Overview, Cold, false, true)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Overview, Warm, false, false)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
