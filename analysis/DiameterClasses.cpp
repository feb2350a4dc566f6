// The diameter statistics per 100 mm class of the reference diameter (grdDiameterClass) and the
// auditor's bark measurements of every log of the selection (grdBarkData).
#include "analysis/ResultRun.h"

#include "core/Numbers.h"
#include "core/Selection.h"
#include "core/SelectionStatistics.h"

#include <vector>

namespace {

// One column of the class table: diameters whose reference lies in (Low, High].
struct TClassColumn {
  int Col;
  Integer Low, High;
  std::string Name;
  TSelectionStatistics::TCount N{};
  TSelectionStatistics::TValue Mean{}, Spread{};
};

void WriteClassColumn(TResultRun &run, const TSelectionStatistics &stats, const TClassColumn &column) {
  TStringGrid &g = run.ctx.grdDiameterClass;
  const int col = column.Col;
  g.SetCell(col, 0, column.Name);
  const Integer n = stats[column.N];
  g.SetCell(col, 1, IntToStr(n));
  if (n > 0) {
    const Integer within = run.CountInBand(run.DevLow, run.DevHigh, column.Low, column.High, 0);
    g.SetCell(col, 2, FixedText(static_cast<Extended>(within) / n * 100, 2));
    g.SetCell(col, 3, FixedText(stats[column.Mean], 2));
    g.SetCell(col, 4, FixedText(stats[column.Spread], 2));
  } else {
    // A class without values shows no figures, not those of an earlier run.
    for (int row = 2; row <= 4; ++row) g.SetCell(col, row, "");
  }
}

std::string Int(std::int64_t v) { return IntToStr(v); }

// The bark rows of one stem: per log its butt end, on the butt log the points up to breast
// height, and its top end.
void WriteStemBarkRows(TStringGrid &g, const TXXFileID &f, const TXXStm &s, int &row) {
  const std::string fileName(FileNameWithoutFolder(f.FileName.str()));
  auto stemColumns = [&](const TXXLog &log) {
    g.SetCell(0, row, Int(s.StmNo));
    g.SetCell(5, row, FloatToStr(s.Latitude));
    g.SetCell(6, row, FloatToStr(s.Longitude));
    g.SetCell(7, row, Int(s.Spcs));
    g.SetCell(8, row, s.Spcsname.str());
    g.SetCell(9, row, Int(log.LogID));
    g.SetCell(10, row, s.StmType == 2 ? "OK" : s.StmType == 1 ? "-" : "");
    g.SetCell(11, row, Int(s.TotAge));
    g.SetCell(12, row, Int(s.StmNo1));
    if (s.StmNo2 > 0) g.SetCell(13, row, Int(s.StmNo2));
    if (s.StmNo3 > 0) g.SetCell(14, row, Int(s.StmNo3));
    g.SetCell(15, row, Int(s.BarkType));
    g.SetCell(16, row, f.sppId.str());
    g.SetCell(17, row, f.sppType.str());
    g.SetCell(18, row, fileName);
    g.SetCell(19, row, s.Auditor.str());
    g.SetCell(20, row, s.Driver.str());
    g.SetCell(21, row, s.DateOriginal.str());
    g.SetCell(22, row, s.CtrctNr.str());
    g.SetCell(23, row, s.Omrade.str());
    g.SetCell(24, row, Int(s.TreeHeight_Aud));
  };
  auto measured = [&](std::int64_t diameter, std::int64_t doubleBark, std::int64_t pos, const char *type) {
    g.SetCell(1, row, Int(diameter));
    g.SetCell(2, row, Int(doubleBark));
    g.SetCell(3, row, Int(pos));
    g.SetCell(4, row, type);
  };
  std::int64_t offset = 0;
  const int logs = LogCount(s);
  for (int k = 0; k < logs; ++k) {
    const TXXLog &log = s.Log[static_cast<std::size_t>(k)];
    stemColumns(log);
    measured(log.AudStDiamOrg, static_cast<std::int64_t>(log.AudStDiamOrg) - log.AudStDiamOrgUb,
             k == 0 ? 50 : offset, "Log_end");
    ++row;
    if (k == 0) {
      for (int p = 0; p < std::max(log.NoObsCtr, 0); ++p) {
        const Integer height = PointAt(log.Height, p);
        if (height > 130) continue;
        stemColumns(log);
        measured(s.AudDBH, s.DblBarkBH, height + offset, p == 0 ? "DBH" : "");
        ++row;
      }
    }
    stemColumns(log);
    measured(log.AudToDiam, static_cast<std::int64_t>(log.AudToDiam) - log.AudToDiamUb,
             static_cast<std::int64_t>(log.AudToLen) + offset - 10, "Log_top");
    ++row;
    offset += log.AudToLen;
  }
}

// Rows the bark table needs for one stem.
int BarkRowsOf(const TXXStm &s) {
  const int logs = LogCount(s);
  int rows = 2 * logs;
  if (logs > 0) {
    const TXXLog &butt = s.Log[0];
    for (int p = 0; p < std::max(butt.NoObsCtr, 0); ++p)
      if (PointAt(butt.Height, p) <= 130) ++rows;
  }
  return rows;
}

} // namespace

void WriteDiameterClasses(TResultRun &run) {
  const TResultsContext &c = run.ctx;
  std::vector<TClassColumn> columns;
  for (int i = 0; i <= 6; ++i) {
    const Integer low = 100 * i;
    const Integer high = i < 6 ? low + 100 : 1000;
    columns.push_back({i + 2, low, high, IntToStr(low) + "-"});
  }
  columns.push_back({1, 0, 1000, "Totalt"});
  // Every column's statistics, and the band counts of the diameters, from one walk.
  TSelectionStatistics stats(run.m, c.Spcs, c.CtrlType, -1, 0, run.Operator);
  for (TClassColumn &column : columns) {
    column.N = stats.Count(column.Low, column.High, 0, c.StmType, c.OutlierTot);
    column.Mean = stats.MeanDifference(column.Low, column.High, 0, c.StmType, c.OutlierTot);
    column.Spread = stats.Deviation(column.Low, column.High, 0, c.StmType, c.OutlierTot);
  }
  if (TDifferenceCounts *counts = run.CountsToFill(0)) stats.Bands(*counts, 0, c.StmType);
  stats.Gather();

  TStringGrid &g = run.ctx.grdDiameterClass;
  g.BeginUpdate();
  for (const TClassColumn &column : columns) WriteClassColumn(run, stats, column);
  g.EndUpdate();
}

void WriteBarkData(TResultRun &run) {
  TMainKtrFun &m = run.m;
  // The stems are chosen first so that the grid can be sized for every row at once.
  std::vector<std::pair<int, int>> stems;
  std::int64_t needed = 1;
  {
    TResultStemFilter filter(run);
    for (int f = 1; f <= m.HighFile(); ++f) {
      const TXXFileID &file = m.FileIDs[static_cast<std::size_t>(f)];
      for (std::size_t i = 0; i < file.stm.size(); ++i)
        if (filter.Takes(f, static_cast<int>(i))) {
          stems.emplace_back(f, static_cast<int>(i));
          needed += BarkRowsOf(file.stm[i]);
        }
    }
  }
  TStringGrid &g = run.ctx.grdBarkData;
  g.BeginUpdate();
  g.SetRowCount(static_cast<int>(std::min<std::int64_t>(std::max<std::int64_t>(run.RowCount + 2, needed), 0x7FFFFFFF)));
  g.SetDefaultRowHeight(17);
  for (int r = 1; r < g.RowCount(); ++r) g.ClearRow(r);
  int row = 1;
  for (auto [f, i] : stems) {
    const TXXFileID &file = m.FileIDs[static_cast<std::size_t>(f)];
    WriteStemBarkRows(g, file, file.stm[static_cast<std::size_t>(i)], row);
  }
  g.EndUpdate();
}
