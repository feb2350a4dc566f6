// "Open file..." over 200 copies of the real .ktr sample through the headless form model: the
// file list, the reader and interpretation of every file, and everything rebuilt after them.
#include "app/FormMain.h"
#include "ui/DialogService.h"
#include "ui/RegistrySettings.h"

#include "SampleCopies.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kCopies = 200;
constexpr const char *kSample = "ktr_Komatsu931_MaxiXplorer_3_10_2_201705.ktr";

} // namespace

static void BM_Open200KtrFiles(benchmark::State &state) {
  const bench::TSampleCopies copies(kSample, kCopies, "ardolin-bench-open-");
  if (copies.Files().empty()) {
    state.SkipWithError(("samples folder absent (" + bench::SamplesDir().string() + "): nothing to open").c_str());
    return;
  }
  TMemorySettingsBackend settings;
  SetSettingsBackend(&settings);
  TScriptedDialogs dialogs;
  TDialogServiceScope scope(dialogs);
  TFormMain form;
  ProgramStart(form);
  for (auto _ : state) {
    form.Clearfiles1Click(&form.Clearfiles1);
    dialogs.OpenAnswers.push_back(copies.Files());
    form.Open1Click(&form.Open1);
    benchmark::DoNotOptimize(form.MainKtrFun.FileIDs.back().noStms);
  }
  state.counters["files"] = static_cast<double>(form.MainKtrFun.HighFile());
  state.counters["stems"] = static_cast<double>(form.MainKtrFun.FileIDs.back().noStms);
  SetSettingsBackend(nullptr);
}
BENCHMARK(BM_Open200KtrFiles)->Unit(benchmark::kMillisecond);
