// Tests of the overview's alarm marks and alarm list.
#include "reports/AlarmView.h"

#include "AlarmGridsFixture.h"

#include <gtest/gtest.h>

namespace {

// Turns a mark into a word for the failure messages; any value that is neither Red nor Green
// prints as "none".
const char *Name(TAlarmMark m) { return m == TAlarmMark::Red ? "red" : m == TAlarmMark::Green ? "green" : "none"; }

} // namespace

// Each case writes one value into otherwise zeroed results, formats fresh grids and asks
// AlarmCellMark for one cell. As the cases show, column 3 holds period 0 ("Medel"), column 4 holds
// index 1 and column 15 holds index 12, so column c reads period c - 3.
TEST(AlarmMarks, AlarmListAgainstTheLevels) {
  struct Case {
    const char *name;
    // A captureless lambda that converts to this pointer; it sets only the result the case is
    // about.
    void (*set)(TAlarmResults &);
    int col, row;
    TAlarmMark expected;
  } cases[] = {
      {"diameter mean -3.4 is beyond the red level 3", [](TAlarmResults &r) { r.MeanDev[0][1] = -3.4f; }, 4, 3,
       TAlarmMark::Red},
      {"diameter mean 0.6 is below the green level 1", [](TAlarmResults &r) { r.MeanDev[0][1] = 0.6f; }, 4, 3,
       TAlarmMark::Green},
      {"a mean of exactly 0 is not judged", [](TAlarmResults &) {}, 4, 3, TAlarmMark::None},
      {"mean 2 lies between the levels", [](TAlarmResults &r) { r.MeanDev[0][1] = 2; }, 4, 3, TAlarmMark::None},
      {"zero share 65 lies between 50 and 70", [](TAlarmResults &r) { r.ZeroShare[0][1] = 65; }, 4, 5,
       TAlarmMark::None},
      {"zero share 45 is red", [](TAlarmResults &r) { r.ZeroShare[0][1] = 45; }, 4, 5, TAlarmMark::Red},
      {"zero share 71 is green", [](TAlarmResults &r) { r.ZeroShare[0][1] = 71; }, 4, 5, TAlarmMark::Green},
      {"40 length values are below 50", [](TAlarmResults &r) { r.NoObs[1][2] = 40; }, 5, 7, TAlarmMark::Red},
      {"no length values are not judged", [](TAlarmResults &) {}, 5, 7, TAlarmMark::None},
      {"150 diameter values are never green", [](TAlarmResults &r) { r.NoObs[0][2] = 150; }, 5, 1, TAlarmMark::None},
      {"outlier share 6 is red", [](TAlarmResults &r) { r.OutlierShare[2][0] = 6; }, 3, 14, TAlarmMark::Red},
      {"outlier share 1 is green", [](TAlarmResults &r) { r.OutlierShare[2][0] = 1; }, 3, 14, TAlarmMark::Green},
      {"the standard deviation has no levels", [](TAlarmResults &r) { r.StdDev[0][1] = 50; }, 4, 4,
       TAlarmMark::None},
      {"length best fit 59 is red", [](TAlarmResults &r) { r.FitShare[1][3] = 59; }, 6, 12, TAlarmMark::Red},
      {"the volume's best-fit row is empty", [](TAlarmResults &r) { r.FitShare[2][1] = 10; }, 4, 18,
       TAlarmMark::None},
      {"the last period column is judged", [](TAlarmResults &r) { r.MeanDev[1][12] = 2.5f; }, 15, 9,
       TAlarmMark::Red},
      {"the red level column is not a value", [](TAlarmResults &) {}, 2, 3, TAlarmMark::None},
  };
  for (const Case &c : cases) {
    // A new fixture for every case, so no value or style from an earlier case carries over.
    Grids g;
    c.set(g.state.AlarmResults);
    // The grids must be written before the mark is asked for, because an empty cell is never
    // judged.
    g.Format();
    const TAlarmMark got = AlarmCellMark(g.alarm, c.col, c.row, g.state);
    EXPECT_EQ(got, c.expected) << c.name << ": got " << Name(got);
    // The grid's style carries the mark, underlined when coloured.
    const TCellStyle &s = g.alarm.CellStyle(c.col, c.row);
    // Red is 0xFF0000 and green is 0x008000; an unjudged cell keeps clDefault and is not
    // underlined.
    const TColor colour = c.expected == TAlarmMark::Red ? 0xFF0000 : c.expected == TAlarmMark::Green ? 0x008000
                                                                                                       : clDefault;
    EXPECT_EQ(s.FontColor, colour) << c.name;
    EXPECT_EQ(s.Underline, c.expected != TAlarmMark::None) << c.name;
  }
}

// Same check on the summary grid. The potential is best fit less zero share, judged green below 5
// and red above 10. For example, zero 80 and fit 78 give -2 (green), 60 and 72 give 12 (red), and
// 60 and 67 give 7 (neither).
TEST(AlarmMarks, OverviewAgainstTheLevels) {
  struct Case {
    const char *name;
    void (*set)(TAlarmResults &);
    int col, row;
    TAlarmMark expected;
  } cases[] = {
      {"volume mean -3.5 is red", [](TAlarmResults &r) { r.MeanDev[2][0] = -3.5f; }, 3, 13, TAlarmMark::Red},
      {"length mean 0.5 is green", [](TAlarmResults &r) { r.MeanDev[1][0] = 0.5f; }, 3, 7, TAlarmMark::Green},
      {"length zero share 55 is red", [](TAlarmResults &r) { r.ZeroShare[1][4] = 55; }, 7, 8, TAlarmMark::Red},
      {"a potential of -2 is green", [](TAlarmResults &r) { r.ZeroShare[0][1] = 80; r.FitShare[0][1] = 78; }, 4, 3,
       TAlarmMark::Green},
      {"no potential at all is green", [](TAlarmResults &) {}, 4, 9, TAlarmMark::Green},
      {"a period without stems is not judged", [](TAlarmResults &r) { r.NoStems[1] = 0; }, 4, 9, TAlarmMark::None},
      {"a potential of 12 is red", [](TAlarmResults &r) { r.ZeroShare[0][1] = 60; r.FitShare[0][1] = 72; }, 4, 3,
       TAlarmMark::Red},
      {"a potential of 7 is neither", [](TAlarmResults &r) { r.ZeroShare[1][1] = 60; r.FitShare[1][1] = 67; }, 4, 9,
       TAlarmMark::None},
      {"the class difference row has no levels", [](TAlarmResults &r) { r.SelRandClassDiff[0][1] = 9; }, 4, 5,
       TAlarmMark::None},
      {"the stem count is not judged", [](TAlarmResults &r) { r.NoStems[1] = 3; }, 4, 15, TAlarmMark::None},
  };
  for (const Case &c : cases) {
    Grids g;
    // Periods without stems are not judged. This fill lets the all-zero "no potential at all" case
    // reach the green mark, and lets the "without stems" case set its own period back to 0.
    g.state.AlarmResults.NoStems.fill(4); // every period has stems
    c.set(g.state.AlarmResults);
    g.Format();
    const TAlarmMark got = SummaryCellMark(g.summary, c.col, c.row, g.state);
    EXPECT_EQ(got, c.expected) << c.name << ": got " << Name(got);
    EXPECT_EQ(g.summary.CellStyle(c.col, c.row).Underline, c.expected != TAlarmMark::None) << c.name;
  }
}

// Overwriting the text with "0.0" keeps the red mark taken from MeanDev -3.4, while clearing the
// text removes it. A later Format with a mean between the levels must put back the default style.
TEST(AlarmMarks, DecidedFromTheResultsNotTheText) {
  Grids g;
  g.state.AlarmResults.MeanDev[0][1] = -3.4f;
  g.Format();
  g.alarm.SetCell(4, 3, "0.0");
  EXPECT_EQ(AlarmCellMark(g.alarm, 4, 3, g.state), TAlarmMark::Red);
  g.alarm.SetCell(4, 3, "");
  EXPECT_EQ(AlarmCellMark(g.alarm, 4, 3, g.state), TAlarmMark::None) << "an empty cell is not judged";
  // Marks that no longer hold are taken away when the grids are written again.
  g.state.AlarmResults.MeanDev[0][1] = 2;
  g.Format();
  EXPECT_EQ(g.alarm.CellStyle(4, 3), TCellStyle{});
}

// Clicking (4, 9) plots the rows 3, 9 and 15 of that measure as three series. Columns 4..15 give
// one point each, and the "Medel" column is skipped.
TEST(AlarmChart, ClickedMeasureOverThePeriods) {
  TStringGrid g{"grdAlarm", 16, 19};
  TChart chart{"Chart4"};
  chart.AddSeries("Diam", TSeriesKind::Bar);
  chart.AddSeries("Length", TSeriesKind::Bar);
  chart.AddSeries("Vol", TSeriesKind::Bar);
  // This stale point and the fixed axis range should not survive the call: the series ends with
  // exactly 12 points and the axis goes back to Automatic.
  chart.Series(0)->AddXY(1, 99);
  chart.LeftAxis.SetMinMax(0, 5);
  g.SetCell(1, 3, "Medeldifferens, mm");
  g.SetCell(1, 9, "Medeldifferens, cm");
  for (int c = 3; c <= 15; ++c) {
    g.SetCell(c, 0, c == 3 ? "Medel" : " p" + std::to_string(c - 3) + " ");
    g.SetCell(c, 3, std::to_string(c) + ".5");
    g.SetCell(c, 9, "-" + std::to_string(c));
    if (c != 7) g.SetCell(c, 15, "0." + std::to_string(c));
  }
  g.SetCurrent(4, 9); // the length's mean difference: rows 3, 9 and 15
  // The first argument becomes the chart's foot.
  ShowAlarmChart(g, chart, "Date: 2026-12-12", "Date");

  // The title comes from column 1 of row 3, not from the clicked row, which holds "cm".
  EXPECT_EQ(chart.TitleText(), "Medeldifferens, mm");
  EXPECT_EQ(chart.Foot, "Date: 2026-12-12");
  EXPECT_TRUE(chart.LeftAxis.Automatic);
  ASSERT_EQ(chart.Series(0)->Count(), 12) << "the Medel column is not plotted";
  ASSERT_EQ(chart.Series(1)->Count(), 12);
  // Column 7 of row 15 is left empty, so the volume series drops that period.
  ASSERT_EQ(chart.Series(2)->Count(), 11) << "an empty volume cell gives no bar";
  EXPECT_DOUBLE_EQ(chart.Series(0)->YValue(0), 4.5);
  EXPECT_EQ(chart.Series(0)->Points()[0].Label, "p1") << "labelled with the header, without its blanks";
  EXPECT_DOUBLE_EQ(chart.Series(1)->YValue(11), -15);
  EXPECT_EQ(chart.Series(1)->Points()[11].Label, "p12");
  // With column 7 skipped, index 3 is column 8: "0.8", labelled p5 after trimming its blanks.
  EXPECT_DOUBLE_EQ(chart.Series(2)->YValue(3), 0.8);
  EXPECT_EQ(chart.Series(2)->Points()[3].Label, "p5");
}
