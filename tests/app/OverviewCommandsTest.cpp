// The overview command over hand-made tables: what it reads of the window, what it leaves there,
// and the alarm chart of a clicked row.
#include "FormTestSupport.h"
#include "app/FormMain.h"
#include "core/Dates.h"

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
