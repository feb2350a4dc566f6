// Writing and reading back a result database of 200 files x 20 stems x 5 logs x 10 points, side
// by side with writing and reading the same bytes without formatting or parsing (the same safe
// replacement, the same whole-file read). Each should stay within 3 times its baseline.
#include "reports/InOut_KtrDb.h"
#include "ui/DialogService.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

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

// The file's bytes, read as the database reader reads them.
std::string ReadBytes(const fs::path &p) {
  std::ifstream in(p, std::ios::binary | std::ios::ate);
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// "File to Db..." into a new database: reading the (missing) database, the duplicate rules,
// formatting, and the safe replacement.
void WriteDatabase(benchmark::State &state) {
  TScriptedDialogs dialogs;
  TDialogServiceScope scope(dialogs);
  const fs::path path = DbPath("ardolin_bench_db.txt");
  for (auto _ : state) {
    // The table exists before the command and outlives it, so neither its making nor its
    // release is timed.
    state.PauseTiming();
    fs::remove(path);
    auto M = std::make_unique<TMainKtrFun>();
    M->FileIDs = Table().FileIDs;
    dialogs.InputAnswers = {"Bench"};
    state.ResumeTiming();
    WriteResultDatabase(*M, path.string());
    state.PauseTiming();
    M.reset();
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(path));
  fs::remove(path);
}
BENCHMARK(WriteDatabase)->Unit(benchmark::kMillisecond);

void WriteSameBytes(benchmark::State &state) {
  const fs::path path = DbPath("ardolin_bench_raw.txt");
  const std::string bytes = ResultDatabaseText(Table().FileIDs);
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(path);
    state.ResumeTiming();
    ReplaceFileSafely(path.string(), bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
  fs::remove(path);
}
BENCHMARK(WriteSameBytes)->Unit(benchmark::kMillisecond);

// "Activate Db": the whole database read into the file table.
void ReadDatabase(benchmark::State &state) {
  const fs::path path = DbPath("ardolin_bench_read.txt");
  ReplaceFileSafely(path.string(), ResultDatabaseText(Table().FileIDs));
  for (auto _ : state) {
    auto M = std::make_unique<TMainKtrFun>();
    ReadResultDatabase(*M, path.string(), false);
    if (M->FileIDs.size() != 201)
      state.SkipWithError("the database was not read whole");
    benchmark::DoNotOptimize(M->FileIDs.data());
    // The table read lives until the next activation: its release is not timed.
    state.PauseTiming();
    M.reset();
    state.ResumeTiming();
  }
  fs::remove(path);
}
BENCHMARK(ReadDatabase)->Unit(benchmark::kMillisecond);

void ReadSameBytes(benchmark::State &state) {
  const fs::path path = DbPath("ardolin_bench_readraw.txt");
  ReplaceFileSafely(path.string(), ResultDatabaseText(Table().FileIDs));
  for (auto _ : state) {
    std::string bytes = ReadBytes(path);
    benchmark::DoNotOptimize(bytes.data());
  }
  fs::remove(path);
}
BENCHMARK(ReadSameBytes)->Unit(benchmark::kMillisecond);

} // namespace
