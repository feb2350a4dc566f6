// Reading and interpreting generated .ktr files of 1,000 and 10,000 stems: the time must grow
// in step with the file (the larger at most 12 times the smaller).
#include "core/FileTable.h"
#include "ktr/KtrImport.h"
#include "ui/DialogService.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// A harvester-like file: a header with calibration logs, then stems of three logs with eight
// operator and machine points each, a random stem every tenth.
std::string GenerateKtr(int stems) {
  std::string s = "1 2 KTR~2 1 APT~3 2 Harvester~3 4 HGF 2.1~5 1 MX 1.0~5 4 DP 3.1~16 1 230101~17 1 231231~"
                  "2990 1 gpx110~2990 2 sdc~2990 12 x~2 5 SPP~2 6 ID~170 1 2~38 6 10~40 1 3~40 2 0 3 0 0~"
                  "43 1 1~112 1 2 2 0 0~113 7 1 1 0 0~361 21 0 0 0 0~\n";
  for (int i = 0; i < stems; ++i) {
    const std::string no = std::to_string(i + 1);
    s += "110 1 " + std::to_string(1 + i % 2) + "~12 4 2023040" + std::to_string(1 + i % 9) + "120000~";
    s += "21 1 Site~31 1 Org~35 2 VO1~38 1 Driver~270 1 " + no + "~270 2 " + (i % 10 == 0 ? no : "0") +
         "~270 3 " + no + "~290 1 3~";
    s += "372 3 8 8 8~372 5 8 8 8~291 3 250 200 150~291 5 248 199 151~293 3 430 410 380~293 5 431 409 381~"
         "299 2 1500 1000 600~299 3 1700 1100 700~306 2 1 2 3~";
    std::string diam = "373 3", mch = "373 5", pos = "374 5";
    for (int p = 0; p < 24; ++p) {
      diam += " " + std::to_string(320 - p * 7);
      mch += " " + std::to_string(318 - p * 7);
      pos += " " + std::to_string(50 + (p % 8) * 50);
    }
    s += diam + "~" + mch + "~" + pos + "~361 3 10~523 1 6512345~523 3 1512345~\n";
  }
  return s + "991 1~\n";
}

void ReadGenerated(benchmark::State &state) {
  const int stems = static_cast<int>(state.range(0));
  const auto path = std::filesystem::temp_directory_path() / ("ardolin_bench_" + std::to_string(stems) + ".ktr");
  {
    std::ofstream out(path, std::ios::binary);
    out << GenerateKtr(stems);
  }
  TScriptedDialogs dialogs;
  TDialogServiceScope scope(dialogs);
  for (auto _ : state) {
    // The file table outlives the reading in the program (until the next opening), so its
    // release is not timed; the variable rows are released as the read command does.
    auto table = std::make_unique<TMainKtrFun>();
    TMainKtrFun &M = *table;
    TKtrVarGrid grid;
    TStringGrid grd("grdKtrFile", 6, 3), sdc("sgSDCErrorLog", 7, 2);
    TMemo log, errors;
    Integer stemCount = 0;
    std::string p2, p13;
    TKtrContext ctx{M, grid, grd, log, errors, sdc, stemCount, p2, p13};
    TKtrReader reader;
    KtrReaderInit(reader);
    int error = 0;
    KtrReaderAllocFiles(1, error, reader);
    M.CurFileNo = 1;
    M.FileIDs.resize(2);
    const bool ok = ReadAndInterpretKtrFile(reader, ctx, path.string());
    if (!ok || M.FileIDs[1].noStms != stems)
      state.SkipWithError("the generated file was not read whole");
    benchmark::DoNotOptimize(M.FileIDs[1].stm.data());
    grid.Clear();
    state.PauseTiming();
    table.reset();
    state.ResumeTiming();
  }
  state.counters["stems"] = stems;
  std::filesystem::remove(path);
}
BENCHMARK(ReadGenerated)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
