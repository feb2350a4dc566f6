// The overview command over hand-made tables: what it reads of the window, what it leaves there,
// and the alarm chart of a clicked row; then the list, its headers and its chart over files that
// are opened, cleared and reported on.
#include "FormTestSupport.h"
#include "app/FormMain.h"
#include "core/Dates.h"
#include "core/Numbers.h"

#include <filesystem>

namespace {

class OverviewCommandsTest : public FormTest {
protected:
  OverviewCommandsTest() {
    ProgramStart(f);
    f.SwedishLanguage = true;
    auto &t = f.MainKtrFun.FileIDs;
    t.assign(2, TXXFileID{});
    t[1].FileName = "/data/a.ktr";
    // Stems of two weeks: 2024-03-04 (week 10) operator-selected by Kalle, 2024-03-12 (week 11)
    // random by Olle; each one log of two points and a top, differences 1, 1, 0.
    const char *dates[] = {"2024-03-04", "2024-03-12"};
    for (int i = 0; i < 2; ++i) {
      TXXStm s;
      s.Date = dates[i];
      s.StmType = i + 1;
      s.Spcs = 2;
      s.Driver = i == 0 ? "Kalle" : "Olle";
      TXXLog log;
      log.NoObsCtr = log.NoObsMch = 2;
      log.Height = {20, 120};
      log.CtrDiam = {200, 190};
      log.MchDiam = {201, 191};
      log.CtrToDiam = log.MchToDiam = 150;
      log.CtrToLen = log.MchToLen = 410;
      log.CtrVol = log.MchVol = 55.0f;
      s.Log.push_back(log);
      s.noLogs = 1;
      t[1].stm.push_back(s);
    }
    t[1].noStms = 2;
    f.chkBxLMachine.Clear();
    f.chkBxLMachine.Add("a.ktr");
    f.chkBxLMachine.SetChecked(0, true);
    f.DatePBegin.SetDate(StrToDate("2024-01-01"));
    f.DatePEnd.SetDate(StrToDate("2024-03-13"));
    f.chkBxLMachineClick(nullptr);
  }
  TFormMain f;
};

} // namespace

TEST_F(OverviewCommandsTest, WeeksOfTheSelectionAndThePeriodLeftAsItWas) {
  f.cmbPeriod.SetItemIndex(1);
  const TSelCrit before = f.MainKtrFun.SelCrit;
  f.btnAlarmClick(&f.btnAlarm);

  EXPECT_EQ(f.grdSummary.Cell(4, 0), "v. 11");
  EXPECT_EQ(f.grdAlarm.Cell(5, 0), "v. 10");
  EXPECT_EQ(f.grdSummary.Cell(3, 15), "2");
  EXPECT_EQ(f.grdSummary.Cell(4, 15), "1");
  EXPECT_EQ(f.grdSummary.Cell(5, 15), "1");
  EXPECT_EQ(f.grdSummary.Cell(6, 15), "") << "a week without stems is empty";
  // Week 11: one stem's differences 1, 1, 0.
  EXPECT_EQ(f.grdAlarm.Cell(4, 1), "3");
  EXPECT_EQ(f.grdAlarm.Cell(4, 3), "0.7");
  EXPECT_EQ(f.grdAlarmId.Cell(0, 1), "1");
  EXPECT_EQ(f.RichEditAlarmSetting.Line(0), "OPTIONS");

  // The user's period is as it was, in the pickers and in the selection.
  EXPECT_EQ(DateToStr(f.DatePBegin.Date()), "2024-01-01");
  EXPECT_EQ(DateToStr(f.DatePEnd.Date()), "2024-03-13");
  EXPECT_EQ(f.MainKtrFun.SelCrit.BeginDate, before.BeginDate);
  EXPECT_EQ(f.MainKtrFun.SelCrit.EndDate, before.EndDate);
  EXPECT_EQ(f.MainKtrFun.FileIDs[1].stm[0].Log[0].MchVol, 55.0f);
  EXPECT_EQ(Screen().Cursor(), TCursor::crDefault);
}

TEST_F(OverviewCommandsTest, OperatorAllaAndSwedishMonths) {
  f.cmbPeriod.SetItemIndex(0);
  f.CmbOperator.SetItemIndex(0); // "Alla": every operator
  f.btnAlarmClick(&f.btnAlarm);
  EXPECT_EQ(f.grdSummary.Cell(4, 0), " mar 24 ");
  EXPECT_EQ(f.grdSummary.Cell(4, 15), "2");
  f.CmbOperator.SetItems({"Alla", "Kalle"});
  f.CmbOperator.SetItemIndex(1);
  f.btnAlarmClick(&f.btnAlarm);
  EXPECT_EQ(f.grdSummary.Cell(4, 15), "1");
}

TEST_F(OverviewCommandsTest, ClickOnTheAlarmListDrawsTheMeasure) {
  f.cmbPeriod.SetItemIndex(1);
  f.btnAlarmClick(&f.btnAlarm);
  f.grdAlarm.SetCurrent(5, 1);
  f.grdAlarm.UserClick(5, 1);
  EXPECT_EQ(f.Chart4.TitleText(), f.grdAlarm.Cell(1, 1));
  ASSERT_EQ(f.Chart4.Series(0)->Count(), 12);
  EXPECT_DOUBLE_EQ(f.Chart4.Series(0)->YValue(0), 3);
  EXPECT_DOUBLE_EQ(f.Chart4.Series(0)->YValue(1), 3);
  EXPECT_EQ(f.Chart4.Series(0)->Points()[0].Label, "v. 11");
  // The foot's date in the window's language.
  ASSERT_TRUE(f.SwedishLanguage);
  EXPECT_EQ(f.Chart4.Foot, "Datum: " + DateToStr(Today()));
  f.Language1Click(&f.Language1);
  f.grdAlarm.UserClick(5, 1);
  EXPECT_EQ(f.Chart4.Foot, "Date: " + DateToStr(Today()));
}

namespace {

// The alarm list and its chart over files that are opened, cleared and reported on.
// fourteen_months.ktr holds one stem a month from January 2023 to February 2024, views.ktr two
// stems of May 2023: the month periods end with February 2024 and with May 2023.
class AlarmChartOfTheFilesOpenTest : public TwoFileSetsTest {
protected:
  void ClickRow(int row) {
    f.grdAlarm.SetCurrent(5, row);
    f.grdAlarm.UserClick(5, row);
  }
  // The chart must show, bar for bar, the list's periods 1 to 12 of the measure of `row` for the
  // three dimensions (the volume's best-fit row has none), labelled with the list's headers.
  void ExpectChartOfRow(int row, const std::string &label) {
    SCOPED_TRACE(label);
    const int m = (row - 1) % 6 + 1;
    EXPECT_EQ(f.Chart4.TitleText(), f.grdAlarm.Cell(1, m));
    for (int d = 0; d < 3; ++d) {
      const TChartSeries &s = *f.Chart4.Series(d);
      std::vector<std::string> shown, listed;
      for (const TChartPoint &p : s.Points()) shown.push_back(p.Label + " " + FloatToStrFixed(p.Y, 5, 1));
      for (int col = 4; col <= 15; ++col) {
        const std::string cell = f.grdAlarm.Cell(col, m + 6 * d);
        std::string header = f.grdAlarm.Cell(col, 0);
        header = header.substr(1, header.size() - 2);
        if (!cell.empty()) listed.push_back(header + " " + FloatToStrFixed(StrToFloat(cell), 5, 1));
      }
      EXPECT_EQ(shown, listed) << "series " << d;
    }
  }
  bool ChartEmpty() const {
    for (int d = 0; d < 3; ++d)
      if (f.Chart4.Series(d)->Count() > 0) return false;
    return f.Chart4.TitleText().empty();
  }
};

} // namespace

TEST_F(AlarmChartOfTheFilesOpenTest, EachReportDrawsTheChartOfTheChosenRowAgain) {
  // No row chosen yet: the report leaves the chart empty.
  Open(FourteenMonths());
  ASSERT_TRUE(f.PressShortCut("F6"));
  EXPECT_TRUE(ChartEmpty());

  // The mean difference of the diameter, chosen after the first report.
  ClickRow(3);
  ASSERT_EQ(f.grdAlarm.Cell(4, 0), " feb 24 ");
  ExpectChartOfRow(3, "fourteen months");
  EXPECT_EQ(f.Chart4.Series(0)->Points().front().Label, "feb 24");
  EXPECT_EQ(f.Chart4.Series(0)->Points().back().Label, "mar 23");

  // Cleared files leave no values to draw.
  ASSERT_TRUE(f.PressShortCut("F5"));
  EXPECT_TRUE(ChartEmpty());

  // Other files: the row stays chosen and the chart shows their months and values.
  Open(Views());
  ASSERT_TRUE(f.PressShortCut("F6"));
  ASSERT_EQ(f.grdAlarm.Cell(4, 0), " maj 23 ");
  ExpectChartOfRow(3, "views");
  EXPECT_EQ(f.Chart4.Series(0)->Points().front().Label, "maj 23");
  EXPECT_EQ(f.Chart4.Series(0)->Points().back().Label, "jun 22");

  // A second report on more files, with the volume's best-fit row chosen: no volume bars.
  ClickRow(18);
  Open(FourteenMonths());
  ASSERT_TRUE(f.PressShortCut("F6"));
  ExpectChartOfRow(18, "both");
  EXPECT_EQ(f.Chart4.Series(2)->Count(), 0);
  EXPECT_EQ(f.Chart4.Series(0)->Points().front().Label, "feb 24");
}

// The month names over the periods follow a change of language as the other texts do, and so
// does the alarm chart that shows them; week headers have no language.
TEST_F(AlarmChartOfTheFilesOpenTest, MonthHeadersFollowTheLanguage) {
  Open(FourteenMonths());
  ASSERT_TRUE(f.SwedishLanguage);
  f.Language1Click(&f.Language1); // the report in English
  ASSERT_TRUE(f.PressShortCut("F6"));
  ClickRow(3);
  struct Case {
    const char *name;
    int col;
    const char *english, *swedish;
  } cases[] = {{"period 1", 4, " Feb 24 ", " feb 24 "},
               {"period 5", 8, " Oct 23 ", " okt 23 "},
               {"period 10", 13, " May 23 ", " maj 23 "},
               {"period 12", 15, " Mar 23 ", " mar 23 "}};
  for (const bool swedish : {false, true, false}) {
    const bool switched = f.SwedishLanguage != swedish;
    if (switched) f.Language1Click(&f.Language1);
    for (const Case &c : cases) {
      const std::string want = swedish ? c.swedish : c.english;
      EXPECT_EQ(f.grdAlarm.Cell(c.col, 0), want) << c.name << (swedish ? " sv" : " en");
      EXPECT_EQ(f.grdSummary.Cell(c.col, 0), want) << c.name << (swedish ? " sv" : " en");
    }
    // The run itself heads the whole span "Medel" in either language; a switch names it anew.
    if (switched) {
      EXPECT_EQ(f.grdAlarm.Cell(3, 0), swedish ? "Medel" : "Mean");
    }
    ExpectChartOfRow(3, swedish ? "sv" : "en");
    EXPECT_EQ(f.Chart4.TitleText(), swedish ? "Medeldifferens, mm" : "Mean diff");
  }

  // Weeks: the headers stand as they are in both languages.
  f.cmbPeriod.SetItemIndex(1);
  ASSERT_TRUE(f.PressShortCut("F6"));
  ASSERT_EQ(f.grdAlarm.Cell(4, 0), "v. 7");
  f.Language1Click(&f.Language1);
  EXPECT_EQ(f.grdAlarm.Cell(4, 0), "v. 7");
  EXPECT_EQ(f.grdSummary.Cell(15, 0), "v. 48");
}
