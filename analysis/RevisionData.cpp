// Revision data: the auditor's measurements of every stem in three grids.
#include "analysis/RevisionData.h"

#include "core/Numbers.h"
#include "core/Selection.h"
#include "reports/GridTextFiles.h"

#include <algorithm>

namespace {

// Column titles of the stem grid, in the order of the stemCells that FillRevisionGrids writes;
// PrepareRevisionGrids reads exactly 18 of them.
const char *const kStemHeaders[] = {
    "Filnamn",   "MachineKey", "StemKey",           "Trsl",              "Ålder",             "DBH",
    "Bark_BH",   "VMFTopplangd", "Beräkn topplangd", "Latitude",          "Longitude",         "TopVol_ub",
    "TopVol_pb", "StemVolSektion_ub", "StemVolSektion_pb", "StemVolMachine_ub", "StemVolMachine_pb",
    "StemVolToppRot_ub"};
// Column titles of the log grid, in the order of logCells; 14 entries, as PrepareRevisionGrids
// expects.
const char *const kLogHeaders[] = {"Filnamn",
                                   "MachineKey",
                                   "StemKey",
                                   "LogKey",
                                   "Volym sektion, m3fpb",
                                   "Volym topp-rot, m3pb",
                                   "Volym maskin, m3fub",
                                   "Volym topp-rot, m3ub",
                                   "Längd",
                                   "ToDiamPb",
                                   "ToDiamUb",
                                   "Trsl",
                                   "Revisor",
                                   "Stamfel"};
// Column titles of the diameter grid: DiaRow fills columns 0 to 3 and 9 to 11, and
// FillRevisionGrids fills 4 to 8 for each kind of diameter row.
const char *const kDiaHeaders[] = {"Filnamn", "MachineKey", "StemKey", "LogKey",  "Diam pb", "Dbl bark",
                                   "Diam ub", "DiaPos",     "Dia typ", "Trsl",    "Revisor", "Stamfel"};

// A grid always shows at least one data row, empty or not.
void FitRows(TStringGrid &g, int dataRows) { g.SetRowCount(std::max(dataRows, 1) + 1); }

// Maps the auditor's stem defect code to its label; only -1, 0 and 1 have one, and any other value
// leaves the cell empty.
std::string DefectText(Integer audStemDefect) {
  switch (audStemDefect) {
  case -1: return "Ej def";
  case 0: return "Ej sågbar";
  case 1: return "Sågbar";
  default: return "";
  }
}

// A volume cell of the log grid; the top-root columns stay empty without a volume.
std::string VolumeText(Single v) { return FloatToStrFixed(v, 5, 2); }
// A volume of zero or below gives an empty cell rather than "0.00".
std::string PositiveVolumeText(Single v) { return v > 0 ? VolumeText(v) : ""; }

// The identifying texts of one stem, built once and repeated on its stem row and on every log and
// diameter row below it.
struct TStemKeys {
  std::string file, machine, stem;
};

// Writes the columns every diameter row shares, and returns the row's index.
int DiaRow(TStringGrid &g, int row, const TStemKeys &k, const TXXStm &stem, const TXXLog &log) {
  // Only the shared columns are set here; columns 4 to 8 (diameters, position and kind) are up to
  // the caller and stay empty where it writes nothing.
  g.SetCell(0, row, k.file);
  g.SetCell(1, row, k.machine);
  g.SetCell(2, row, k.stem);
  g.SetCell(3, row, IntToStr(log.LogID));
  g.SetCell(9, row, stem.Spcsname.str());
  g.SetCell(10, row, stem.Auditor.str());
  g.SetCell(11, row, DefectText(log.AudStemDefect));
  return row;
}

} // namespace

// Each grid is cleared with its old column and row counts before the column count changes, so old
// cells beyond the new width are emptied too. The counts 18, 14 and 12 must match the header
// arrays.
void PrepareRevisionGrids(TStringGrid &sgRevStm, TStringGrid &sgRevLog, TStringGrid &sgRevDia) {
  struct Layout {
    TStringGrid &grid;
    const char *const *headers;
    int columns;
  } layouts[] = {{sgRevStm, kStemHeaders, 18}, {sgRevLog, kLogHeaders, 14}, {sgRevDia, kDiaHeaders, 12}};
  for (Layout &l : layouts) {
    ClearGridRange(l.grid, 0, 1, l.grid.ColCount() - 1, l.grid.RowCount() - 1);
    l.grid.SetColCount(l.columns);
    for (int c = 0; c < l.columns; ++c) l.grid.SetCell(c, 0, l.headers[c]);
    // Column 1 gets the same width of 80 in all three grids.
    l.grid.SetColWidth(1, 80);
  }
  // Narrower log columns, set after the loop so the shared width of column 1 does not override
  // them.
  for (int c : {2, 8, 11}) sgRevLog.SetColWidth(c, 50);
}

// Works in two passes: the first counts the rows each grid needs so every grid is sized once, and
// the second writes them. The counting rules must match the writing loop, or rows are left empty
// or missing.
void FillRevisionGrids(const TMainKtrFun &m, TStringGrid &sgRevStm, TStringGrid &sgRevLog, TStringGrid &sgRevDia) {
  // A file that is not used lists no stem.
  const auto unused = [&m](int f) { return m.FileIDs[static_cast<std::size_t>(f)].CorruptFile; };
  int stems = 0, logs = 0, dias = 0;
  for (int f = 1; f <= m.HighFile(); ++f) {
    if (unused(f)) continue;
    for (const TXXStm &stem : m.FileIDs[static_cast<std::size_t>(f)].stm) {
      ++stems;
      for (int k = 0; k < LogCount(stem); ++k) {
        const TXXLog &log = stem.Log[static_cast<std::size_t>(k)];
        ++logs;
        // Per log: one butt-end row if it was measured, one row per point, and always one top row.
        // For example, AudStDiamOrg 250 and NoObsCtr 3 give 1 + 3 + 1 = 5 rows. A negative
        // NoObsCtr counts as 0, as the writing loop then writes no point rows.
        dias += (log.AudStDiamOrg > 0 ? 1 : 0) + std::max(log.NoObsCtr, 0) + 1;
      }
    }
  }
  // Updates are held back while the grids are resized and filled, and released together at the
  // end.
  for (TStringGrid *g : {&sgRevStm, &sgRevLog, &sgRevDia}) g->BeginUpdate();
  FitRows(sgRevStm, stems);
  FitRows(sgRevLog, logs);
  FitRows(sgRevDia, dias);

  // The next free data row of the stem, log and diameter grids; row 0 holds the headers.
  int r = 1, q = 1, p = 1;
  for (int f = 1; f <= m.HighFile(); ++f) {
    if (unused(f)) continue;
    const TXXFileID &file = m.FileIDs[static_cast<std::size_t>(f)];
    for (const TXXStm &stem : file.stm) {
      const TStemKeys keys{std::string(FileNameWithoutFolder(file.FileName.str())), file.Machine.str(),
                           IntToStr(stem.StmNo)};
      // The stem.
      const std::string stemCells[] = {keys.file,
                                       keys.machine,
                                       keys.stem,
                                       stem.Spcsname.str(),
                                       IntToStr(stem.TotAge),
                                       IntToStr(stem.AudDBH),
                                       IntToStr(stem.DblBarkBH),
                                       IntToStr(stem.VMF_ToppLangd),
                                       IntToStr(stem.TopLength_Aud),
                                       FloatToStr(stem.Latitude),
                                       FloatToStr(stem.Longitude),
                                       FloatToStr(stem.TopVol_ub_Aud),
                                       FloatToStr(stem.TopVol_pb_Aud),
                                       FloatToStr(stem.StemVolSektion_ub_Aud),
                                       FloatToStr(stem.StemVolSektion_pb_Aud),
                                       FloatToStr(stem.StemVolMachine_ub),
                                       FloatToStr(stem.StemVolMachine_pb),
                                       FloatToStr(stem.StemVolToppRot_ub_Aud)};
      for (int c = 0; c < 18; ++c) sgRevStm.SetCell(c, r, stemCells[c]);
      ++r;

      // Its logs, and per log the butt end, the points and the top.
      Integer position = 0; // the auditor's lengths of the logs below
      for (int k = 0; k < LogCount(stem); ++k) {
        const TXXLog &log = stem.Log[static_cast<std::size_t>(k)];
        const std::string logCells[] = {keys.file,
                                        keys.machine,
                                        keys.stem,
                                        IntToStr(log.LogID),
                                        VolumeText(log.AudVol),
                                        PositiveVolumeText(log.AudVolTB),
                                        VolumeText(log.MchVolOrgUb),
                                        PositiveVolumeText(log.AudVolTBUb),
                                        IntToStr(log.AudToLen),
                                        IntToStr(log.AudToDiam),
                                        IntToStr(log.AudToDiamUb),
                                        stem.Spcsname.str(),
                                        stem.Auditor.str(),
                                        DefectText(log.AudStemDefect)};
        for (int c = 0; c < 14; ++c) sgRevLog.SetCell(c, q, logCells[c]);
        ++q;

        // The butt-end row appears only when the auditor measured a diameter there. Columns 5 and
        // 6 (bark and under bark) are filled only when an under-bark diameter exists.
        if (log.AudStDiamOrg > 0) {
          const int row = DiaRow(sgRevDia, p++, keys, stem, log);
          sgRevDia.SetCell(4, row, IntToStr(log.AudStDiamOrg));
          if (log.AudStDiamOrgUb > 0) {
            sgRevDia.SetCell(5, row, IntToStr(log.AudStDiamOrg - log.AudStDiamOrgUb));
            sgRevDia.SetCell(6, row, IntToStr(log.AudStDiamOrgUb));
          }
          // The butt log's butt end is always placed at 50; the other logs use their own
          // AudButtPos.
          sgRevDia.SetCell(7, row, IntToStr(k == 0 ? 50 : log.AudButtPos));
          sgRevDia.SetCell(8, row, "Butt-end");
        }
        for (int i = 0; i < log.NoObsCtr; ++i) {
          const int row = DiaRow(sgRevDia, p++, keys, stem, log);
          const Integer diam = PointAt(log.AudDiam, i);
          sgRevDia.SetCell(4, row, IntToStr(diam));
          // Double bark is known at breast height only: the butt log's first point up to 130 cm.
          const bool breastHeight =
              k == 0 && i == 0 && !log.Height.empty() && log.Height[0] <= 130 && stem.DblBarkBH > 0;
          // Column 6 is the diameter less the double bark; for example, 312 and 14 give 298.
          if (breastHeight) {
            sgRevDia.SetCell(5, row, IntToStr(stem.DblBarkBH));
            sgRevDia.SetCell(6, row, IntToStr(diam - stem.DblBarkBH));
          }
          // Point heights run along the log and become stem positions by adding the lengths of the
          // logs below. For example, a point at 120 on the second log after a 400 log gives 520.
          sgRevDia.SetCell(7, row, IntToStr(PointAt(log.Height, i) + position));
          if (k == 0 && i == 0) sgRevDia.SetCell(8, row, "DBH");
        }
        const int row = DiaRow(sgRevDia, p++, keys, stem, log);
        sgRevDia.SetCell(4, row, IntToStr(log.AudToDiam));
        if (log.AudToDiamUb > 0) {
          sgRevDia.SetCell(5, row, IntToStr(log.AudToDiam - log.AudToDiamUb));
          sgRevDia.SetCell(6, row, IntToStr(log.AudToDiamUb));
        }
        // The top diameter is placed 10 below the log's end. For example, position 400 and
        // AudToLen 350 give 740.
        sgRevDia.SetCell(7, row, IntToStr(log.AudToLen + position - 10));
        sgRevDia.SetCell(8, row, "Log_top");
        // This is updated only after the log's rows, since they all need the position of the log's
        // own butt end.
        position += log.AudToLen;
      }
    }
  }
  for (TStringGrid *g : {&sgRevStm, &sgRevLog, &sgRevDia}) g->EndUpdate();
}
