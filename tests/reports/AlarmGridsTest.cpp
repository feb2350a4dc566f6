// The overview grids: their sizes, default alarm levels, value formats and identity rows.
#include "reports/AlarmGrids.h"

#include "AlarmGridsFixture.h"

#include <gtest/gtest.h>

TEST(FormatAlarmGrids, SizesAndDefaultLevels) {
  Grids g;
  g.alarm.SetCell(5, 3, "old");
  g.alarm.SetCell(5, 0, "header");
  g.alarm.SetCell(1, 3, "label");
  g.summary.SetCell(2, 7, "old");
  g.Format();

  // Period columns wide enough for " mar 17 " in the window's font.
  const int alarmWidths[] = {85, 100, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46};
  const int summaryWidths[] = {60, 125, 1, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46};
  const int idWidths[] = {45, 115, 105, 95, 95, 125, 185};
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(g.alarm.ColWidth(c), alarmWidths[c]) << "grdAlarm column " << c;
    EXPECT_EQ(g.summary.ColWidth(c), summaryWidths[c]) << "grdSummary column " << c;
  }
  for (int c = 0; c < 7; ++c) EXPECT_EQ(g.id.ColWidth(c), idWidths[c]) << "grdAlarmId column " << c;
  for (int r = 0; r < 19; ++r) {
    EXPECT_EQ(g.alarm.RowHeight(r), 17);
    EXPECT_EQ(g.summary.RowHeight(r), 17);
  }
  // The header row and the label columns are not touched; the summary's column 2 is empty.
  EXPECT_EQ(g.alarm.Cell(5, 0), "header");
  EXPECT_EQ(g.alarm.Cell(1, 3), "label");
  EXPECT_EQ(g.summary.Cell(2, 7), "");

  const TAlarmLimits &l = g.state.AlarmLimits;
  struct Level {
    const char *name;
    const TAlarmLimits::Levels &table;
    std::array<std::array<int, 2>, 3> expected;
  } levels[] = {
      {"NoObs", l.NoObs, {{{0, 100}, {0, 50}, {0, 50}}}},
      {"Mean", l.Mean, {{{1, 3}, {1, 2}, {1, 3}}}},
      {"Zero", l.Zero, {{{70, 50}, {75, 60}, {70, 50}}}},
      {"BestFit", l.BestFit, {{{75, 55}, {80, 60}, {75, 55}}}},
      {"ClbrPot", l.ClbrPot, {{{5, 10}, {5, 10}, {5, 10}}}},
      {"Outlier", l.Outlier, {{{3, 5}, {3, 5}, {3, 5}}}},
  };
  for (const Level &lv : levels)
    for (int d = 0; d < 3; ++d)
      for (int k = 0; k < 2; ++k) EXPECT_EQ(lv.table[d][k], lv.expected[d][k]) << lv.name << "[" << d << "][" << k << "]";

  // Column 2 of grdAlarm: the red levels.
  const char *red[] = {"", "100", "5", "3", "-", "50", "55", "50", "5", "2", "-", "60", "60",
                       "50", "5", "3", "-", "50", "55"};
  for (int r = 1; r < 19; ++r) EXPECT_EQ(g.alarm.Cell(2, r), red[r]) << "grdAlarm row " << r;
}

// A period without stems shows no values in the overview, and so no colour either: zeros there
// would read as a machine that measured without error (the calibration potential 0.0 is green).
// The alarm list keeps its zeros, which are never coloured. Right after start-up no period has
// stems.
TEST(FormatAlarmGrids, APeriodWithoutStemsIsEmptyInTheOverview) {
  const char *alarmZeros[] = {"", "0", "0.0", "0.0", "0.0", "0.0", "0.0", "0", "0.0", "0.0", "0.0", "0.0", "0.0",
                              "0", "0.0", "0.0", "0.0", "0.0", ""};
  {
    Grids g;
    g.Format();
    for (int c = 3; c < 16; ++c)
      for (int r = 1; r < 19; ++r) {
        EXPECT_EQ(g.alarm.Cell(c, r), alarmZeros[r]) << "grdAlarm " << c << "," << r;
        EXPECT_EQ(g.summary.Cell(c, r), "") << "grdSummary " << c << "," << r;
        EXPECT_FALSE(g.summary.CellStyle(c, r).Underline) << "grdSummary " << c << "," << r;
      }
  }
  // Period 1 has stems whose values are all 0, period 2 has none.
  Grids g;
  g.state.AlarmResults.NoStems[0] = g.state.AlarmResults.NoStems[1] = 3;
  g.Format();
  const char *withStems[] = {"", "0.00", "0.00", "0.0", "0.00", "0.00", "", "0.00", "0.00", "0.0",
                             "0.00", "",     "",     "0.00", "",    "3",    "", "0",    "0"};
  for (int r = 1; r < 19; ++r) {
    EXPECT_EQ(g.summary.Cell(4, r), withStems[r]) << "period 1, row " << r;
    EXPECT_EQ(g.summary.Cell(5, r), "") << "period 2, row " << r;
    EXPECT_EQ(g.alarm.Cell(5, r), alarmZeros[r]) << "grdAlarm period 2, row " << r;
  }
  EXPECT_EQ(g.summary.CellStyle(4, 3).FontColor, 0x008000) << "a potential of 0 with stems stays green";
  EXPECT_EQ(g.summary.CellStyle(5, 3).FontColor, clDefault);
  EXPECT_FALSE(g.summary.CellStyle(5, 3).Underline);
}

TEST(FormatAlarmGrids, ValueFormatsAndSpecialCases) {
  Grids g;
  TAlarmResults &a = g.state.AlarmResults;
  a.NoStems.fill(1);
  a.MeanDev[0][0] = 7.25f;
  a.ZeroShare[0][1] = 60;
  a.FitShare[0][1] = 56.8f; // potential -3.2 shows as 0.0
  a.ZeroShare[0][2] = 50;
  a.FitShare[0][2] = 50.004f; // a small positive potential keeps two decimals
  a.SelRandClassDiff[0][3] = 99; // no class difference: rows 4 and 5 empty
  a.MeanDevRand[0][4] = 1.5f;
  a.MeanDevSel[0][4] = 0.25f;
  a.SelRandClassDiff[0][4] = 0.125f;
  a.SelRandClassDiff[1][5] = 99;
  a.NoObs[2][6] = 1234;
  a.FitShare[2][0] = 80; // never shown for the volume
  a.NoStems[7] = 1500;   // more digits than three: still written whole
  a.MissDiamShare[0] = 12;
  g.Format();

  EXPECT_EQ(g.alarm.Cell(3, 3), "7.3");
  EXPECT_EQ(g.summary.Cell(3, 1), "7.25");
  EXPECT_EQ(g.summary.Cell(4, 3), "0.0");
  EXPECT_EQ(g.summary.Cell(5, 3), "0.00");
  EXPECT_EQ(g.summary.Cell(6, 4), "");
  EXPECT_EQ(g.summary.Cell(6, 5), "");
  EXPECT_EQ(g.summary.Cell(7, 4), "1.25");
  EXPECT_EQ(g.summary.Cell(7, 5), "0.13");
  EXPECT_EQ(g.summary.Cell(8, 10), "");
  EXPECT_EQ(g.summary.Cell(8, 4), "0.00");
  EXPECT_EQ(g.alarm.Cell(9, 13), "1234");
  EXPECT_EQ(g.alarm.Cell(3, 18), "");
  EXPECT_EQ(g.alarm.Cell(2, 18), "55");
  EXPECT_EQ(g.summary.Cell(10, 15), "1500");
  EXPECT_EQ(g.summary.Cell(3, 18), "12");
}

TEST(FormatAlarmGrids, OneIdentityRowPerSelectedEntry) {
  Grids g;
  g.Format();
  EXPECT_EQ(g.id.RowCount(), 2);

  for (int i = 0; i < 3; ++i) {
    TarrSel e;
    e.Descript = "file " + std::to_string(i);
    e.Caliper = "cal";
    e.CtrctNr = "vo";
    e.Machine = "m";
    e.Site = "site";
    e.ApplVer = "1.2";
    g.sel.arr.push_back(e);
  }
  g.Format();
  ASSERT_EQ(g.id.RowCount(), 4);
  const std::vector<std::string> row3 = {"3", "file 2", "cal", "vo", "m", "site", "1.2"};
  EXPECT_EQ(g.id.RowTexts(3), row3);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(g.id.RowHeight(r), 17);

  g.sel.Db = true;
  g.Format();
  EXPECT_EQ(g.id.Cell(5, 1), "-") << "database groups have no site";

  // Nothing ticked selects every file: no row of the earlier selection stays to name its files.
  g.sel.arr.clear();
  g.Format();
  ASSERT_EQ(g.id.RowCount(), 2);
  EXPECT_EQ(g.id.RowTexts(1), std::vector<std::string>(7, ""));
}
