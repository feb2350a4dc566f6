// The window's result views over its own controls: the selection they read, the stem buttons
// and the exclusion box, and the revision data button.
#include "FormTestSupport.h"
#include "app/FormMain.h"
#include "core/Dates.h"
#include "core/Numbers.h"

#include <filesystem>
#include <functional>

namespace {

class FileStemViewsTest : public FormTest {
protected:
  FileStemViewsTest() {
    ProgramStart(f);
    auto &t = f.MainKtrFun.FileIDs;
    t.assign(1, TXXFileID{});
    TXXFileID file;
    file.FileName = "/data/w.ktr";
    file.EndDate = "2024-06-30";
    for (int i = 0; i < 2; ++i) {
      TXXLog log;
      log.NoObsCtr = log.NoObsMch = 2;
      log.CtrDiam = {300, 290};
      log.MchDiam = {303, 294};
      log.Height = {100, 200};
      log.CtrToDiam = 280;
      log.MchToDiam = 281;
      log.CtrToLen = log.MchToLen = log.AudToLen = 400;
      TXXStm s;
      s.StmNo = s.StmNo1 = 10 + i;
      s.StmType = 1;
      s.Driver = "Anna";
      s.Date = s.DateOriginal = "2024-05-0" + std::to_string(i + 1);
      s.Log = {log};
      s.noLogs = 1;
      file.stm.push_back(s);
    }
    file.noStms = 2;
    t.push_back(file);
    f.DatePBegin.SetDate(EncodeDate(2024, 1, 1));
    f.DatePEnd.SetDate(Today());
    f.chkBxLMachineClick(nullptr);
  }
  TFormMain f;
};

TEST_F(FileStemViewsTest, ResultViewsReadTheSelectionControls) {
  f.cmbDim.SetItemIndex(0);
  f.cmbSpcs.SetItemIndex(0);
  f.cmbStmType.SetItemIndex(0);
  f.CmbCtrlType.SetItemIndex(0);
  f.CmbOperator.SetItems({"Alla", "Anna"});
  f.CmbOperator.SetItemIndex(0);
  const TResultSettings s = f.ResultSettings();
  EXPECT_EQ(s.Operator, "All");
  f.edtDev.SetText("4");
  f.chbPerStam.SetChecked(true);
  f.ShowResultsPerStem();
  // Differences 3, 4, 1 per stem: all within 4.5 of zero; within 2.5 only the two 1s of six.
  ASSERT_EQ(f.grdFileRes.RowCount(), 3);
  EXPECT_EQ(f.grdFileRes.Cell(12, 1), "3");
  EXPECT_EQ(f.grdFileRes.Cell(13, 1), "100.00");
  f.edtDev.SetText("2");
  f.ShowResultsPerFile();
  EXPECT_EQ(f.grdFileRes.Cell(12, 1), "6");
  EXPECT_EQ(f.grdFileRes.Cell(13, 1), "33.33");
}

TEST_F(FileStemViewsTest, StemButtonsAndExclusionBox) {
  f.bttnUpClick(nullptr);
  EXPECT_EQ(f.CurStemNo, 1);
  EXPECT_EQ(f.stmNrLabel.Caption(), "2");
  EXPECT_EQ(f.TradnrLabel.Caption(), "Stm nr: 10 (t1)  0 (t2)");
  f.bttnTopClick(nullptr);
  EXPECT_EQ(f.stamnrEdit.Text(), "2");

  f.chbExclStm.UserClick();
  TXXStm &stem = f.MainKtrFun.FileIDs[1].stm[1];
  EXPECT_NE(stem.Date.str(), "2024-05-02");
  f.bttnBottomClick(nullptr);
  EXPECT_FALSE(f.chbExclStm.Checked());
  f.bttnUpClick(nullptr);
  EXPECT_TRUE(f.chbExclStm.Checked());
  f.chbExclStm.UserClick();
  EXPECT_EQ(stem.Date.str(), "2024-05-02");
}

// The counter reads "[1] av 2": the caption between the shown stem's number and the count follows
// the window's language, and back.
TEST_F(FileStemViewsTest, CounterCaptionInBothLanguages) {
  f.bttnUpClick(nullptr);
  for (bool swedish : {true, false, true}) {
    if (f.SwedishLanguage != swedish) f.Language1Click(&f.Language1);
    EXPECT_EQ((std::vector<std::string>{f.stamnrEdit.Text(), f.lblStmOf.Caption(), f.stmNrLabel.Caption()}),
              (std::vector<std::string>{"1", swedish ? "av" : "of", "2"}))
        << (swedish ? "Swedish" : "English");
  }
}

TEST_F(FileStemViewsTest, RevisionDataButton) {
  f.chbHarvVol.SetChecked(false);
  f.chbTopButt.SetChecked(false);
  f.Button1Click(&f.Button1);
  EXPECT_TRUE(f.chbHarvVol.Checked());
  EXPECT_TRUE(f.chbTopButt.Checked());
  ASSERT_EQ(f.sgRevStm.RowCount(), 3);
  EXPECT_EQ(f.sgRevStm.Cell(0, 0), "Filnamn");
  EXPECT_EQ(f.sgRevStm.Cell(2, 2), "11");
  EXPECT_EQ(f.sgRevLog.RowCount(), 3);
  EXPECT_EQ(f.sgRevDia.RowCount(), 7);
}

// The stem profile over files that are opened, cleared and reported on: opening and clearing
// empty it, so it never shows a stem of files read before, and each report moves on to the next
// stem of the period, the first report after an open to stem 1. fourteen_months.ktr:
// operator-selected stems 1 to 14 (t1), stem k with M1 - M2 = k - 7 at both points and the top,
// so a mean of k - 7 and no spread; no auditor. views.ktr (tests/analysis/fixtures/EXPECTED.md):
// stem 31, random, M1 - M2 2, 2, 3, 1, 2 (mean 2.00, standard deviation 0.71), M2 - M3 -1, -1, 0,
// 0, 0 (-0.40, 0.55), M1 - M3 1, 1, 3, 1, 2 (1.60, 0.89); stem 32, operator-selected, no auditor,
// M1 - M2 2, -1, 3 (1.33, 2.08). Neither file names a bark function, so species 1 (pine) takes
// "Fenwarde, tall" and every other species "Fenwarde, gran"; fourteen_months.ktr's stem k is of
// species k, views.ktr's 31 pine, 32 spruce.
class StemProfileOfTheFilesOpenTest : public TwoFileSetsTest {
protected:
  // What the panel above the chart shows, in the order the window lays it out; a hidden caption
  // shows nothing.
  std::vector<std::string> Panel() const {
    return {f.stamnrEdit.Text(),         f.lblStmOf.Visible() ? f.lblStmOf.Caption() : "",
            f.stmNrLabel.Caption(),
            f.TradnrLabel.Caption(),     f.lblRandomBool.Caption(),   f.lblBarkCode.Caption(),
            f.lblSppId.Caption(),
            f.lblStmDiagr1_2.Caption(),  f.lblStmDiagr2_3.Caption(),  f.lblStmDiagr1_3.Caption(),
            f.lblStmDiagr1_2b.Caption(), f.lblStmDiagr2_3b.Caption(), f.lblStmDiagr1_3b.Caption()};
  }
  int ChartPoints() const {
    int n = 0;
    for (int s = 0; s < f.Chart5.SeriesCount(); ++s) n += f.Chart5.Series(s)->Count();
    return n;
  }
};

TEST_F(StemProfileOfTheFilesOpenTest, OpenAndClearEmptyItAndEachReportMovesOn) {
  using Shown = std::vector<std::string>;
  // Nothing stands on either side of "av" here, so it is not shown either.
  const Shown none(13, "");
  // Number, "av", count, stem numbers, random, bark code, Spp-id, means, standard deviations.
  const auto fourteen = [](int k) {
    return Shown{IntToStr(k), "av", "14", "Stm nr: " + IntToStr(k) + " (t1)  0 (t2)", "False",
                 k == 1 ? "Fenwarde, tall" : "Fenwarde, gran", "Saknas/missing",
                 "M1-M2 = " + FloatToStrFixed(k - 7, 5, 2), "", "", "M1-M2 = 0.00", "", ""};
  };
  Shown views31 = {"1", "av", "2", "Stm nr: 31 (t1)  31 (t2)", "True", "Fenwarde, tall", "Saknas/missing",
                   "M1-M2 = 2.00", "M2-M3 = -0.40", "M1-M3 = 1.60", "M1-M2 = 0.71", "M2-M3 = 0.55", "M1-M3 = 0.89"};
  Shown views32 = {"2", "av", "2", "Stm nr: 32 (t1)  0 (t2)", "False", "Fenwarde, gran", "Saknas/missing",
                   "M1-M2 = 1.33", "", "", "M1-M2 = 2.08", "", ""};
  Shown both31 = views31;
  both31[2] = "16";

  struct Step {
    const char *name;
    std::function<void()> act;
    Shown shown;
  } steps[] = {
      {"open fourteen_months.ktr", [&] { Open(FourteenMonths()); }, none},
      {"report", [&] { ASSERT_TRUE(f.PressShortCut("F6")); }, fourteen(1)},
      {"next stem", [&] { f.bttnUpClick(&f.bttnUp); }, fourteen(2)},
      {"report moves on", [&] { ASSERT_TRUE(f.PressShortCut("F6")); }, fourteen(3)},
      {"last stem", [&] { f.bttnTopClick(&f.bttnTop); }, fourteen(14)},
      {"report on the last stem stays", [&] { ASSERT_TRUE(f.PressShortCut("F6")); }, fourteen(14)},
      {"clear files", [&] { ASSERT_TRUE(f.PressShortCut("F5")); }, none},
      {"open views.ktr", [&] { Open(Views()); }, none},
      {"first report after the open", [&] { ASSERT_TRUE(f.PressShortCut("F6")); }, views31},
      {"next stem", [&] { f.bttnUpClick(&f.bttnUp); }, views32},
      {"open fourteen_months.ktr after it", [&] { Open(FourteenMonths()); }, none},
      {"first report on both", [&] { ASSERT_TRUE(f.PressShortCut("F6")); }, both31},
      // The buttons stay enabled after a clear; with no report since the open, each counts the
      // period itself, so the panel never reads "[2] av" with nothing after it.
      {"clear files again", [&] { ASSERT_TRUE(f.PressShortCut("F5")); }, none},
      {"open views.ktr again", [&] { Open(Views()); }, none},
      {"first stem, nothing pressed since the open", [&] { f.bttnBottomClick(&f.bttnBottom); }, views31},
      {"clear files a third time", [&] { ASSERT_TRUE(f.PressShortCut("F5")); }, none},
      {"open views.ktr a third time", [&] { Open(Views()); }, none},
      {"last stem, nothing pressed since the open", [&] { f.bttnTopClick(&f.bttnTop); }, views32},
      {"previous stem", [&] { f.bttnDownClick(&f.bttnDown); }, views31},
  };
  for (const Step &step : steps) {
    step.act();
    EXPECT_EQ(Panel(), step.shown) << step.name;
    const bool stemShown = !step.shown[0].empty();
    EXPECT_EQ(f.CurStemNo, stemShown ? std::stoi(step.shown[0]) : 0) << step.name;
    EXPECT_EQ(ChartPoints() > 0, stemShown) << step.name;
    EXPECT_EQ(f.sgLogPerStem.Cell(1, 3).empty(), !stemShown) << step.name;
    EXPECT_FALSE(f.chbExclStm.Checked()) << step.name;
  }
}

// With no stem in the period of the files open (all before the pickers' begin date) the report
// counts none and leaves the profile empty, and the filter button has no stem to change.
TEST_F(StemProfileOfTheFilesOpenTest, AReportWithoutStemsInThePeriodLeavesTheProfileEmpty) {
  Open(Views());
  f.DatePBegin.SetDate(EncodeDate(2024, 1, 1));
  f.DatePEnd.SetDate(EncodeDate(2024, 12, 31));
  ASSERT_TRUE(f.PressShortCut("F6"));
  std::vector<std::string> none(13, "");
  none[1] = "av";
  none[2] = "0";
  EXPECT_EQ(Panel(), none);
  EXPECT_EQ(ChartPoints(), 0);
  const std::vector<Integer> before = f.MainKtrFun.FileIDs[1].stm[0].Log[0].CtrDiam;
  f.bttnFilterStmClick(&f.bttnFilterStm);
  EXPECT_EQ(f.MainKtrFun.FileIDs[1].stm[0].Log[0].CtrDiam, before);
}

} // namespace
