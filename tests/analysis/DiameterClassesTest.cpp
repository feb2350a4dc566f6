// Tests of the diameter class tables of a report.
#include "DiameterTable.h"

#include <gtest/gtest.h>

using namespace results_test;

namespace {

using Cells = std::vector<std::string>;

TEST(DiameterClasses, ClassTable) {
  for (Integer dim : {0, 1, 2}) {
    ResultsFixture fx(DiameterTable());
    DiameterSettings(fx.ctx);
    fx.ctx.Dim = dim; // the table describes diameters whatever the dimension
    // What an earlier run left in a class that has no values now.
    fx.grdDiameterClass.SetCell(2, 3, "7.00");
    fx.Show();
    // Accepted (reference, difference): (250, 2), (240, 3), (200, 0), (205, 0), (180, 1).
    // 100-: 200 and 180, both within +/-1.5, mean 0.5, two values have no spread.
    // 200-: 250, 240, 205, one within, mean 5/3, spread sqrt(4.6667 / 2).
    const Cells expected[] = {
        {"Totalt", "0-", "100-", "200-", "300-", "400-", "500-", "600-"},
        {"5", "0", "2", "3", "0", "0", "0", "0"},
        {"60.00", "", "100.00", "33.33", "", "", "", ""},
        {"1.20", "", "0.50", "1.67", "", "", "", ""},
        {"1.30", "", "0.00", "1.53", "", "", "", ""},
    };
    for (int r = 0; r < 5; ++r) EXPECT_EQ(fx.Row(fx.grdDiameterClass, r, 1, 8), expected[r]) << "dim " << dim << " row " << r;
  }
}

TEST(DiameterClasses, ClassBounds) {
  // References 100 (the top of 0-), 650 (class 600-), 1000 (its top) and 1001 (in no class).
  ResultsFixture fx(OneStem({MakeLog({{100, 650, 1000, 1001}, {100, 650, 1000, 1001}, {}, 0, 0})}));
  fx.Show();
  EXPECT_EQ(fx.Row(fx.grdDiameterClass, 1, 1, 8), (Cells{"3", "1", "0", "0", "0", "0", "0", "2"}));
}

TEST(DiameterClasses, BarkRows) {
  ResultsFixture fx(DiameterTable());
  fx.Show();
  // Per log a butt-end and a top-end row; on the butt log the points up to 130 cm. Positions
  // along the auditor's log lengths (400 cm each): butt end 50 on the first log, top end 10 cm
  // below the log's top.
  const Cells rows[] = {
      {"7", "262", "12", "50", "Log_end"}, {"7", "249", "14", "130", "DBH"}, {"7", "0", "0", "390", "Log_top"},
      {"7", "0", "0", "400", "Log_end"},   {"7", "0", "0", "790", "Log_top"}, {"8", "0", "0", "50", "Log_end"},
      {"8", "0", "0", "100", "DBH"},       {"8", "0", "0", "390", "Log_top"}, {"8", "0", "0", "400", "Log_end"},
      {"8", "0", "0", "790", "Log_top"},
  };
  for (int i = 0; i < 10; ++i) EXPECT_EQ(fx.Row(fx.grdBarkData, 1 + i, 0, 4), rows[i]) << "row " << 1 + i;
  EXPECT_EQ(fx.Row(fx.grdBarkData, 2, 5, 24),
            (Cells{"63.5", "17.25", "1", "Tall", "11", "OK", "85", "70", "", "3", "4", "S1", "T1", "a.ktr", "Rev",
                   "Anna", "2024-05-01", "VO1", "Norr", "2150"}));
  EXPECT_EQ(fx.Row(fx.grdBarkData, 9, 9, 14), (Cells{"22", "-", "0", "80", "81", ""}));
  // Sized by the data rows of the dimension (12) as they hold every bark row; emptied below.
  EXPECT_EQ(fx.grdBarkData.RowCount(), 12);
  EXPECT_EQ(fx.grdBarkData.Cell(0, 11), "");
}

TEST(DiameterClasses, BarkGridGrowsForItsRows) {
  // Length rows are one per log, fewer than the bark rows; a stem without logs gives none.
  LogData d;
  d.ctr = {200, 190, 180};
  TXXLog log = MakeLog(d);
  log.Height = {50, 130, 250};
  std::vector<TXXStm> stems = {MakeStem({log}), MakeStem({})};
  std::vector<TXXFileID> files;
  files.push_back(MakeFile("a.ktr", stems));
  ResultsFixture fx(MakeTable(std::move(files)));
  fx.ctx.Dim = 1;
  fx.Show();
  EXPECT_GE(fx.grdBarkData.RowCount(), 5);
  const Cells types = {"Log_end", "DBH", "", "Log_top", ""};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(fx.grdBarkData.Cell(4, 1 + i), types[static_cast<std::size_t>(i)]) << i;
  EXPECT_EQ(fx.grdBarkData.Cell(3, 3), "130");
}

} // namespace
