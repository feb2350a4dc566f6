// Small hand-built tables and controls for the result-view tests.
#pragma once
#include "core/analysis/AnalysisTable.h"
#include "ui/Chart.h"

namespace view_test {

using namespace analysis_test;

// Points at the given heights (from the log's butt end).
inline TXXLog PointLog(std::vector<Integer> heights, const LogData &d) {
  TXXLog log = MakeLog(d);
  log.Height = std::move(heights);
  return log;
}

// A chart with `n` point series.
inline void AddSeries(TChart &chart, int n) {
  for (int i = 0; i < n; ++i) chart.AddSeries("S" + std::to_string(i), TSeriesKind::Point);
}

inline std::vector<std::pair<double, double>> Points(const TChart &chart, int series) {
  std::vector<std::pair<double, double>> out;
  for (const TChartPoint &p : chart.Series(series)->Points()) out.push_back({p.X, p.Y});
  return out;
}

} // namespace view_test
