// Writing and reading back a result database of 200 files x 20 stems x 5 logs x 10 points, side
// by side with writing and reading the same bytes without formatting or parsing: the same safe
// replacement (temporary file, flush, rename) and the same whole-file read. Each should stay within
// 3 times its baseline.
//
// Warm: repeated in this process, the file in the page cache. Cold: each repetition in a fresh
// process (this program started again with --child), so no side works in memory that an earlier
// repetition freed, and the file to read dropped from the page cache first; the child reports the
// time of the operation alone. Beside the wall time, cpu_ms is the processor time the operation
// took: on a busy machine it shows the work done apart from waiting for the disk and for others.
//
// BuildRecords is the floor of any reader into these records: the same files, stems, logs, point
// arrays and texts built from values already converted and in memory, line by line as the file
// has them, with no text to read, split or convert. A reader cannot be faster than it.
#include "core/ReplaceFile.h"
#include "reports/ResultDatabaseFile.h"
#include "ui/DialogService.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <malloc.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

TMainKtrFun MakeTable() {
  TMainKtrFun M;
  M.FileIDs.resize(201);
  for (int i = 1; i <= 200; ++i) {
    TXXFileID &f = M.FileIDs[static_cast<std::size_t>(i)];
    f.FileName = "/data/ktr/machine" + std::to_string(i) + ".ktr";
    f.MachineApplVer = "MaxiXplorer 3.10";
    f.EndDate = "2023-04-30";
    f.Machine = "Harvester " + std::to_string(i % 7);
    f.Caliper = "CAL" + std::to_string(i % 13);
    f.noStms = 20;
    f.stm.resize(20);
    for (int j = 0; j < 20; ++j) {
      TXXStm &s = f.stm[static_cast<std::size_t>(j)];
      s.StmNo = i * 1000 + j;
      s.Spcs = 1 + j % 2;
      s.StmType = 1 + j % 2;
      s.Date = "2023-04-0" + std::to_string(1 + j % 9) + "  12:00:00";
      s.noLogs = 5;
      s.Log.resize(5);
      for (int k = 0; k < 5; ++k) {
        TXXLog &l = s.Log[static_cast<std::size_t>(k)];
        l.NoObsCtr = 10;
        l.LogID = k + 1;
        l.CtrToDiam = 300 - 40 * k;
        l.MchToDiam = 298 - 40 * k;
        l.CtrToLen = 430;
        l.MchToLen = 431;
        l.MchVol = 123.4f - 10.5f * static_cast<float>(k);
        l.CtrVol = 120.25f - 10 * static_cast<float>(k);
        for (int p = 0; p < 10; ++p) {
          l.CtrDiam.push_back(320 - 40 * k - 3 * p);
          l.MchDiam.push_back(318 - 40 * k - 3 * p);
          l.AudDiam.push_back(0);
          l.Height.push_back(40 * p + 20);
        }
      }
    }
  }
  return M;
}

const TMainKtrFun &Table() {
  static const TMainKtrFun table = MakeTable();
  return table;
}

fs::path DbPath(const char *name) { return fs::temp_directory_path() / name; }

// The whole file in one read, with no parsing: the least any reader of it must do.
std::string ReadBytes(const std::string &path) {
  std::string bytes;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) {
    if (fd >= 0)
      close(fd);
    return bytes;
  }
  bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0)
      break;
    done += static_cast<std::size_t>(n);
  }
  close(fd);
  bytes.resize(done);
  return bytes;
}

// Drops the file's pages from the page cache (they are clean: ReplaceFile flushed them), so
// the next read goes to the disk; returns how many bytes of it are still cached.
std::size_t DropFromCache(const fs::path &path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return 0;
  fdatasync(fd);
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  std::size_t cached = 0;
  const auto size = static_cast<std::size_t>(fs::file_size(path));
  if (void *map = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0); map != MAP_FAILED) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident((size + page - 1) / page);
    if (mincore(map, size, resident.data()) == 0)
      for (unsigned char r : resident)
        cached += (r & 1) ? page : 0;
    munmap(map, size);
  }
  close(fd);
  return cached;
}

// The table's values in the order of the database's lines, already converted: what a reader has
// once the text is split and converted, and nothing else.
struct TRecordSource {
  std::vector<std::int64_t> Numbers;
  std::vector<float> Volumes;
  std::vector<std::string> Texts;
};

const TRecordSource &RecordSource() {
  static const TRecordSource source = [] {
    TRecordSource r;
    const auto &files = Table().FileIDs;
    for (std::size_t i = 1; i < files.size(); ++i) {
      const TXXFileID &f = files[i];
      r.Numbers.insert(r.Numbers.end(), {static_cast<std::int64_t>(i), f.noStms});
      for (const std::string &t : {f.FileName.str(), f.MachineApplVer.str(), f.EndDate.str(), f.Machine.str(),
                                   f.Caliper.str(), std::string("Bench")})
        r.Texts.push_back(t);
    }
    for (std::size_t i = 1; i < files.size(); ++i)
      for (std::size_t j = 0; j < files[i].stm.size(); ++j) {
        const TXXStm &s = files[i].stm[j];
        r.Numbers.insert(r.Numbers.end(), {static_cast<std::int64_t>(i), static_cast<std::int64_t>(j), s.StmNo, s.Spcs,
                                           s.noLogs, s.StmType});
        r.Texts.push_back(s.Date.str());
      }
    for (std::size_t i = 1; i < files.size(); ++i)
      for (std::size_t j = 0; j < files[i].stm.size(); ++j)
        for (std::size_t k = 0; k < files[i].stm[j].Log.size(); ++k) {
          const TXXLog &l = files[i].stm[j].Log[k];
          r.Numbers.insert(r.Numbers.end(),
                           {static_cast<std::int64_t>(i), static_cast<std::int64_t>(j), static_cast<std::int64_t>(k),
                            l.NoObsCtr, l.LogID, l.CtrToDiam, l.MchToDiam, l.AudToDiam, l.CtrToLen, l.MchToLen,
                            l.AudToLen, l.CtrStDiam, l.MchStDiam, l.AudStDiam, l.LogError ? -1 : 0});
          r.Volumes.insert(r.Volumes.end(), {l.CtrVol, l.MchVol, l.AudVol});
          r.Texts.push_back(l.LogErrorTxt.str());
        }
    for (std::size_t i = 1; i < files.size(); ++i)
      for (std::size_t j = 0; j < files[i].stm.size(); ++j)
        for (std::size_t k = 0; k < files[i].stm[j].Log.size(); ++k) {
          const TXXLog &l = files[i].stm[j].Log[k];
          for (int m = 0; m < l.NoObsCtr; ++m)
            r.Numbers.insert(r.Numbers.end(), {static_cast<std::int64_t>(i), static_cast<std::int64_t>(j),
                                               static_cast<std::int64_t>(k), m, PointAt(l.CtrDiam, m),
                                               PointAt(l.MchDiam, m), PointAt(l.AudDiam, m), PointAt(l.Height, m)});
        }
    return r;
  }();
  return source;
}

// The records of the table built from the converted values, as the reader builds them: each
// line's record found by its numbers, the arrays of a record made when its count is known.
void BuildRecords(const TRecordSource &r, std::vector<TXXFileID> &files) {
  const std::int64_t *n = r.Numbers.data();
  const std::int64_t *const nEnd = n + r.Numbers.size();
  const float *v = r.Volumes.data();
  const std::string *t = r.Texts.data();
  const std::size_t fileCount = Table().FileIDs.size() - 1;
  for (std::size_t line = 0; line < fileCount; ++line, n += 2) {
    const auto i = static_cast<std::size_t>(n[0]);
    if (files.size() < i + 1)
      files.resize(i + 1);
    TXXFileID &f = files[i];
    f.FileName = *t++;
    f.MachineApplVer = *t++;
    f.EndDate = *t++;
    f.Machine = *t++;
    f.noStms = static_cast<Integer>(n[1]);
    f.Caliper = *t++;
    f.Descript = *t++;
    // Made in place, not copied from a blank record.
    f.stm.clear();
    f.stm.resize(static_cast<std::size_t>(f.noStms));
  }
  std::size_t stems = 0, logs = 0;
  for (std::size_t i = 1; i < files.size(); ++i) {
    stems += files[i].stm.size();
    for (const TXXStm &s : Table().FileIDs[i].stm)
      logs += s.Log.size();
  }
  for (std::size_t line = 0; line < stems; ++line, n += 6) {
    TXXStm &s = files[static_cast<std::size_t>(n[0])].stm[static_cast<std::size_t>(n[1])];
    s.StmNo = n[2];
    s.Spcs = static_cast<Integer>(n[3]);
    s.noLogs = static_cast<Integer>(n[4]);
    s.StmType = static_cast<Integer>(n[5]);
    s.Date = *t++;
    s.Log.clear();
    s.Log.resize(static_cast<std::size_t>(s.noLogs));
  }
  for (std::size_t line = 0; line < logs; ++line, n += 15, v += 3) {
    TXXLog &l = files[static_cast<std::size_t>(n[0])]
                    .stm[static_cast<std::size_t>(n[1])]
                    .Log[static_cast<std::size_t>(n[2])];
    l.NoObsCtr = static_cast<Integer>(n[3]);
    l.LogID = static_cast<Integer>(n[4]);
    l.CtrToDiam = static_cast<Integer>(n[5]);
    l.MchToDiam = static_cast<Integer>(n[6]);
    l.AudToDiam = static_cast<Integer>(n[7]);
    l.CtrToLen = static_cast<Integer>(n[8]);
    l.MchToLen = static_cast<Integer>(n[9]);
    l.AudToLen = static_cast<Integer>(n[10]);
    l.CtrVol = v[0];
    l.MchVol = v[1];
    l.AudVol = v[2];
    l.CtrStDiam = static_cast<Integer>(n[11]);
    l.MchStDiam = static_cast<Integer>(n[12]);
    l.AudStDiam = static_cast<Integer>(n[13]);
    l.LogError = n[14] != 0;
    l.LogErrorTxt = *t++;
    for (auto *a : {&l.CtrDiam, &l.MchDiam, &l.AudDiam, &l.Height})
      a->assign(static_cast<std::size_t>(l.NoObsCtr), 0);
  }
  for (; n < nEnd; n += 8) {
    TXXLog &l = files[static_cast<std::size_t>(n[0])]
                    .stm[static_cast<std::size_t>(n[1])]
                    .Log[static_cast<std::size_t>(n[2])];
    const auto p = static_cast<std::size_t>(n[3]);
    l.CtrDiam[p] = static_cast<Integer>(n[4]);
    l.MchDiam[p] = static_cast<Integer>(n[5]);
    l.AudDiam[p] = static_cast<Integer>(n[6]);
    l.Height[p] = static_cast<Integer>(n[7]);
  }
  // The positions along each stem follow from the lengths, as the reader sets them.
  for (std::size_t i = 1; i < files.size(); ++i)
    for (TXXStm &s : files[i].stm) {
      Integer ctr = 0, mch = 0, aud = 0;
      for (TXXLog &l : s.Log) {
        l.CtrButtPos = ctr;
        l.CtrTopPos = ctr += l.CtrToLen;
        l.MchButtPos = mch;
        l.MchTopPos = mch += l.MchToLen;
        l.AudButtPos = aud;
        l.AudTopPos = aud += l.AudToLen;
      }
    }
}

// The wall time of an operation, and the processor time it took (which leaves out waiting for the
// disk and for other programs on a busy machine).
struct TTimes {
  double Wall = -1, Cpu = 0;
};

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class TTimer {
public:
  TTimer() : wall_(std::chrono::steady_clock::now()), cpu_(CpuSeconds()) {}
  TTimes Stop() const {
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count(), CpuSeconds() - cpu_};
  }

private:
  std::chrono::steady_clock::time_point wall_;
  double cpu_;
};

// ---- The four operations, each as one call ----

// "File to Db..." into a new database: reading the (missing) database, the duplicate rules,
// formatting, and the safe replacement. The table exists before the command and outlives it, so
// neither its making nor its release is timed.
TTimes WriteDatabaseOnce(const std::string &path, TScriptedDialogs &dialogs) {
  fs::remove(path);
  auto M = std::make_unique<TMainKtrFun>();
  M->FileIDs = Table().FileIDs;
  dialogs.InputAnswers = {"Bench"};
  const TTimer timer;
  WriteResultDatabase(*M, path);
  return timer.Stop();
}

TTimes WriteBytesOnce(const std::string &path, const std::string &bytes) {
  fs::remove(path);
  const TTimer timer;
  ReplaceFile(path, bytes);
  return timer.Stop();
}

// "Activate Db": the whole database read into the file table. The table read lives until the
// next activation: its release is not timed. Negative when the table was not read whole.
TTimes ReadDatabaseOnce(const std::string &path) {
  auto M = std::make_unique<TMainKtrFun>();
  const TTimer timer;
  ReadResultDatabase(*M, path, false);
  const TTimes times = timer.Stop();
  benchmark::DoNotOptimize(M->FileIDs.data());
  return M->FileIDs.size() == 201 ? times : TTimes{};
}

// The floor of "Activate Db": the same table built from converted values. Its release is not
// timed either.
TTimes BuildRecordsOnce() {
  const TRecordSource &source = RecordSource();
  auto M = std::make_unique<TMainKtrFun>();
  const TTimer timer;
  BuildRecords(source, M->FileIDs);
  const TTimes times = timer.Stop();
  benchmark::DoNotOptimize(M->FileIDs.data());
  return M->FileIDs.size() == 201 ? times : TTimes{};
}

TTimes ReadBytesOnce(const std::string &path) {
  const TTimer timer;
  std::string bytes = ReadBytes(path);
  benchmark::DoNotOptimize(bytes.data());
  const TTimes times = timer.Stop();
  return bytes.empty() ? TTimes{} : times;
}

// The bytes "File to Db..." writes for the table (its description included), for the baselines.
std::string DatabaseBytes() {
  TScriptedDialogs dialogs;
  TDialogServiceScope scope(dialogs);
  const std::string path = DbPath("ardolin_bench_bytes.txt").string();
  WriteDatabaseOnce(path, dialogs);
  std::string bytes = ReadBytes(path);
  fs::remove(path);
  return bytes;
}

TTimes RunOnce(const std::string &what, const std::string &path) {
  if (what == "write-db") {
    TScriptedDialogs dialogs;
    TDialogServiceScope scope(dialogs);
    Table();
    return WriteDatabaseOnce(path, dialogs);
  }
  if (what == "write-bytes")
    return WriteBytesOnce(path, DatabaseBytes());
  if (what == "read-db")
    return ReadDatabaseOnce(path);
  if (what == "read-bytes")
    return ReadBytesOnce(path);
  if (what == "build-records")
    return BuildRecordsOnce();
  return {};
}

// ---- Warm ----

void Warm(benchmark::State &state, const char *what, const char *file) {
  const std::string path = DbPath(file).string();
  const bool reads = std::strncmp(what, "read", 4) == 0 || std::strcmp(what, "build-records") == 0;
  const std::string bytes = DatabaseBytes();
  if (reads)
    ReplaceFile(path, bytes);
  TScriptedDialogs dialogs;
  TDialogServiceScope scope(dialogs);
  double cpu = 0;
  for (auto _ : state) {
    const TTimes t = std::strcmp(what, "write-db") == 0      ? WriteDatabaseOnce(path, dialogs)
                     : std::strcmp(what, "write-bytes") == 0 ? WriteBytesOnce(path, bytes)
                                                             : RunOnce(what, path);
    if (t.Wall < 0) {
      state.SkipWithError("the database was not read whole");
      break;
    }
    state.SetIterationTime(t.Wall);
    cpu += t.Cpu;
  }
  state.counters["cpu_ms"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["bytes"] = static_cast<double>(fs::file_size(path));
  fs::remove(path);
}

// ---- Cold ----

// Starts this program again for one repetition; the child's times, wall < 0 on failure.
TTimes ColdRun(const std::string &what, const std::string &path) {
  const std::string cmd = "\"" + fs::read_symlink("/proc/self/exe").string() + "\" --child " + what + " \"" + path + "\"";
  FILE *p = popen(cmd.c_str(), "r");
  if (!p)
    return {};
  TTimes t;
  if (std::fscanf(p, "%lf %lf", &t.Wall, &t.Cpu) != 2)
    t.Wall = -1;
  return pclose(p) == 0 ? t : TTimes{};
}

void Cold(benchmark::State &state, const char *what, const char *file) {
  const std::string path = DbPath(file).string();
  const bool reads = std::strncmp(what, "read", 4) == 0 || std::strcmp(what, "build-records") == 0;
  if (reads)
    ReplaceFile(path, DatabaseBytes());
  double cachedAtStart = 0, cpu = 0;
  for (auto _ : state) {
    if (reads)
      cachedAtStart += static_cast<double>(DropFromCache(path));
    const TTimes t = ColdRun(what, path);
    if (t.Wall < 0) {
      state.SkipWithError("the child process failed");
      break;
    }
    state.SetIterationTime(t.Wall);
    cpu += t.Cpu;
  }
  state.counters["cpu_ms"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
  if (reads)
    state.counters["cached_bytes_at_start"] = benchmark::Counter(cachedAtStart, benchmark::Counter::kAvgIterations);
  state.counters["bytes"] = static_cast<double>(fs::file_size(path));
  fs::remove(path);
}

} // namespace

// Each operation next to its baseline, warm then cold.
BENCHMARK_CAPTURE(Warm, WriteDatabase, "write-db", "ardolin_bench_db.txt")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Warm, WriteSameBytes, "write-bytes", "ardolin_bench_raw.txt")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Warm, ReadDatabase, "read-db", "ardolin_bench_read.txt")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Warm, ReadSameBytes, "read-bytes", "ardolin_bench_readraw.txt")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Warm, BuildRecords, "build-records", "ardolin_bench_build.txt")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Cold, WriteDatabase, "write-db", "ardolin_bench_db.txt")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(Cold, WriteSameBytes, "write-bytes", "ardolin_bench_raw.txt")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(Cold, ReadDatabase, "read-db", "ardolin_bench_read.txt")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(Cold, ReadSameBytes, "read-bytes", "ardolin_bench_readraw.txt")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(Cold, BuildRecords, "build-records", "ardolin_bench_build.txt")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char **argv) {
  if (argc == 4 && std::strcmp(argv[1], "--child") == 0) {
    if (std::strcmp(argv[2], "build-records") == 0) {
      // Making the source freed memory that the records could reuse without touching new pages;
      // a reader starts without it, so that memory goes back to the system first.
      RecordSource();
      malloc_trim(0);
    }
    const TTimes t = RunOnce(argv[2], argv[3]);
    if (t.Wall < 0)
      return 1;
    std::printf("%.9f %.9f\n", t.Wall, t.Cpu);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
