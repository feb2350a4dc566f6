// A chart as the analysis draws it: title, foot, axes and series.
#include "ui/Chart.h"

// Appends at the end and tells observers, so the returned index is the new point's position: 0 for
// the first point, Count() - 1 in general.
int TChartSeries::AddXY(double x, double y, const std::string &label, TColor color) {
  points_.push_back({x, y, label, color});
  Changed();
  return Count() - 1;
}

int TChartSeries::AddXYAfterGap(double x, double y) {
  // The label stays empty and the colour clDefault; the true flag makes a line series break before
  // this point.
  points_.push_back({x, y, {}, clDefault, true});
  Changed();
  return Count() - 1;
}

double TChartSeries::YValue(int i) const {
  return i >= 0 && i < Count() ? points_[static_cast<size_t>(i)].Y : 0.0;
}

double TChartSeries::XValue(int i) const {
  return i >= 0 && i < Count() ? points_[static_cast<size_t>(i)].X : 0.0;
}

TChartSeries *TChart::AddSeries(const std::string &name, TSeriesKind kind, TColor color) {
  // The chart owns each series; the returned pointer stays valid while the chart lives, because
  // growing the vector moves only the unique_ptrs and not the series.
  series_.push_back(std::make_unique<TChartSeries>(name, kind));
  TChartSeries *s = series_.back().get();
  // The colour is set on the field directly, so only the chart's own observers hear of it (below),
  // not the series'.
  s->SeriesColor = color;
  Changed();
  return s;
}

TChartSeries *TChart::Series(int i) const {
  return i >= 0 && i < SeriesCount() ? series_[static_cast<size_t>(i)].get() : nullptr;
}

std::string TChart::TitleText() const {
  std::string out;
  for (size_t i = 0; i < Title.size(); ++i) {
    // A break goes only between lines: {"A", "B"} gives "A\nB", and an empty title gives "".
    if (i > 0) out += '\n';
    out += Title[i];
  }
  return out;
}
