// The chart model: series in drawing order, points, safe reads of missing points, axes.
#include "ui/Chart.h"

#include <gtest/gtest.h>

namespace {

// Series are indexed in the order AddSeries created them. Any index outside 0..SeriesCount()-1
// returns null instead of failing, including 0 on an empty chart, 2 past the end and -1.
TEST(ChartTest, SeriesHoldPointsAndMissingOnesReadAsZero) {
  TChart chart("Chart1");
  EXPECT_EQ(chart.Series(0), nullptr);
  TChartSeries *points = chart.AddSeries("PointSeries1", TSeriesKind::Point, clBlue);
  TChartSeries *line = chart.AddSeries("Series2", TSeriesKind::Line);
  ASSERT_EQ(chart.SeriesCount(), 2);
  EXPECT_EQ(chart.Series(0), points);
  EXPECT_EQ(chart.Series(1), line);
  EXPECT_EQ(chart.Series(2), nullptr);
  EXPECT_EQ(chart.Series(-1), nullptr);
  EXPECT_EQ(points->SeriesColor, clBlue);
  EXPECT_EQ(line->Kind, TSeriesKind::Line);
  EXPECT_EQ(line->SeriesColor, clDefault);

  // AddXY returns the index the new point got: 0 for the first point, 1 for the second.
  EXPECT_EQ(points->AddXY(100, -2.5), 0);
  ASSERT_EQ(points->AddXY(150, 3.25, "Tall", clRed), 1);
  struct Case { const char *name; int i; double x, y; };
  const Case cases[] = {
      {"first", 0, 100, -2.5}, {"second", 1, 150, 3.25}, {"past the end", 2, 0, 0}, {"negative", -1, 0, 0},
  };
  // Reads at index 2 (past the end) and -1 give 0 for both X and Y, so a caller needs no count
  // check before reading.
  for (const auto &c : cases) {
    EXPECT_EQ(points->XValue(c.i), c.x) << c.name;
    EXPECT_EQ(points->YValue(c.i), c.y) << c.name;
  }
  EXPECT_EQ(points->Points()[1].Label, "Tall");
  EXPECT_EQ(points->Points()[1].Color, clRed);
  points->Clear();
  EXPECT_EQ(points->Count(), 0);
  EXPECT_EQ(points->YValue(0), 0);
}

// The expected count of 4 fixes how many of the calls below reach the chart's subscribers. If the
// set of notifying setters changes, this number changes too.
TEST(ChartTest, TitlesAxesAndNotifications) {
  TChart chart("Chart4");
  int notes = 0;
  chart.Subscribe([&] { ++notes; });
  chart.SetTitleText("Diameter");
  EXPECT_EQ(chart.TitleText(), "Diameter");
  chart.Title = {"Line 1", "Line 2"};
  EXPECT_EQ(chart.TitleText(), "Line 1\nLine 2");
  chart.SetFoot("M1 - M2");
  EXPECT_EQ(chart.Foot, "M1 - M2");

  EXPECT_TRUE(chart.LeftAxis.Automatic);
  // SetMinMax also turns Automatic off, so the range stays fixed at -25.2..25.2.
  chart.LeftAxis.SetMinMax(-25.2, 25.2);
  EXPECT_FALSE(chart.LeftAxis.Automatic);
  EXPECT_EQ(chart.LeftAxis.Minimum, -25.2);
  EXPECT_EQ(chart.LeftAxis.Maximum, 25.2);
  chart.BottomAxis.Title = "Period";
  chart.Refresh();

  chart.AddSeries("BarSeries1", TSeriesKind::Bar);
  EXPECT_EQ(notes, 4);

  // A view that watches a series sees its points arrive.
  int seriesNotes = 0;
  chart.Series(0)->Subscribe([&] { ++seriesNotes; });
  chart.Series(0)->AddXY(1, 2);
  chart.Series(0)->SetTitle("Antal");
  // AddXY and SetTitle each notify the series' own subscribers once, giving 2.
  EXPECT_EQ(seriesNotes, 2);
  EXPECT_EQ(chart.Series(0)->Title(), "Antal");
}

} // namespace
