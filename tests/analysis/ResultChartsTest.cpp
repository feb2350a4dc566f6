// Tests of the result charts: differences, comparisons, volumes, point limits and best-fit lines.
#include "DiameterTable.h"

#include <gtest/gtest.h>

using namespace results_test;

namespace {

using Points = std::vector<std::pair<double, double>>;

TEST(ResultCharts, DifferencesOfTheDiameterTable) {
  ResultsFixture fx(DiameterTable());
  DiameterSettings(fx.ctx);
  fx.Chart1.Series(3)->SetColor(clRed);
  fx.Chart1.Series(2)->AddXY(1, 1);
  fx.Show();
  // Stem A is random: its values against the operator's diameter, |d| below 5 (the top of A0
  // with 6 is left out); the marked log and the missing operator values of stem B give none.
  EXPECT_EQ(ResultsFixture::Points(fx.Chart1, 0), (Points{{250, 2}, {240, 3}, {200, 0}, {205, 0}, {180, 1}}));
  EXPECT_EQ(ResultsFixture::Points(fx.Chart1, 3), Points{});
  EXPECT_EQ(ResultsFixture::Points(fx.Chart1, 4), (Points{{250, 0}, {240, 0}, {200, 0}, {205, 0}, {180, 0}}));
  EXPECT_EQ(fx.Chart1.Series(3)->SeriesColor, clBlue);
  EXPECT_EQ(fx.Chart1.Series(2)->Count(), 0);
  // Ovality of the one reading pair within the limit: 252 - 248 at 250; the top's pair is at a
  // difference of 6.
  EXPECT_EQ(ResultsFixture::Points(fx.Chart7, 0), (Points{{250, 4}}));
  EXPECT_EQ(fx.Chart7.Series(1)->Count(), 0);
  // Machine minus operator per bin; the missing operator top of B1 counts as 0 - 0.
  EXPECT_EQ(ResultsFixture::Points(fx.Chart2, 0), (Points{{0, 3}, {1, 1}, {2, 1}, {3, 1}}));
  EXPECT_EQ(ResultsFixture::Points(fx.Chart6, 0), ResultsFixture::Points(fx.Chart2, 0));
}

TEST(ResultCharts, ComparisonsPickControlAndDifference) {
  struct Case {
    const char *name;
    Integer ctrlType;
    Points chart1;     // series 3: operator-selected stem
    Points frequency;  // Chart2
  };
  // One point: machine 204, operator 201, auditor 200; top: machine 150, operator 0, auditor 149.
  const Case cases[] = {
      {"machine against operator", 0, {{201, 3}}, {{3, 1}}},
      {"operator against auditor", 1, {{200, 1}, {149, -149}}, {{1, 1}}},
      {"machine against auditor", 2, {{200, 4}, {149, 1}}, {{1, 1}, {4, 1}}},
  };
  for (const Case &c : cases) {
    LogData d;
    d.mch = {204};
    d.ctr = {201};
    d.aud = {200};
    d.mchTo = 150;
    d.audTo = 149;
    ResultsFixture fx(OneStem({MakeLog(d)}));
    fx.ctx.CtrlType = c.ctrlType;
    fx.ctx.OutlierTot = 200;
    fx.Show();
    EXPECT_EQ(ResultsFixture::Points(fx.Chart1, 3), c.chart1) << c.name;
    EXPECT_EQ(fx.Chart1.Series(0)->Count(), 0) << c.name;
    EXPECT_EQ(ResultsFixture::Points(fx.Chart2, 0), c.frequency) << c.name;
  }
}

TEST(ResultCharts, VolumesInPercentAndTopRoot) {
  TXXLog log = VolumeLog(100, 102, 0);
  log.AudVolTBUb = 10;
  log.MchVolOrgUb = 12;
  // No reference volume: not plotted, counted in bin 0.
  TXXLog noReference = VolumeLog(0, 50, 0);
  ResultsFixture fx(OneStem({log, noReference}));
  fx.ctx.Dim = 2;
  fx.Show();
  EXPECT_EQ(ResultsFixture::Points(fx.Chart1, 3), (Points{{100, 2}}));
  EXPECT_EQ(ResultsFixture::Points(fx.Chart1VolUb, 3), (Points{{10, 2}}));
  EXPECT_EQ(ResultsFixture::Points(fx.Chart1VolUb, 4), (Points{{10, 0}}));
  EXPECT_EQ(ResultsFixture::Points(fx.Chart2, 0), (Points{{0, 1}, {2, 1}}));
  // The top-root points are not counted as used values.
  EXPECT_EQ(fx.grdResult2b.Cell(1, 3), "1");
}

TEST(ResultCharts, LimitsOfPointsAndBars) {
  // Total limit 5: a point difference equal to it is plotted nowhere but in the ovality chart;
  // the top's is left out there too.
  LogData d;
  d.mch = {205, 200};
  d.ctr = {200, 200};
  d.mchTo = 185;
  d.ctrTo = 180;
  TXXLog log = MakeLog(d);
  log.CtrDiam1 = {203, 0};
  log.CtrDiam2 = {199, 0};
  log.CtrToDiam1 = 182;
  log.CtrToDiam2 = 179;
  for (Integer dim : {0, 1, 2}) {
    ResultsFixture fx(OneStem({log}));
    fx.ctx.Dim = dim;
    fx.ctx.OutlierTot = 5;
    fx.Show();
    // Every dimension draws the ovality of the diameters.
    EXPECT_EQ(ResultsFixture::Points(fx.Chart7, 0), (Points{{200, 4}})) << dim;
    if (dim == 0) {
      EXPECT_EQ(ResultsFixture::Points(fx.Chart1, 3), (Points{{200, 0}})) << dim;
      EXPECT_EQ(ResultsFixture::Points(fx.Chart2, 0), (Points{{0, 1}})) << dim;
    }
  }
  // Bins run from -50 to 50 whatever the limit.
  ResultsFixture wide(OneStem({MakeLog({{200, 200, 200, 200}, {149, 150, 250, 251}, {}, 0, 0})}));
  wide.ctx.OutlierTot = 100;
  wide.Show();
  EXPECT_EQ(ResultsFixture::Points(wide.Chart2, 0), (Points{{-50, 1}, {0, 1}, {50, 1}}));
}

TEST(ResultCharts, BestFitLineStepsWithGaps) {
  ResultsFixture fx(DiameterTable());
  fx.m.ClassResult.Classes = {0, 5, 10, 15, 20, 25};
  fx.m.ClassResult.MeanDiff = {1, 0, -1, 0.5f, 7, 7};
  fx.m.ClassResult.MeanN = {1, 0, 2, 1, 3, 3};
  for (bool regression : {false, true}) {
    fx.ctx.LinearLen = regression;
    fx.Show();
    // Classes 0 to 3 (the last two entries are never drawn); the empty class 1 leaves a gap in
    // the steps of a class mean, not in a regression line.
    const TChartSeries &line = *fx.Chart1.Series(1);
    ASSERT_EQ(ResultsFixture::Points(fx.Chart1, 1),
              (Points{{0, 1}, {5, 1}, {10, -1}, {15, -1}, {15, 0.5}, {20, 0.5}}));
    const bool starts[] = {!regression, false, !regression, false, false, false};
    for (int i = 0; i < line.Count(); ++i)
      EXPECT_EQ(line.Points()[static_cast<std::size_t>(i)].StartsSegment, starts[i]) << i << " " << regression;
  }
}

} // namespace
