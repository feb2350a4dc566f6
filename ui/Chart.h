// A chart as the analysis draws it: title, foot, axes and series of points, lines or bars.
#pragma once
#include "ui/Control.h"

#include <memory>
#include <string>
#include <vector>

enum class TSeriesKind { Point, Line, Bar };
// The mark drawn at each point of a point series.
enum class TPointerStyle { Circle, DiagCross };

struct TChartPoint {
  double X = 0;
  double Y = 0;
  std::string Label;
  TColor Color = clDefault;
  // A line series does not join this point to the one before it (a gap in the line).
  bool StartsSegment = false;
};

class TChartSeries : public TControl {
public:
  TChartSeries(std::string name, TSeriesKind kind) : TControl(std::move(name)), Kind(kind) {}
  TSeriesKind Kind;
  TColor SeriesColor = clDefault;
  TPointerStyle Pointer = TPointerStyle::Circle; // point series
  int LineWidth = 1;                             // line series, in pixels
  int BarWidthPercent = 70;                      // bar series: share of the unit the bar covers
  // The x values are dates (days since 1899-12-30); the view labels the axis with dates.
  bool XDateTime = false;
  // A pointer drawn as a flat mark of this size in pixels (0: the view's round point).
  int PointerWidth = 0, PointerHeight = 0;
  const std::string &Title() const { return Caption(); }
  void SetTitle(std::string t) { SetCaption(std::move(t)); }
  const std::vector<TChartPoint> &Points() const { return points_; }
  int Count() const { return static_cast<int>(points_.size()); }
  void Clear() { if (!points_.empty()) { points_.clear(); Changed(); } }
  int AddXY(double x, double y, const std::string &label = {}, TColor color = clDefault);
  // Adds a point that a line does not join to the point before it.
  int AddXYAfterGap(double x, double y);
  // The y of point i, or 0 when there is none.
  double YValue(int i) const;
  double XValue(int i) const;
  void SetColor(TColor c) { SeriesColor = c; Changed(); }
private:
  std::vector<TChartPoint> points_;
};

struct TChartAxis {
  std::string Title;
  double Minimum = 0;
  double Maximum = 0;
  bool Automatic = true;
  bool Visible = true;
  // The quantity cannot be negative (a diameter, a volume, a count): automatic scaling starts at 0.
  bool StartsAtZero = false;
  // The values are whole numbers (a running number): ticks fall on whole numbers only.
  bool WholeNumbers = false;
  // Sets both limits and turns automatic scaling off.
  void SetMinMax(double mn, double mx) { Minimum = mn; Maximum = mx; Automatic = false; }
};

// How a chart takes its place on its page: alNone keeps its size when the window changes.
enum class TAlign { alNone, alClient, alRight };

class TChart : public TControl {
public:
  using TControl::TControl;
  TAlign Align() const { return align_; }
  void SetAlign(TAlign a) { if (a != align_) { align_ = a; Changed(); } }
  std::vector<std::string> Title;
  std::string Foot;
  TChartAxis LeftAxis, BottomAxis, RightAxis;
  // The series own themselves here; index order is the drawing order.
  TChartSeries *AddSeries(const std::string &name, TSeriesKind kind, TColor color = clDefault);
  int SeriesCount() const { return static_cast<int>(series_.size()); }
  // Series i, or nullptr when there is none.
  TChartSeries *Series(int i) const;
  void SetTitleText(const std::string &t) { Title = {t}; Changed(); }
  std::string TitleText() const;
  void SetFoot(const std::string &f) { Foot = f; Changed(); }
  // Tells the view that axes or titles were changed directly.
  void Refresh() { Changed(); }
private:
  std::vector<std::unique_ptr<TChartSeries>> series_;
  TAlign align_ = TAlign::alClient;
};
