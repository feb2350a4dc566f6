// The period overview alone (13 periods x 3 dimensions) over generated tables of 200 and 2000
// files of 20 stems, 5 logs a stem and 10 points a log, spread over 14 months.
#include "reports/AlarmRun.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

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

void BM_Overview(benchmark::State &state) {
  const TMainKtrFun m = MakeTable(static_cast<int>(state.range(0)));
  TAlarmState alarm;
  TStringGrid grdAlarm{"grdAlarm", 16, 19}, grdSummary{"grdSummary", 16, 19}, grdAlarmId{"grdAlarmId", 7, 2};
  TRichEdit setting{"RichEditAlarmSetting"};
  for (auto _ : state) {
    TAlarmRunContext ctx{m, alarm, grdAlarm, grdSummary, grdAlarmId, setting};
    ctx.BeginDate = m.SelCrit.BeginDate;
    ctx.EndDate = m.SelCrit.EndDate;
    RunAlarmOverview(ctx);
    benchmark::DoNotOptimize(alarm.AlarmResults.NoStems[0]);
  }
  state.counters["logs"] = static_cast<double>(state.range(0) * 100);
}
BENCHMARK(BM_Overview)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);

} // namespace
