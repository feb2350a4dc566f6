// Loading a large 3.1 document through LoadHarvestingQualityControlV3p1 and reading every stem,
// log and control diameter through the typed accessors, against libxml2 alone parsing the same
// bytes. BM_HqcLoadRatio runs both side by side and reports the ratio (the target is <= 2).
#include "HarvestingQualityControl_V3p1.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace V31 = HarvestingQualityControl_V3p1;

// About 50 MB: stems with stem diameters, logs, log volumes and machine and operator measurements.
std::string MakeDocument(std::size_t targetBytes) {
  // The generated text only grows, so reserving the target once, plus room for one more stem and
  // the closing tags, keeps the appends from reallocating a string of about 50 MB.
  std::string s;
  s.reserve(targetBytes + 100000);
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<HarvestingQualityControl xmlns=\"urn:fenwarde:stanford2010\" "
       "version=\"3.1\" messageType=\"hqc\">\n<HarvestingQualityControlHeader><SenderApplication>bench</SenderApplication>"
       "</HarvestingQualityControlHeader>\n<Machine machineCategory=\"Harvester\"><MachineKey>M1</MachineKey>"
       "<ControlValues>\n";
  // The size is checked before each stem, so the document ends after the first stem that passes
  // the target and is always a little larger than asked; stem keys start at 1.
  for (long stem = 1; s.size() < targetBytes; ++stem) {
    // The species cycles through the three groups: stem 1 gets 2, stem 2 gets 3, stem 3 gets 1.
    s += "<Stem><StemKey>" + std::to_string(stem) + "</StemKey><SpeciesGroupKey>" + std::to_string(stem % 3 + 1) +
         "</SpeciesGroupKey><OperatorKey>5</OperatorKey><HarvestDate>2020-05-06T10:11:12</HarvestDate><StemNumber>" +
         std::to_string(stem) + "</StemNumber>\n";
    s += "<ControlMeasurementDefinition logMeasurementCategory=\"Operator\"><CaliperID>C1</CaliperID></ControlMeasurementDefinition>"
         "<ControlStemInfo><RandomControlStemRejectedReason>Not rejected</RandomControlStemRejectedReason>"
         "<RandomControlStemSelection>Randomly selected stem</RandomControlStemSelection></ControlStemInfo>\n";
    s += "<SingleTreeProcessedStem><DBH>312</DBH><StemDiameters diameterCategory=\"Over bark\">";
    // Forty stem diameters per stem, at positions 0 to 1950 in steps of 50, falling from 350 to
    // 155.
    for (int d = 0; d < 40; ++d)
      s += "<DiameterValue diameterPosition=\"" + std::to_string(d * 50) + "\" diameterMeasurementCategory=\"Average\">" +
           std::to_string(350 - d * 5) + "</DiameterValue>";
    s += "</StemDiameters>\n";
    for (int log = 1; log <= 4; ++log) {
      s += "<Log><LogKey>" + std::to_string(log) + "</LogKey><ProductKey>" + std::to_string(log + 10) +
           "</ProductKey><LogVolume logVolumeCategory=\"m3sob\" logMeasurementCategory=\"Machine\">0.1234</LogVolume>"
           "<LogVolume logVolumeCategory=\"m3sub\" logMeasurementCategory=\"Machine\">0.1101</LogVolume>"
           "<CuttingCategory><CuttingReason>Normal</CuttingReason></CuttingCategory>\n";
      // Each log carries one machine and one operator measurement, so every log gives the reader
      // two LogMeasurement items to walk.
      for (const char *who : {"Machine", "Operator"}) {
        s += std::string("<LogMeasurement logMeasurementCategory=\"") + who +
             "\"><LogDiameter logDiameterCategory=\"Top ob\" diameterMeasurementCategory=\"Average\">201</LogDiameter>"
             "<LogLength>430</LogLength><MeasurementDate>2020-05-06</MeasurementDate>";
        // Twelve control diameters per measurement, at positions 0 to 440 in steps of 40, falling
        // from 300 to 267.
        for (int d = 0; d < 12; ++d)
          s += "<ControlLogDiameter diameterPosition=\"" + std::to_string(d * 40) +
               "\" diameterMeasurementCategory=\"First\">" + std::to_string(300 - d * 3) + "</ControlLogDiameter>";
        s += "</LogMeasurement>\n";
      }
      s += "</Log>\n";
    }
    s += "</SingleTreeProcessedStem></Stem>\n";
  }
  s += "</ControlValues></Machine></HarvestingQualityControl>\n";
  return s;
}

// The generated document in a temporary file, removed when the program ends.
struct TempDocument {
  // The process id in the name keeps two runs at the same time from writing over each other's
  // file.
  std::string path = (std::filesystem::temp_directory_path() / ("ardolin-bench-hqc-" + std::to_string(::getpid()) + ".hqc")).string();
  // The temporary stream is flushed and closed at the end of this statement, so the file is
  // complete before any benchmark reads it.
  TempDocument() { std::ofstream(path, std::ios::binary) << MakeDocument(50u * 1000u * 1000u); }
  ~TempDocument() { std::remove(path.c_str()); }
};

const std::string &DocumentPath() {
  // A function-local static is built on the first call only and destroyed at program exit, which
  // writes the file once and removes it when the program ends.
  static const TempDocument doc;
  return doc.path;
}

void ParseWithLibxml2Alone() {
  // XML_PARSE_NONET stops the parser from fetching anything over the network and
  // XML_PARSE_NOBLANKS drops whitespace-only text.
  xmlDocPtr doc = xmlReadFile(DocumentPath().c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
  // A failed parse aborts the run rather than being timed as a quick empty pass.
  if (!doc) std::abort();
  xmlFreeDoc(doc);
}

// Reads what the import reads of every stem, log and diameter; returns a checksum.
std::uint64_t LoadAndRead() {
  std::uint64_t sum = 0;
  // The generated document holds exactly one Machine, so item 0 reaches every stem.
  auto root = V31::LoadHarvestingQualityControlV3p1(DocumentPath());
  auto stems = root->Machine()->Items(0)->ControlValues()->Stem();
  for (std::int32_t i = 0, n = stems->Count(); i < n; ++i) {
    auto stem = stems->Items(i);
    // Every value read is folded into the checksum and the caller hands it to DoNotOptimize, so
    // the accessor calls cannot be dropped as unused.
    sum += static_cast<std::uint64_t>(stem->StemKey()) + stem->SpeciesGroupKey() + stem->OperatorKey();
    sum += stem->HarvestDate().size();
    auto cmd = stem->ControlMeasurementDefinition();
    for (std::int32_t c = 0; c < cmd->Count(); ++c) sum += cmd->Items(c)->logMeasurementCategory().size();
    sum += stem->ControlStemInfo()->RandomControlStemRejectedReason().size();
    auto single = stem->SingleTreeProcessedStem();
    auto dvs = single->StemDiameters()->DiameterValue();
    for (std::int32_t d = 0, nd = dvs->Count(); d < nd; ++d) {
      auto dv = dvs->Items(d);
      sum += dv->diameterPosition() + dv->Text().size() + dv->diameterMeasurementCategory().size();
    }
    auto logs = single->Log();
    for (std::int32_t l = 0, nl = logs->Count(); l < nl; ++l) {
      auto log = logs->Items(l);
      sum += log->LogKey() + log->ProductKey();
      auto vols = log->LogVolume();
      for (std::int32_t v = 0; v < vols->Count(); ++v) sum += vols->Items(v)->Text().size() + vols->Items(v)->logVolumeCategory().size();
      auto ms = log->LogMeasurement();
      for (std::int32_t m = 0, nm = ms->Count(); m < nm; ++m) {
        auto meas = ms->Items(m);
        sum += meas->logMeasurementCategory().size() + meas->LogLength() + meas->MeasurementDate().size();
        auto lds = meas->LogDiameter();
        for (std::int32_t d = 0; d < lds->Count(); ++d) sum += lds->Items(d)->Text().size();
        auto clds = meas->ControlLogDiameter();
        for (std::int32_t d = 0, nd = clds->Count(); d < nd; ++d) {
          auto cld = clds->Items(d);
          sum += cld->diameterPosition() + cld->Text().size() + cld->diameterMeasurementCategory().size();
        }
      }
    }
  }
  return sum;
}

void BM_Libxml2ParseOnly(benchmark::State &state) {
  // Calling this before the timed loop keeps the generating and writing of the 50 MB file out of
  // the first iteration's time.
  DocumentPath();
  for (auto _ : state) ParseWithLibxml2Alone();
  // Bytes processed is iterations times the file size, so the output shows throughput as well as
  // time.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(std::filesystem::file_size(DocumentPath())));
}
// Each iteration reads about 50 MB, so a fixed five iterations bound the run time.
BENCHMARK(BM_Libxml2ParseOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadV3p1AndReadAll(benchmark::State &state) {
  DocumentPath();
  for (auto _ : state) benchmark::DoNotOptimize(LoadAndRead());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(std::filesystem::file_size(DocumentPath())));
}
BENCHMARK(BM_LoadV3p1AndReadAll)->Unit(benchmark::kMillisecond)->Iterations(5);

// Both, alternating in each iteration, so that the ratio compares like with like.
void BM_HqcLoadRatio(benchmark::State &state) {
  DocumentPath();
  double parse = 0, load = 0;
  for (auto _ : state) {
    // Separate timestamps around each side give both times from the same iteration, under the same
    // cache and machine load.
    auto t0 = std::chrono::steady_clock::now();
    ParseWithLibxml2Alone();
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(LoadAndRead());
    auto t2 = std::chrono::steady_clock::now();
    parse += std::chrono::duration<double>(t1 - t0).count();
    load += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["libxml2_ms"] = 1000 * parse / static_cast<double>(state.iterations());
  state.counters["typed_ms"] = 1000 * load / static_cast<double>(state.iterations());
  // Both sums cover the same iterations, so this equals the ratio of the mean times: for example
  // 0.60 s typed against 0.25 s for libxml2 gives 2.4, over the target of 2.
  state.counters["ratio"] = load / parse;
}
BENCHMARK(BM_HqcLoadRatio)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
