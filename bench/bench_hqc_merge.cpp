// "Merge Hqc-files..." over 200 copies of the real 2.1 .hqc sample (about 48 MB), the whole
// command through the headless form model (version look-up, merge, save and the check that the
// merged files read), beside libxml2 parsing the same 200 files as `xmllint --noout` does.
// Five rounds, the two sides in turn in each round, and the medians:
//   cold: each side in a fresh process, timed from outside (start to exit): this program with
//         --child merge, and xmllint --noout over the 200 files;
//   warm: in this process after one run that is not counted: the command, and xmlReadFile +
//         xmlFreeDoc of each file (what xmllint --noout does).
// A second size (100 copies) shows how the time grows with the number of files.
// Run: bench_hqc_merge [copies ...]   (default 100 200)
#include "app/FormMain.h"
#include "hqc/import/HqcMerge.h"
#include "ui/DialogService.h"
#include "ui/RegistrySettings.h"

#include "SampleCopies.h"

#include <libxml/parser.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char *kSample = "HQC_V0201_Vimek_ForesterH70.hqc";
constexpr int kRounds = 5;
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The command once over the files; false when it did not write the merged file or said more than
// the warning and "Merge ok!" with the merged file's name (in either language).
bool MergeOnce(const std::vector<std::string> &files) {
  TScriptedDialogs dialogs;
  TDialogServiceScope scope(dialogs);
  TFormMain form;
  ProgramStart(form);
  dialogs.OpenAnswers.push_back(files);
  form.bttnMergeFilesClick(&form.bttnMergeFiles);
  const std::vector<std::string> texts = dialogs.MessageTexts();
  std::error_code ec;
  // The end message names the merged file after its first line.
  const auto startsWith = [&](const char *head) { return !texts.empty() && texts.back().rfind(head, 0) == 0; };
  const bool ok = startsWith("Merge ok!\n") || startsWith("Sammanläggning ok!\n");
  if (!ok || !fs::exists(HqcMergeOutputName(files[0]), ec)) {
    for (const std::string &t : texts) std::fprintf(stderr, "%s\n", t.c_str());
    return false;
  }
  return true;
}

void ParseOnce(const std::vector<std::string> &files) {
  for (const std::string &f : files) {
    xmlDocPtr doc = xmlReadFile(f.c_str(), nullptr, 0);
    if (!doc) std::abort();
    xmlFreeDoc(doc);
  }
}

// Runs argv to its end; the wall seconds from start to exit, or < 0 when it failed.
double RunProcess(const std::vector<std::string> &args) {
  std::vector<char *> argv;
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  const auto t0 = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  const double s = Since(t0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

int Measure(int copies, const std::string &self) {
  const bench::TSampleCopies sample(kSample, copies, "ardolin-bench-merge-");
  if (sample.Dir().empty()) {
    std::printf("samples folder absent (%s): skipped\n", bench::SamplesDir().string().c_str());
    return 0;
  }
  const std::vector<std::string> &files = sample.Files();
  std::vector<std::string> child = {self, "--child", sample.Dir().string(), std::to_string(copies)};
  std::vector<std::string> xmllint = {"xmllint", "--noout"};
  xmllint.insert(xmllint.end(), files.begin(), files.end());

  std::vector<double> coldMerge, coldLint, warmMerge, warmParse;
  if (!MergeOnce(files)) return 1;
  ParseOnce(files);
  for (int r = 0; r < kRounds; ++r) {
    coldMerge.push_back(RunProcess(child));
    coldLint.push_back(RunProcess(xmllint));
    auto t0 = Clock::now();
    if (!MergeOnce(files)) return 1;
    warmMerge.push_back(Since(t0));
    t0 = Clock::now();
    ParseOnce(files);
    warmParse.push_back(Since(t0));
    if (coldMerge.back() < 0 || coldLint.back() < 0) {
      std::fprintf(stderr, "a child process failed\n");
      return 1;
    }
  }
  const double inputMb = static_cast<double>(copies) * static_cast<double>(fs::file_size(files[0])) / 1e6;
  std::printf("%d files (%.1f MB), medians of %d interleaved rounds, seconds:\n", copies, inputMb, kRounds);
  std::printf("  cold  merge command %.3f  xmllint --noout %.3f  ratio %.2f\n", Median(coldMerge), Median(coldLint),
              Median(coldMerge) / Median(coldLint));
  std::printf("  warm  merge command %.3f  libxml2 parse   %.3f  ratio %.2f\n", Median(warmMerge), Median(warmParse),
              Median(warmMerge) / Median(warmParse));
  std::fflush(stdout);
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  TMemorySettingsBackend settings;
  SetSettingsBackend(&settings);
  xmlInitParser();
  if (argc == 4 && std::strcmp(argv[1], "--child") == 0) {
    const int rc = MergeOnce(bench::CopyPaths(argv[2], std::atoi(argv[3]), ".hqc")) ? 0 : 1;
    SetSettingsBackend(nullptr);
    return rc;
  }
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {100, 200};
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  int rc = 0;
  for (int n : sizes)
    if (n > 0 && rc == 0) rc = Measure(n, self);
  SetSettingsBackend(nullptr);
  return rc;
}
