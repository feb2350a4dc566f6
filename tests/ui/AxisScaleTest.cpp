// Round tick steps and automatic axis ranges, each case worked by hand.
#include "ui/AxisScale.h"

#include <gtest/gtest.h>

namespace {

TEST(AxisScaleTest, TheStepIsTheSmallestRoundStepThatKeepsToTheCount) {
  struct Case {
    double mn, mx;
    int maxSteps;
    bool whole;
    double step;
  };
  const Case cases[] = {
      {-25.2, 25.2, 8, false, 10},  // 6.3 a step at most: 10, not 5
      {-16.8, 16.8, 8, false, 5},   // 4.2: 5
      {0, 1, 5, false, 0.2},        // 0.2 exactly
      {0, 0.9, 8, false, 0.2},      // 0.1125: 0.2
      {0, 0.3, 3, false, 0.1},      // 0.3 / 3 falls a hair below 0.1 in doubles; still 0.1
      {0, 9, 4, false, 2.5},        // 2.25: 2.5
      {0, 9, 4, true, 5},           // running numbers skip 2.5
      {0, 3, 10, false, 0.5},       // 0.3: 0.5
      {0, 3, 10, true, 1},          // running numbers never step below 1
      {0, 25, 10, true, 5},         // 2.5: 5 for whole numbers
      {0, 250, 5, false, 50},       // 50 exactly
      {0, 260, 5, false, 100},      // 52: 100
      {0, 1000, 5, false, 200},     // 200 exactly
      {-7, 3, 1, false, 10},        // one step over the whole range
      {5, 5, 8, false, 1},          // empty range
      {10, 0, 8, false, 1},         // reversed range
  };
  for (const Case &c : cases)
    EXPECT_DOUBLE_EQ(RoundTickStep(c.mn, c.mx, c.maxSteps, c.whole), c.step)
        << c.mn << ".." << c.mx << " in " << c.maxSteps << (c.whole ? " whole" : "");
}

TEST(AxisScaleTest, TicksCountFromZero) {
  struct Case {
    double mn, step, first;
  };
  const Case cases[] = {
      {-25.2, 10, -20}, {0, 2.5, 0}, {7, 2.5, 7.5}, {0.05, 0.1, 0.1}, {-0.3, 0.1, -0.3}, {120, 50, 150},
  };
  for (const Case &c : cases) EXPECT_NEAR(FirstTick(c.mn, c.step), c.first, 1e-12) << c.mn << " by " << c.step;
}

TEST(AxisScaleTest, AutomaticRangesEndOnWholeStepsAndNonNegativeDataStayAtOrAboveZero) {
  struct Case {
    const char *what;
    double dataMin, dataMax;
    int maxSteps;
    bool zero, whole;
    double mn, mx, step;
  };
  const Case cases[] = {
      // 3..97 padded to 98.88, 12.36 a step: 20 from 0 to 100.
      {"volumes from zero", 3, 97, 8, true, false, 0, 100, 20},
      // 111.32..458.68, 43.42 a step: 50 from 100 to 500.
      {"diameters off zero", 118, 452, 8, false, false, 100, 500, 50},
      // The cut marks reach -1; the diameter axis still starts at 0: 0..318.26, 39.8: 50 to 350.
      {"stem profile diameter", -1, 312, 8, true, false, 0, 350, 50},
      // Heights 0..1850 padded to 1887 and not below 0: 235.9 a step: 250 to 2000.
      {"stem profile height", 0, 1850, 8, false, false, 0, 2000, 250},
      // Running numbers 1..13: 0..13.24, 1.655: 2 to 14.
      {"running numbers", 1, 13, 8, true, true, 0, 14, 2},
      // Differences -7..3: -7.2..3.2, 1.3: 2, from -8 to 4.
      {"differences", -7, 3, 8, false, false, -8, 4, 2},
      // 0.82..10.18 with 2.5 would take 0..12.5, five steps for four: the next step, 5, to 15.
      {"widened past the count", 1, 10, 4, false, false, 0, 15, 5},
      {"one value", 5, 5, 8, false, false, 4, 6, 0.25},
      {"no data", 1, 0, 8, true, false, 0, 1, 0.2},
  };
  for (const Case &c : cases) {
    const TAxisScale s = AutomaticAxisScale(c.dataMin, c.dataMax, c.maxSteps, c.zero, c.whole);
    EXPECT_NEAR(s.Minimum, c.mn, 1e-9) << c.what;
    EXPECT_NEAR(s.Maximum, c.mx, 1e-9) << c.what;
    EXPECT_DOUBLE_EQ(s.Step, c.step) << c.what;
  }
}

TEST(AxisScaleTest, AnAxisTakesNoMoreStepsThanItsLabelsHaveRoomFor) {
  struct Case {
    const char *what;
    double length, label;
    int maxSteps, steps;
  };
  const Case cases[] = {
      {"a short axis: 180 px for labels of 34 px", 180, 34, 8, 5},
      {"room for exactly four", 136, 34, 8, 4},
      {"a tall axis keeps to the most asked for", 900, 34, 8, 8},
      {"shorter than one label still has one step", 20, 34, 8, 1},
      {"not laid out yet", 0, 34, 8, 8},
      {"no label height known", 300, 0, 8, 8},
  };
  for (const Case &c : cases) EXPECT_EQ(StepsThatFit(c.length, c.label, c.maxSteps), c.steps) << c.what;
}

} // namespace
