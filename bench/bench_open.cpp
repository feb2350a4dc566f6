// "Open file..." over 200 copies of the real .ktr sample through the headless form model: the
// file list, the reader and interpretation of every file, and everything rebuilt after them.
#include "app/MainKtrFrm.h"
#include "ui/DialogService.h"
#include "ui/RegistrySettings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kCopies = 200;
constexpr const char *kSample = "ktr_Komatsu931_MaxiXplorer_3_10_2_201705.ktr";

// The samples folder beside the project (or the one named by $ARDOLIN_SAMPLES_DIR).
fs::path SamplesDir() {
  if (const char *env = std::getenv("ARDOLIN_SAMPLES_DIR"); env && *env) return env;
  return (fs::path(__FILE__).parent_path() / ".." / ".." / "shared" / "samples").lexically_normal();
}

// A temporary folder with the copies, removed at the end.
class TCopies {
public:
  TCopies() {
    const fs::path sample = SamplesDir() / kSample;
    std::error_code ec;
    if (!fs::exists(sample, ec)) return;
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("ardolin-bench-open-" + std::to_string(rd()));
    fs::create_directories(dir_);
    for (int i = 0; i < kCopies; ++i) {
      const fs::path copy = dir_ / ("copy" + std::to_string(i) + ".ktr");
      fs::copy_file(sample, copy, fs::copy_options::overwrite_existing);
      files_.push_back(copy.string());
    }
  }
  ~TCopies() {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  const std::vector<std::string> &Files() const { return files_; }

private:
  fs::path dir_;
  std::vector<std::string> files_;
};

} // namespace

static void BM_Open200KtrFiles(benchmark::State &state) {
  TCopies copies;
  if (copies.Files().empty()) {
    state.SkipWithError(("samples folder absent (" + SamplesDir().string() + "): nothing to open").c_str());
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
