// "Generate report" (F6) through the headless form model over generated files held in memory
// (200 files x 20 stems x 5 logs x 10 points; opening excluded), per dimension, warm and cold,
// beside a plain pass that reads every point of the same records once. The ten-times tables
// (2000 files) show how the run grows; they run last, so the peak memory reported by the 200-file
// benchmarks is that of the 200-file table alone. The duplicate stem check of the result pass is
// measured on its own at both sizes.
#include "analysis/ReportRun.h"
#include "analysis/ResultRun.h"
#include "app/FormMain.h"
#include "app/qt/ChartWidget.h"
#include "app/qt/GridView.h"
#include "core/ClassDeviation.h"
#include "core/Dates.h"
#include "core/Numbers.h"
#include "ui/DialogService.h"
#include "ui/RegistrySettings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kStems = 20, kLogs = 5, kPoints = 10;

// The peak resident memory of the process so far, in MB (VmHWM).
double PeakMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0)
      return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// Files as the reader leaves them: logs butt to top, three measurers along every log, the
// operator's points with positions, each file's first stem a copy of a stem of the file before
// (a duplicate), dates in the last year.
std::vector<TXXFileID> GenerateFiles(int files) {
  std::mt19937 rng(2026);
  const auto noise = [&rng](int spread) { return static_cast<Integer>(rng() % (2 * spread + 1)) - spread; };
  const char *drivers[] = {"Anna", "Bo", "Cecilia", "David"};
  const TDateTime today = Today();
  std::vector<TXXFileID> table(static_cast<std::size_t>(files) + 1);
  for (int f = 1; f <= files; ++f) {
    TXXFileID &file = table[static_cast<std::size_t>(f)];
    file.FileName = "/data/ktr/machine" + std::to_string(f) + ".ktr";
    file.FileExt = "KTR";
    file.Machine = "M" + std::to_string(f % 7);
    file.stm.resize(kStems);
    file.noStms = kStems;
    for (int s = 0; s < kStems; ++s) {
      TXXStm &stm = file.stm[static_cast<std::size_t>(s)];
      stm.Spcs = 1 + static_cast<Integer>(rng() % 3);
      stm.StmType = 1 + s % 2;
      stm.Driver = drivers[rng() % 4];
      stm.Date = DateToStr(today - static_cast<double>(rng() % 360));
      stm.DateOriginal = stm.Date;
      stm.Site = "Site" + std::to_string(f);
      stm.StmNo = stm.StmNo1 = 1000 * f + s;
      if (s == 0 && f > 1) {
        // The second stem of the file before, read again.
        const TXXStm &earlier = table[static_cast<std::size_t>(f) - 1].stm[1];
        stm.StmNo = stm.StmNo1 = earlier.StmNo;
        stm.Site = earlier.Site;
        stm.Date = stm.DateOriginal = earlier.Date;
      }
      stm.BarkLat = 6200000;
      stm.noLogs = kLogs;
      stm.Log.resize(kLogs);
      Integer diam = 360 + noise(60);
      Integer butt = 0;
      for (int k = 0; k < kLogs; ++k) {
        TXXLog &log = stm.Log[static_cast<std::size_t>(k)];
        log.NoObsCtr = log.NoObsAud = log.NoObsMch = kPoints;
        for (int i = 0; i < kPoints; ++i) {
          diam = std::max<Integer>(60, diam - static_cast<Integer>(rng() % 4));
          log.CtrDiam.push_back(diam);
          log.MchDiam.push_back(diam + noise(8));
          log.AudDiam.push_back(diam + noise(4));
          log.Height.push_back((k == 0 ? 120 : 10) + 40 * i);
        }
        log.CtrToDiam = diam - 3;
        log.MchToDiam = log.CtrToDiam + noise(6);
        log.AudToDiam = log.CtrToDiam + noise(3);
        log.AudToDiamUb = log.AudToDiam - 12;
        log.CtrToLen = 480 + noise(20);
        log.MchToLen = log.CtrToLen + noise(4);
        log.AudToLen = log.CtrToLen + noise(2);
        log.AudStDiamOrg = log.CtrDiam[0] + 4;
        log.AudStDiamOrgUb = log.AudStDiamOrg - 14;
        log.MchVolOrg = static_cast<Single>(diam * diam) * 0.00036f * static_cast<Single>(log.MchToLen) / 10;
        log.CtrButtPos = log.MchButtPos = log.AudButtPos = butt;
        butt += log.CtrToLen;
        log.CtrTopPos = log.MchTopPos = log.AudTopPos = butt;
      }
    }
  }
  return table;
}

// A started main window holding the files, every file ticked, the period over the last two years.
struct TReportWindow {
  TMemorySettingsBackend settings;
  TScriptedDialogs dialogs;
  std::unique_ptr<TDialogServiceScope> scope;
  TFormMain form;

  TReportWindow(int files, int dimension) {
    SetSettingsBackend(&settings);
    scope = std::make_unique<TDialogServiceScope>(dialogs);
    ProgramStart(form);
    form.MainKtrFun.FileIDs = GenerateFiles(files);
    for (int f = 1; f <= files; ++f) {
      const int item = form.chkBxLMachine.Add("machine" + std::to_string(f) + ".ktr");
      form.chkBxLMachine.SetChecked(item, true);
    }
    form.DatePBegin.SetDate(Today() - 730);
    form.DatePEnd.SetDate(Today());
    form.GenRep1.SetEnabled(true);
    form.cmbDim.UserSelect(dimension);
  }
  ~TReportWindow() { SetSettingsBackend(nullptr); }
};

const char *DimensionName(int d) { return d == 0 ? "diameter" : d == 1 ? "length" : "volume"; }

// F6 again and again on the same window.
void BM_ReportWarm(benchmark::State &state) {
  const int files = static_cast<int>(state.range(0)), dimension = static_cast<int>(state.range(1));
  TReportWindow w(files, dimension);
  for (auto _ : state)
    w.form.PressShortCut("F6");
  state.SetLabel(DimensionName(dimension));
  state.counters["peak_MB"] = PeakMegabytes();
  state.counters["messages"] = static_cast<double>(w.dialogs.Shown.size());
}

// F6 once on a window that has never run a report.
void BM_ReportCold(benchmark::State &state) {
  const int files = static_cast<int>(state.range(0)), dimension = static_cast<int>(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<TReportWindow>(files, dimension);
    state.ResumeTiming();
    w->form.PressShortCut("F6");
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
  state.SetLabel(DimensionName(dimension));
  state.counters["peak_MB"] = PeakMegabytes();
}

// The baseline: one plain pass that reads every point (three diameters and the position) of the
// same records.
void BM_PlainPass(benchmark::State &state) {
  const int files = static_cast<int>(state.range(0));
  const std::vector<TXXFileID> table = GenerateFiles(files);
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (std::size_t f = 1; f < table.size(); ++f)
      for (const TXXStm &stm : table[f].stm)
        for (const TXXLog &log : stm.Log)
          for (int i = 0; i < log.NoObsCtr; ++i) {
            const auto p = static_cast<std::size_t>(i);
            sum += log.CtrDiam[p] + log.MchDiam[p] + log.AudDiam[p] + log.Height[p];
          }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["peak_MB"] = PeakMegabytes();
}

// Where the time of one F6 goes. The window's steps of the run are timed where the run calls
// them; the parts of the run itself (log volumes, class deviation) and of the result views are
// run once more on their own beside it, in the run's order, on the same window. Counters are
// milliseconds per run; "rest" is the handler's time outside every timed step (log-error marks,
// the control-data checks, the header cells).
class TStepClock {
public:
  template <class F> void Time(const std::string &name, F &&f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    Add(name, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  void Add(const std::string &name, double ms) {
    for (auto &[n, total] : steps_)
      if (n == name) {
        total += ms;
        return;
      }
    steps_.emplace_back(name, ms);
  }
  double Total(const std::string &name) const {
    for (const auto &[n, total] : steps_)
      if (n == name) return total;
    return 0;
  }
  void Report(benchmark::State &state, double runs) const {
    for (const auto &[n, total] : steps_) state.counters[n] = total / runs;
  }

private:
  std::vector<std::pair<std::string, double>> steps_;
};

// Wraps one of the run's steps so that its time goes to `name`.
template <class... A>
void TimeStep(TStepClock &clock, std::function<void(A...)> &step, const std::string &name) {
  if (!step) return;
  step = [&clock, name, inner = step](A... a) { clock.Time(name, [&] { inner(a...); }); };
}

void BM_ReportSteps(benchmark::State &state) {
  const int files = static_cast<int>(state.range(0)), dimension = static_cast<int>(state.range(1));
  TReportWindow w(files, dimension);
  TFormMain &form = w.form;
  form.PressShortCut("F6");
  TStepClock clock;
  double runs = 0;
  for (auto _ : state) {
    TReportRunContext ctx = form.ReportRunContext();
    TReportRunSteps &s = ctx.Steps;
    TimeStep(clock, s.ApplyLogSelection, "log_selection");
    TimeStep(clock, s.SaveSettings, "settings");
    TimeStep(clock, s.cmbDimChange, "settings");
    TimeStep(clock, s.chkBxLMachineClick, "sel_crit");
    TimeStep(clock, s.ShowResults, "show_results");
    TimeStep(clock, s.ShowResultsPerFile, "per_file");
    TimeStep(clock, s.ShowResultsPerStem, "per_file");
    TimeStep(clock, s.ShowTopRootVolumes, "top_root");
    TimeStep(clock, s.btnAlarmClick, "overview");
    TimeStep(clock, s.bttnUpClick, "stem_profile");
    TimeStep(clock, s.ScaleChartAxes, "chart_axes");
    clock.Time("F6", [&] { GenRep1Click(ctx, &form.GenRep1); });
    runs += 1;

    // The parts of the run itself, once more, as the run calls them, on the selection the run
    // took (the overview and the stem buttons move the period of SelCrit).
    state.PauseTiming();
    form.chkBxLMachineClick(&form.chkBxLMachine);
    clock.Time("log_volumes", [&] { ComputeLogVolumes(form.MainKtrFun, form.chbHarvVol.Checked(), form.OutlierTot, nullptr); });
    clock.Time("class_deviation", [&] {
      Integer interval = StrToInt(form.edtInterval.Text());
      CalcClassDeviation(form.MainKtrFun, StrToInt(form.edtOutlierInt.Text()), interval,
                         StrToInt(form.edtIntervalStart.Text()), form.cmbDim.ItemIndex(), form.cmbSpcs.ItemIndex(),
                         form.cmbStmType.ItemIndex(), form.CmbCtrlType.ItemIndex(), form.OperatorForAnalysis(),
                         form.BestFitMethod());
    });
    // The result views step by step, in the order ShowResults takes them.
    TResultsContext rc = form.ResultsContext();
    ClearResultCharts(rc);
    TResultRun run(rc);
    ReadResultInputs(run);
    clock.Time("sr_size_clear", [&] { SizeAndClearDataGrid(run); });
    clock.Time("sr_duplicates", [&] { rc.CheckDuplicateStems(); });
    clock.Time("sr_data_rows", [&] { WriteDataRows(run); });
    clock.Time("sr_mean_dup_rows", [&] { WriteMeanRow(run); MarkDuplicateRows(run); });
    clock.Time("sr_charts", [&] { DrawDifferenceChart(run); DrawOvalityChart(run); });
    clock.Time("sr_totals", [&] { WriteTotals(run); });
    clock.Time("sr_classes", [&] { WriteDiameterClasses(run); });
    clock.Time("sr_best_fit", [&] {
      WriteBestInterval(run);
      DrawBestFitLine(run);
      DrawFrequencyCharts(run);
      WriteRegressionLabel(run);
    });
    clock.Time("sr_counts_bark", [&] { WriteStemAndLogCounts(run); WriteBarkData(run); });
    state.ResumeTiming();
  }
  double timed = 0;
  for (const char *n : {"log_selection", "settings", "sel_crit", "show_results", "per_file", "top_root", "overview",
                        "stem_profile", "chart_axes", "log_volumes", "class_deviation"})
    timed += clock.Total(n);
  clock.Add("rest", clock.Total("F6") - timed);
  clock.Report(state, runs);
  state.SetLabel(DimensionName(dimension));
}

// The Qt views need an application object; one, offscreen unless a platform is set, for the
// whole program.
void EnsureQtApplication() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "bench_report";
  static char *argv[] = {name, nullptr};
  static QApplication *app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
  (void)app;
}

// The data grid of a 200-file diameter report (some 220,000 rows) in its Qt view: the model
// reset and layout after F6, and 50 scroll steps spread over the grid, each drawn at once. The
// model reads cells on demand and no row is sized alone, so neither may grow with the rows.
void BM_DataGridView(benchmark::State &state) {
  EnsureQtApplication();
  TReportWindow w(static_cast<int>(state.range(0)), 0);
  TGridView view(w.form.grdData);
  view.SetPixelFont(12);
  view.resize(1300, 600);
  view.show();
  QApplication::processEvents();
  double layout = 0, scroll = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.form.PressShortCut("F6");
    state.ResumeTiming();
    QElapsedTimer t;
    t.start();
    QApplication::processEvents();
    layout += static_cast<double>(t.nsecsElapsed()) / 1e6;
    QScrollBar *bar = view.verticalScrollBar();
    t.restart();
    for (int step = 1; step <= 50; ++step) {
      bar->setValue(bar->maximum() / 50 * step);
      benchmark::DoNotOptimize(view.viewport()->grab());
    }
    scroll += static_cast<double>(t.nsecsElapsed()) / 1e6;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["rows"] = view.model()->rowCount();
  state.counters["layout_ms"] = layout / runs;
  state.counters["scroll50_ms"] = scroll / runs;
}

// The differences chart of a report (Chart1: one point per compared value, some 220,000 for a
// 200-file diameter report) in its Qt view: rebuilding the chart after F6 and drawing it once.
void BM_ChartView(benchmark::State &state) {
  EnsureQtApplication();
  TReportWindow w(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  TChartWidget view(w.form.Chart1);
  view.resize(900, 600);
  view.show();
  QApplication::processEvents();
  for (auto _ : state) {
    state.PauseTiming();
    w.form.PressShortCut("F6");
    state.ResumeTiming();
    QApplication::processEvents();
    benchmark::DoNotOptimize(view.grab());
  }
  int points = 0;
  for (int i = 0; i < w.form.Chart1.SeriesCount(); ++i)
    points += w.form.Chart1.Series(i)->Count();
  state.counters["points"] = points;
}

// The duplicate stem check of the result pass.
void BM_DuplicateCheck(benchmark::State &state) {
  const int files = static_cast<int>(state.range(0));
  TReportWindow w(files, 0);
  w.form.chkBxLMachineClick(&w.form.chkBxLMachine);
  bool marked = false;
  for (auto _ : state) {
    w.form.MemoErrorLog.Clear();
    w.form.sgSDCErrorLog.SetRowCount(2);
    marked = w.form.CheckDuplicateStems();
  }
  int duplicates = 0;
  for (const TXXFileID &f : w.form.MainKtrFun.FileIDs)
    for (const TXXStm &s : f.stm)
      duplicates += s.DuplicateStem;
  state.counters["duplicates"] = duplicates;
  state.counters["marked"] = marked;
  state.counters["peak_MB"] = PeakMegabytes();
}

} // namespace

// The 200-file table first: its peak memory is reported before the larger tables exist.
BENCHMARK(BM_PlainPass)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportWarm)->Args({200, 0})->Args({200, 1})->Args({200, 2})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportCold)->Args({200, 0})->Args({200, 1})->Args({200, 2})->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuplicateCheck)->Arg(200)->Unit(benchmark::kMillisecond);
// Ten times the data.
BENCHMARK(BM_PlainPass)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportWarm)->Args({2000, 0})->Args({2000, 1})->Args({2000, 2})->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuplicateCheck)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataGridView)->Arg(200)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartView)->Args({20, 0})->Args({200, 0})->Args({200, 1})->Iterations(1)->Unit(benchmark::kMillisecond);
// Where the time goes, at both sizes.
BENCHMARK(BM_ReportSteps)->Args({200, 0})->Args({200, 1})->Args({200, 2})->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportSteps)->Args({2000, 1})->Args({2000, 2})->Iterations(1)->Unit(benchmark::kMillisecond);
