// "Open file..." over 100 copies of the real 2.1 .hqc sample through the headless form model,
// side by side with libxml2 alone parsing the same 100 files. Each repetition runs in a fresh
// process (this program started again with --child), so neither side works in memory that an
// earlier repetition freed; the child reports the time of the operation alone.
#include "app/FormMain.h"
#include "ui/DialogService.h"
#include "ui/RegistrySettings.h"

#include "SampleCopies.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kCopies = 100;
constexpr const char *kSample = "HQC_V0201_Vimek_ForesterH70.hqc";



using Clock = std::chrono::steady_clock;

// The child's work: one operation over the copies; prints its seconds.
int RunChild(const std::string &what, const fs::path &dir) {
  const std::vector<std::string> files = bench::CopyPaths(dir, kCopies, ".hqc");
  double seconds = 0;
  std::size_t check = 0;
  if (what == "libxml2") {
    xmlInitParser();
    const auto t0 = Clock::now();
    for (const std::string &f : files) {
      xmlDocPtr doc = xmlReadFile(f.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
      check += doc != nullptr;
      xmlFreeDoc(doc);
    }
    seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  } else {
    TMemorySettingsBackend settings;
    SetSettingsBackend(&settings);
    TScriptedDialogs dialogs;
    TDialogServiceScope scope(dialogs);
    TFormMain form;
    ProgramStart(form);
    dialogs.OpenAnswers.push_back(files);
    const auto t0 = Clock::now();
    form.Open1Click(&form.Open1);
    seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    for (int i = 1; i <= form.MainKtrFun.HighFile(); ++i) check += form.MainKtrFun.FileIDs[static_cast<std::size_t>(i)].noStms == 7;
    SetSettingsBackend(nullptr);
  }
  if (check != files.size()) {
    std::fprintf(stderr, "only %zu of %zu files were read\n", check, files.size());
    return 1;
  }
  std::printf("%.9f\n", seconds);
  return 0;
}

// Starts this program again for one cold repetition; the child's seconds, or < 0 on failure.
double ColdRun(const std::string &what, const fs::path &dir) {
  const std::string cmd = "\"" + fs::read_symlink("/proc/self/exe").string() + "\" --child " + what + " \"" +
                          dir.string() + "\"";
  FILE *p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  double seconds = -1;
  if (std::fscanf(p, "%lf", &seconds) != 1) seconds = -1;
  return pclose(p) == 0 ? seconds : -1;
}

void Cold(benchmark::State &state, const char *what) {
  const bench::TSampleCopies copies(kSample, kCopies, "ardolin-bench-hqc-");
  if (copies.Dir().empty()) {
    state.SkipWithError(("samples folder absent (" + bench::SamplesDir().string() + ")").c_str());
    return;
  }
  for (auto _ : state) {
    const double s = ColdRun(what, copies.Dir());
    if (s < 0) {
      state.SkipWithError("the child process failed");
      return;
    }
    state.SetIterationTime(s);
  }
  state.counters["files"] = kCopies;
}

} // namespace

static void BM_Cold_Open100HqcFiles(benchmark::State &state) { Cold(state, "open"); }
static void BM_Cold_Libxml2Parses100HqcFiles(benchmark::State &state) { Cold(state, "libxml2"); }
BENCHMARK(BM_Cold_Libxml2Parses100HqcFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Cold_Open100HqcFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char **argv) {
  if (argc == 4 && std::strcmp(argv[1], "--child") == 0) return RunChild(argv[2], argv[3]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
