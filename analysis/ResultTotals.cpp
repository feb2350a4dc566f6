// The totals of the result page: grdResult (mean difference, spread, shares within the bands,
// ovality, best interval), grdResult2b (stems, logs and measurements used, excluded and
// outlying) and the regression label.
#include "analysis/ResultRun.h"

#include "core/Numbers.h"
#include "core/SelectionStatistics.h"

#include <vector>

namespace {

struct TBand {
  Single Low, High; // difference band
  Integer Lo, Hi;   // reference bounds
};

// The number of accepted differences in each band, all from one walk of the selection.
std::vector<Integer> CountInBands(TResultRun &run, const std::vector<TBand> &bands) {
  std::vector<Integer> out;
  out.reserve(bands.size());
  for (const TBand &b : bands)
    out.push_back(run.CountInBand(b.Low, b.High, b.Lo, b.Hi, run.ctx.Dim));
  return out;
}

Integer CountInBand(TResultRun &run, const TBand &band) { return CountInBands(run, {band})[0]; }

// A share in per cent of `of`; "-" when there is nothing to share.
std::string Percent(Extended part, Extended of) {
  return of > 0 ? FixedText(part / of * 100, 2) : std::string("-");
}

// The values within the band around the best-fit line, summed over its classes.
Integer CountAroundBestFit(TResultRun &run) {
  const TInterval &r = run.m.ClassResult;
  const int len = static_cast<int>(std::min({r.Classes.size(), r.MeanDiff.size(), r.MeanN.size()}));
  const Extended half = static_cast<Extended>(run.Dev) + 0.5;
  std::vector<TBand> bands;
  for (int v = 0; v <= len - 2; ++v) {
    const Extended mid = r.MeanDiff[static_cast<std::size_t>(v)];
    bands.push_back({static_cast<Single>(mid - half), static_cast<Single>(mid + half),
                     r.Classes[static_cast<std::size_t>(v)], r.Classes[static_cast<std::size_t>(v) + 1]});
  }
  Integer f = 0;
  for (Integer n : CountInBands(run, bands)) f += n;
  return f;
}

} // namespace

void WriteTotals(TResultRun &run) {
  TResultsContext &c = run.ctx;
  TStringGrid &g = c.grdResult;
  const Integer used = run.UsedCount;
  const Integer hiSpread = c.Dim == 2 ? 1000000 : 1000;

  // The statistics of the totals, and the band counts they and the best interval ask for, from
  // one walk of the selection.
  TSelectionStatistics stats(run.m, c.Spcs, c.CtrlType, -1, 0, run.Operator);
  const auto meanAsked = stats.MeanDifference(0, 1000, c.Dim, c.StmType, c.OutlierTot);
  const auto spreadAsked = stats.Deviation(0, hiSpread, c.Dim, c.StmType, c.OutlierTot);
  // The ovality and its reference only for diameters.
  TSelectionStatistics::TValue ovalityAsked{}, referenceAsked{};
  if (c.Dim < 1) {
    ovalityAsked = stats.MeanDifference(0, 1000, 3, c.StmType, c.OutlierTot);
    referenceAsked = stats.MeanReference(0, 1000, c.Dim, c.StmType, c.OutlierTot);
  }
  if (TDifferenceCounts *counts = run.CountsToFill(c.Dim)) stats.Bands(*counts, c.Dim, c.StmType);
  stats.Gather();

  // The ovality row describes diameters only; other dimensions leave it empty.
  for (int col = 1; col <= 3; ++col) g.SetCell(col, 4, "");

  const Single mean = stats[meanAsked];
  if (used > 0) {
    g.SetCell(1, 0, FixedText(mean, 2));
    const Single spread = stats[spreadAsked];
    // Fewer than three lengths or volumes have no spread to show; diameters show the 0.
    g.SetCell(1, 1, (c.Dim < 1 || used > 2) ? FixedText(spread, 2) : std::string("-"));
    c.grdResult2b.SetCell(1, 3, IntToStr(used));
    const Integer z = CountInBand(run, {run.DevLow, run.DevHigh, 0, hiSpread});
    g.SetCell(1, 2, Percent(z, used));
    const Integer f = CountAroundBestFit(run);
    const Extended zShare = static_cast<Extended>(z) / used, fShare = static_cast<Extended>(f) / used;
    g.SetCell(1, 3, FixedText(100 * (fShare > zShare ? fShare : zShare), 2));
  }

  if (c.Dim < 1) {
    const Single ovality = stats[ovalityAsked];
    const Single reference = stats[referenceAsked];
    if (ovality != 0) {
      g.SetCell(1, 4, FixedText(ovality, 3));
      // Without an accepted diameter there is no mean to relate the ovality to.
      g.SetCell(3, 4, reference > 0 ? "(" + FixedText(100 * static_cast<Extended>(ovality) / reference, 1) + "%)"
                                    : std::string("-"));
    } else {
      g.SetCell(1, 4, "-");
    }
    g.SetCell(2, 4, c.CtrlType <= 0 ? "mm (M2)" : "mm (M3)");
  }
}

void WriteBestInterval(TResultRun &run) {
  TResultsContext &c = run.ctx;
  TStringGrid &g = c.grdResult;
  const Integer used = run.UsedCount;
  if (used < 1) {
    for (int row = 0; row <= 3; ++row) g.SetCell(1, row, "-");
    for (auto [col, row] : {std::pair{1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 3}}) c.grdResult2b.SetCell(col, row, "-");
    g.SetCell(1, 5, "-");
    g.SetCell(1, 6, "-");
    g.SetCell(3, 6, "-");
    return;
  }
  // The window of width w (4 cm for lengths, 8 mm or % otherwise) that holds the most
  // differences; the lowest start wins a tie.
  const Integer w = c.Dim == 1 ? 4 : 8;
  std::vector<TBand> bands;
  for (Integer a = -100; a <= 100; ++a)
    bands.push_back({static_cast<Single>(a), static_cast<Single>(a + w), 0, 1000});
  const std::vector<Integer> counts = CountInBands(run, bands);
  Integer best = 0, lower = 0, upper = 0;
  for (std::size_t i = 0; i < counts.size(); ++i)
    if (counts[i] > best) {
      best = counts[i];
      lower = static_cast<Integer>(i) - 100;
      upper = lower + w;
    }
  g.SetCell(1, 5, Percent(best, used));
  g.SetCell(1, 6, IntToStr(lower));
  g.SetCell(3, 6, IntToStr(upper));
}

void WriteRegressionLabel(TResultRun &run) {
  const TResultsContext &c = run.ctx;
  const TInterval &r = run.m.ClassResult;
  const std::string n = "   (n=" + IntToStr(r.n) + ")";
  if (c.LinearLen)
    c.lblRegrLine.SetCaption("Y = " + FixedText(r.k, 4) + " +(" + FixedText(r.l, 4) + ") * X" + n);
  else if (c.LinearOrigo)
    c.lblRegrLine.SetCaption("Y = (" + FixedText(r.l, 4) + ") * X" + n);
  else
    c.lblRegrLine.SetCaption(" - ");
}

void WriteStemAndLogCounts(TResultRun &run) {
  TResultStemFilter filter(run);
  TMainKtrFun &m = run.m;
  Integer usedStems = 0, excludedStems = 0, logs = 0, excludedLogs = 0;
  for (int f = 1; f <= m.HighFile(); ++f) {
    const TXXFileID &file = m.FileIDs[static_cast<std::size_t>(f)];
    for (std::size_t i = 0; i < file.stm.size(); ++i) {
      if (!filter.Takes(f, static_cast<int>(i))) continue;
      const TXXStm &s = file.stm[i];
      const int n = LogCount(s);
      for (int k = 0; k < n; ++k) {
        const TXXLog &log = s.Log[static_cast<std::size_t>(k)];
        ++logs;
        // A log left out by the log selection alone still counts as used.
        if (log.LogError && !log.LogExcl) ++excludedLogs;
      }
      if (s.noLogs < 1) ++excludedStems;
      else ++usedStems;
    }
  }
  TStringGrid &g = run.ctx.grdResult2b;
  g.SetCell(1, 1, IntToStr(usedStems));
  g.SetCell(2, 1, IntToStr(excludedStems));
  g.SetCell(1, 2, IntToStr(logs - excludedLogs));
  g.SetCell(2, 2, IntToStr(excludedLogs));
  g.SetCell(2, 3, IntToStr(run.NotUsedCount));
  g.SetCell(3, 3, IntToStr(run.OutlierCount));
}
