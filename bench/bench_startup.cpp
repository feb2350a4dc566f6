// Start-up of the main window's form model: every control built with its design values, then
// the creation events of the main window and the About box (settings in memory, no display).
#include "app/FormMain.h"
#include "ui/RegistrySettings.h"

#include <benchmark/benchmark.h>

static void BM_FormSetUp(benchmark::State &state) {
  TMemorySettingsBackend settings;
  SetSettingsBackend(&settings);
  for (auto _ : state) {
    TFormMain form;
    ProgramStart(form);
    benchmark::DoNotOptimize(form.grdAlarm.Cell(2, 1));
  }
  SetSettingsBackend(nullptr);
}
BENCHMARK(BM_FormSetUp)->Unit(benchmark::kMillisecond);

// The settings are stored from the start: the same work after the first run saved them.
static void BM_FormSetUpWithStoredSettings(benchmark::State &state) {
  TMemorySettingsBackend settings;
  SetSettingsBackend(&settings);
  {
    TFormMain first;
    ProgramStart(first);
    first.FormClose();
  }
  for (auto _ : state) {
    TFormMain form;
    ProgramStart(form);
    benchmark::DoNotOptimize(form.edtDev.Text());
  }
  SetSettingsBackend(nullptr);
}
BENCHMARK(BM_FormSetUpWithStoredSettings)->Unit(benchmark::kMillisecond);

// The whole start-up as the program does it: form model, creation events and the Qt window
// (offscreen when there is no display).
#include "app/qt/MainWindow.h"

#include <QApplication>

#include <cstdlib>

static void BM_WindowSetUp(benchmark::State &state) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "bench_startup";
  static char *argv[] = {name, nullptr};
  static QApplication *app = new QApplication(argc, argv);
  (void)app;
  TMemorySettingsBackend settings;
  SetSettingsBackend(&settings);
  for (auto _ : state) {
    TFormMain form;
    ProgramStart(form);
    TMainWindow window(form);
    window.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(window.windowTitle());
  }
  SetSettingsBackend(nullptr);
}
BENCHMARK(BM_WindowSetUp)->Unit(benchmark::kMillisecond);
