// The log-volume pass of a report run over a generated table: per log and measurer (M2, M3, M1)
// the section and top-root volumes on and under bark, with the butt diameters handed from log
// to log and the taper carried over as the report run does.
#include "core/FileTable.h"
#include "core/BarkModelsAndVolumes.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// These counts also set the counters: 25000 × 4 gives 100,000 logs per pass.
constexpr int kStems = 25000;
constexpr int kLogsPerStem = 4;
constexpr int kPoints = 10;

// A deterministic table of 100,000 logs with 10 points each, 4 logs a stem, mixed species.
TMainKtrFun MakeTable() {
  TMainKtrFun mkf;
  // Index 0 stays empty; the whole table is the one file at index 1.
  mkf.FileIDs.resize(2);
  TXXFileID &file = mkf.FileIDs[1];
  file.stm.resize(kStems);
  file.noStms = kStems;
  // A linear congruential generator with a fixed seed, so every run builds the same table.
  // next(range) takes the bits above the lowest 8 and returns 0..range-1.
  std::uint32_t seed = 12345;
  const auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
  };
  for (int s = 0; s < kStems; ++s) {
    TXXStm &stem = file.stm[s];
    stem.Spcs = 1 + next(4);
    stem.BarkLat = 5600000 + next(1200000);
    stem.CtrDBH = stem.AudDBH = stem.MchDBH = 220 + next(200);
    stem.noLogs = kLogsPerStem;
    stem.Log.resize(kLogsPerStem);
    Integer butt = 0;
    // The first log starts 40 above the DBH (220..419). Each log's top diameter becomes the next
    // log's start, so diameters fall along the stem.
    Integer diameter = stem.CtrDBH + 40;
    for (int l = 0; l < kLogsPerStem; ++l) {
      TXXLog &log = stem.Log[l];
      const Integer length = 430 + 10 * next(16);
      // Every third butt log starts at breast height, which asks for the butt model.
      const Integer first = (l == 0 && s % 3 == 0) ? 130 : 0;
      // Points are spread evenly from the first height. A 430 butt log starting at 130 gets (430 -
      // 130 - 10) / 10 = 29, so heights 130, 159 … 391; without the offset the step is 42 and the
      // heights run 0 … 378.
      const Integer step = (length - first - 10) / kPoints;
      log.NoObsCtr = log.NoObsAud = log.NoObsMch = kPoints;
      for (int i = 0; i < kPoints; ++i) {
        log.Height.push_back(first + i * step);
        // The diameter falls one unit per 12 of height: 400 at height 130 gives 390 before noise.
        const Integer d = diameter - (first + i * step) / 12;
        log.CtrDiam.push_back(d + next(5) - 2);
        log.AudDiam.push_back(d + next(5) - 2);
        log.MchDiam.push_back(d + next(7) - 3);
      }
      const Integer top = diameter - length / 12;
      log.CtrToDiam = top;
      log.AudToDiam = top + 1;
      log.MchToDiam = top - 1;
      log.CtrToLen = log.AudToLen = log.MchToLen = length;
      // Positions accumulate along the stem, so each log's butt is the previous log's top.
      log.CtrButtPos = log.AudButtPos = log.MchButtPos = butt;
      log.CtrTopPos = log.AudTopPos = log.MchTopPos = butt + length;
      log.AudStDiamOrg = diameter;
      log.AudStDiamOrgUb = diameter - 20;
      log.AudToDiamUb = top - 15;
      butt += length;
      diameter = top;
    }
  }
  return mkf;
}

// Member pointers to one measurer's diameters, count, DBH and volume fields, plus its two volume
// functions, let one loop body serve all three measurers.
struct TFields {
  std::vector<Integer> TXXLog::*Diam;
  Integer TXXLog::*ToDiam;
  Integer TXXLog::*TopPos;
  Integer TXXStm::*Dbh;
  Integer TXXLog::*NoObs;
  Single TXXLog::*Vol, TXXLog::*VolUb, TXXLog::*VolTB, TXXLog::*VolTBUb;
  decltype(&CalcSectionVolumeM2) Section;
  decltype(&CalcTopRootVolumeM2) TopRoot;
};

const TFields kOrder[] = {
    {&TXXLog::CtrDiam, &TXXLog::CtrToDiam, &TXXLog::CtrTopPos, &TXXStm::CtrDBH, &TXXLog::NoObsCtr, &TXXLog::CtrVol,
     &TXXLog::CtrVolUb, &TXXLog::CtrVolTB, &TXXLog::CtrVolTBUb, CalcSectionVolumeM2, CalcTopRootVolumeM2},
    {&TXXLog::AudDiam, &TXXLog::AudToDiam, &TXXLog::AudTopPos, &TXXStm::AudDBH, &TXXLog::NoObsAud, &TXXLog::AudVol,
     &TXXLog::AudVolUb, &TXXLog::AudVolTB, &TXXLog::AudVolTBUb, CalcSectionVolumeM3, CalcTopRootVolumeM3},
    {&TXXLog::MchDiam, &TXXLog::MchToDiam, &TXXLog::MchTopPos, &TXXStm::MchDBH, &TXXLog::NoObsMch, &TXXLog::MchVol,
     &TXXLog::MchVolUb, &TXXLog::MchVolTB, &TXXLog::MchVolTBUb, CalcSectionVolumeM1, CalcTopRootVolumeM1},
};

// The report run's pass: 12 volume calls per log.
double VolumePass(TMainKtrFun &mkf) {
  const Single outlierTot = 20;
  // Taper is kept across logs and stems. It changes only when a log has two or more points with
  // positive spacing, taken from the first two machine diameters, and is used for all three
  // measurers: 400 and 396 at heights 0 and 42 give 4/42 ≈ 0.095.
  Single taper = 0;
  double total = 0;
  for (int f = 1; f <= mkf.HighFile(); ++f) {
    for (TXXStm &stem : mkf.FileIDs[f].stm) {
      for (Integer l = 0; l < stem.noLogs; ++l) {
        TXXLog &log = stem.Log[l];
        if (log.NoObsCtr > 1) {
          const Integer spacing = PointAt(log.Height, 1) - PointAt(log.Height, 0);
          if (spacing > 0)
            taper = static_cast<Single>(PointAt(log.MchDiam, 0) - PointAt(log.MchDiam, 1)) / spacing;
        }
        for (const TFields &x : kOrder) {
          const TXXLog *below = l > 0 ? &stem.Log[l - 1] : nullptr;
          Single buttOnBark = below ? static_cast<Single>(below->*x.ToDiam) : 0;
          // For a stem's first log both butt diameters are 0. Later logs take them from the log
          // below, the under-bark one from BarkModel at that log's top position and top diameter.
          Single buttUnderBark =
              below ? static_cast<Single>(BarkModel(stem.*x.Dbh, stem.Spcs, below->*x.TopPos, below->*x.ToDiam,
                                                    BarkFunctionOfSpecies(stem.Spcs), stem.BarkLat))
                    : 0;
          bool buttModel = false;
          const TXXLog &first = stem.Log[0];
          // Only a first log whose first point lies between 90 and 165 uses the butt model; here
          // that is every third stem, starting at 130. The measurer's DBH is then overwritten with
          // that point's diameter, and later iterations see the overwritten value.
          if (l == 0 && first.*x.NoObs > 1 && PointAt(first.Height, 0) >= 90 && PointAt(first.Height, 0) <= 165) {
            stem.*x.Dbh = PointAt(first.*x.Diam, 0);
            buttModel = true;
          }
          Integer &dbh = stem.*x.Dbh;
          // On bark with the on-bark butt diameter (true), then under bark with the under-bark one
          // (false). The same pair follows for the top-root volume.
          log.*x.Vol = x.Section(l, outlierTot, buttOnBark, taper, dbh, stem.Spcs, log, stem.BarkLat, buttModel, true);
          log.*x.VolUb =
              x.Section(l, outlierTot, buttUnderBark, taper, dbh, stem.Spcs, log, stem.BarkLat, buttModel, false);
          log.*x.VolTB = x.TopRoot(l, outlierTot, buttOnBark, taper, dbh, stem.Spcs, log, stem.BarkLat, buttModel, true);
          log.*x.VolTBUb =
              x.TopRoot(l, outlierTot, buttUnderBark, taper, dbh, stem.Spcs, log, stem.BarkLat, buttModel, false);
          total += log.*x.Vol + log.*x.VolUb + log.*x.VolTB + log.*x.VolTBUb;
        }
      }
    }
  }
  return total;
}

void BM_VolumePass100kLogs(benchmark::State &state) {
  // Built once outside the timed loop; every iteration passes over the same table and overwrites
  // its volumes.
  TMainKtrFun mkf = MakeTable();
  for (auto _ : state)
    benchmark::DoNotOptimize(VolumePass(mkf));
  state.SetItemsProcessed(state.iterations() * kStems * kLogsPerStem);
  state.counters["logs"] = kStems * kLogsPerStem;
}
BENCHMARK(BM_VolumePass100kLogs)->Unit(benchmark::kMillisecond);

} // namespace
